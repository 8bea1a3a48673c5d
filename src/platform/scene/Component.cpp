/*
 * Keeps a component's lifecycle callbacks in line with its enabled flag and its node's activity,
 * and hands delayed calls, tasks and destruction to the World with itself as the owner. The calls
 * that go through the World need the component to be attached to a node.
 */
#include "platform/scene/Component.h"

#include <utility>

#include "platform/scene/Node.h"
#include "platform/scene/World.h"
#include "platform/time/Task.h"

namespace platform {

Component::~Component() = default;

World& Component::GetWorld() const {
  return node_->GetWorld();
}

const Time& Component::GetTime() const {
  return node_->GetWorld().GetTime();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  SyncState();
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && node_ != nullptr && node_->ActiveInHierarchy() && Alive();
}

void Component::SyncState() {
  if (!Alive() || node_ == nullptr) return;
  if (node_->ActiveInHierarchy() && !awoken_) {
    awoken_ = true;
    Awake();
    // Awake may have destroyed this component, and then OnEnable must not follow.
    if (!Alive()) return;
  }
  const bool want = awoken_ && enabled_ && node_->ActiveInHierarchy();
  if (want && !enabledCalled_) {
    // Set before the callback, so that a SetEnabled(false) inside OnEnable re-enters SyncState,
    // finds the pair open and runs OnDisable.
    enabledCalled_ = true;
    OnEnable();
  } else if (!want && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

void Component::Invoke(std::function<void()> action, float seconds) {
  GetWorld().Tasks().Invoke(*this, std::move(action), seconds);
}

void Component::CancelInvokes() {
  GetWorld().Tasks().CancelInvokes(*this);
}

void Component::StartTask(Task task) {
  GetWorld().Tasks().Start(*this, std::move(task));
}

void Component::StopAllTasks() {
  GetWorld().Tasks().StopTasks(*this);
}

void Component::Destroy() {
  GetWorld().Destroy(*this);
}

}  // namespace platform
