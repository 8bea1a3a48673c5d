/*
 * Checks how a node's world position, rotation and scale follow from its local values and those of
 * its parents, and how setters and reparenting work back from world to local. Expected values are
 * either worked out by hand or taken from a separate 2D matrix product: Affine::Of turns one
 * node's local values into a matrix and WorldMatrix multiplies these up the chain. Mirrored
 * parents get special attention, since a negative scale reverses the sense of a child's rotation.
 * The last test changes one chain again and again to show that cached world values keep up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/World.h"
#include "support/TestWorld.h"

using platform::Node;
using platform::Vec2;
using platform::Vec3;

namespace {

// An absolute tolerance, used for lengths, degrees and scale factors alike.
constexpr float kTol = 1e-4f;

// Compares axis by axis without wrapping angles: 350 and -10 degrees would count as different, so
// expected angles must be in the form the engine returns.
void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, kTol) << what;
  EXPECT_NEAR(actual.y, expected.y, kTol) << what;
  EXPECT_NEAR(actual.z, expected.z, kTol) << what;
}

// A 2D affine matrix, to check the engine's transform against the matrix product.
struct Affine {
  float a, b, c, d, tx, ty;  // [a c tx; b d ty]
  // Scales first, then rotates about z, then translates; z itself is left out. A rotation of 90
  // degrees with scale (2, 2) gives a = 0, b = 2, c = -2, d = 0.
  static Affine Of(const Node& n) {
    const float r = n.LocalEuler().z * platform::kDegToRad;
    const Vec3 s = n.LocalScale(), p = n.LocalPosition();
    return {std::cos(r) * s.x, std::sin(r) * s.x, -std::sin(r) * s.y, std::cos(r) * s.y, p.x, p.y};
  }
  // The right operand is applied to a point first, so a parent's matrix belongs on the left of its
  // child's.
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
};

Affine WorldMatrix(const Node& n) {
  Affine m = Affine::Of(n);
  // Stops before the scene root, the node without a parent, and so treats the root as having no
  // transform of its own.
  for (const Node* p = n.Parent(); p != nullptr && p->Parent() != nullptr; p = p->Parent()) {
    m = Affine::Of(*p) * m;
  }
  return m;
}

class TransformTest : public TestWorld {};

TEST_F(TransformTest, TopLevelWorldEqualsLocal) {
  Node& n = scene().CreateNode("N");
  n.SetLocalPosition({1, 2, 3});
  n.SetLocalEuler({0, 0, 45});
  n.SetLocalScale({2, -1, 1});
  ExpectNear(n.Position(), {1, 2, 3}, "position");
  ExpectNear(n.Euler(), {0, 0, 45}, "euler");
  ExpectNear(n.LossyScale(), {2, -1, 1}, "scale");
}

TEST_F(TransformTest, ChildComposesParentRotationAndScale) {
  Node& parent = scene().CreateNode("P");
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalEuler({0, 0, 90});
  parent.SetLocalScale({2, 2, 1});
  Node& child = parent.CreateChild("C");
  child.SetLocalPosition({1, 0, 0});
  child.SetLocalEuler({0, 0, 30});
  // Local (1, 0) is scaled to (2, 0), turned by 90 degrees to (0, 2) and shifted by 10 in x.
  ExpectNear(child.Position(), {10, 2, 0}, "position");
  ExpectNear(child.Euler(), {0, 0, 120}, "euler");
  ExpectNear(child.LossyScale(), {2, 2, 1}, "scale");
  // The point goes through the child's whole world pose: (1, 0) scaled by 2 and turned by 90 + 30
  // = 120 degrees is about (-1, 1.73), which lands near (9, 3.73).
  ExpectNear(child.TransformPoint({1, 0, 0}),
             {10 + 2 * std::cos(120 * platform::kDegToRad) * 2 / 2,
              2 + 2 * std::sin(120 * platform::kDegToRad), 0},
             "transform point");
  ExpectNear(child.InverseTransformPoint(child.TransformPoint({0.5f, -3, 0})), {0.5f, -3, 0},
             "inverse transform point");
}

TEST_F(TransformTest, MirroredParentMatchesTheMatrixProduct) {
  Node& body = scene().CreateNode("Body");
  body.SetLocalPosition({3, 4, 0});
  body.SetLocalScale({-1, 1, 1});  // facing left
  Node& arm = body.CreateChild("Arm");
  arm.SetLocalPosition({1, 0.5f, 0});
  arm.SetLocalEuler({0, 0, 30});
  Node& hand = arm.CreateChild("Hand");
  hand.SetLocalPosition({2, 0, 0});
  hand.SetLocalScale({1, -1, 1});
  Node& tip = hand.CreateChild("Tip");
  tip.SetLocalPosition({0.5f, 0.25f, 0});
  tip.SetLocalEuler({0, 0, -15});
  // All scales in this chain are 1 or -1, so the product has no shear and a position, one angle
  // and a scale can express it exactly. Uneven sizes above a rotated child would break that.
  for (Node* n : {&arm, &hand, &tip}) {
    const Affine m = WorldMatrix(*n);
    const Vec3 p = n->Position();
    EXPECT_NEAR(p.x, m.tx, kTol) << n->Name();
    EXPECT_NEAR(p.y, m.ty, kTol) << n->Name();
    // The world pose reproduces the matrix on any point.
    const Vec2 q = m.Apply({0.7f, -1.3f});
    // A point off the origin also tests rotation and mirroring, which the position alone would not
    // show.
    const Vec3 r = n->TransformPoint({0.7f, -1.3f, 0});
    EXPECT_NEAR(r.x, q.x, kTol) << n->Name();
    EXPECT_NEAR(r.y, q.y, kTol) << n->Name();
  }
  ExpectNear(arm.Euler(), {0, 0, -30}, "a child turns the other way under a mirror");
}

TEST_F(TransformTest, SetPositionAndEulerInWorldSpace) {
  Node& parent = scene().CreateNode("P");
  parent.SetLocalPosition({5, 5, 0});
  parent.SetLocalEuler({0, 0, -60});
  parent.SetLocalScale({-2, 0.5f, 1});
  Node& child = parent.CreateChild("C");
  // The setter has to undo the parent's shift, turn, mirroring and uneven scale to find the local
  // position.
  child.SetPosition({1, 2, 0});
  child.SetEuler({0, 0, 10});
  ExpectNear(child.Position(), {1, 2, 0}, "position");
  ExpectNear(child.Euler(), {0, 0, 10}, "euler");
  // The offset runs along the world axes, whatever the parent's rotation: (1, 2) + (1, -1) = (2,
  // 1).
  child.Translate({1, -1, 0});
  ExpectNear(child.Position(), {2, 1, 0}, "translate");
}

TEST_F(TransformTest, ReparentKeepingWorldPositionWithRotationAndNegativeScale) {
  Node& a = scene().CreateNode("A");
  a.SetLocalPosition({1, 2, 0});
  a.SetLocalEuler({0, 0, 30});
  a.SetLocalScale({-1, 1, 1});
  Node& b = scene().CreateNode("B");
  b.SetLocalPosition({-4, 3, 0});
  b.SetLocalEuler({0, 0, 135});
  b.SetLocalScale({2, -2, 1});
  Node& n = a.CreateChild("N");
  n.SetLocalPosition({3, -1, 0});
  n.SetLocalEuler({0, 0, 20});
  // The uneven scale sits on the node itself, below both rotations, so the move creates no shear
  // and the whole frame can be kept.
  n.SetLocalScale({1, 1.5f, 1});
  const Vec3 position = n.Position(), euler = n.Euler(), scale = n.LossyScale();
  const Vec3 far = n.TransformPoint({1, 1, 0});

  n.SetParent(&b, true);
  EXPECT_EQ(n.Parent(), &b);
  ExpectNear(n.Position(), position, "position kept");
  ExpectNear(n.Euler(), euler, "rotation kept");
  ExpectNear(n.LossyScale(), scale, "scale kept");
  ExpectNear(n.TransformPoint({1, 1, 0}), far, "the whole frame kept");

  // A null parent means the root of the scene the node is in, not a node without a parent.
  n.SetParent(nullptr, true);  // to the top level
  EXPECT_EQ(n.Parent(), &scene().Root());
  ExpectNear(n.LocalPosition(), position, "top level: local is world");
  ExpectNear(n.LocalEuler(), euler, "top level rotation");
  ExpectNear(n.LossyScale(), scale, "top level scale");
}

TEST_F(TransformTest, ReparentWithoutKeepingWorldPositionKeepsLocalValues) {
  Node& a = scene().CreateNode("A");
  a.SetLocalPosition({1, 2, 0});
  Node& b = scene().CreateNode("B");
  b.SetLocalPosition({10, 0, 0});
  b.SetLocalEuler({0, 0, 90});
  b.SetLocalScale({-1, 1, 1});
  Node& n = a.CreateChild("N");
  n.SetLocalPosition({1, 0, 0});
  n.SetLocalEuler({0, 0, 10});
  n.SetParent(&b, false);
  ExpectNear(n.LocalPosition(), {1, 0, 0}, "local kept");
  ExpectNear(n.LocalEuler(), {0, 0, 10}, "local rotation kept");
  // Local (1, 0) is mirrored to (-1, 0), turned by 90 degrees to (0, -1) and shifted by 10 in x.
  ExpectNear(n.Position(), {10, -1, 0}, "world follows the new parent");
  ExpectNear(n.Euler(), {0, 0, 80}, "mirrored parent: 90 - 10");
  ExpectNear(n.LossyScale(), {-1, 1, 1}, "scale");
}

TEST_F(TransformTest, ReparentRefusesCyclesAndKeepsSiblingOrder) {
  Node& a = scene().CreateNode("A");
  Node& b = a.CreateChild("B");
  Node& c = b.CreateChild("C");
  // C lies below A, so this would close a loop. The call is refused with a logged error and A
  // stays where it was; making A its own parent is refused too.
  a.SetParent(&c);
  EXPECT_EQ(a.Parent(), &scene().Root());
  EXPECT_TRUE(log().Contains(platform::LogLevel::Error, "descendant"));
  a.SetParent(&a);
  EXPECT_EQ(a.Parent(), &scene().Root());

  Node& x = a.CreateChild("X");
  Node& y = a.CreateChild("Y");
  EXPECT_EQ(b.SiblingIndex(), 0);
  EXPECT_EQ(y.SiblingIndex(), 2);
  // C leaves B and joins A's children behind B, X and Y, hence index 3.
  c.SetParent(&a);
  EXPECT_EQ(c.SiblingIndex(), 3);  // last child
  c.SetSiblingIndex(0);
  EXPECT_EQ(a.Child(0), &c);
  EXPECT_EQ(a.Child(1), &b);
  EXPECT_EQ(a.Child(2), &x);
  EXPECT_EQ(a.Child(3), &y);
  c.SetAsLastSibling();
  EXPECT_EQ(a.Child(3), &c);
  // An index past the end is cut to the last place: B, X, Y, C becomes B, Y, C, X.
  x.SetSiblingIndex(99);
  EXPECT_EQ(a.Child(3), &x);
}

TEST_F(TransformTest, CameraZoomLivesInLocalZ) {
  Node& player = scene().CreateNode("Player");
  player.SetLocalPosition({4, 4, 0});
  Node& camera = player.CreateChild("Camera");
  camera.SetLocalPosition({0, 0, -10});
  ExpectNear(camera.Position(), {4, 4, -10}, "camera");
}

}  // namespace

namespace {

// World values are cached; every change up the chain must reach what was read before it.
TEST_F(TransformTest, CachedWorldValuesFollowEveryChangeUpTheChain) {
  Node& a = scene().CreateNode("A");
  Node& b = a.CreateChild("B");
  Node& c = b.CreateChild("C");
  c.SetLocalPosition({1, 0, 0});
  // Reading the positions also fills the caches, so every later change starts from values that
  // would be stale if it failed to reach the nodes below.
  const auto check = [&](const char* what) {
    // Read the leaf first, then the chain again: both must match the matrix product.
    const Vec2 want = WorldMatrix(c).Apply({0, 0});
    // The matrix knows nothing of z, so the node's own z is put in and only x and y are really
    // compared.
    ExpectNear(c.Position(), {want.x, want.y, c.Position().z}, what);
    ExpectNear(b.Position(), {WorldMatrix(b).Apply({0, 0}), b.Position().z}, what);
  };
  check("start");
  a.SetLocalPosition({2, 3, 0});
  check("root moved");
  // The leaf was at (3, 3); turning B swings its local (1, 0) to (0, 1), so it moves to (2, 4).
  // Mirroring and doubling A next takes it to (2, 5).
  b.SetLocalEuler({0, 0, 90});
  check("middle turned");
  a.SetLocalScale({-2, 2, 1});
  check("root mirrored");
  EXPECT_FLOAT_EQ(c.LossyScale().x, -2);
  // Changes the leaf's local position to (1, 1.5), which is what the later moves of B carry along.
  c.SetPosition({5, 5, 0});
  check("leaf placed in world space");
  ExpectNear(c.Position(), {5, 5, 0}, "placed where asked");
  Node& d = scene().CreateNode("D");
  d.SetLocalPosition({-4, 0, 0});
  d.SetLocalEuler({0, 0, 45});
  b.SetParent(&d, false);  // local values kept, world ones change
  check("moved under another parent");
  b.SetParent(nullptr, true);
  check("moved to the top level keeping its place");
  d.SetLocalPosition({0, 9, 0});  // no longer its parent: nothing moves
  check("old parent moved");
}

}  // namespace
