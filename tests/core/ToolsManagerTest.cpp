#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "core/ToolsManager.h"
#include "platform/random/Random.h"

namespace {

using platform::Vec2;
using platform::Vec3;

// Fixes the tick count for one test and restores the real clock afterwards.
class FixedTicks : public ::testing::Test {
 protected:
  FixedTicks() { platform::Ticks::Fix(4242); }
  ~FixedTicks() override { platform::Ticks::Fix(-1); }
};

TEST(ToolsManager, AngleToUnitVector) {
  const std::tuple<float, float, float> cases[] = {
      {0, 1, 0},  {90, 0, 1}, {180, -1, 0}, {-90, 0, -1}, {45, 0.70710678f, 0.70710678f},
      {360, 1, 0}};
  for (const auto& [angle, x, y] : cases) {
    // x and y of the rotation are ignored.
    const Vec2 v = ToolsManager::RotVectorToJoyPos(Vec3{33, -12, angle});
    EXPECT_NEAR(v.x, x, 1e-5f) << angle;
    EXPECT_NEAR(v.y, y, 1e-5f) << angle;
  }
}

TEST(ToolsManager, JoystickPositionToAngle) {
  const std::tuple<Vec2, float> cases[] = {{{0, 1}, 90},
                                           {{0, -1}, -90},
                                           {{-1, 0}, 180},
                                           {{0, 0}, 0},
                                           {{1, 0}, 0},
                                           {{0.3f, 0}, 0},
                                           {{1, 1}, 45},
                                           {{-1, -1}, -135},
                                           {{-1, -0.0f}, 180},
                                           {{1e-9f, 0}, 0},
                                           {{0, 0.5f}, 90},
                                           {{-1, 1e-7f}, 180},
                                           // a hair below -x rounds to 180, never to -180
                                           {{-1, -1e-7f}, 180},
                                           {{-1, -1e-30f}, 180}};
  for (const auto& [pos, angle] : cases) {
    const Vec3 rot = ToolsManager::JoyPosToRotVector(pos);
    EXPECT_EQ(rot.x, 0);
    EXPECT_EQ(rot.y, 0);
    EXPECT_NEAR(rot.z, angle, 1e-4f) << pos.x << "," << pos.y;
    EXPECT_GT(rot.z, -180.0f);
    EXPECT_LE(rot.z, 180.0f);
  }
}

TEST(ToolsManager, AngleRoundTrip) {
  for (int deg = -179; deg <= 180; deg += 7) {
    const Vec2 v = ToolsManager::RotVectorToJoyPos(Vec3{0, 0, static_cast<float>(deg)});
    EXPECT_NEAR(ToolsManager::JoyPosToRotVector(v).z, static_cast<float>(deg), 1e-3f);
  }
}

TEST_F(FixedTicks, RandomIndexesAreDistinctAndInRange) {
  const auto five = ToolsManager::RandomListIndexs(9, 5);
  ASSERT_EQ(five.size(), 5u);
  EXPECT_EQ(std::set<int>(five.begin(), five.end()).size(), 5u);
  for (int i : five) {
    EXPECT_GE(i, 0);
    EXPECT_LT(i, 9);
  }
  auto all = ToolsManager::RandomListIndexs(3, 5);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(ToolsManager::RandomListIndexs(9, 0).empty());
  EXPECT_TRUE(ToolsManager::RandomListIndexs(9, -2).empty());
  EXPECT_TRUE(ToolsManager::RandomListIndexs(0, 5).empty());
  EXPECT_TRUE(ToolsManager::RandomListIndexs(-4, 5).empty());
}

TEST_F(FixedTicks, TheSameSeedGivesTheSameOrdersWhateverTheTick) {
  platform::Random::Shared().Seed(99);
  const auto a = ToolsManager::RandomListIndexs(30, 30);
  const auto b = ToolsManager::RandomListIndexs(30, 30);
  EXPECT_NE(a, b) << "two calls in the same millisecond give two orders";
  // Not simply ascending.
  std::vector<int> ascending(30);
  for (int i = 0; i < 30; ++i) ascending[static_cast<std::size_t>(i)] = i;
  EXPECT_NE(a, ascending);
  // Another tick, the same seed: the same orders (a replay on another day repeats them).
  platform::Ticks::Fix(987654);
  platform::Random::Shared().Seed(99);
  EXPECT_EQ(ToolsManager::RandomListIndexs(30, 30), a);
  EXPECT_EQ(ToolsManager::RandomListIndexs(30, 30), b);
  // The prefix of a longer draw: the order does not depend on how many are asked for.
  platform::Random::Shared().Seed(99);
  const auto prefix = ToolsManager::RandomListIndexs(30, 5);
  EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), a.begin()));
  // Another seed, another order.
  platform::Random::Shared().Seed(100);
  EXPECT_NE(ToolsManager::RandomListIndexs(30, 30), a);
}

TEST_F(FixedTicks, CandidatesAreSortedByKeysDrawnInTheirOrderFromTheSharedSource) {
  // The shared source gives candidate 0, 1, 2, ... one key each; the candidates come out by
  // ascending key. (A shuffle, a descending sort or keys drawn in another order would all give
  // some other permutation.)
  platform::Random keys(4242);
  std::vector<std::pair<int, int>> keyed;
  for (int i = 0; i < 12; ++i) keyed.emplace_back(keys.Next(), i);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int> expected;
  for (const auto& [key, candidate] : keyed) expected.push_back(candidate);
  platform::Random::Shared().Seed(4242);
  EXPECT_EQ(ToolsManager::RandomListIndexs(12, 12), expected);
  platform::Random::Shared().Seed(4242);
  expected.resize(4);
  EXPECT_EQ(ToolsManager::RandomListIndexs(12, 4), expected);
  // A source of the caller's own gives the same from the same seed, and leaves the shared one.
  platform::Random own(4242);
  platform::Random::Shared().Seed(1);
  const int sharedNext = platform::Random(1).Next();
  std::vector<int> out;
  ToolsManager::RandomListIndexs(12, 4, out, own);
  EXPECT_EQ(out, expected);
  EXPECT_EQ(platform::Random::Shared().Next(), sharedNext);
}

}  // namespace
