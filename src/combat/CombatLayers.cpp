#include "combat/CombatLayers.h"

#include "platform/physics/Physics.h"

void CombatLayers::Apply(platform::Physics& physics) {
  // Characters are 0.7 units across and bullets far smaller: cells of a unit keep the crowd of a
  // fight (hundreds of bullets among a few dozen bodies and their wall sensors) in small groups.
  physics.SetCellSize(kCellSize);
  physics.SetLayerCollision(kBullet, kBullet, false);
  physics.SetLayerCollision(kBullet, kWallSensor, false);
  physics.SetLayerCollision(kBody, kWallSensor, false);
  physics.SetLayerCollision(kWallSensor, kWallSensor, false);
  for (int layer = 0; layer < 32; ++layer) {
    if (layer != kWall) physics.SetLayerCollision(kWallSensor, layer, false);
  }
  physics.SetLayerCollision(kWallSensor, kWall, true);
  physics.SetLayerCollision(kBullet, kWall, true);
  physics.SetLayerCollision(kBullet, kBody, true);
  physics.SetLayerCollision(kWall, kWall, false);
  // A reward is only for a character to stand at: bullets and walls pass it by.
  for (int layer = 0; layer < 32; ++layer) {
    if (layer != kBody) physics.SetLayerCollision(kReward, layer, false);
  }
  physics.SetLayerCollision(kReward, kBody, true);
}
