/*
 * Trigger callbacks keep a list of the colliders touching one side, and CheckerInit can swap that
 * list for one shared with the owner.
 */
#include "combat/WallCheckBase.h"

#include <algorithm>

#include "combat/CharacterWallCheck.h"
#include "platform/scene/Node.h"

namespace {
// Room for the walls a sensor can touch at once before the list has to grow.
constexpr std::size_t kTouchReserve = 8;

auto FindIn(TouchList& list, const platform::Collider& collider) {
  return std::find_if(list.begin(), list.end(),
                      [&](const platform::Ref<platform::Collider>& c) { return c == &collider; });
}
}  // namespace

// The list exists from construction, so the callbacks and OnBoxStay can dereference it before
// CheckerInit runs.
WallCheckBase::WallCheckBase() : touched(std::make_shared<TouchList>()) {
  touched->reserve(kTouchReserve);
}

void WallCheckBase::CheckerInit(WallCheckEnum dir, CharacterWallCheck& target,
                                std::shared_ptr<TouchList> touchList) {
  thisDir = dir;
  thisTarget = &target;
  // A null list keeps the current one; entries recorded before a swap are not carried over.
  if (touchList) touched = std::move(touchList);
}

void WallCheckBase::Start() {
  thisCollider = GetNode().GetComponent<platform::BoxCollider>();
}

void WallCheckBase::OnTriggerStay(platform::Collider& other) {
  // Stay repeats while the overlap lasts, so the search keeps one entry per collider.
  if (FindIn(*touched, other) == touched->end()) touched->emplace_back(&other);
}

void WallCheckBase::OnTriggerExit(platform::Collider& other) {
  auto found = FindIn(*touched, other);
  if (found != touched->end()) touched->erase(found);
}

bool WallCheckBase::OnBoxStay() const {
  return !touched->empty();
}

void WallCheckBase::CheckerSwtich(bool open) {
  // Emptied in place, not replaced, so whoever shares the list sees it empty too.
  touched->clear();
  GetNode().SetActive(open);
}
