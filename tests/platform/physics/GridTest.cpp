// The grid broad phase against brute force: many colliders of every shape and size, several
// cell sizes, moving between steps.

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

// Keeps the set of nodes it currently touches, from enter and exit alone.
class Touching final : public Component {
 public:
  // Keyed by node rather than by collider, which is unambiguous here because each node in these
  // tests carries a single collider.
  std::set<const Node*> nodes;
  int collisionStays = 0;

 protected:
  void OnTriggerEnter(Collider& other) override {
    // insert reports false in second when the node is already present, so a repeated enter without
    // an exit between fails here, not just in the later set comparison.
    EXPECT_TRUE(nodes.insert(&other.GetNode()).second) << "double enter";
  }
  void OnTriggerExit(Collider& other) override {
    EXPECT_EQ(nodes.erase(&other.GetNode()), 1u) << "exit without enter";
  }
  void OnCollisionStay(Collider&, const platform::ContactPoint&) override { ++collisionStays; }
};

// The circle flag decides which size counts: radius for circles, half for boxes. The other stays
// zero.
struct Shape {
  bool circle;
  Vec2 center;
  Vec2 half;  // box half extents
  float radius;
};

// Independent of the engine's code: plain geometry, strict overlap.
bool Touch(const Shape& a, const Shape& b) {
  if (!a.circle && !b.circle) {
    return std::fabs(a.center.x - b.center.x) < a.half.x + b.half.x &&
           std::fabs(a.center.y - b.center.y) < a.half.y + b.half.y;
  }
  if (a.circle && b.circle) {
    const float r = a.radius + b.radius;
    // Comparing squares avoids a root and keeps touching edges apart: radii 0.5 and 0.5 with
    // centres (0.6, 0.8) apart give about 1 against 1, the borderline of no contact.
    return (a.center - b.center).SqrLength() < r * r;
  }
  const Shape& box = a.circle ? b : a;
  const Shape& circle = a.circle ? a : b;
  // Clamping the circle's centre to the box gives the box point nearest to it. For a unit box at
  // the origin and a circle of radius 0.5 at (0.9, 0.9), that is (0.5, 0.5); the squared distance
  // 0.32 exceeds 0.25, so they are apart. A centre inside the box clamps to itself, giving
  // distance 0 and a touch.
  const float cx =
      std::clamp(circle.center.x, box.center.x - box.half.x, box.center.x + box.half.x);
  const float cy =
      std::clamp(circle.center.y, box.center.y - box.half.y, box.center.y + box.half.y);
  return (Vec2{cx, cy} - circle.center).SqrLength() < circle.radius * circle.radius;
}

struct GridCase {
  float cellSize;
  int count;
  unsigned seed;
};

class GridTest : public PhysicsTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridTest, SamePairsAsBruteForce) {
  const GridCase g = GetParam();
  physics().SetCellSize(g.cellSize);
  std::mt19937 rng(g.seed);
  std::uniform_real_distribution<float> pos(-30, 30), small(0.05f, 1.5f), unit(0, 1);
  std::vector<Node*> nodes;
  std::vector<Shape> shapes;
  for (int i = 0; i < g.count; ++i) {
    Node& n = world().FirstScene().CreateNode("N" + std::to_string(i));
    // The centre stays zero until round 0 places every shape, before the first step runs.
    Shape s{};
    s.circle = unit(rng) < 0.5f;
    const float kind = unit(rng);
    if (s.circle) {
      s.radius = kind < 0.9f ? small(rng) : small(rng) * 8;
      n.AddComponent<CircleCollider>(s.radius)->SetTrigger(true);
    } else {
      // Mostly small; some long walls; a few strips so long they leave the grid.
      Vec2 size{small(rng), small(rng)};
      // The second test overrides the first, so kind 0.98 ends as a strip 150 tall, far beyond the
      // 60 units over which centres are spread.
      if (kind > 0.85f) size = {small(rng) * 20, 0.2f};
      if (kind > 0.97f) size = {0.3f, 150};
      // Taken only after the overrides above, so the brute-force shape matches the collider's
      // final size.
      s.half = size * 0.5f;
      n.AddComponent<BoxCollider>(size)->SetTrigger(true);
    }
    n.AddComponent<Touching>();
    nodes.push_back(&n);
    shapes.push_back(s);
  }
  for (int round = 0; round < 4; ++round) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      // Move most, keep some where they are.
      if (round == 0 || unit(rng) < 0.7f) shapes[i].center = {pos(rng), pos(rng)};
      nodes[i]->SetPosition(Vec3(shapes[i].center));
    }
    // One step per round: pairs that separated must get their exit in this very step, or the stale
    // node shows up in the comparison below.
    Frame();
    std::size_t expectedPairs = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      std::set<const Node*> expected;
      for (std::size_t j = 0; j < nodes.size(); ++j) {
        if (i != j && Touch(shapes[i], shapes[j])) expected.insert(nodes[j]);
      }
      // Each touching pair is counted once from either side, hence the halving before comparing
      // with ContactCount.
      expectedPairs += expected.size();
      const auto& got = Get<Touching>(*nodes[i]).nodes;
      ASSERT_EQ(got, expected) << "node " << i << " round " << round;
    }
    EXPECT_EQ(physics().ContactCount(), expectedPairs / 2) << "round " << round;
    EXPECT_GT(expectedPairs, 0u);  // the scene is dense enough to mean something
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, GridTest,
                         ::testing::Values(GridCase{2.0f, 400, 1}, GridCase{0.5f, 300, 2},
                                           GridCase{7.0f, 400, 3}, GridCase{2.0f, 800, 4}));

TEST_F(PhysicsTest, CollisionStaysMatchBruteForceToo) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> pos(-10, 10), size(0.2f, 2);
  std::vector<Node*> nodes;
  std::vector<Shape> shapes;
  for (int i = 0; i < 150; ++i) {
    Node& n = world().FirstScene().CreateNode("S" + std::to_string(i));
    Shape s{false, {pos(rng), pos(rng)}, {size(rng) * 0.5f, size(rng) * 0.5f}, 0};
    n.SetPosition(Vec3(s.center));
    // Shape keeps half extents while the collider takes the full size, so the doubling restores
    // it.
    n.AddComponent<BoxCollider>(s.half * 2.0f);  // solid
    n.AddComponent<Touching>();
    nodes.push_back(&n);
    shapes.push_back(s);
  }
  // Nothing moves, so each overlap reports once per step: a box touching two others must count 3 *
  // 2 = 6.
  Frame(3);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    int expected = 0;
    for (std::size_t j = 0; j < nodes.size(); ++j)
      if (i != j && Touch(shapes[i], shapes[j])) ++expected;
    EXPECT_EQ(Get<Touching>(*nodes[i]).collisionStays, 3 * expected) << i;
    // Solid pairs deliver only collision stays, so the set fed by trigger enters must remain
    // empty.
    EXPECT_TRUE(Get<Touching>(*nodes[i]).nodes.empty());
  }
}

TEST_F(PhysicsTest, CellSizeMustBePositive) {
  physics().SetCellSize(0);
  physics().SetCellSize(-3);
  // NaN compares false with everything, so a plain "<= 0" check would let it through.
  physics().SetCellSize(std::nanf(""));
  EXPECT_EQ(capture_.Count(platform::LogLevel::Error, "cell size"), 3);
  // The three refused values leave the size at the value it had before.
  EXPECT_EQ(physics().CellSize(), 2.0f);
  physics().SetCellSize(0.75f);
  EXPECT_EQ(physics().CellSize(), 0.75f);
}

}  // namespace
}  // namespace physics_test
