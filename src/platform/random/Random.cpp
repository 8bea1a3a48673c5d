#include "platform/random/Random.h"

#include <chrono>

namespace platform {

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  std::uniform_int_distribution<int> dist(min, maxExclusive - 1);
  return dist(engine_);
}

float Random::Range(float min, float maxInclusive) {
  if (!(maxInclusive > min)) return min;
  // uniform_real_distribution is half-open; draw on a closed integer lattice so max is reachable.
  constexpr std::uint64_t kSteps = 1u << 24;
  std::uniform_int_distribution<std::uint64_t> dist(0, kSteps);
  const double t = static_cast<double>(dist(engine_)) / static_cast<double>(kSteps);
  // In double: the span of two far-apart floats does not fit a float (-FLT_MAX..FLT_MAX).
  const double span = static_cast<double>(maxInclusive) - static_cast<double>(min);
  return static_cast<float>(static_cast<double>(min) + span * t);
}

int Random::Next() {
  std::uniform_int_distribution<int> dist(0, 0x7fffffff - 1);
  return dist(engine_);
}

Random& Random::Shared() {
  static Random shared;
  return shared;
}

namespace {
std::int64_t g_fixed_ticks = -1;
const auto g_start = std::chrono::steady_clock::now();
}  // namespace

std::int64_t Ticks::Milliseconds() {
  if (g_fixed_ticks >= 0) return g_fixed_ticks;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               g_start)
      .count();
}

void Ticks::Fix(std::int64_t ms) {
  g_fixed_ticks = ms;
}

}  // namespace platform
