// Contact sequences: enter, stay, exit; triggers against solid colliders; layers; tags; colliders
// that leave while touching.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

using V = std::vector<Event>;

class ContactsTest : public PhysicsTest {};

TEST_F(ContactsTest, FirstColliderMakesTheWorldStepContacts) {
  Node& a = MakeBox("A", {0, 0}, {1, 1});
  MakeBox("B", {0.5f, 0}, {1, 1});
  // No explicit Step: enabling a collider created the service, which joined the frame loop.
  Frame();
  EXPECT_EQ(Take(), (V{{"A", Ev::Enter, "B"},
                       {"B", Ev::Enter, "A"},
                       {"A", Ev::Stay, "B"},
                       {"B", Ev::Stay, "A"}}));
  EXPECT_EQ(physics().StepCount(), 1);
  EXPECT_EQ(physics().ColliderCount(), 2u);
  EXPECT_EQ(physics().ContactCount(), 1u);
  (void)a;
}

TEST_F(ContactsTest, EnterStayExitFollowTheMovement) {
  MakeBox("A", {0, 0}, {1, 1});
  Node& b = MakeBox("B", {5, 0}, {1, 1});
  Frame();
  EXPECT_TRUE(Take().empty());

  b.SetPosition({0.9f, 0, 0});
  Frame();
  EXPECT_EQ(Take(), (V{{"A", Ev::Enter, "B"},
                       {"B", Ev::Enter, "A"},
                       {"A", Ev::Stay, "B"},
                       {"B", Ev::Stay, "A"}}));
  Frame(2);
  EXPECT_EQ(
      Take(),
      (V{{"A", Ev::Stay, "B"}, {"B", Ev::Stay, "A"}, {"A", Ev::Stay, "B"}, {"B", Ev::Stay, "A"}}));

  // Edges that only meet do not touch.
  b.SetPosition({1.0f, 0, 0});
  Frame();
  EXPECT_EQ(Take(), (V{{"A", Ev::Exit, "B"}, {"B", Ev::Exit, "A"}}));
  Frame();
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(physics().ContactCount(), 0u);

  // And it enters again.
  b.SetPosition({0.2f, 0.2f, 0});
  Frame();
  EXPECT_EQ(Take().front(), (Event{"A", Ev::Enter, "B"}));
}

struct KindCase {
  bool triggerA, triggerB;
  bool triggerContact;
};

class ContactKindTest : public ContactsTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ContactKindTest, TriggerIfEitherIsATriggerElseCollisionStay) {
  const KindCase k = GetParam();
  MakeBox("A", {0, 0}, {1, 1}, k.triggerA);
  Node& b = MakeCircle("B", {0.6f, 0}, 0.5f, k.triggerB);
  Frame(2);
  b.SetPosition({9, 0, 0});
  Frame();
  const V got = Take();
  V expected;
  if (k.triggerContact) {
    expected = {{"A", Ev::Enter, "B"}, {"B", Ev::Enter, "A"}, {"A", Ev::Stay, "B"},
                {"B", Ev::Stay, "A"},  {"A", Ev::Stay, "B"},  {"B", Ev::Stay, "A"},
                {"A", Ev::Exit, "B"},  {"B", Ev::Exit, "A"}};
  } else {
    expected = {{"A", Ev::Collision, "B"},
                {"B", Ev::Collision, "A"},
                {"A", Ev::Collision, "B"},
                {"B", Ev::Collision, "A"}};
  }
  EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ContactKindTest,
                         ::testing::Values(KindCase{true, true, true}, KindCase{true, false, true},
                                           KindCase{false, true, true},
                                           KindCase{false, false, false}));

// While the game's time stands still (time scale 0, a panel that pauses the game) nothing steps:
// a shot that moved onto a target in the last running frame does not hit it in the first paused
// one, but in the first step after the time runs again.
TEST_F(ContactsTest, NoStepWhileTheTimeStandsStillTheContactComesWhenItRunsAgain) {
  MakeBox("Target", {0, 0}, {1, 1});
  Node& shot = MakeBox("Shot", {0.75f, 0}, {0.2f, 0.2f});
  shot.AddComponent<Mover>(Vec2{-0.3f, 0});
  Frame();  // the step sees it apart; its Update moves it onto the target
  EXPECT_TRUE(Take().empty());
  Get<Mover>(shot).perFrame_ = {};
  const long long steps = physics().StepCount();
  world().GetTime().SetTimeScale(0);
  Frame(3);
  EXPECT_TRUE(Take().empty()) << "no contact while the time stands still";
  EXPECT_EQ(physics().StepCount(), steps);
  world().GetTime().SetTimeScale(1);
  Frame();
  EXPECT_EQ(Take(), (V{{"Target", Ev::Enter, "Shot"},
                       {"Shot", Ev::Enter, "Target"},
                       {"Target", Ev::Stay, "Shot"},
                       {"Shot", Ev::Stay, "Target"}}));
}

TEST_F(ContactsTest, TurningATriggerSolidEndsTheTriggerContact) {
  Node& a = MakeBox("A", {0, 0}, {1, 1}, true);
  MakeBox("B", {0.5f, 0}, {1, 1}, false);
  Frame();
  Take();
  Get<BoxCollider>(a).SetTrigger(false);
  Frame();
  EXPECT_EQ(Take(), (V{{"A", Ev::Exit, "B"},
                       {"B", Ev::Exit, "A"},
                       {"A", Ev::Collision, "B"},
                       {"B", Ev::Collision, "A"}}));
  Get<BoxCollider>(a).SetTrigger(true);
  Frame();
  EXPECT_EQ(Take().front(), (Event{"A", Ev::Enter, "B"}));
}

struct ShapeCase {
  const char* what;
  bool circleA;
  float sizeA;  // box side or circle radius
  bool circleB;
  float sizeB;
  Vec2 posB;
  bool touching;
};

class ShapePairTest : public ContactsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapePairTest, TouchesExactlyWhenTheShapesOverlap) {
  const ShapeCase c = GetParam();
  if (c.circleA)
    MakeCircle("A", {0, 0}, c.sizeA);
  else
    MakeBox("A", {0, 0}, {c.sizeA, c.sizeA});
  if (c.circleB)
    MakeCircle("B", c.posB, c.sizeB);
  else
    MakeBox("B", c.posB, {c.sizeB, c.sizeB});
  Frame();
  EXPECT_EQ(physics().ContactCount(), c.touching ? 1u : 0u) << c.what;
  const V got = Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), Event{"A", Ev::Enter, "B"}), c.touching ? 1 : 0)
      << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapePairTest,
    ::testing::Values(
        ShapeCase{"box-box overlapping", false, 1, false, 1, {0.99f, 0.5f}, true},
        ShapeCase{"box-box apart on x", false, 1, false, 1, {1.01f, 0}, false},
        ShapeCase{"box-box apart on y", false, 1, false, 1, {0, -1.2f}, false},
        ShapeCase{"box inside a bigger box", false, 4, false, 0.5f, {0.3f, 0.3f}, true},
        ShapeCase{"circle-circle overlapping", true, 0.5f, true, 0.5f, {0.7f, 0.7f}, true},
        ShapeCase{"circle-circle apart diagonally", true, 0.5f, true, 0.5f, {0.72f, 0.72f}, false},
        ShapeCase{"box-circle on the side", false, 1, true, 0.5f, {0.99f, 0}, true},
        ShapeCase{"box-circle off the side", false, 1, true, 0.5f, {1.01f, 0}, false},
        // Near a corner only the distance to the corner counts. The circle (radius 0.5) touches
        // the box's corner (0.5, 0.5) while its centre lies within 0.5 of it, that is up to
        // 0.5 + 0.5 / sqrt(2) = 0.854 on the diagonal. At 0.9 the bounds still overlap (from 0.4)
        // but the corner is 0.566 away; at 0.85 it is 0.495 away, just inside.
        ShapeCase{"box-circle near the corner", false, 1, true, 0.5f, {0.9f, 0.9f}, false},
        ShapeCase{"box-circle just within the corner", false, 1, true, 0.5f, {0.85f, 0.85f}, true},
        ShapeCase{"box-circle at the corner", false, 1, true, 0.5f, {0.8f, 0.8f}, true},
        ShapeCase{"circle-box near the corner", true, 0.5f, false, 1, {-0.9f, 0.9f}, false},
        ShapeCase{"circle-box just within the corner", true, 0.5f, false, 1, {-0.85f, 0.85f}, true},
        ShapeCase{"circle inside a box", false, 3, true, 0.2f, {0.5f, -0.5f}, true}),
    [](const ::testing::TestParamInfo<ShapeCase>& p) {
      std::string s = p.param.what;
      std::replace_if(
          s.begin(), s.end(), [](char ch) { return !std::isalnum(ch); }, '_');
      return s;
    });

TEST_F(ContactsTest, ShapesFollowOffsetAndScale) {
  Node& a = MakeBox("A", {0, 0}, {1, 1});
  // Offset (2, 0) at scale 2 puts the centre at x = 4; the size 1 at scale 2 is 2 wide.
  Get<BoxCollider>(a).SetOffset({2, 0});
  a.SetLocalScale({2, 2, 1});
  EXPECT_EQ(Get<BoxCollider>(a).WorldBounds(), (platform::Aabb{{3, -1}, {5, 1}}));
  Node& b = MakeCircle("B", {5.4f, 0}, 0.5f);
  Frame();
  EXPECT_EQ(physics().ContactCount(), 1u);
  // A negative (mirroring) scale does not turn the shape inside out.
  b.SetLocalScale({-1, 1, 1});
  b.SetPosition({5.6f, 0, 0});
  Frame();
  EXPECT_EQ(physics().ContactCount(), 0u);
  b.SetLocalScale({-2, 1, 1});  // radius 1 now
  Frame();
  EXPECT_EQ(physics().ContactCount(), 1u);
}

TEST_F(ContactsTest, LayerMatrixKeepsLayersApart) {
  Node& a = MakeBox("A", {0, 0}, {1, 1});
  Node& b = MakeBox("B", {0.5f, 0}, {1, 1});
  a.SetLayer(3);
  b.SetLayer(4);
  physics().SetLayerCollision(3, 4, false);
  EXPECT_FALSE(physics().GetLayerCollision(4, 3));
  EXPECT_TRUE(physics().GetLayerCollision(3, 3));
  Frame(3);
  EXPECT_TRUE(Take().empty());

  b.SetLayer(3);  // same layer: they meet
  Frame();
  EXPECT_EQ(Take().front(), (Event{"A", Ev::Enter, "B"}));

  // Moving to a layer kept apart ends the contact like moving away does.
  b.SetLayer(4);
  Frame();
  EXPECT_EQ(Take(), (V{{"A", Ev::Exit, "B"}, {"B", Ev::Exit, "A"}}));

  physics().SetLayerCollision(4, 3, true);
  Frame();
  EXPECT_EQ(Take().front(), (Event{"A", Ev::Enter, "B"}));
}

TEST_F(ContactsTest, BadLayersAreLoggedAndIgnored) {
  physics().SetLayerCollision(0, 32, false);
  physics().SetLayerCollision(-1, 0, false);
  EXPECT_EQ(capture_.Count(platform::LogLevel::Error, "layer out of range"), 2);
  EXPECT_TRUE(physics().GetLayerCollision(0, 0));
  // A node layer outside 0..31 counts as layer 0.
  Node& a = MakeBox("A", {0, 0}, {1, 1});
  a.SetLayer(77);
  MakeBox("B", {0.5f, 0}, {1, 1});
  Frame();
  EXPECT_EQ(physics().ContactCount(), 1u);
  physics().SetLayerCollision(0, 0, false);
  Frame();
  EXPECT_EQ(physics().ContactCount(), 0u);
}

TEST_F(ContactsTest, ReceiverSeesTheOtherCollidersTagAndNode) {
  Node& wall = MakeBox("Wall", {0, 0}, {0.2f, 4}, false);
  wall.SetTag("Wall");
  Node& leave = MakeBox("Exit", {3, 0}, {1, 1});
  leave.SetTag("LeavePoint");
  Node& player = MakeCircle("Player", {0, 0}, 0.3f);
  Collider* seen = nullptr;
  Get<Recorder>(player).onEnter = [&](Collider& other) { seen = &other; };
  Frame();
  ASSERT_EQ(seen, wall.GetComponent<BoxCollider>());
  EXPECT_TRUE(seen->CompareTag("Wall"));
  EXPECT_EQ(seen->Tag(), "Wall");
  player.SetPosition({3, 0, 0});
  Frame();
  EXPECT_EQ(seen, leave.GetComponent<BoxCollider>());
  const auto& tags = Get<Recorder>(player).otherTags;
  EXPECT_NE(std::find(tags.begin(), tags.end(), "LeavePoint"), tags.end());
  EXPECT_NE(std::find(tags.begin(), tags.end(), "Wall"), tags.end());
}

TEST_F(ContactsTest, EveryEnabledComponentOfBothNodesHearsIt) {
  Node& a = MakeBox("A", {0, 0}, {1, 1});
  Recorder* second = a.AddComponent<Recorder>(journal_);
  Recorder* disabled = a.AddComponent<Recorder>(journal_);
  disabled->SetEnabled(false);
  MakeBox("B", {0.5f, 0}, {1, 1});
  Frame();
  const V got = Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), Event{"A", Ev::Enter, "B"}), 2);
  EXPECT_EQ(std::count(got.begin(), got.end(), Event{"B", Ev::Enter, "A"}), 1);
  EXPECT_EQ(disabled->otherTags.size(), 0u);
  EXPECT_EQ(second->otherTags.size(), 2u);  // enter and stay
}

TEST_F(ContactsTest, CollidersOfOneNodeDoNotTouchEachOther) {
  Node& a = MakeBox("A", {0, 0}, {1, 1});
  a.AddComponent<CircleCollider>(0.4f)->SetTrigger(true);
  Frame(2);
  EXPECT_TRUE(Take().empty());
  // Two colliders of one node each meet a third: both pairs are reported.
  MakeBox("B", {0.5f, 0}, {1, 1});
  Frame();
  const V got = Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), Event{"B", Ev::Enter, "A"}), 2);
}

TEST_F(ContactsTest, DeferredDestroyGivesTheSurvivorItsExitAndTheDeadNothing) {
  Node& a = MakeBox("A", {0, 0}, {1, 1});
  Node& b = MakeBox("B", {0.5f, 0}, {1, 1});
  Frame();
  Take();
  Collider* exitedWith = nullptr;
  bool aliveDuringExit = true;
  Get<Recorder>(b).onExit = [&](Collider& other) {
    exitedWith = &other;
    aliveDuringExit = other.Alive();
  };
  Collider* aCollider = a.GetComponent<BoxCollider>();
  a.Destroy();
  Frame();  // step 3: still touching; step 6: destroyed, exit delivered at once
  EXPECT_EQ(Take(), (V{{"A", Ev::Stay, "B"}, {"B", Ev::Stay, "A"}, {"B", Ev::Exit, "A"}}));
  EXPECT_EQ(exitedWith, aCollider);
  EXPECT_FALSE(aliveDuringExit);  // valid for the call, but already dead as a Ref
  Frame(3);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(physics().ColliderCount(), 1u);
  EXPECT_EQ(physics().ContactCount(), 0u);
}

TEST_F(ContactsTest, DestroyingOnlyTheColliderAlsoEndsTheContact) {
  Node& a = MakeBox("A", {0, 0}, {1, 1});
  MakeBox("B", {0.5f, 0}, {1, 1});
  Frame();
  Take();
  world().DestroyImmediate(*a.GetComponent<BoxCollider>());
  // The node's other components are still there; its collider is gone, so they hear nothing.
  EXPECT_EQ(Take(), (V{{"B", Ev::Exit, "A"}}));
  Frame(2);
  EXPECT_TRUE(Take().empty());
}

TEST_F(ContactsTest, DestroyInsideAContactCallbackIsSafe) {
  Node& bullet = MakeCircle("Bullet", {0, 0}, 0.1f);
  Node& target = MakeBox("Target", {0, 0}, {1, 1});
  MakeBox("Other", {0.15f, 0}, {0.2f, 0.2f});  // touches both
  Get<Recorder>(bullet).onEnter = [&](Collider& other) {
    if (other.GetNode().Name() == "Target") world().DestroyImmediate(target);
  };
  Frame();
  // Target goes during Bullet's enter: Bullet gets its exit at once, Target hears nothing more
  // (not even its own enter), and Target's pair with Other never starts.
  EXPECT_EQ(Take(), (V{{"Bullet", Ev::Enter, "Target"},
                       {"Bullet", Ev::Exit, "Target"},
                       {"Bullet", Ev::Enter, "Other"},
                       {"Other", Ev::Enter, "Bullet"},
                       {"Bullet", Ev::Stay, "Other"},
                       {"Other", Ev::Stay, "Bullet"}}));
  Frame();
  EXPECT_EQ(Take(), (V{{"Bullet", Ev::Stay, "Other"}, {"Other", Ev::Stay, "Bullet"}}));
}

TEST_F(ContactsTest, DeactivationExitsInTheNextStepToTheActiveSideOnly) {
  Node& a = MakeBox("A", {0, 0}, {1, 1});
  MakeBox("B", {0.5f, 0}, {1, 1});
  Frame();
  Take();
  a.SetActive(false);
  EXPECT_TRUE(Take().empty());  // not at once
  Frame();
  EXPECT_EQ(Take(), (V{{"B", Ev::Exit, "A"}}));
  Frame();
  EXPECT_TRUE(Take().empty());
  a.SetActive(true);
  Frame();
  EXPECT_EQ(Take(), (V{{"A", Ev::Enter, "B"},
                       {"B", Ev::Enter, "A"},
                       {"A", Ev::Stay, "B"},
                       {"B", Ev::Stay, "A"}}));
}

TEST_F(ContactsTest, DeactivatedThenDestroyedBeforeTheStepStillExits) {
  Node& a = MakeBox("A", {0, 0}, {1, 1});
  MakeBox("B", {0.5f, 0}, {1, 1});
  Frame();
  Take();
  a.SetActive(false);
  world().DestroyImmediate(a);
  EXPECT_EQ(Take(), (V{{"B", Ev::Exit, "A"}}));
  Frame(2);
  EXPECT_TRUE(Take().empty());
}

TEST_F(ContactsTest, DisablingTheColliderExitsForBothNodes) {
  Node& a = MakeBox("A", {0, 0}, {1, 1});
  MakeBox("B", {0.5f, 0}, {1, 1});
  Frame();
  Take();
  Get<BoxCollider>(a).SetEnabled(false);
  Frame();
  // A's node is still active, so its recorder hears the exit too.
  EXPECT_EQ(Take(), (V{{"A", Ev::Exit, "B"}, {"B", Ev::Exit, "A"}}));
  Frame();
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(physics().ColliderCount(), 1u);
}

TEST_F(ContactsTest, DisabledAndReenabledBetweenStepsExitsThenEnters) {
  Node& a = MakeBox("A", {0, 0}, {1, 1});
  MakeBox("B", {0.5f, 0}, {1, 1});
  Frame();
  Take();
  a.SetActive(false);
  a.SetActive(true);
  Frame();
  // A came back as a new collider, after B: the new pair lists B first.
  EXPECT_EQ(Take(), (V{{"A", Ev::Exit, "B"},
                       {"B", Ev::Exit, "A"},
                       {"B", Ev::Enter, "A"},
                       {"A", Ev::Enter, "B"},
                       {"B", Ev::Stay, "A"},
                       {"A", Ev::Stay, "B"}}));
}

TEST_F(ContactsTest, UnloadedSceneEndsContactsWithTheFirstScene) {
  Node& keeper = MakeBox("Keeper", {0, 0}, {1, 1});
  platform::Scene& level = world().CreateScene("Level");
  Node& wall = level.CreateNode("Wall");
  wall.AddComponent<BoxCollider>(Vec2{1, 1});
  wall.SetPosition({0.5f, 0, 0});
  Frame();
  Take();
  EXPECT_TRUE(world().UnloadScene(level));
  EXPECT_EQ(Take(), (V{{"Keeper", Ev::Exit, "Wall"}}));
  Frame();
  EXPECT_TRUE(Take().empty());
  (void)keeper;
}

// A sensor moving from one wall box onto the next in one step. The boxes are made so that the
// new pair sorts before the old one inside the system; the exit must still come first, or a
// sensor that keeps a flag (set on enter, cleared on exit) would end up believing it is free.
TEST_F(ContactsTest, ExitsComeBeforeEntersInAStep) {
  Node& sensor = MakeBox("Sensor", {0, 0}, {0.5f, 0.5f});
  MakeBox("Next", {3, 0}, {1, 1}, false);
  MakeBox("First", {0, 0}, {1, 1}, false);
  Frame();
  EXPECT_EQ(Take().front(), (Event{"Sensor", Ev::Enter, "First"}));
  sensor.SetPosition({3, 0, 0});
  Frame();
  EXPECT_EQ(Take(), (V{{"Sensor", Ev::Exit, "First"},
                       {"First", Ev::Exit, "Sensor"},
                       {"Sensor", Ev::Enter, "Next"},
                       {"Next", Ev::Enter, "Sensor"},
                       {"Sensor", Ev::Stay, "Next"},
                       {"Next", Ev::Stay, "Sensor"}}));
}

// Wall sensors sit on child nodes of their character: the character's deactivation or
// destruction must end the sensors' contacts too.
TEST_F(ContactsTest, ParentDeactivatedOrDestroyedEndsTheChildSensorsContacts) {
  MakeBox("Wall", {0.5f, 0}, {0.2f, 4}, false);
  Node& character = world().FirstScene().CreateNode("Character");
  Node& sensor = character.CreateChild("Sensor");
  sensor.SetLocalPosition({0.45f, 0, 0});
  sensor.AddComponent<BoxCollider>(Vec2{0.1f, 0.6f})->SetTrigger(true);
  sensor.AddComponent<Recorder>(journal_);
  Frame();
  EXPECT_EQ(Take(), (V{{"Wall", Ev::Enter, "Sensor"},
                       {"Sensor", Ev::Enter, "Wall"},
                       {"Wall", Ev::Stay, "Sensor"},
                       {"Sensor", Ev::Stay, "Wall"}}));
  character.SetActive(false);
  Frame();
  EXPECT_EQ(Take(), (V{{"Wall", Ev::Exit, "Sensor"}}));
  EXPECT_EQ(physics().ContactCount(), 0u);
  character.SetActive(true);
  Frame();
  EXPECT_EQ(Take().front(), (Event{"Wall", Ev::Enter, "Sensor"}));
  character.Destroy();
  Frame();  // the step before the destruction still sees it, then it goes at the end of frame
  EXPECT_EQ(Take(), (V{{"Wall", Ev::Stay, "Sensor"},
                       {"Sensor", Ev::Stay, "Wall"},
                       {"Wall", Ev::Exit, "Sensor"}}));
  Frame();
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(physics().ColliderCount(), 1u);
}

TEST_F(ContactsTest, NonFiniteTransformTouchesNothing) {
  Node& a = MakeBox("A", {0, 0}, {1, 1});
  MakeBox("B", {0.5f, 0}, {1, 1});
  Frame();
  Take();
  a.SetPosition({std::nanf(""), 0, 0});
  Frame();
  EXPECT_EQ(Take(), (V{{"A", Ev::Exit, "B"}, {"B", Ev::Exit, "A"}}));
  a.SetPosition({1e30f, -1e30f, 0});  // far away but finite: fine
  Frame();
  EXPECT_TRUE(Take().empty());
}

}  // namespace
}  // namespace physics_test
