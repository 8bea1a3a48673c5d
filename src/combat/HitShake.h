#pragma once
// The camera's jolt when a hit lands that concerns the player: a stronger one when the player is
// hurt, a light one when the player's own shot or knife hits an enemy (a teammate's hits do not
// shake). `enabled` is the setting (on by default) that a settings window can switch off.

namespace platform {
class World;
}

namespace HitShake {

inline bool enabled = true;
inline constexpr float kHurtAmplitude = 0.14f;  // world units
inline constexpr float kHitAmplitude = 0.05f;   // world units
inline constexpr float kDuration = 0.2f;        // seconds

// The player was hurt / the player's hit landed: shakes the main camera of `world`, if any.
void PlayerHurt(platform::World& world);
void PlayerHit(platform::World& world);

}  // namespace HitShake
