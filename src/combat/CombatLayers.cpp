#include "combat/CombatLayers.h"

#include "platform/physics/Physics.h"

void CombatLayers::Apply(platform::Physics& physics) {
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
}
