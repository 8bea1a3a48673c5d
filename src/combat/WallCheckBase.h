#pragma once
// One of the four thin trigger sensors around a character's body (see CharacterWallCheck). It
// records the colliders it currently overlaps in `touched`, which after its owner has started is
// the owner's list for its side: what the sensor records, the owner reads. It reacts to every
// collider that overlaps it (no tag test); the physics layers decide what can.

#include <memory>
#include <vector>

#include "core/Enums.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class CharacterWallCheck;

// The colliders touching one side, each once, in the order they began touching.
using TouchList = std::vector<platform::Ref<platform::Collider>>;

class WallCheckBase final : public platform::Component {
 public:
  WallCheckBase();

  platform::Ref<CharacterWallCheck> thisTarget;  // the owner
  WallCheckEnum thisDir = WallCheckEnum::左;     // the side it watches
  // The list it fills; its own until CheckerInit shares the owner's. Shared, never copied.
  std::shared_ptr<TouchList> touched;
  platform::Ref<platform::BoxCollider> thisCollider;  // its trigger box, found when it starts

  void CheckerInit(WallCheckEnum dir, CharacterWallCheck& target,
                   std::shared_ptr<TouchList> touchList);
  // Whether anything touches the sensor.
  bool OnBoxStay() const;
  // Empties the list and activates or deactivates the sensor's node.
  void CheckerSwtich(bool open);

 protected:
  void Start() override;
  void OnTriggerStay(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
};
