// Continuous colliders: fast small movers are swept between steps so they never pass through
// thin walls, and meet what lies on their path in order.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

using V = std::vector<Event>;

class SweepTest : public PhysicsTest {
 protected:
  Node& MakeWall(const std::string& name, Vec2 pos, Vec2 size) {
    Node& n = MakeBox(name, pos, size, false);
    n.SetTag("Wall");
    return n;
  }
  Node& MakeBullet(Vec2 pos, Vec2 perFrame, bool continuous = true) {
    Node& n = MakeCircle("Bullet", pos, 0.05f);
    Get<CircleCollider>(n).SetContinuous(continuous);
    n.AddComponent<Mover>(perFrame);
    return n;
  }
};

struct FlightCase {
  Vec2 start;
  Vec2 perFrame;       // 2 units per frame at 60 frames a second; more when the frame rate drops
  Vec2 wallSize;       // 0.2 thick across the flight
  bool bothEndsClear;  // no step position lands on the wall: only the sweep can see it
};

class BulletFlightTest : public SweepTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(BulletFlightTest, StopsAtAThinWall) {
  const FlightCase c = GetParam();
  MakeWall("Wall", {0, 0}, c.wallSize);
  Node& bullet = MakeBullet(c.start, c.perFrame);
  auto* stop = bullet.AddComponent<StopAtWall>();
  Frame(20);
  EXPECT_EQ(stop->wallHits, 1);
  EXPECT_FALSE(bullet.ActiveSelf());
  // Stopped in the step that crossed the wall: at most one frame's flight beyond it.
  const Vec2 dir = c.perFrame.Normalized();
  const float along = Vec2::Dot(stop->stoppedAt, dir);
  EXPECT_GT(along, -0.2f);
  EXPECT_LT(along, c.perFrame.Length() + 0.2f);
  const V got = Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), Event{"Bullet", Ev::Enter, "Wall"}), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), Event{"Wall", Ev::Enter, "Bullet"}), 1);
  // The wall hears the exit once the bullet is gone; the inactive bullet hears nothing.
  EXPECT_EQ(std::count(got.begin(), got.end(), Event{"Wall", Ev::Exit, "Bullet"}), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), Event{"Bullet", Ev::Exit, "Wall"}), 0);
}

// The same flights without the flag: a bullet whose step positions all miss the wall passes it
// (so those setups really need the sweep), one that lands on it is still stopped there.
TEST_P(BulletFlightTest, WithoutTheFlagOnlyALandingOnTheWallStopsIt) {
  const FlightCase c = GetParam();
  MakeWall("Wall", {0, 0}, c.wallSize);
  Node& bullet = MakeBullet(c.start, c.perFrame, false);
  auto* stop = bullet.AddComponent<StopAtWall>();
  Frame(20);
  EXPECT_EQ(stop->wallHits, c.bothEndsClear ? 0 : 1);
  EXPECT_EQ(bullet.ActiveSelf(), c.bothEndsClear);
}

INSTANTIATE_TEST_SUITE_P(
    Flights, BulletFlightTest,
    ::testing::Values(FlightCase{{-9, 0}, {2, 0}, {0.2f, 4}, true},               // -1 then +1
                      FlightCase{{-9.07f, 0.3f}, {2, 0}, {0.2f, 4}, true},        // -1.07, 0.93
                      FlightCase{{-10, 0}, {2, 0}, {0.2f, 4}, false},             // lands on 0
                      FlightCase{{9, 0}, {-2, 0}, {0.2f, 4}, true},               // leftwards
                      FlightCase{{0.5f, 8.9f}, {0, -2}, {4, 0.2f}, true},         // downwards
                      FlightCase{{-7.2f, -5.4f}, {1.6f, 1.2f}, {0.2f, 4}, true},  // diagonal
                      // The same bullet speed at 20 and at 10 frames a second.
                      FlightCase{{-15, 0.2f}, {6, 0}, {0.2f, 4}, true},      // -3 then 3
                      FlightCase{{0.3f, 29.5f}, {0, -12}, {4, 0.2f}, true},  // 5.5, -6.5
                      FlightCase{
                          {-7.6f, 7.6f}, {3.9f, -3.9f}, {0.2f, 4}, true}));  // ends just clear

TEST_F(SweepTest, MeetsWhatLiesOnItsPathInOrder) {
  // Created in the opposite order to the path, so creation order cannot explain the result.
  MakeBox("Enemy", {0.8f, 0}, {0.2f, 1});
  MakeWall("Wall", {0.3f, 0}, {0.2f, 1});
  MakeBox("Friend", {-0.5f, 0}, {0.2f, 1});
  Node& bullet = MakeBullet({-1.2f, 0}, {2.5f, 0});  // one step from -1.2 to 1.3, both clear
  Frame(2);
  const V got = Take();
  const V bulletEnters = [&] {
    V v;
    std::copy_if(got.begin(), got.end(), std::back_inserter(v),
                 [](const Event& e) { return e.receiver == "Bullet" && e.kind == Ev::Enter; });
    return v;
  }();
  EXPECT_EQ(bulletEnters, (V{{"Bullet", Ev::Enter, "Friend"},
                             {"Bullet", Ev::Enter, "Wall"},
                             {"Bullet", Ev::Enter, "Enemy"}}));
  (void)bullet;
}

TEST_F(SweepTest, AStoppedBulletDoesNotReachWhatLiesBehindTheWall) {
  MakeBox("Enemy", {0.8f, 0}, {0.2f, 1});
  MakeWall("Wall", {0.3f, 0}, {0.2f, 1});
  MakeBox("Friend", {-0.5f, 0}, {0.2f, 1});
  Node& bullet = MakeBullet({-1.2f, 0}, {2.5f, 0});
  bullet.AddComponent<StopAtWall>();
  Frame(2);
  EXPECT_EQ(Take(), (V{{"Friend", Ev::Enter, "Bullet"},
                       {"Bullet", Ev::Enter, "Friend"},
                       {"Friend", Ev::Stay, "Bullet"},
                       {"Bullet", Ev::Stay, "Friend"},
                       {"Wall", Ev::Enter, "Bullet"},
                       {"Bullet", Ev::Enter, "Wall"}}));
  Frame();
  // The pass left the friend and the wall behind; the enemy never heard of the bullet.
  EXPECT_EQ(Take(), (V{{"Wall", Ev::Exit, "Bullet"}, {"Friend", Ev::Exit, "Bullet"}}));
}

TEST_F(SweepTest, ResetSweepMakesAJumpATeleport) {
  MakeWall("Wall", {0, 0}, {0.2f, 4});
  Node& bullet = MakeCircle("Bullet", {-3, 0}, 0.05f);
  Get<CircleCollider>(bullet).SetContinuous(true);
  Frame();
  bullet.SetPosition({3, 0, 0});
  Get<CircleCollider>(bullet).ResetSweep();
  Frame();
  EXPECT_TRUE(Take().empty());
  // Without the reset the same jump is a flight through the wall.
  bullet.SetPosition({-3, 0, 0});
  Frame();
  EXPECT_EQ(Take().size(), 4u);  // enter and stay on both sides
}

TEST_F(SweepTest, ReuseFromAPoolDoesNotSweepFromTheOldSpot) {
  MakeWall("Wall", {0, 0}, {0.2f, 4});
  Node& bullet = MakeCircle("Bullet", {-3, 0}, 0.05f);
  Get<CircleCollider>(bullet).SetContinuous(true);
  Frame();
  // Back to the pool and out again at the other side of the wall within one frame.
  bullet.SetActive(false);
  bullet.SetPosition({3, 0, 0});
  bullet.SetActive(true);
  Frame(2);
  EXPECT_TRUE(Take().empty());
}

TEST_F(SweepTest, MovingTargetIsMetWhereItIs) {
  // Target and bullet cross: relative to the target the bullet flies through it.
  Node& target = MakeBox("Target", {0, 0}, {0.3f, 0.3f});
  target.AddComponent<Mover>(Vec2{0, 1});
  MakeBullet({-1, 1}, {2, 0});
  Frame(2);
  const V got = Take();
  EXPECT_NE(std::find(got.begin(), got.end(), Event{"Bullet", Ev::Enter, "Target"}), got.end());
}

struct PathCase {
  const char* what;
  bool circle;  // target: a circle of radius 0.5, else a 1 x 1 box, both at the origin
  Vec2 start, perFrame;
  bool hits;
};

class SweptShapeTest : public SweepTest, public ::testing::WithParamInterface<PathCase> {};

// One swept step against the rounded shape that a moving circle sweeps out around a target: the
// bullet (radius 0.05) touches a box where its centre comes within 0.05 of it, round at the
// corners, and a circle where it comes within 0.55 of the centre. Both ends are clear each time.
TEST_P(SweptShapeTest, HitsExactlyWhenThePathComesCloseEnough) {
  const PathCase c = GetParam();
  if (c.circle)
    MakeCircle("Target", {0, 0}, 0.5f);
  else
    MakeBox("Target", {0, 0}, {1, 1});
  MakeBullet(c.start, c.perFrame);
  Frame(2);  // the second step sweeps from the start to the end
  const V got = Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), Event{"Bullet", Ev::Enter, "Target"}),
            c.hits ? 1 : 0)
      << c.what;
}

// Paths along x + y = k pass the corner (0.5, 0.5) at |1 - k| / sqrt(2) and the centre at
// k / sqrt(2).
INSTANTIATE_TEST_SUITE_P(
    Paths, SweptShapeTest,
    ::testing::Values(
        PathCase{"box corner clipped", false, {-1, 2.06f}, {3.06f, -3.06f}, true},  // 0.042
        PathCase{"box corner missed", false, {-1, 2.08f}, {3.08f, -3.08f}, false},  // 0.057
        PathCase{"box side grazed", false, {-2, 0.54f}, {4, 0}, true},
        PathCase{"box side missed", false, {-2, 0.56f}, {4, 0}, false},
        PathCase{"circle crossed", true, {-1, 1.7f}, {2.7f, -2.7f}, true},     // 0.495
        PathCase{"circle missed", true, {-1, 1.85f}, {2.85f, -2.85f}, false},  // 0.601
        PathCase{"circle head on", true, {-2, 0}, {4, 0}, true}),
    [](const ::testing::TestParamInfo<PathCase>& p) {
      std::string s = p.param.what;
      std::replace_if(
          s.begin(), s.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); },
          '_');
      return s;
    });

TEST_F(SweepTest, ABulletBesideTheWallPassesIt) {
  MakeWall("Wall", {0, 0}, {0.2f, 1});  // y from -0.5 to 0.5
  Node& bullet = MakeBullet({-9, 0.6f}, {2, 0});
  auto* stop = bullet.AddComponent<StopAtWall>();
  Frame(10);
  EXPECT_EQ(stop->wallHits, 0);
  EXPECT_TRUE(Take().empty());
}

}  // namespace
}  // namespace physics_test
