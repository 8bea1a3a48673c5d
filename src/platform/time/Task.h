#pragma once
// Resumable tasks: C++20 coroutines owned by a component, resumed in frame step 5.
//
//   platform::Task Load(...) {
//     co_await platform::NextFrame{};            // the next frame
//     co_await platform::Seconds{2.2f};          // 2.2 s of game time (stands still at scale 0)
//     co_await platform::RealSeconds{0.5f};      // 0.5 s of unscaled time
//     co_await platform::Until{[&] { return op.Done(); }};
//   }
//   component.StartTask(Load(...));
//
// A task is destroyed unfinished when its owner is destroyed; its locals are destroyed then.
// Whatever it captured by reference must outlive the owner or be held by Ref.

#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/time/Coroutine.h"

namespace platform {

class Component;
class World;

struct NextFrame {};
struct Seconds {
  float seconds;
};
struct RealSeconds {
  float seconds;
};
struct Until {
  std::function<bool()> condition;
};

class Task final {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // What the task waits for before its next resume.
  struct Wait {
    enum class Kind { None, Frame, GameTime, RealTime, Condition } kind = Kind::None;
    long long frame = 0;  // resume when the frame count exceeds this
    double until = 0;     // resume when game / unscaled time reaches this
    std::function<bool()> condition;
  };

  struct promise_type {
    Wait wait;
    World* world = nullptr;
    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(Seconds s);
    std::suspend_always await_transform(RealSeconds s);
    std::suspend_always await_transform(Until u);
  };

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Task& operator=(Task&& o) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

  bool Done() const { return !handle_ || handle_.done(); }
  Handle Release() {
    auto h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_{};
};

// Runs the tasks and delayed calls of a World (frame step 5). Owned by the World.
class TaskScheduler final {
 public:
  explicit TaskScheduler(World& world);
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  void Start(Component& owner, Task task);
  void Invoke(Component& owner, std::function<void()> action, float seconds);
  void CancelInvokes(const Component& owner);
  void StopTasks(const Component& owner);
  // Drops everything owned by `owner` (called when it is destroyed).
  void DropOwner(const Component& owner);
  // Frame step 5: resumes tasks whose wait is over, runs delayed calls that are due. Owners that
  // are disabled or inactive keep their entries waiting.
  void Step();
  // Live (unfinished, not cancelled) tasks and pending delayed calls.
  std::size_t TaskCount() const;
  std::size_t InvokeCount() const;

 private:
  struct Entry {
    Ref<Component> owner;
    const Component* ownerKey;
    Task::Handle handle;
    bool dead = false;  // finished or dropped; its frame is destroyed by Sweep()
  };
  struct Delayed {
    Ref<Component> owner;
    const Component* ownerKey;
    double due;  // game time
    std::function<void()> action;
    bool dead = false;
  };
  void Resume(std::size_t index);
  static bool Ready(const Task::Wait& wait, const World& world);
  // Removes dead entries, unless a task or a delayed call is running (then Step does it later).
  void Sweep();
  World& world_;
  std::vector<Entry> tasks_;
  std::vector<Delayed> invokes_;
  int busy_ = 0;  // > 0 while a coroutine, a delayed call or Step runs
};

}  // namespace platform
