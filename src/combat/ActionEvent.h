#pragma once
// A callback bound to one object and one of its operations (no arguments, no result), and an
// ordered list of them raised together. Two callbacks are equal when they name the same
// operation of the same object, whatever their copies.
//
// The list keeps subscription order; raising calls every callback once, in that order, on the
// calling thread. Callbacks that the raising itself adds or removes take effect for the next
// raise. Storage is reserved for a few subscribers, so raising and re-subscribing allocate
// nothing in steady state. Main thread only.

#include <array>
#include <cstddef>
#include <cstring>
#include <typeinfo>
#include <vector>

class ActionEvent final {
 public:
  // `object` must outlive every raise of a list holding the callback (a character's own
  // handlers live on the character; the level's handlers are cleared with the character).
  template <class T>
  static ActionEvent Bind(T& object, void (T::*operation)()) {
    static_assert(sizeof(operation) <= kOperationSize);
    ActionEvent event;
    event.object_ = &object;
    event.type_ = &typeid(T);
    std::memcpy(event.operation_.data(), &operation, sizeof(operation));
    event.invoke_ = [](void* target, const std::byte* bytes) {
      void (T::*op)() = nullptr;
      std::memcpy(&op, bytes, sizeof(op));
      (static_cast<T*>(target)->*op)();
    };
    return event;
  }

  // An unbound callback: calling it does nothing; equal only to other unbound ones.
  ActionEvent() = default;

  void operator()() const {
    if (invoke_) invoke_(object_, operation_.data());
  }
  bool operator==(const ActionEvent& other) const {
    if (!type_ || !other.type_) return type_ == other.type_;
    return object_ == other.object_ && *type_ == *other.type_ && operation_ == other.operation_;
  }

 private:
  // A pointer to a member function is two words in the ABIs we build for.
  static constexpr std::size_t kOperationSize = 2 * sizeof(void*);

  void* object_ = nullptr;
  const std::type_info* type_ = nullptr;
  std::array<std::byte, kOperationSize> operation_{};
  void (*invoke_)(void*, const std::byte*) = nullptr;
};

class ActionEventList final {
 public:
  ActionEventList() { subscribers_.reserve(4); }

  // Appends `event` at the end.
  void Subscribe(const ActionEvent& event) { subscribers_.push_back(event); }
  // Removes the most recently added subscription equal to `event`; nothing when there is none.
  void Unsubscribe(const ActionEvent& event);
  // Drops every subscriber.
  void Clear() { subscribers_.clear(); }
  // Calls the subscribers present when the raise begins, in order.
  void Raise() const;

  std::size_t Count() const { return subscribers_.size(); }
  bool Contains(const ActionEvent& event) const;

 private:
  std::vector<ActionEvent> subscribers_;
};
