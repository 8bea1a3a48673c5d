/*
 * Checks how a body is kept out of walls: sensors around it list the colliders they touch, and a
 * requested move loses the components that point into a touched side. The fixture gives each test
 * a fresh body with sensors and steps the world once before the test starts. Some tests fill the
 * touched lists by hand to check the move filter alone; others place real walls and step the world
 * so that the sensors fill the lists. A move is filtered against the lists left by the latest
 * step, so the movement tests alternate one translation with one step.
 */
#include <gtest/gtest.h>

#include "combat/CharacterWallCheck.h"
#include "combat/CombatTestKit.h"
#include "support/TestWorld.h"

using platform::Node;
using platform::Vec3;

namespace {

class WallCheckTest : public TestWorld {
 protected:
  // The step comes last, so every test starts with sensors that already point at the checker's
  // lists.
  WallCheckTest() {
    CombatLayers::Apply(platform::Physics::Of(world()));
    body = &scene().CreateNode("Body");
    checker = body->AddComponent<CharacterWallCheck>();
    checker->BuildSensors(*body, kRadius, kReach);
    Step(1);
  }

  // With the body at the origin, its side lies at 0.35 and the sensor ends at 0.35 + 0.12 = 0.47.
  // Tests place wall faces between these two values to get a contact without an overlap.
  static constexpr float kRadius = 0.35f;
  static constexpr float kReach = 0.12f;
  Node* body = nullptr;
  CharacterWallCheck* checker = nullptr;
};

// The four flags choose which touched lists receive an entry before the move m is filtered.
struct MoveCase {
  const char* name;
  bool left, right, up, down;
  Vec3 m, expected;
};

class OverWriteTable : public WallCheckTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(OverWriteTable, RemovesOnlyTheComponentsIntoTouchingSides) {
  const MoveCase& c = GetParam();
  // The wall stands far from the body and no step follows, so the lists hold just what the flags
  // put there.
  platform::BoxCollider& wall = MakeWall(scene(), {100, 100}, {1, 1});
  if (c.left) checker->leftTouched->emplace_back(&wall);
  if (c.right) checker->rightTouched->emplace_back(&wall);
  if (c.up) checker->upTouched->emplace_back(&wall);
  if (c.down) checker->downTouched->emplace_back(&wall);
  EXPECT_EQ(checker->OverWriteMoveDir(c.m), c.expected) << c.name;
}

// In the corner case, left and down are touched, so (-0.1, -0.2) loses both components. The two
// tiny moves place the zero threshold between 1e-6 and 2e-5.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverWriteTable,
    ::testing::Values(
        MoveCase{"up-right against a right wall slides up",
                 false,
                 true,
                 false,
                 false,
                 {0.1f, 0.1f, 0},
                 {0, 0.1f, 0}},
        MoveCase{"left away from a right wall is free",
                 false,
                 true,
                 false,
                 false,
                 {-0.1f, 0, 0},
                 {-0.1f, 0, 0}},
        MoveCase{"down-left in a corner below left stops",
                 true,
                 false,
                 false,
                 true,
                 {-0.1f, -0.2f, 0},
                 {0, 0, 0}},
        MoveCase{"walled in on four sides: up-left",
                 true,
                 true,
                 true,
                 true,
                 {-0.3f, 0.2f, 0},
                 {0, 0, 0}},
        MoveCase{"walled in on four sides: down-right",
                 true,
                 true,
                 true,
                 true,
                 {0.3f, -0.2f, 0},
                 {0, 0, 0}},
        MoveCase{"z is kept", false, false, true, false, {0.1f, 0.1f, 0.5f}, {0.1f, 0, 0.5f}},
        MoveCase{"a tiny move is zero even with no walls",
                 false,
                 false,
                 false,
                 false,
                 {1e-6f, 0, 0},
                 {0, 0, 0}},
        MoveCase{"just above the zero threshold is kept",
                 false,
                 false,
                 false,
                 false,
                 {2e-5f, 0, 0},
                 {2e-5f, 0, 0}},
        MoveCase{"the up test reads the input, not the cleared x",
                 false,
                 true,
                 true,
                 false,
                 {0.2f, -0.1f, 0},
                 {0, -0.1f, 0}}));

// The Vec2 overload returns 1e-6 unchanged, where the Vec3 form gives zero, but it clears blocked
// components in the same way: (1, 1) against a right wall becomes (0, 1).
TEST_F(WallCheckTest, TheTwoDimensionalFormHasNoZeroTest) {
  EXPECT_EQ(checker->OverWriteMoveDir(platform::Vec2{1e-6f, 0}), (platform::Vec2{1e-6f, 0}));
  platform::BoxCollider& wall = MakeWall(scene(), {100, 100}, {1, 1});
  checker->rightTouched->emplace_back(&wall);
  EXPECT_EQ(checker->OverWriteMoveDir(platform::Vec2{1, 1}), (platform::Vec2{0, 1}));
}

TEST_F(WallCheckTest, SensorsShareTheOwnersListsAfterStart) {
  ASSERT_TRUE(checker->leftCollider && checker->rightCollider && checker->upCollider &&
              checker->downCollider);
  // These compare the list pointers, not their contents: a sensor must write into the very list
  // that the move filter reads.
  EXPECT_EQ(checker->leftCollider->touched, checker->leftTouched);
  EXPECT_EQ(checker->rightCollider->touched, checker->rightTouched);
  EXPECT_EQ(checker->upCollider->touched, checker->upTouched);
  EXPECT_EQ(checker->downCollider->touched, checker->downTouched);
  EXPECT_EQ(checker->upCollider->thisDir, WallCheckEnum::上);
  EXPECT_EQ(checker->downCollider->thisTarget.Get(), checker);
  EXPECT_TRUE(checker->rightCollider->thisCollider);
}

TEST_F(WallCheckTest, AWallBesideTheBodyIsListedOnceWhileItTouchesAndGoesOnExit) {
  // Right wall's face just inside the right sensor's reach.
  MakeWall(scene(), {kRadius + 0.06f + 0.5f, 0}, {1, 4});
  // Repeated contact with one wall must not add duplicates, so the size stays 1.
  Step(5);  // five stay contacts
  EXPECT_EQ(checker->rightTouched->size(), 1u);
  EXPECT_TRUE(checker->leftTouched->empty());
  EXPECT_TRUE(checker->upTouched->empty()) << "a wall at the side is not seen above";
  EXPECT_TRUE(checker->downTouched->empty());
  EXPECT_TRUE(checker->rightCollider->OnBoxStay());

  // The right sensor now ends at 0.47 - 1 = -0.53, well clear of the wall face at 0.41, and one
  // step is enough to drop the entry.
  body->Translate({-1, 0, 0});
  Step(1);
  EXPECT_TRUE(checker->rightTouched->empty());
}

TEST_F(WallCheckTest, ACharacterSlidesAlongAWallAndWalksAwayFromIt) {
  MakeWall(scene(), {kRadius + 0.05f + 0.5f, 0}, {1, 40});
  // Without this step the right list would still be empty, and the first move would carry the body
  // 0.05 sideways.
  Step(1);
  const float start = body->Position().x;
  for (int i = 0; i < 30; ++i) {
    body->Translate(checker->OverWriteMoveDir(Vec3{0.05f, 0.05f, 0}));
    Step(1);
  }
  EXPECT_FLOAT_EQ(body->Position().x, start) << "never into the wall";
  // 30 moves of 0.05 add up to 1.5; the tolerance absorbs float rounding in the sum.
  EXPECT_NEAR(body->Position().y, 1.5f, 1e-4f) << "but along it";
  body->Translate(checker->OverWriteMoveDir(Vec3{-0.05f, 0, 0}));
  EXPECT_FLOAT_EQ(body->Position().x, start - 0.05f);
}

TEST_F(WallCheckTest, WalkingIntoAWallStopsBeforeTheBodyEntersIt) {
  const float face = 2.0f;
  MakeWall(scene(), {face + 0.5f, 0}, {1, 4});
  // 4 units a second, as a player at full stick.
  for (int i = 0; i < 120; ++i) {
    body->Translate(checker->OverWriteMoveDir(Vec3{4 * kStep, 0, 0}));
    Step(1);
  }
  EXPECT_LE(body->Position().x + kRadius, face + 1e-4f);
  // Together with the check above, this puts the body's side between 1.88 and 2.0, so the gap left
  // is smaller than the sensor's reach.
  EXPECT_GT(body->Position().x + kRadius + kReach, face) << "stopped at the wall, not before";
}

TEST_F(WallCheckTest, ClearAllMissingDropsDestroyedCollidersAndClearTouchedEmptiesAll) {
  platform::BoxCollider& gone = MakeWall(scene(), {100, 100}, {1, 1});
  platform::BoxCollider& kept = MakeWall(scene(), {-100, 100}, {1, 1});
  checker->leftTouched->emplace_back(&gone);
  checker->leftTouched->emplace_back(&kept);
  checker->upTouched->emplace_back(&gone);
  // The reference gone must not be used after this; its entries remain in the left and up lists
  // for ClearAllMissing to remove.
  world().DestroyImmediate(gone.GetNode());
  checker->ClearAllMissing();
  ASSERT_EQ(checker->leftTouched->size(), 1u);
  // The destroyed entry came first, so the survivor has moved to index 0.
  EXPECT_EQ((*checker->leftTouched)[0].Get(), &kept);
  EXPECT_TRUE(checker->upTouched->empty());

  checker->rightTouched->emplace_back(&kept);
  checker->ClearTouched();
  EXPECT_TRUE(checker->leftTouched->empty());
  EXPECT_TRUE(checker->rightTouched->empty());
}

TEST_F(WallCheckTest, SwitchingASensorOffEmptiesItsList) {
  MakeWall(scene(), {kRadius + 0.06f + 0.5f, 0}, {1, 4});
  Step(2);
  ASSERT_FALSE(checker->rightTouched->empty());
  checker->rightCollider->CheckerSwtich(false);
  // No step runs in between: switching off has to empty the list itself, or a stale entry would
  // keep blocking moves to the right.
  EXPECT_TRUE(checker->rightTouched->empty());
  EXPECT_FALSE(checker->rightCollider->GetNode().ActiveSelf());
  checker->rightCollider->CheckerSwtich(true);
  // The wall has not moved, so the sensor must find it again from a contact that already exists
  // when it is switched on.
  Step(2);
  EXPECT_EQ(checker->rightTouched->size(), 1u);
}

TEST_F(WallCheckTest, SensorsIgnoreBodiesAndBullets) {
  // The enemy's centre is 0.65 to the right of the body, yet it must not enter the list, or
  // characters would block movement as walls do.
  RecordingCharacter::Make(scene(), CharacterType::Enemy, {kRadius + 0.3f, 0, 0});
  Step(2);
  EXPECT_TRUE(checker->rightTouched->empty());
}

}  // namespace
