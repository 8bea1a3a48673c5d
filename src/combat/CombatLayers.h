#pragma once
// The physics layers of a fight and which of them meet. The level applies them to its world's
// contact matrix; the templates put their nodes on these layers.
//   characters' bodies   meet bullets, rewards, the leave point
//   rewards              meet bodies only (containers and dropped items in reach of the player)
//   bullets              meet bodies and walls (not each other: hundreds fly at once)
//   wall sensors         meet walls only (a character stops at walls, not at crates or people)
//   walls                meet bullets and sensors (and bodies, harmlessly)

namespace platform {
class Physics;
}

namespace CombatLayers {

inline constexpr int kWall = 6;
inline constexpr int kBody = 8;
inline constexpr int kBullet = 9;
inline constexpr int kWallSensor = 10;
inline constexpr int kReward = 11;
// World units: the side of a contact-grid cell for a fight.
inline constexpr float kCellSize = 1.0f;

// Sets the contact matrix between the layers above (other layers are left as they are) and the
// grid cell size of a fight.
void Apply(platform::Physics& physics);

}  // namespace CombatLayers
