// Circle overlaps, shape casts and the contact normals of solid collisions.

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

using platform::ContactPoint;
using platform::RaycastHit;
using platform::Ref;

std::string NameOf(const Ref<Collider>& c) {
  return c ? c->GetNode().Name() : std::string();
}

class ShapeQueryTest : public PhysicsTest {
 protected:
  Node& Wall(const std::string& name, Vec2 pos, Vec2 size, bool isStatic = true) {
    Node& n = MakeBox(name, pos, size, false);
    n.SetTag("Wall");
    Get<BoxCollider>(n).SetStatic(isStatic);
    return n;
  }
};

struct CircleCase {
  Vec2 center;
  float radius;
  const char* expected;  // "" for nothing
};

class OverlapCircleTest : public ShapeQueryTest,
                          public ::testing::WithParamInterface<CircleCase> {};

// A box wall at (0, 0) 2 x 2, a disc of radius 1 at (5, 0), a static post at (0, 5).
TEST_P(OverlapCircleTest, FindsWhatTheDiscOverlaps) {
  const CircleCase c = GetParam();
  Wall("Box", {0, 0}, {2, 2}, false);
  MakeCircle("Disc", {5, 0}, 1);
  Wall("Post", {0, 5}, {0.5f, 0.5f});
  Frame();
  EXPECT_EQ(NameOf(physics().OverlapCircle(c.center, c.radius)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverlapCircleTest,
    ::testing::Values(CircleCase{{0, 0}, 0.1f, "Box"},         // inside
                      CircleCase{{1.9f, 0}, 1.0f, "Box"},      // over the right side
                      CircleCase{{2.1f, 0}, 1.0f, ""},         // just short of it
                      CircleCase{{1.7f, 1.7f}, 1.0f, "Box"},   // over the corner
                      CircleCase{{1.75f, 1.75f}, 1.0f, ""},    // by the corner, not on it
                      CircleCase{{3.5f, 0}, 0.55f, "Disc"},    // discs 1.55 apart
                      CircleCase{{3.4f, 1.2f}, 0.9f, ""},      // 2 apart, 1.9 reach
                      CircleCase{{0.4f, 4.5f}, 0.5f, "Post"},  // a static collider
                      CircleCase{{10, 10}, 3, ""},             // nothing there
                      CircleCase{{0, 1.5f}, -0.6f, "Box"}));   // |radius|

TEST_F(ShapeQueryTest, OverlapCircleFiltersAndListsInEnablingOrder) {
  Node& b = Wall("B", {1, 0}, {1, 1});
  Node& a = MakeCircle("A", {-1, 0}, 0.5f);
  Node& c = Wall("C", {0, 1}, {1, 1}, false);
  c.SetLayer(4);
  Frame();
  std::vector<Ref<Collider>> out;
  EXPECT_EQ(physics().OverlapCircleAll({0, 0}, 1, out), 3);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(NameOf(out[0]), "B");
  EXPECT_EQ(NameOf(out[1]), "A");
  EXPECT_EQ(NameOf(out[2]), "C");
  EXPECT_EQ(NameOf(physics().OverlapCircle({0, 0}, 1)), "B");
  EXPECT_EQ(NameOf(physics().OverlapCircle({0, 0}, 1, ~(1u << 4), "Wall")), "B");
  EXPECT_EQ(NameOf(physics().OverlapCircle({0, 0}, 1, 1u << 4)), "C");
  EXPECT_FALSE(physics().OverlapCircle({0, 0}, NAN));
  EXPECT_FALSE(physics().OverlapCircle({INFINITY, 0}, 1));
  (void)a;
  (void)b;
}

struct CastCase {
  const char* shape;  // "circle" or "box"
  Vec2 origin, direction;
  float distance;
  const char* expected;
  float hitDistance;
  Vec2 normal, centroid, point;
};

class CastTest : public ShapeQueryTest, public ::testing::WithParamInterface<CastCase> {};

// A static wall 0.2 thick from y -2 to 2 at x 5, a disc of radius 1 at (0, 6), a moving box
// 1 x 1 at (-5, 0). The cast shape is a circle of radius 0.5 or a box 1 x 0.5.
TEST_P(CastTest, MeetsTheFirstColliderOnTheWay) {
  const CastCase c = GetParam();
  Wall("Wall", {5, 0}, {0.2f, 4});
  MakeCircle("Disc", {0, 6}, 1, false);
  Wall("Crate", {-5, 0}, {1, 1}, false);
  Frame();
  const bool circle = std::string(c.shape) == "circle";
  const RaycastHit hit = circle ? physics().CircleCast(c.origin, 0.5f, c.direction, c.distance)
                                : physics().BoxCast(c.origin, {1, 0.5f}, c.direction, c.distance);
  EXPECT_EQ(NameOf(hit.collider), c.expected);
  if (!hit) return;
  EXPECT_NEAR(hit.distance, c.hitDistance, 1e-4f);
  EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f);
  EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f);
  EXPECT_NEAR(hit.centroid.x, c.centroid.x, 1e-4f);
  EXPECT_NEAR(hit.centroid.y, c.centroid.y, 1e-4f);
  EXPECT_NEAR(hit.point.x, c.point.x, 1e-4f);
  EXPECT_NEAR(hit.point.y, c.point.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CastTest,
    ::testing::Values(
        // Straight at the wall's face: the circle's edge reaches x 4.9 when its centre is at 4.4.
        CastCase{"circle", {0, 0}, {1, 0}, 10, "Wall", 4.4f, {-1, 0}, {4.4f, 0}, {4.9f, 0}},
        // The box's half width is 0.5: it touches at centre 4.4 too.
        CastCase{"box", {0, 1}, {1, 0}, 10, "Wall", 4.4f, {-1, 0}, {4.4f, 1}, {4.9f, 1}},
        // Too short to arrive.
        CastCase{"circle", {0, 0}, {1, 0}, 4.3f, "", 0, {}, {}, {}},
        // Passing over the wall's top end: a ray would miss it, the circle clips the corner
        // (0.3 above it, so 0.4 short of it across).
        CastCase{
            "circle", {0, 2.3f}, {1, 0}, 10, "Wall", 4.5f, {-0.8f, 0.6f}, {4.5f, 2.3f}, {4.9f, 2}},
        // The box passes just above it (its bottom at y 2.26).
        CastCase{"box", {0, 2.26f}, {1, 0}, 10, "", 0, {}, {}, {}},
        // Up into the disc: radii 0.5 + 1, centres meet 1.5 apart at y 4.5.
        CastCase{"circle", {0, 0}, {0, 1}, 10, "Disc", 4.5f, {0, -1}, {0, 4.5f}, {0, 5}},
        // Left into the moving crate: box half widths 0.5 + 0.5.
        CastCase{"box", {0, 0}, {-1, 0}, 10, "Crate", 4, {1, 0}, {-4, 0}, {-4.5f, 0}},
        // Starting over the wall: met at once, at the origin.
        CastCase{"circle", {5.3f, 0}, {0, 1}, 10, "Wall", 0, {0, 0}, {5.3f, 0}, {5.3f, 0}}));

TEST_F(ShapeQueryTest, ShapeCastsFilterAndRefuseBadInput) {
  Node& wall = Wall("Wall", {5, 0}, {0.2f, 4});
  Wall("Near", {3, 0}, {0.2f, 4}).SetLayer(3);
  Frame();
  EXPECT_EQ(NameOf(physics().CircleCast({0, 0}, 0.5f, {1, 0}, 10).collider), "Near");
  EXPECT_EQ(NameOf(physics().CircleCast({0, 0}, 0.5f, {1, 0}, 10, ~(1u << 3)).collider), "Wall");
  EXPECT_FALSE(physics().CircleCast({0, 0}, 0.5f, {1, 0}, 10, platform::kAllLayers, "Door"));
  EXPECT_FALSE(physics().CircleCast({0, 0}, NAN, {1, 0}, 10));
  EXPECT_FALSE(physics().BoxCast({0, 0}, {1, INFINITY}, {1, 0}, 10));
  EXPECT_FALSE(physics().CircleCast({0, 0}, 0.5f, {1, 0}, -1));
  EXPECT_FALSE(physics().BoxCast({NAN, 0}, {1, 1}, {1, 0}, 10));
  (void)wall;
}

// Distance from `p` to the axis-aligned box (c, h); 0 inside.
float BoxDistance(Vec2 p, Vec2 c, Vec2 h) {
  const float dx = std::max(std::fabs(p.x - c.x) - h.x, 0.0f);
  const float dy = std::max(std::fabs(p.y - c.y) - h.y, 0.0f);
  return std::sqrt(dx * dx + dy * dy);
}

// Brute force, independent of the engine's geometry: the distance from a point moving along a
// line to a box is convex, so its minimum is found by ternary search and the first touch at
// distance r by bisection before it.
float FirstTouch(Vec2 o, Vec2 d, float length, Vec2 c, Vec2 h, float r) {
  auto f = [&](float t) { return BoxDistance(o + d * t, c, h); };
  if (f(0) <= r) return 0;
  float lo = 0, hi = length;
  for (int i = 0; i < 100; ++i) {
    const float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (f(m1) < f(m2)) {
      hi = m2;
    } else {
      lo = m1;
    }
  }
  float tmin = (lo + hi) / 2;
  if (f(tmin) > r) return INFINITY;
  float a = 0;
  for (int i = 0; i < 60; ++i) {
    const float m = (a + tmin) / 2;
    if (f(m) <= r) {
      tmin = m;
    } else {
      a = m;
    }
  }
  return tmin;
}

TEST_F(ShapeQueryTest, CircleCastAgreesWithBruteForceOnAManyWallMap) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-40, 40), len(0.5f, 12), unit(0, 1);
  struct W {
    Vec2 c, h;
  };
  std::vector<W> walls;
  for (int i = 0; i < 200; ++i) {
    const bool horizontal = unit(rng) < 0.5f;
    const Vec2 size = horizontal ? Vec2{len(rng), 0.2f} : Vec2{0.2f, len(rng)};
    const Vec2 c{pos(rng), pos(rng)};
    Wall("W" + std::to_string(i), c, size, i % 2 == 0);  // half static, half moving
    walls.push_back({c, size * 0.5f});
  }
  Frame();
  int hits = 0;
  for (int r = 0; r < 200; ++r) {
    const Vec2 o{pos(rng), pos(rng)};
    const float angle = unit(rng) * 6.2831853f;
    const Vec2 d{std::cos(angle), std::sin(angle)};
    const float radius = 0.1f + unit(rng);
    float best = INFINITY;
    for (const W& w : walls) best = std::min(best, FirstTouch(o, d, 20, w.c, w.h, radius));
    const RaycastHit hit = physics().CircleCast(o, radius, d, 20);
    if (std::isinf(best)) {
      EXPECT_FALSE(hit) << "cast " << r;
    } else {
      ASSERT_TRUE(hit) << "cast " << r;
      EXPECT_NEAR(hit.distance, best, 2e-3f) << "cast " << r;
      ++hits;
    }
  }
  EXPECT_GT(hits, 50);
}

// --- contact normals ---

struct NormalCase {
  const char* what;
  bool circle;  // the mover: a circle of radius 0.5, else a box 1 x 1
  Vec2 at;      // its position, against a solid static wall 2 x 2 at the origin
  Vec2 normal;  // expected for the mover (from the wall towards it)
  float depth;
};

class NormalTest : public ShapeQueryTest, public ::testing::WithParamInterface<NormalCase> {};

TEST_P(NormalTest, PointsFromTheOtherColliderTowardsTheReceiver) {
  const NormalCase c = GetParam();
  Node& wall = Wall("Wall", {0, 0}, {2, 2});
  Node& mover =
      c.circle ? MakeCircle("Mover", c.at, 0.5f, false) : MakeBox("Mover", c.at, {1, 1}, false);
  Frame();
  Recorder& m = Get<Recorder>(mover);
  Recorder& w = Get<Recorder>(wall);
  ASSERT_EQ(m.contacts.size(), 1u) << c.what;
  ASSERT_EQ(w.contacts.size(), 1u) << c.what;
  const ContactPoint got = m.contacts[0];
  EXPECT_NEAR(got.normal.x, c.normal.x, 1e-4f) << c.what;
  EXPECT_NEAR(got.normal.y, c.normal.y, 1e-4f) << c.what;
  EXPECT_NEAR(got.depth, c.depth, 1e-4f) << c.what;
  // The wall hears the same contact from its side.
  EXPECT_NEAR(w.contacts[0].normal.x, -c.normal.x, 1e-4f) << c.what;
  EXPECT_NEAR(w.contacts[0].normal.y, -c.normal.y, 1e-4f) << c.what;
  EXPECT_NEAR(w.contacts[0].depth, c.depth, 1e-4f) << c.what;
  // Moving the receiver along its normal by the depth separates them.
  mover.Translate(Vec3(got.normal * (got.depth + 1e-3f)));
  Frame();
  EXPECT_EQ(m.contacts.size(), 1u) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NormalTest,
    ::testing::Values(NormalCase{"circle on the left side", true, {-1.3f, 0.2f}, {-1, 0}, 0.2f},
                      NormalCase{"circle on the top", true, {0.5f, 1.4f}, {0, 1}, 0.1f},
                      NormalCase{"box below", false, {0.3f, -1.35f}, {0, -1}, 0.15f},
                      NormalCase{
                          "box on the right, deeper down", false, {1.4f, -1.2f}, {1, 0}, 0.1f},
                      NormalCase{"circle deep inside", true, {0.8f, -0.1f}, {1, 0}, 0.7f}));

// Over a corner the normal points from the corner to the circle's centre.
TEST_F(ShapeQueryTest, CornerContactNormalIsDiagonal) {
  Wall("Wall", {0, 0}, {2, 2});
  Node& mover = MakeCircle("Mover", {1.24f, 1.32f}, 0.5f, false);
  Frame();
  Recorder& m = Get<Recorder>(mover);
  ASSERT_EQ(m.contacts.size(), 1u);
  EXPECT_NEAR(m.contacts[0].normal.x, 0.6f, 1e-4f);
  EXPECT_NEAR(m.contacts[0].normal.y, 0.8f, 1e-4f);
  EXPECT_NEAR(m.contacts[0].depth, 0.1f, 1e-4f);
}

// A fast solid mover that crosses a thin wall within one step: the normal of the face it met,
// not of the side it ended nearest to.
TEST_F(ShapeQueryTest, ASweptCollisionReportsTheFaceItMet) {
  Wall("Wall", {0, 0}, {0.2f, 4});
  Node& bolt = MakeCircle("Bolt", {-1.5f, 0}, 0.05f, false);
  Get<CircleCollider>(bolt).SetContinuous(true);
  Frame();
  Recorder& b = Get<Recorder>(bolt);
  bolt.SetPosition(Vec3(Vec2{1.5f, 0}));  // through and clear on the other side
  Frame();
  ASSERT_EQ(b.contacts.size(), 1u);
  EXPECT_EQ(b.contacts[0].normal, (Vec2{-1, 0}));  // it came from the left: met the left face
  EXPECT_EQ(b.contacts[0].depth, 0.0f);
  Get<CircleCollider>(bolt).ResetSweep();
  bolt.SetPosition(Vec3(Vec2{-1.5f, 0}));  // carried back, not flown
  Frame();
  EXPECT_EQ(b.contacts.size(), 1u);
  bolt.SetPosition(Vec3(Vec2{0.08f, 0}));  // ends inside, nearer the right face
  Frame();
  ASSERT_EQ(b.contacts.size(), 2u);
  EXPECT_EQ(b.contacts[1].normal, (Vec2{-1, 0}));
  EXPECT_NEAR(b.contacts[1].depth, 0.23f, 1e-4f);  // back out through the left face
}

}  // namespace
}  // namespace physics_test
