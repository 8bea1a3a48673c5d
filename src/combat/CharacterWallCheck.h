#pragma once
// Stops a character at walls. Characters move by adding a displacement each frame, not by a
// physics body; before each move, OverWriteMoveDir removes every component of the displacement
// that points into a side whose sensor (WallCheckBase) touches something, so a character stops
// against a wall and slides along it, and can always walk away from it.
//
// The four sensors are set by the template; when the checker starts it hands each sensor the
// list of its side, so the lists below fill and empty with the sensors' contacts. A collider
// destroyed while touching may stay listed until its exit arrives or ClearAllMissing runs.

#include <memory>

#include "combat/WallCheckBase.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

class CharacterWallCheck final : public platform::Component {
 public:
  CharacterWallCheck();

  // The sensors of the four sides (template).
  platform::Ref<WallCheckBase> leftCollider, rightCollider, upCollider, downCollider;
  // What touches each side (-x, +x, +y, -y); shared with the sensors once started.
  std::shared_ptr<TouchList> leftTouched, rightTouched, upTouched, downTouched;

  // The displacement `moveDir` (world units) with the components into touching sides removed;
  // the zero vector when moveDir's squared length is below 1e-10. z is never changed.
  platform::Vec3 OverWriteMoveDir(platform::Vec3 moveDir) const;
  // The same on (x, y), without the zero test.
  platform::Vec2 OverWriteMoveDir(platform::Vec2 moveDir) const;
  // Drops destroyed colliders from all four lists.
  void ClearAllMissing();
  // Empties all four lists.
  void ClearTouched();

  // Builds the four sensors of a round body of `radius` under `body` (on
  // CombatLayers::kWallSensor): each a thin box reaching `reach` past the body on its side and
  // covering the middle 60 % of the body across, so a wall beside the character is not seen by
  // the sensor of the side it walks along. Sets the four references.
  void BuildSensors(platform::Node& body, float radius, float reach);

 protected:
  void Start() override;
};
