// Static colliders: walls placed once into a grid of their own. They must meet everything that
// moves exactly as a moving collider in the same place would, without costing a step anything.

#include <cmath>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

using V = std::vector<Event>;

struct WallSpec {
  Vec2 center, size;
};
struct ShotSpec {
  Vec2 start, perFrame;
};

// Thin walls, a map-long border wall (500 cells at the default cell size) and a post.
const std::vector<WallSpec> kWalls = {
    {{0, 0}, {0.2f, 4}},      {{5, 3}, {4, 0.2f}},     {{-4, -3}, {0.2f, 6}},
    {{0, -20}, {1000, 0.4f}}, {{8, -8}, {0.5f, 0.5f}},
};
// Bullets at 2 to 12 units a frame: straight, diagonal, grazing a corner, parallel to the
// border wall, and one that first passes through a character.
const std::vector<ShotSpec> kShots = {
    {{-9, 0}, {2, 0}},        {{9, 0.5f}, {-2, 0}},
    {{5.5f, 10}, {0, -3}},    {{-7.2f, -5.4f}, {1.6f, 1.2f}},
    {{2, 9}, {0, -12}},       {{-300, -19.7f}, {6, 0}},
    {{0.05f, 5}, {0.1f, -2}}, {{14, -14}, {-3, 3}},
    {{30, -10}, {0, -4}},     {{-2, 1.95f}, {2.5f, 0}},
};

// One run of the scene: every contact callback in order, and where each bullet stopped.
struct Outcome {
  V journal;
  std::vector<Vec2> stops;
  std::vector<int> hits;
};

Outcome Fly(bool staticWalls) {
  platform::LogCapture capture;
  World world;
  std::vector<Event> journal;
  Node& character = world.FirstScene().CreateNode("Character");
  character.SetPosition(Vec3(Vec2{-1, 2}));
  character.AddComponent<CircleCollider>(0.4f)->SetTrigger(true);
  character.AddComponent<Recorder>(journal);
  for (std::size_t i = 0; i < kWalls.size(); ++i) {
    Node& n = world.FirstScene().CreateNode("Wall" + std::to_string(i));
    n.SetTag("Wall");
    n.SetPosition(Vec3(kWalls[i].center));
    n.AddComponent<BoxCollider>(kWalls[i].size)->SetStatic(staticWalls);
    n.AddComponent<Recorder>(journal);
  }
  std::vector<StopAtWall*> stops;
  for (std::size_t i = 0; i < kShots.size(); ++i) {
    Node& n = world.FirstScene().CreateNode("Bullet" + std::to_string(i));
    n.SetPosition(Vec3(kShots[i].start));
    auto* c = n.AddComponent<CircleCollider>(0.05f);
    c->SetTrigger(true);
    c->SetContinuous(true);
    n.AddComponent<Recorder>(journal);
    n.AddComponent<Mover>(kShots[i].perFrame);
    stops.push_back(n.AddComponent<StopAtWall>());
  }
  for (int f = 0; f < 30; ++f) world.Frame(1.0f / 60.0f);
  Outcome out;
  out.journal = journal;
  for (StopAtWall* s : stops) {
    out.stops.push_back(s->stoppedAt);
    out.hits.push_back(s->wallHits);
  }
  return out;
}

TEST(StaticWallTest, StopsSweptBulletsExactlyLikeAMovingWall) {
  const Outcome moving = Fly(false);
  const Outcome fixed = Fly(true);
  EXPECT_EQ(fixed.journal, moving.journal);
  EXPECT_EQ(fixed.hits, moving.hits);
  for (std::size_t i = 0; i < kShots.size(); ++i) {
    EXPECT_EQ(fixed.stops[i], moving.stops[i]) << "bullet " << i;
  }
  // The scene really exercises the walls: every bullet but the one flying off into the open
  // is stopped by exactly one wall, the border wall included.
  int stopped = 0;
  for (int h : fixed.hits) {
    EXPECT_LE(h, 1);
    stopped += h;
  }
  EXPECT_EQ(stopped, static_cast<int>(kShots.size()) - 1);
  EXPECT_EQ(fixed.hits[5], 0);  // parallel to the border wall, 0.05 clear of it: grazes nothing
}

class StaticTest : public PhysicsTest {
 protected:
  Node& MakeWall(const std::string& name, Vec2 pos, Vec2 size) {
    Node& n = MakeBox(name, pos, size, false);
    n.SetTag("Wall");
    Get<BoxCollider>(n).SetStatic(true);
    return n;
  }
};

TEST_F(StaticTest, TheStaticGridIsFilledOnceAndOnlyAgainWhenAWallComesOrGoes) {
  MakeWall("A", {0, 0}, {4, 0.2f});
  MakeWall("B", {0, 5}, {0.2f, 4});
  Node& walker = MakeCircle("Walker", {-3, 0}, 0.3f);
  walker.AddComponent<Mover>(Vec2{0.1f, 0});
  Frame(60);
  EXPECT_EQ(physics().StaticGridBuilds(), 1);
  EXPECT_EQ(physics().StaticCount(), 2u);
  Node& c = MakeWall("C", {10, 0}, {1, 1});
  Frame(10);
  EXPECT_EQ(physics().StaticGridBuilds(), 2);
  EXPECT_EQ(physics().StaticCount(), 3u);
  c.SetActive(false);
  Frame(10);
  EXPECT_EQ(physics().StaticGridBuilds(), 3);
  EXPECT_EQ(physics().StaticCount(), 2u);
}

TEST_F(StaticTest, MovingAStaticWallIsSeenOnlyWhenRefreshed) {
  Node& wall = MakeWall("Wall", {0, 0}, {1, 1});
  MakeCircle("Probe", {5, 0}, 0.3f);
  Frame();
  Take();
  wall.SetPosition(Vec3(Vec2{5, 0}));
  Frame();
  EXPECT_EQ(Take(), V{});  // still where it was placed
  EXPECT_TRUE(physics().OverlapPoint({0, 0}));
  Get<BoxCollider>(wall).RefreshStatic();
  Frame();
  EXPECT_EQ(Take(), (V{{"Wall", Ev::Enter, "Probe"},
                       {"Probe", Ev::Enter, "Wall"},
                       {"Wall", Ev::Stay, "Probe"},
                       {"Probe", Ev::Stay, "Wall"}}));
  EXPECT_FALSE(physics().OverlapPoint({0, 0}));
  // Changing the shape through its setters refreshes it too.
  Get<BoxCollider>(wall).SetOffset({3, 0});
  Frame();
  EXPECT_EQ(Take(), (V{{"Wall", Ev::Exit, "Probe"}, {"Probe", Ev::Exit, "Wall"}}));
}

TEST_F(StaticTest, TwoStaticCollidersNeverMeetButAStaticTriggerMeetsWhatMoves) {
  MakeWall("Wall", {0, 0}, {2, 2});
  Node& zone = MakeBox("Zone", {0.5f, 0}, {2, 2});
  Get<BoxCollider>(zone).SetStatic(true);
  Frame(2);
  EXPECT_EQ(Take(), V{});
  MakeCircle("Player", {1, 0.5f}, 0.2f, false);
  Frame();
  const V got = Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), Event{"Player", Ev::Enter, "Zone"}), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), Event{"Player", Ev::Collision, "Wall"}), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), Event{"Zone", Ev::Enter, "Wall"}), 0);
}

TEST_F(StaticTest, DestroyingOrTurningAStaticWallEndsItsContacts) {
  Node& wall = MakeWall("Wall", {0, 0}, {2, 2});
  MakeCircle("Sensor", {1, 0}, 0.3f);
  Frame();
  Take();
  // A static wall turned into a moving one keeps its contact (it is still there) ...
  Get<BoxCollider>(wall).SetStatic(false);
  Frame();
  EXPECT_EQ(Take(), (V{{"Wall", Ev::Stay, "Sensor"}, {"Sensor", Ev::Stay, "Wall"}}));
  EXPECT_EQ(physics().StaticCount(), 0u);
  Get<BoxCollider>(wall).SetStatic(true);
  Frame();
  EXPECT_EQ(Take(), (V{{"Wall", Ev::Stay, "Sensor"}, {"Sensor", Ev::Stay, "Wall"}}));
  // ... and destroying it tells the survivor at once.
  world().DestroyImmediate(wall);
  EXPECT_EQ(Take(), (V{{"Sensor", Ev::Exit, "Wall"}}));
  Frame();
  EXPECT_EQ(Take(), V{});
  EXPECT_EQ(physics().StaticCount(), 0u);
}

// A map-long border wall is listed in its cells, not tested against every mover: a crowd far
// from it leaves the broad phase nothing to compare with it.
TEST_F(StaticTest, AMapLongBorderWallIsNotTestedAgainstEverything) {
  MakeWall("Border", {0, -100}, {2000, 1});
  std::vector<Node*> crowd;
  for (int i = 0; i < 100; ++i) {
    Node& n = MakeCircle("C" + std::to_string(i),
                         {static_cast<float>(i % 10) * 3, static_cast<float>(i / 10) * 3}, 0.4f);
    crowd.push_back(&n);
  }
  Frame();
  EXPECT_EQ(physics().CandidatePairs(), 0u);
  // Near either end of it, it is met.
  Node& west = MakeCircle("West", {-990, -99.7f}, 0.4f);
  Node& east = MakeCircle("East", {990, -100.3f}, 0.4f);
  Take();
  Frame();
  const V got = Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), Event{"West", Ev::Enter, "Border"}), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), Event{"East", Ev::Enter, "Border"}), 1);
  EXPECT_EQ(physics().CandidatePairs(), 2u);
  (void)west;
  (void)east;
}

// One too big even for the static grid (a zone over a whole huge map) still works, compared
// with every mover.
TEST_F(StaticTest, AStaticColliderBeyondTheCellLimitStillMeetsMovers) {
  Node& zone = MakeBox("Zone", {0, 0}, {1000, 1000});
  Get<BoxCollider>(zone).SetStatic(true);
  MakeCircle("Inside", {400, -300}, 0.2f);
  MakeCircle("Outside", {600, 0}, 0.2f);
  Frame();
  const V got = Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), Event{"Inside", Ev::Enter, "Zone"}), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), Event{"Outside", Ev::Enter, "Zone"}), 0);
  EXPECT_TRUE(physics().OverlapPoint({-499, 499}));
  EXPECT_EQ(physics().Raycast({600, 10}, {-1, 0}, 200).distance, 100.0f);
}

}  // namespace
}  // namespace physics_test
