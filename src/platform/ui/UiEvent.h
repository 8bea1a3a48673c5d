#pragma once
// A list of actions raised together (a button's click, a joystick's press). Safe against the
// actions themselves: an action may add or remove actions, or destroy the widget that owns the
// event (as a click that rebuilds a grid does); the actions after it then no longer run.
// A widget that owns an event names itself with SetOwner: DestroyImmediate keeps a destroyed
// object's memory (and so the event) until the end of the frame, so the event's own lifetime
// cannot tell that its widget is gone.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/scene/Ref.h"

namespace platform::ui {

class UiEvent final {
 public:
  UiEvent() : alive_(std::make_shared<bool>(true)) {}
  ~UiEvent() { *alive_ = false; }
  UiEvent(const UiEvent&) = delete;
  UiEvent& operator=(const UiEvent&) = delete;

  void AddListener(std::function<void()> action) {
    if (action) actions_.push_back(std::move(action));
  }
  void RemoveAllListeners() { actions_.clear(); }
  // Once `owner` is destroyed the event runs nothing more (nullptr: no owner).
  void SetOwner(const Object* owner) {
    owner_ = owner;
    hasOwner_ = owner != nullptr;
  }
  std::size_t ListenerCount() const { return actions_.size(); }

  // Runs the actions in the order added.
  void Invoke() {
    const std::shared_ptr<bool> alive = alive_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
      if (OwnerGone()) return;
      // A copy: the action may destroy this event, and with it the function being run.
      std::function<void()> action = actions_[i];
      action();
      if (!*alive) return;
    }
  }

 private:
  bool OwnerGone() const { return hasOwner_ && !owner_; }

  std::shared_ptr<bool> alive_;
  std::vector<std::function<void()>> actions_;
  Ref<const Object> owner_;
  bool hasOwner_ = false;
};

}  // namespace platform::ui
