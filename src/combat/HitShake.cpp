/*
 * Turns both kinds of hit into the same kick of the main camera, differing only in amplitude;
 * nothing happens while shaking is disabled or without a camera.
 */
#include "combat/HitShake.h"

#include "platform/render/Camera.h"
#include "platform/render/CameraShake.h"

namespace HitShake {

namespace {
void Kick(platform::World& world, float amplitude) {
  if (!enabled) return;
  if (platform::Camera* camera = platform::Camera::Main(world))
    platform::CameraShake::Of(*camera).Kick(amplitude, kDuration);
}
}  // namespace

void PlayerHurt(platform::World& world) {
  Kick(world, kHurtAmplitude);
}

void PlayerHit(platform::World& world) {
  Kick(world, kHitAmplitude);
}

}  // namespace HitShake
