#pragma once
// Small conversions the shooters share. Angles are degrees; an aim angle is the unsigned angle
// from +x, negated when the direction points downwards, so it lies in (-180, 180].

#include <vector>

#include "platform/scene/Math.h"

namespace platform {
class Random;
}

class ToolsManager final {
 public:
  ToolsManager() = delete;

  // The unit vector (cos Rot.z, sin Rot.z) of the direction angle Rot.z; x and y are ignored.
  static platform::Vec2 RotVectorToJoyPos(platform::Vec3 Rot);
  // The rotation (0, 0, angle) pointing along joyPos; (0, 0, 0) for a zero vector.
  static platform::Vec3 JoyPosToRotVector(platform::Vec2 joyPos);
  // randomNum distinct integers from 0 to fullNum - 1 in random order (all of them when
  // randomNum >= fullNum, none when randomNum <= 0 or fullNum <= 0). The order comes from the
  // game's shared random source (platform::Random::Shared(), seeded by --seed and by tests): one
  // key per candidate, drawn in candidate order, candidates by ascending key. So the same seed
  // and the same calls give the same orders (a replay repeats every shotgun pattern), and two
  // calls in a row give two orders, even within one millisecond.
  static std::vector<int> RandomListIndexs(int fullNum, int randomNum);
  // The same into `out` (cleared first). Reuses the storage of `out` and of a scratch list of
  // its own, so a shooter that keeps `out` allocates nothing once both have grown. Main thread.
  static void RandomListIndexs(int fullNum, int randomNum, std::vector<int>& out);
  // The same with the keys drawn from `random`.
  static void RandomListIndexs(int fullNum, int randomNum, std::vector<int>& out,
                               platform::Random& random);
};
