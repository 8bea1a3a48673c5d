#pragma once
// Seedable random numbers. All game randomness comes from here so that tests can fix it.

#include <cstdint>
#include <random>

namespace platform {

class Random final {
 public:
  explicit Random(std::uint64_t seed = 0x5eed) : engine_(seed) {}

  void Seed(std::uint64_t seed) { engine_.seed(seed); }
  // An integer in [min, maxExclusive); returns min when the range is empty.
  int Range(int min, int maxExclusive);
  // A float in [min, maxInclusive]; returns min when max < min.
  float Range(float min, float maxInclusive);
  // A non-negative 31-bit integer (the general-purpose generator's "Next()").
  int Next();

  // The game's shared source (seeded by --seed or by tests).
  static Random& Shared();

 private:
  std::mt19937_64 engine_;
};

// The millisecond tick count of the running program, used to seed general-purpose generators.
// Tests can fix it so that "seeded from the tick" becomes repeatable.
class Ticks final {
 public:
  static std::int64_t Milliseconds();
  // Fixes the value Milliseconds() returns; a negative value restores the real clock.
  static void Fix(std::int64_t ms);
};

}  // namespace platform
