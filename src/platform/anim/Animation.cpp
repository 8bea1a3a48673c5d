/*
 * Looks up values in loaded clips and names in controllers. Sample and SpriteIndexAt binary-search
 * the keys by time and so need them in non-decreasing order; the name lookups are linear and
 * return the first match.
 */
#include "platform/anim/Animation.h"

#include <algorithm>

namespace platform {

const char* AnimPropertyName(AnimProperty property) {
  switch (property) {
    case AnimProperty::Sprite:
      return "sprite";
    case AnimProperty::Position:
      return "position";
    case AnimProperty::Rotation:
      return "rotation";
    case AnimProperty::Scale:
      return "scale";
  }
  return "?";
}

Vec3 AnimTrack::Sample(float t) const {
  if (keys.empty()) return {};
  // The first key later than t; the value lies between it and the one before.
  const auto later = std::upper_bound(
      keys.begin(), keys.end(), t, [](float time, const TransformKey& k) { return time < k.time; });
  // Nothing is at or before t, so the first value holds and `later - 1` would not exist.
  if (later == keys.begin()) return keys.front().value;
  const TransformKey& a = *(later - 1);
  if (later == keys.end() || step) return a.value;
  const TransformKey& b = *later;
  const float span = b.time - a.time;  // > 0: b is later than t, a is not
  // Keys 0 at 0 s and 10 at 0.1 s, sampled at 0.025 s, give f = 0.25 and the value 2.5.
  const float f = (t - a.time) / span;
  return a.value + (b.value - a.value) * f;
}

// An empty list also gives 0, so callers must check for keys before indexing.
std::size_t AnimTrack::SpriteIndexAt(float t) const {
  const auto later = std::upper_bound(sprites.begin(), sprites.end(), t,
                                      [](float time, const SpriteKey& k) { return time < k.time; });
  return later == sprites.begin() ? 0 : static_cast<std::size_t>(later - sprites.begin()) - 1;
}

int AnimController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace platform
