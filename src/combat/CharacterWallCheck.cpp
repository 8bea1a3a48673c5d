/*
 * Filters a character's movement by what its four side sensors touch. The constructor makes one
 * list per side, BuildSensors creates the sensors, and Start connects each sensor to its list.
 * From then on OverWriteMoveDir only asks whether the list on the side of travel is empty. The
 * sensor references must therefore be set before Start runs.
 */
#include "combat/CharacterWallCheck.h"

#include <algorithm>

#include "combat/CombatLayers.h"
#include "platform/scene/Node.h"

namespace {
std::shared_ptr<TouchList> NewList() {
  auto list = std::make_shared<TouchList>();
  list->reserve(8);
  return list;
}

void Prune(TouchList& list) {
  std::erase_if(list, [](const platform::Ref<platform::Collider>& c) { return !c; });
}
}  // namespace

// The lists exist from construction, so the move filter can read them before Start; an empty list
// blocks nothing.
CharacterWallCheck::CharacterWallCheck()
    : leftTouched(NewList()),
      rightTouched(NewList()),
      upTouched(NewList()),
      downTouched(NewList()) {}

void CharacterWallCheck::Start() {
  // A side without a sensor is skipped and its list is left as it is.
  if (WallCheckBase* s = leftCollider.Get()) s->CheckerInit(WallCheckEnum::左, *this, leftTouched);
  if (WallCheckBase* s = rightCollider.Get())
    s->CheckerInit(WallCheckEnum::右, *this, rightTouched);
  if (WallCheckBase* s = upCollider.Get()) s->CheckerInit(WallCheckEnum::上, *this, upTouched);
  if (WallCheckBase* s = downCollider.Get()) s->CheckerInit(WallCheckEnum::下, *this, downTouched);
}

// With something touching on the right, (0.1, 0.05, 0) becomes (0, 0.05, 0), so the character
// slides upwards.
platform::Vec3 CharacterWallCheck::OverWriteMoveDir(platform::Vec3 moveDir) const {
  const platform::Vec3& m = moveDir;
  if (m.x * m.x + m.y * m.y + m.z * m.z < 1e-10f) return {};
  platform::Vec3 r = m;
  // Each test reads m, not r: clearing x never changes the outcome of the y tests.
  if (m.x > 0 && !rightTouched->empty()) r.x = 0;
  if (m.x < 0 && !leftTouched->empty()) r.x = 0;
  if (m.y > 0 && !upTouched->empty()) r.y = 0;
  if (m.y < 0 && !downTouched->empty()) r.y = 0;
  return r;
}

platform::Vec2 CharacterWallCheck::OverWriteMoveDir(platform::Vec2 moveDir) const {
  platform::Vec2 r = moveDir;
  if (moveDir.x > 0 && !rightTouched->empty()) r.x = 0;
  if (moveDir.x < 0 && !leftTouched->empty()) r.x = 0;
  if (moveDir.y > 0 && !upTouched->empty()) r.y = 0;
  if (moveDir.y < 0 && !downTouched->empty()) r.y = 0;
  return r;
}

void CharacterWallCheck::ClearAllMissing() {
  Prune(*leftTouched);
  Prune(*rightTouched);
  Prune(*upTouched);
  Prune(*downTouched);
}

// Empties the lists in place: putting new ones in their stead would part this component from the
// sensors.
void CharacterWallCheck::ClearTouched() {
  leftTouched->clear();
  rightTouched->clear();
  upTouched->clear();
  downTouched->clear();
}

// Call once per body, since a second call adds four more nodes and leaves the first four in place.
void CharacterWallCheck::BuildSensors(platform::Node& body, float radius, float reach) {
  // The minimum keeps the boxes from having no depth when reach is 0. With radius 0.5 and reach
  // 0.05, the right sensor is centred at 0.5 and spans x 0.45 to 0.55 and y -0.3 to 0.3.
  const float thickness = std::max(reach, 0.01f);
  const float across = radius * 1.2f;
  // Centre of each sensor: its outer edge at radius + reach, its inner edge inside the body.
  const float centre = radius + reach - thickness;
  // `slot` is the address of one of the component's references, which the loop fills.
  struct Side {
    const char* name;
    platform::Vec2 offset;
    platform::Vec2 size;
    platform::Ref<WallCheckBase>* slot;
  };
  const Side sides[] = {
      {"LeftCheck", {-centre, 0}, {thickness * 2, across}, &leftCollider},
      {"RightCheck", {centre, 0}, {thickness * 2, across}, &rightCollider},
      {"UpCheck", {0, centre}, {across, thickness * 2}, &upCollider},
      {"DownCheck", {0, -centre}, {across, thickness * 2}, &downCollider},
  };
  for (const Side& side : sides) {
    platform::Node& node = body.CreateChild(side.name);
    node.SetLayer(CombatLayers::kWallSensor);
    node.SetLocalPosition({side.offset, 0});
    auto* box = node.AddComponent<platform::BoxCollider>(side.size);
    box->SetTrigger(true);
    *side.slot = node.AddComponent<WallCheckBase>();
  }
}
