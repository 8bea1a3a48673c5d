// Point, box and ray queries: what characters use to check walls.

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

using platform::RaycastHit;
using platform::Ref;

// Checks the answers of OverlapPoint, OverlapBox, OverlapBoxAll and Raycast against scenes small
// enough to work out by hand, plus one random map checked by brute force. Queries answer from the
// last physics step, so a test must call Frame() between placing or moving a collider and
// expecting to find it there; destroying, deactivating or disabling one shows without a step.
// QueryTest supplies the tagged walls, and RaycastTest builds on it to run a table of rays through
// one fixed scene.
constexpr std::uint32_t Bit(int layer) {
  return 1u << layer;
}

// Name of the node hit, "" for no hit.
std::string NameOf(const RaycastHit& hit) {
  return hit.collider ? hit.collider->GetNode().Name() : std::string();
}

class QueryTest : public PhysicsTest {
 protected:
  // The final false makes the box solid instead of a trigger. The tag matters to the filter tests:
  // shapes made directly with MakeBox or MakeCircle are not given it here, so a "Wall" filter
  // drops them.
  Node& Wall(const std::string& name, Vec2 pos, Vec2 size) {
    Node& n = MakeBox(name, pos, size, false);
    n.SetTag("Wall");
    return n;
  }
};

TEST_F(QueryTest, NothingBeforeTheFirstStep) {
  Wall("W", {0, 0}, {1, 1});
  EXPECT_EQ(physics().OverlapPoint({0, 0}), nullptr);
  EXPECT_FALSE(physics().Raycast({-5, 0}, {1, 0}, 10));
  Frame();
  EXPECT_NE(physics().OverlapPoint({0, 0}), nullptr);
}

TEST_F(QueryTest, OverlapPointFindsTheShapeThatContainsIt) {
  Node& box = Wall("Box", {0, 0}, {2, 1});
  Node& circle = MakeCircle("Circle", {5, 0}, 1);
  Frame();
  // Sizes are full extents: a 2 x 1 box at the origin covers x -1 to 1 and y -0.5 to 0.5, so x 0.9
  // is inside and x 1.1 is not.
  EXPECT_EQ(physics().OverlapPoint({0.9f, 0.4f}), box.GetComponent<BoxCollider>());
  EXPECT_EQ(physics().OverlapPoint({1.1f, 0}), nullptr);
  // The offset from the centre is (0.6, 0.6), about 0.85 long and within radius 1. The next point
  // is offset by (0.75, 0.75), about 1.06 long, so it misses.
  EXPECT_EQ(physics().OverlapPoint({5.6f, 0.6f}), circle.GetComponent<CircleCollider>());
  EXPECT_EQ(physics().OverlapPoint({5.75f, 0.75f}),
            nullptr);  // inside the bounds, outside the disc
  // Filters.
  EXPECT_EQ(physics().OverlapPoint({0, 0}, platform::kAllLayers, "LeavePoint"), nullptr);
  EXPECT_EQ(physics().OverlapPoint({0, 0}, platform::kAllLayers, "Wall"),
            box.GetComponent<BoxCollider>());
  box.SetLayer(5);
  Frame();
  // Layer masks hold one bit per layer, so ~Bit(5) admits every layer except the box's own.
  EXPECT_EQ(physics().OverlapPoint({0, 0}, ~Bit(5)), nullptr);
  EXPECT_NE(physics().OverlapPoint({0, 0}, Bit(5)), nullptr);
}

TEST_F(QueryTest, OverlapPointPrefersTheColliderEnabledFirst) {
  Node& big = Wall("Big", {0, 0}, {10, 10});
  Node& small = Wall("Small", {0, 0}, {1, 1});
  Frame();
  // Both boxes contain the point. Big wins because it was made first, not because of its size or
  // distance.
  EXPECT_EQ(physics().OverlapPoint({0, 0}), big.GetComponent<BoxCollider>());
  big.SetActive(false);
  EXPECT_EQ(physics().OverlapPoint({0, 0}), small.GetComponent<BoxCollider>());
}

TEST_F(QueryTest, TriggersCanBeLeftOutOfQueries) {
  MakeBox("Trigger", {0, 0}, {1, 1}, true);
  Frame();
  EXPECT_NE(physics().OverlapPoint({0, 0}), nullptr);
  // The switch applies to the next query without another step, and the trigger itself stays in
  // place.
  physics().SetQueriesHitTriggers(false);
  EXPECT_EQ(physics().OverlapPoint({0, 0}), nullptr);
}

TEST_F(QueryTest, OverlapBoxAndAll) {
  Node& a = Wall("A", {0, 0}, {1, 1});
  Node& b = MakeCircle("B", {2, 0}, 0.5f);
  Node& c = Wall("C", {0, 3}, {1, 1});
  Frame();
  EXPECT_EQ(physics().OverlapBox({1, 0}, {0.2f, 0.2f}), nullptr);  // gap between A and B
  // This box covers x 0.4 to 1.6, so it overlaps both A (up to 0.5) and B (from 1.5). A, made
  // first, is the one returned.
  EXPECT_EQ(physics().OverlapBox({1, 0}, {1.2f, 0.2f}), a.GetComponent<BoxCollider>());
  std::vector<Ref<Collider>> out{Ref<Collider>()};  // appended to, not cleared
  // The box covers x -1 to 3 and y -1.5 to 3.5, which reaches all three shapes. The result counts
  // what was added, so it is 3 although the vector then holds 4 entries.
  EXPECT_EQ(physics().OverlapBoxAll({1, 1}, {4, 5}, out), 3);
  EXPECT_EQ(out, (std::vector<Ref<Collider>>{Ref<Collider>(), a.GetComponent<BoxCollider>(),
                                             b.GetComponent<CircleCollider>(),
                                             c.GetComponent<BoxCollider>()}));
  out.clear();
  EXPECT_EQ(physics().OverlapBoxAll({1, 1}, {4, 5}, out, platform::kAllLayers, "Wall"), 2);
  // The box's corner near the circle: bounds overlap, the disc does not.
  EXPECT_EQ(physics().OverlapBox({2.8f, 0.8f}, {0.4f, 0.4f}), nullptr);
}

struct RayCase {
  const char* what;
  Vec2 origin, dir;
  float distance;
  const char* hitName;  // nullptr: no hit
  // Measured in world units along the normalized direction, not in multiples of dir. It and the
  // normal are ignored when hitName is null.
  float hitDistance;
  Vec2 normal;
};

class RaycastTest : public QueryTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastTest, HitsTheFirstColliderOnTheRay) {
  const RayCase c = GetParam();
  Wall("Near", {3, 0}, {0.2f, 2});   // x 2.9 .. 3.1
  Wall("Far", {6, 0}, {0.2f, 2});    // x 5.9 .. 6.1
  MakeCircle("Ball", {0, 5}, 1);     // trigger, no tag
  Wall("Long", {0, -40}, {200, 1});  // too big for the grid
  Frame();
  const RaycastHit hit = physics().Raycast(c.origin, c.dir, c.distance);
  if (!c.hitName) {
    EXPECT_FALSE(hit) << c.what << " hit " << NameOf(hit);
    return;
  }
  // Must be an ASSERT: the checks below read details that only a hit fills in meaningfully.
  ASSERT_TRUE(hit) << c.what;
  EXPECT_EQ(NameOf(hit), c.hitName) << c.what;
  EXPECT_NEAR(hit.distance, c.hitDistance, 1e-4f) << c.what;
  // Normalizing gives {7, 0} and {1, 0} the same point, (2.9, 0). The zero-direction row needs
  // Normalized() to return finite values for a zero vector, because a NaN would survive the
  // multiplication by 0.
  const Vec2 expectedPoint = c.origin + c.dir.Normalized() * c.hitDistance;
  EXPECT_NEAR(hit.point.x, expectedPoint.x, 1e-4f) << c.what;
  EXPECT_NEAR(hit.point.y, expectedPoint.y, 1e-4f) << c.what;
  EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f) << c.what;
  EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rays, RaycastTest,
    ::testing::Values(
        RayCase{"nearest wall first", {0, 0}, {1, 0}, 10, "Near", 2.9f, {-1, 0}},
        RayCase{"direction length does not matter", {0, 0}, {7, 0}, 10, "Near", 2.9f, {-1, 0}},
        RayCase{"from between the walls", {4, 0.5f}, {1, 0}, 10, "Far", 1.9f, {-1, 0}},
        RayCase{"backwards", {9, 0}, {-1, 0}, 10, "Far", 2.9f, {1, 0}},
        RayCase{"too short", {0, 0}, {1, 0}, 2.8f, nullptr, 0, {}},
        RayCase{"above the walls", {0, 1.2f}, {1, 0}, 10, nullptr, 0, {}},
        RayCase{"circle from below", {0, 2}, {0, 1}, 10, "Ball", 2, {0, -1}},
        // From (4, 1) up and to the left the ray meets the ball (centre (0, 5), radius 1) where
        // it is nearest, after 4 sqrt(2) - 1, with the normal pointing back along the ray.
        RayCase{"circle at an angle",
                {4, 1},
                {-1, 1},
                10,
                "Ball",
                4 * 1.41421356f - 1,
                {0.70710678f, -0.70710678f}},
        // A ray that only grazes a shape does not hit it, as shapes that only meet do not touch.
        RayCase{"grazing the circle", {1, 0}, {0, 1}, 10, nullptr, 0, {}},
        RayCase{"starting inside", {3, 0.5f}, {1, 0}, 10, "Near", 0, {0, 0}},
        RayCase{"zero direction inside", {6, 0}, {0, 0}, 10, "Far", 0, {0, 0}},
        RayCase{"zero direction outside", {4, 0}, {0, 0}, 10, nullptr, 0, {}},
        RayCase{"long ray to the long wall", {50, 50}, {0, -1}, 200, "Long", 89.5f, {0, 1}},
        // Along y = x - 2.5, so it reaches the near wall's face x = 2.9 at y = 0.4.
        RayCase{"diagonal across many cells",
                {-20, -22.5f},
                {1, 1},
                100,
                "Near",
                22.9f * 1.41421356f,
                {-1, 0}}),
    [](const ::testing::TestParamInfo<RayCase>& p) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "too short"
      // becomes "too_short". Descriptions must still differ after the replacement, as duplicate
      // names are rejected.
      std::string s = p.param.what;
      for (char& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

TEST_F(QueryTest, RaycastFiltersByTagAndLayer) {
  Node& crate = MakeBox("Crate", {2, 0}, {1, 1}, false);
  crate.SetLayer(7);
  Wall("Wall", {5, 0}, {1, 1});
  Frame();
  EXPECT_EQ(physics().Raycast({0, 0}, {1, 0}, 10).collider->GetNode().Name(), "Crate");
  // The untagged crate stands in front, so this shows that a filtered collider is passed through
  // and does not block the ray.
  EXPECT_EQ(physics()
                .Raycast({0, 0}, {1, 0}, 10, platform::kAllLayers, "Wall")
                .collider->GetNode()
                .Name(),
            "Wall");
  EXPECT_EQ(physics().Raycast({0, 0}, {1, 0}, 10, ~Bit(7)).collider->GetNode().Name(), "Wall");
  // A collider must pass both filters: the mask leaves only the crate, and the tag then rejects
  // it.
  EXPECT_FALSE(physics().Raycast({0, 0}, {1, 0}, 10, Bit(7) | Bit(3), "Wall"));
}

TEST_F(QueryTest, RaycastAgreesWithBruteForceOnAManyWallMap) {
  // A fixed seed keeps the map and rays the same from run to run with a given standard library, so
  // a failing ray number can be reproduced.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> pos(-40, 40), len(0.5f, 12), unit(0, 1);
  struct W {
    Vec2 c, h;
  };
  std::vector<W> walls;
  for (int i = 0; i < 200; ++i) {
    const bool horizontal = unit(rng) < 0.5f;
    const Vec2 size = horizontal ? Vec2{len(rng), 0.2f} : Vec2{0.2f, len(rng)};
    // Braces guarantee that x is drawn before y; a call with parentheses would leave that order
    // open.
    const Vec2 c{pos(rng), pos(rng)};
    Wall("W" + std::to_string(i), c, size);
    walls.push_back({c, size * 0.5f});
  }
  Frame();
  int hits = 0;
  for (int r = 0; r < 300; ++r) {
    const Vec2 o{pos(rng), pos(rng)};
    const float angle = unit(rng) * 6.2831853f;
    const Vec2 d{std::cos(angle), std::sin(angle)};
    const float dist = 30;
    // Brute force: slab test against every wall.
    float best = INFINITY;
    for (const W& w : walls) {
      // The stretch of the ray still inside every slab checked so far. Starting t0 at 0 gives an
      // origin inside a wall distance 0. For a ray from (0, 0) along +x and a wall at (3, 0) with
      // half size (0.1, 1), x narrows it to 2.9 .. 3.1, y leaves it alone, and the hit is at 2.9.
      float t0 = 0, t1 = dist;
      bool miss = false;
      for (int axis = 0; axis < 2 && !miss; ++axis) {
        const float oc = axis ? o.y - w.c.y : o.x - w.c.x;
        const float dc = axis ? d.y : d.x;
        const float h = axis ? w.h.y : w.h.x;
        // Parallel to this slab, the ray is within it for its whole length or not at all, and
        // dividing by dc would blow up.
        if (std::fabs(dc) < 1e-9f) {
          miss = std::fabs(oc) >= h;
          continue;
        }
        float ta = (-h - oc) / dc, tb = (h - oc) / dc;
        // A negative direction component meets the far side first, so entry and exit come out
        // reversed.
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        // With >=, touching at a single point counts as a miss, matching the engine's rule for
        // grazing rays.
        miss = t0 >= t1;
      }
      if (!miss) best = std::min(best, t0);
    }
    const RaycastHit hit = physics().Raycast(o, d, dist);
    if (std::isinf(best)) {
      EXPECT_FALSE(hit) << "ray " << r;
    } else {
      ASSERT_TRUE(hit) << "ray " << r;
      EXPECT_NEAR(hit.distance, best, 1e-3f) << "ray " << r;
      ++hits;
    }
  }
  // Keeps the test from passing on a map where nearly every ray misses.
  EXPECT_GT(hits, 50);
}

TEST_F(QueryTest, QueriesSeeTheLastStep) {
  Node& w = Wall("W", {0, 0}, {1, 1});
  Frame();
  w.SetPosition({10, 0, 0});
  EXPECT_NE(physics().OverlapPoint({0, 0}), nullptr);  // moved since the step: still there
  Node& late = Wall("Late", {20, 0}, {1, 1});
  EXPECT_EQ(physics().OverlapPoint({20, 0}), nullptr);  // not stepped yet
  Frame();
  EXPECT_EQ(physics().OverlapPoint({0, 0}), nullptr);
  EXPECT_NE(physics().OverlapPoint({10, 0}), nullptr);
  EXPECT_NE(physics().OverlapPoint({20, 0}), nullptr);
  // Gone at once when destroyed or disabled.
  world().DestroyImmediate(late);
  EXPECT_EQ(physics().OverlapPoint({20, 0}), nullptr);
  Get<BoxCollider>(w).SetEnabled(false);
  EXPECT_EQ(physics().OverlapPoint({10, 0}), nullptr);
  // The ray runs from y -5 to 5 and would meet the wall at y -0.5 if it still counted.
  EXPECT_FALSE(physics().Raycast({10, -5}, {0, 1}, 10));
}

TEST_F(QueryTest, AResultKeptPastItsColliderTestsFalse) {
  Node& w = Wall("W", {0, 0}, {1, 1});
  Node& other = Wall("Other", {0, 0}, {1, 1});
  Frame();
  const Ref<Collider> point = physics().OverlapPoint({0, 0});
  const RaycastHit hit = physics().Raycast({-5, 0}, {1, 0}, 10);
  std::vector<Ref<Collider>> all;
  physics().OverlapBoxAll({0, 0}, {1, 1}, all);
  // The later checks index all[0] and all[1], so both walls must have been found.
  ASSERT_TRUE(point && hit && all.size() == 2);
  ASSERT_EQ(point, &Get<BoxCollider>(w));
  world().Destroy(w);
  Frame();  // memory released at the end of this frame
  Frame();
  EXPECT_FALSE(point);
  EXPECT_FALSE(hit.collider);
  EXPECT_FALSE(all[0]);
  EXPECT_EQ(all[1], &Get<BoxCollider>(other));
  // The kept result is still that collider, not whatever answers now.
  EXPECT_NE(point, physics().OverlapPoint({0, 0}));
  // Two references to the same destroyed collider still compare equal, even though both test
  // false.
  EXPECT_EQ(all[0], point);
}

TEST_F(QueryTest, BadInputGivesNoHit) {
  Wall("W", {0, 0}, {1, 1});
  Frame();
  const float nan = std::nanf("");
  EXPECT_EQ(physics().OverlapPoint({nan, 0}), nullptr);
  EXPECT_EQ(physics().OverlapBox({0, 0}, {nan, 1}), nullptr);
  EXPECT_FALSE(physics().Raycast({-5, 0}, {nan, 0}, 10));
  EXPECT_FALSE(physics().Raycast({-5, 0}, {1, 0}, -1));
  EXPECT_FALSE(physics().Raycast({-5, 0}, {1, 0}, INFINITY));
  // The input is finite, but the wall is vastly farther away than the ray's length. At 1e30 a
  // float cannot even register adding 1e3.
  EXPECT_FALSE(physics().Raycast({-1e30f, 0}, {1, 0}, 1e3f));
}

}  // namespace
}  // namespace physics_test
