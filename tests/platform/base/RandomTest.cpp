/*
 * Pins down the bounds of random ranges, their repeatability from a seed, and the tick count that
 * can serve as a seed. Integer ranges leave out the upper bound while float ranges may return it,
 * and both give min when the range is empty or reversed. The seeds are fixed, so the sampling
 * loops draw the same numbers on each run. The shared generator and a fixed tick count outlive a
 * single test, so tests that fix the ticks end on the real clock.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <set>
#include <vector>

#include "platform/random/Random.h"

using platform::Random;
using platform::Ticks;

namespace {

TEST(RandomTest, IntegerRangeExcludesMaxAndReachesEveryValue) {
  Random random(1);
  std::set<int> seen;
  // An even generator would miss one of the five values with a chance of about 5 * 0.8^10000,
  // practically zero, so a gap in the set means a value cannot be reached.
  for (int i = 0; i < 10000; ++i) {
    const int v = random.Range(3, 8);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 8);  // the upper bound is never returned
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7}));
}

TEST(RandomTest, IntegerRangeOfOneValueAndEmptyRange) {
  Random random(2);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(random.Range(0, 1), 0);
  EXPECT_EQ(random.Range(5, 5), 5);  // empty: min
  EXPECT_EQ(random.Range(5, 2), 5);
  for (int i = 0; i < 100; ++i) {
    const int v = random.Range(-3, 0);
    EXPECT_GE(v, -3);
    EXPECT_LT(v, 0);
  }
}

TEST(RandomTest, FloatRangeIsInclusiveAndBothBoundsAreReachable) {
  Random random(3);
  // Both start values lie far outside the range, so the first draw replaces them.
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 200000; ++i) {
    const float v = random.Range(-1.0f, 1.0f);
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 1.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  // 200000 draws over a width of 2 lie about 1e-5 apart on average, well inside the tolerance of
  // 1e-3.
  EXPECT_NEAR(lowest, -1.0f, 1e-3f);
  EXPECT_NEAR(highest, 1.0f, 1e-3f);
}

struct FloatSpan {
  float min, max;
};

class FloatRangeSpanTest : public ::testing::TestWithParam<FloatSpan> {};

TEST_P(FloatRangeSpanTest, StaysFiniteAndInsideTheBounds) {
  const FloatSpan span = GetParam();
  Random random(11);
  for (int i = 0; i < 2000; ++i) {
    const float v = random.Range(span.min, span.max);
    ASSERT_TRUE(std::isfinite(v)) << span.min << ".." << span.max;
    ASSERT_GE(v, span.min);
    ASSERT_LE(v, span.max);
  }
}

// The full span is the hard one: FLT_MAX - (-FLT_MAX) overflows to infinity, so a plain min + t *
// (max - min) would not stay finite. The last span tests rounding at the bounds: floats near 100
// are about 7.6e-6 apart, which leaves only some 130 steps between min and max.
INSTANTIATE_TEST_SUITE_P(Spans, FloatRangeSpanTest,
                         ::testing::Values(FloatSpan{-FLT_MAX, FLT_MAX}, FloatSpan{0, FLT_MAX},
                                           FloatSpan{-FLT_MAX, 0}, FloatSpan{1e-30f, 2e-30f},
                                           FloatSpan{-0.5f, 0.5f}, FloatSpan{100, 100.001f}));

TEST(RandomTest, FloatRangeDegenerate) {
  Random random(4);
  EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
  EXPECT_EQ(random.Range(2.5f, 1.0f), 2.5f);  // max < min: min
}

TEST(RandomTest, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  std::vector<int> sa, sb, sc;
  for (int i = 0; i < 50; ++i) {
    sa.push_back(a.Range(0, 1000));
    sb.push_back(b.Range(0, 1000));
    sc.push_back(c.Range(0, 1000));
  }
  EXPECT_EQ(sa, sb);
  // Single draws of two seeds may coincide, so the whole sequences are compared.
  EXPECT_NE(sa, sc);
  a.Seed(7);
  b.Seed(7);
  for (int i = 0; i < 50; ++i) {
    // Float and integer draws alternate, so both kinds have to advance the two generators in step.
    EXPECT_EQ(a.Range(0.0f, 1.0f), b.Range(0.0f, 1.0f));
    EXPECT_EQ(a.Next(), b.Next());
  }
}

TEST(RandomTest, NextIsNonNegative31Bit) {
  Random random(5);
  for (int i = 0; i < 10000; ++i) {
    const int v = random.Next();
    ASSERT_GE(v, 0);
    // 0x7fffffff itself is excluded, which makes 2147483646 the largest value allowed.
    ASSERT_LT(v, 0x7fffffff);
  }
}

TEST(RandomTest, SharedIsOneObjectAndSeedable) {
  Random& shared = Random::Shared();
  EXPECT_EQ(&shared, &Random::Shared());
  shared.Seed(99);
  // With about a billion possible results, a match after the second Seed is hardly chance.
  const int first = shared.Range(0, 1 << 30);
  shared.Seed(99);
  EXPECT_EQ(shared.Range(0, 1 << 30), first);
}

TEST(TicksTest, FixFreezesTheTickCountAndNegativeRestoresTheClock) {
  Ticks::Fix(1234);
  EXPECT_EQ(Ticks::Milliseconds(), 1234);
  EXPECT_EQ(Ticks::Milliseconds(), 1234);
  Ticks::Fix(0);
  EXPECT_EQ(Ticks::Milliseconds(), 0);
  Ticks::Fix(-1);
  const auto a = Ticks::Milliseconds();
  EXPECT_GE(a, 0);
  EXPECT_GE(Ticks::Milliseconds(), a);  // the real clock never goes back
}

TEST(TicksTest, TickSeededGeneratorsRepeatWhenFixed) {
  Ticks::Fix(5000);
  Random a(static_cast<std::uint64_t>(Ticks::Milliseconds()));
  // Both seeds are 5000 because the count is frozen; on the running clock a millisecond could pass
  // between these two lines.
  Random b(static_cast<std::uint64_t>(Ticks::Milliseconds()));
  EXPECT_EQ(a.Next(), b.Next());
  Ticks::Fix(-1);
}

}  // namespace
