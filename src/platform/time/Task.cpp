/*
 * Runs coroutines and delayed calls that belong to components, driven by Step. A co_await in a
 * task records in its promise what it waits for and suspends; Step tests that record through Ready
 * and continues the task through Resume. Entries to be removed are only marked dead, and Sweep
 * destroys and erases them once busy_ is back to zero. That lets tasks and actions start, stop or
 * cancel others, or themselves, while the lists are being walked.
 */
#include "platform/time/Task.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/World.h"

namespace platform {

// --- Task ---

void Task::promise_type::unhandled_exception() {
  // Rethrows the current exception just to learn its type. Nothing leaves this function, so the
  // coroutine goes to its final suspend point and its caller carries on.
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Task: unhandled exception: ") + e.what());
  } catch (...) {
    Log::Error("Task: unhandled exception");
  }
}

std::suspend_always Task::promise_type::await_transform(NextFrame) {
  wait.kind = Wait::Kind::Frame;
  // Ready asks for a frame count greater than this one, so the task cannot continue within the
  // same frame.
  wait.frame = world ? world->GetTime().FrameCount() : 0;
  wait.condition = nullptr;
  return {};
}

std::suspend_always Task::promise_type::await_transform(Seconds s) {
  wait.kind = Wait::Kind::GameTime;
  // A fixed point in time, not a countdown: 2 seconds asked for at game time 10 gives 12. Time
  // passing while the owner is inactive counts too.
  wait.until = (world ? world->GetTime().GameTime() : 0) + s.seconds;
  wait.condition = nullptr;
  return {};
}

std::suspend_always Task::promise_type::await_transform(RealSeconds s) {
  wait.kind = Wait::Kind::RealTime;
  wait.until = (world ? world->GetTime().UnscaledTime() : 0) + s.seconds;
  wait.condition = nullptr;
  return {};
}

std::suspend_always Task::promise_type::await_transform(Until u) {
  wait.kind = Wait::Kind::Condition;
  wait.condition = std::move(u.condition);
  return {};
}

Task& Task::operator=(Task&& o) noexcept {
  if (this != &o) {
    // The frame held so far has no other owner, so it goes first. Clearing o.handle_ afterwards
    // keeps both tasks from destroying the same frame.
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Task::~Task() {
  if (handle_) handle_.destroy();
}

// --- TaskScheduler ---

TaskScheduler::TaskScheduler(World& world) : world_(world) {
  tasks_.reserve(128);
  invokes_.reserve(128);
}

TaskScheduler::~TaskScheduler() {
  for (Entry& e : tasks_) {
    if (e.handle) e.handle.destroy();
  }
}

void TaskScheduler::Start(Component& owner, Task task) {
  Task::Handle handle = task.Release();
  if (!handle) return;
  if (!owner.Alive()) {
    handle.destroy();
    return;
  }
  // Must be set before the first Resume, as the waits read the clock through it.
  handle.promise().world = &world_;
  tasks_.push_back({Ref<Component>(&owner), &owner, handle});
  // Like a coroutine started by hand: it runs at once up to its first co_await.
  if (owner.IsActiveAndEnabled()) Resume(tasks_.size() - 1);
  Sweep();
}

void TaskScheduler::Resume(std::size_t index) {
  Task::Handle handle = tasks_[index].handle;
  // Clears the old wait, so what is there after the resume was set by this run of the task.
  handle.promise().wait = {};
  // While busy_ is raised Sweep does nothing, so a task that stops its own owner's tasks is marked
  // but its frame is not destroyed under it.
  ++busy_;
  handle.resume();
  --busy_;
  // The vector may have grown meanwhile; entries are never removed while busy.
  if (handle.done()) tasks_[index].dead = true;
}

bool TaskScheduler::Ready(const Task::Wait& wait, const World& world) {
  const Time& time = world.GetTime();
  switch (wait.kind) {
    case Task::Wait::Kind::None:
      return true;
    case Task::Wait::Kind::Frame:
      return time.FrameCount() > wait.frame;
    case Task::Wait::Kind::GameTime:
      return time.GameTime() + kTimeEpsilon >= wait.until;
    case Task::Wait::Kind::RealTime:
      return time.UnscaledTime() + kTimeEpsilon >= wait.until;
    case Task::Wait::Kind::Condition:
      // The condition may run code that starts tasks. wait stays valid then, because it lies in
      // the coroutine's frame and not in the vector.
      return !wait.condition || wait.condition();
  }
  return true;
}

void TaskScheduler::Invoke(Component& owner, std::function<void()> action, float seconds) {
  if (!owner.Alive() || !action) return;
  invokes_.push_back(
      {Ref<Component>(&owner), &owner, world_.GetTime().GameTime() + seconds, std::move(action)});
}

void TaskScheduler::CancelInvokes(const Component& owner) {
  for (Delayed& d : invokes_) {
    // The key is compared as an address and not followed.
    if (d.ownerKey == &owner) d.dead = true;
  }
  Sweep();
}

void TaskScheduler::StopTasks(const Component& owner) {
  for (Entry& e : tasks_) {
    if (e.ownerKey == &owner) e.dead = true;
  }
  Sweep();
}

// Marks both lists before the one Sweep, since destructors run by it may call back here.
void TaskScheduler::DropOwner(const Component& owner) {
  for (Entry& e : tasks_) {
    if (e.ownerKey == &owner) e.dead = true;
  }
  for (Delayed& d : invokes_) {
    if (d.ownerKey == &owner) d.dead = true;
  }
  Sweep();
}

void TaskScheduler::Step() {
  ++busy_;
  // Entries added during the step (by tasks or delayed calls) wait for the next frame.
  const std::size_t taskCount = tasks_.size();
  for (std::size_t i = 0; i < taskCount; ++i) {
    if (tasks_[i].dead) continue;
    Component* owner = tasks_[i].owner.Get();
    if (owner == nullptr) {
      tasks_[i].dead = true;
      continue;
    }
    // The entry is kept, and is tested again in each step until the owner is active.
    if (!owner->IsActiveAndEnabled()) continue;
    if (!Ready(tasks_[i].handle.promise().wait, world_)) continue;
    if (tasks_[i].dead) continue;  // the condition may have stopped it
    Resume(i);
  }
  // Counted after the tasks have run, so calls they added are included; those added by the actions
  // below wait for a later step.
  const std::size_t invokeCount = invokes_.size();
  const double now = world_.GetTime().GameTime();
  for (std::size_t i = 0; i < invokeCount; ++i) {
    Delayed& d = invokes_[i];
    if (d.dead) continue;
    Component* owner = d.owner.Get();
    if (owner == nullptr) {
      d.dead = true;
      continue;
    }
    if (!owner->IsActiveAndEnabled() || now + kTimeEpsilon < d.due) continue;
    // Marked before the call, so it runs once. Due calls run in the order they were added, not by
    // due time.
    d.dead = true;
    // Moved out first: the call may add delayed calls and so move the vector.
    std::function<void()> action = std::move(d.action);
    action();
  }
  --busy_;
  Sweep();
}

void TaskScheduler::Sweep() {
  if (busy_ > 0) return;
  ++busy_;  // destroying a frame runs destructors of its locals, which may call back here
  bool again = true;
  while (again) {
    again = false;
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
      if (tasks_[i].dead && tasks_[i].handle) {
        Task::Handle h = tasks_[i].handle;
        // Cleared before destroy, so no later pass destroys the frame twice. The local copy is
        // needed because a destructor may grow the vector.
        tasks_[i].handle = {};
        h.destroy();
        // A destructor may have marked an entry already passed, so the list is walked again until
        // a pass finds nothing.
        again = true;
      }
    }
  }
  std::erase_if(tasks_, [](const Entry& e) { return e.dead; });
  std::erase_if(invokes_, [](const Delayed& d) { return d.dead; });
  --busy_;
}

std::size_t TaskScheduler::TaskCount() const {
  std::size_t n = 0;
  // Entries marked dead stay in the list until Sweep, so the size of the vector would be too high.
  for (const Entry& e : tasks_) n += e.dead ? 0 : 1;
  return n;
}

std::size_t TaskScheduler::InvokeCount() const {
  std::size_t n = 0;
  for (const Delayed& d : invokes_) n += d.dead ? 0 : 1;
  return n;
}

}  // namespace platform
