#include "core/ToolsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/random/Random.h"

platform::Vec2 ToolsManager::RotVectorToJoyPos(platform::Vec3 Rot) {
  return platform::Rotate(platform::Vec2{1, 0}, Rot.z);
}

platform::Vec3 ToolsManager::JoyPosToRotVector(platform::Vec2 joyPos) {
  // The angle between (1, 0, 0) and (x, y, 0), as an engine's "angle between vectors" computes it.
  const double x = joyPos.x, y = joyPos.y;
  const double lengths = std::sqrt(x * x + y * y);  // |(1, 0, 0)| is 1
  double angle = 0;
  if (lengths >= 1e-15) {
    const double cosine = std::clamp(x / lengths, -1.0, 1.0);
    angle = std::acos(cosine) * 180.0 / 3.14159265358979323846;
  }
  if (joyPos.y < 0) angle = -angle;
  // A direction a hair below -x comes out as exactly -180 once rounded; that is the same
  // direction as 180, and aim angles stay in (-180, 180] so that callers can compare them.
  float result = static_cast<float>(angle);
  if (result <= -180.0f) result = 180.0f;
  return {0, 0, result};
}

std::vector<int> ToolsManager::RandomListIndexs(int fullNum, int randomNum) {
  std::vector<int> result;
  RandomListIndexs(fullNum, randomNum, result);
  return result;
}

void ToolsManager::RandomListIndexs(int fullNum, int randomNum, std::vector<int>& out) {
  RandomListIndexs(fullNum, randomNum, out, platform::Random::Shared());
}

void ToolsManager::RandomListIndexs(int fullNum, int randomNum, std::vector<int>& out,
                                    platform::Random& generator) {
  out.clear();
  if (fullNum <= 0 || randomNum <= 0) return;
  static std::vector<std::pair<int, int>> keyed;  // (key, candidate); kept to reuse its storage
  keyed.clear();
  keyed.reserve(static_cast<std::size_t>(fullNum));
  for (int i = 0; i < fullNum; ++i) keyed.emplace_back(generator.Next(), i);
  // By key; equal keys keep their ascending order. Sorting the pairs gives exactly that (the
  // candidates are distinct and ascending), without the buffer a stable sort would allocate.
  std::sort(keyed.begin(), keyed.end());
  const int count = std::min(fullNum, randomNum);
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back(keyed[static_cast<std::size_t>(i)].second);
}
