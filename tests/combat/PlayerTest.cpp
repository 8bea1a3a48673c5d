/*
 * Exercises the player built by the fixture: walking, aiming, camera zoom, armour, healing, death,
 * skins and hints. Input goes in through simulated gamepad sticks, and results are read from the
 * player's fields, the recording HUD, the sound history and the log. Sticks are read at the start
 * of a frame, so tests step at least one frame more than the effect needs. Derived fixtures change
 * the level's map type, which decides how death and run bonuses work.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "combat/CombatTestKit.h"
#include "combat/PlayerFixture.h"
#include "core/RougeRunValues.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

using platform::LogLevel;
using platform::Vec2;
using platform::Vec3;

namespace {

class PlayerTest : public PlayerWorld {
 protected:
  // The run object lives on a test's stack while this pointer is static, so it is cleared before
  // another test starts.
  ~PlayerTest() override { RougeRunValues::SetCurrent(nullptr); }
  // Both gamepad sticks for `frames` frames (the sticks read the pad at the start of a frame).
  void Pad(Vec2 left, Vec2 right, int frames = 1) {
    input().SetGamepadConnected(true);
    input().SetGamepadSticks(left, right);
    Step(frames);
  }
  // The camera looks from negative z, so a smaller value means zoomed further out.
  float CameraZ() { return player->playerCamera->GetNode().LocalPosition().z; }
  int Walks() { return platform::AudioOutput::Of(world()).CountPlayed("Audio/walk"); }
};

// ------------------------------------------------------------------------ moving and aiming

TEST_F(PlayerTest, TheMovementStickWalksThePlayerAtItsSpeedWithFootsteps) {
  const Vec3 start = player->GetNode().Position();
  Pad({1, 0}, {}, 61);  // the first frame only takes the stick
  // Sixty of the 61 frames move the player, about one second, so the distance is roughly moveSpeed
  // itself.
  EXPECT_NEAR(player->GetNode().Position().x - start.x, player->moveSpeed, 0.1f);
  EXPECT_NEAR(player->GetNode().Position().y, start.y, 1e-4f);
  EXPECT_TRUE(player->walkingSEPlaying);
  EXPECT_EQ(Walks(), 1) << "one loop, not one per frame";
  Pad({}, {}, 2);
  EXPECT_FALSE(player->walkingSEPlaying);
}

TEST_F(PlayerTest, FacingFollowsTheHorizontalAxisAndStraightUpKeepsIt) {
  // The template's own scale is the reference, so the checks hold whatever its size or sign.
  const float sx = player->dogT->LocalScale().x;
  Pad({-1, 0}, {}, 3);
  EXPECT_FLOAT_EQ(player->dogT->LocalScale().x, -sx);
  Pad({0, 1}, {}, 3);
  EXPECT_FLOAT_EQ(player->dogT->LocalScale().x, -sx) << "up keeps the facing";
  Pad({1, 0}, {}, 3);
  EXPECT_FLOAT_EQ(player->dogT->LocalScale().x, sx) << "flipped back once";
}

TEST_F(PlayerTest, TheAimAngleFollowsTheShootingStick) {
  struct Case {
    Vec2 stick;
    float angle;
  };
  for (const Case c : {Case{{0, 1}, 90}, Case{{0, -1}, -90}, Case{{-1, 0}, 180}, Case{{1, 0}, 0},
                       Case{{0, 0}, 0}}) {
    // Two frames, because the first takes the stick and the second turns it into an angle.
    Pad({}, c.stick, 2);
    EXPECT_NEAR(player->shotJoyAngle, c.angle, 1e-3) << c.stick.x << "," << c.stick.y;
  }
  // Trigonometry gives about -163 degrees here. Angles run from -180 to 180, so going slightly
  // below straight left jumps from 180 to the negative side.
  Pad({}, {-1, -0.3f}, 2);
  EXPECT_LT(player->shotJoyAngle, -90);
  EXPECT_GT(player->shotJoyAngle, -180) << "left and a little down is just above -180";
}

TEST_F(PlayerTest, TheWeaponTurnsAndMirrorsOnlyWhileTheStickIsHeld) {
  // The drag flag is set by hand because the gamepad stands in for a finger on the on-screen
  // stick.
  hud->shotJoyOnDrag = true;
  Pad({}, {-1, 0}, 2);
  EXPECT_NEAR(player->weaponTrans->LocalEuler().z, 180, 1e-3);
  EXPECT_LT(player->gunTrunT->LocalScale().y, 0) << "never upside down aiming left";
  hud->shotJoyOnDrag = false;
  Pad({}, {1, 0}, 2);
  EXPECT_NEAR(player->shotJoyAngle, 0, 1e-3) << "the angle keeps following";
  EXPECT_NEAR(player->weaponTrans->LocalEuler().z, 180, 1e-3) << "the weapon is frozen";
  EXPECT_LT(player->gunTrunT->LocalScale().y, 0) << "and so is its mirroring";
  hud->shotJoyOnDrag = true;
  // Reloading blocks the rotation but not the mirroring: with the stick up the weapon stays at 180
  // degrees while its y scale turns positive again.
  player->nowState = CharacterState::换弹;
  Pad({}, {0, 1}, 2);
  EXPECT_NEAR(player->weaponTrans->LocalEuler().z, 180, 1e-3) << "no turn while reloading";
  EXPECT_GT(player->gunTrunT->LocalScale().y, 0) << "mirroring still follows";
}

TEST_F(PlayerTest, NothingMovesWhileAnotherPanelIsOpen) {
  // The player acts while the controller panel is the open one, so opening any other is enough to
  // stop it.
  PanelManager::instance->OpenPanel(PanelType::GameOverPanel);
  const Vec3 at = player->GetNode().Position();
  Pad({1, 1}, {}, 10);
  EXPECT_EQ(player->GetNode().Position(), at);
}

TEST_F(PlayerTest, WallsStopThePlayerAndItSlidesAlong) {
  player->GetNode().SetPosition({0, 0, 0});
  MakeWall(*levelScene, {1.0f, 0}, {0.4f, 20}).SetStatic(true);
  Pad({0.7f, 0.7f}, {}, 60);
  // The wall is 0.4 wide around x = 1, so its near face is at 0.8 and the player's centre has to
  // stay one body radius short of that.
  EXPECT_LT(player->GetNode().Position().x, 0.8f - player->Tuning().bodyRadius + 1e-3f);
  EXPECT_GT(player->GetNode().Position().y, 1.5f) << "slides up along the wall";
}

// ------------------------------------------------------------------------------- the camera

TEST_F(PlayerTest, TheSniperZoomStepsOutATenthAtATimeAndBack) {
  player->snipeCameraZ = -20;
  player->ChangeGun(NowUseWeaponType::主武器,
                    MakeGun(ItemType::狙击枪, BulletType::狙击枪子弹, 20, 50, 1, 5));
  player->SetSnipeReady(true);
  ASSERT_FLOAT_EQ(CameraZ(), -10);
  Step(1);
  // Each frame covers a tenth of the way to a point 1% beyond the goal, -20.2 for -20. From -10
  // the first step is -1.02 and lands on -11.02.
  EXPECT_NEAR(CameraZ(), -10 + (-20.2f + 10) * 0.1f, 1e-4);
  float last = CameraZ();
  int frames = 0;
  // Aiming beyond the goal is what lets this end: steps toward exactly -20 would keep shrinking
  // and not get there, while toward -20.2 the camera passes -20 after about 38 frames.
  while (CameraZ() > -20 && frames < 200) {
    Step(1);
    ++frames;
    EXPECT_LT(CameraZ(), last);
    last = CameraZ();
  }
  EXPECT_LE(CameraZ(), -20);
  Step(5);
  EXPECT_FLOAT_EQ(CameraZ(), last) << "stops once at or past -20";
  player->SetSnipeReady(false);
  Step(60);
  // The way back aims 1% beyond -10 as well. After 60 frames about 0.002 of the distance is left,
  // some 0.02 units, which the tolerance covers.
  EXPECT_NEAR(CameraZ(), -10.1f, 0.05f);
}

TEST_F(PlayerTest, EachLongGunZoomsToItsOwnDepth) {
  struct Case {
    ItemType item;
    // A pointer to the member, so that each case names the depth field its gun should use and the
    // value is read from the live player.
    float Player::*z;
  };
  for (const Case c : {Case{ItemType::卡宾枪, &Player::carbineCameraZ},
                       Case{ItemType::射手步枪, &Player::shoterCameraZ}}) {
    player->SetSnipeReady(false);
    // Brings the camera back to rest first; otherwise the depth reached for the previous gun could
    // pass for this one's.
    Step(120);
    player->ChangeGun(NowUseWeaponType::主武器,
                      MakeGun(c.item, BulletType::七点六二子弹, 9, 30, 3, 20));
    player->SetSnipeReady(true);
    Step(120);
    EXPECT_LE(CameraZ(), player->*c.z);
    // Depths are negative, so 1.01 times the depth is the lower bound: for -15 the camera must end
    // between -15.15 and -15.
    EXPECT_GT(CameraZ(), player->*c.z * 1.01f - 1e-3f);
  }
  // Other kinds leave the camera where it is even when snipe-ready.
  player->ChangeGun(NowUseWeaponType::主武器,
                    MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22));
  player->SnipeReady = true;  // as the HUD would not, but the rule is the camera's
  const float z = CameraZ();
  Step(10);
  EXPECT_FLOAT_EQ(CameraZ(), z);
}

// ----------------------------------------------------------------------- hit points, armour

TEST_F(PlayerTest, ABreakingHelmetStillCountsForTheHitThatBreaksIt) {
  ArmorPtr helmet = std::make_shared<ArmorItemData>();
  helmet->itemIndex = 1104;
  helmet->defendLevel = 3;
  // Less than the 30 damage that follows, so this one hit breaks the helmet, while the vest
  // survives it with 370.
  helmet->durability = 20;
  ArmorPtr vest = std::make_shared<ArmorItemData>();
  vest->itemIndex = 1202;
  vest->defendLevel = 2;
  vest->durability = 400;
  gm().nowUseHeadArmor = helmet;
  gm().nowUseBodyArmor = vest;
  // Recomputes the defence from the equipped pieces, 3 + 2 = 5; assigning the armour alone is not
  // relied on here.
  player->UpdatePlayerEquipImg();
  ASSERT_EQ(player->defense, 5);
  player->Hurt(30, CharacterType::Enemy);
  EXPECT_EQ(player->HP(), 1000 - 608) << "computed with defence 5";
  // A broken piece is replaced by a placeholder with index -1, so the slot still holds an object
  // that can be read.
  EXPECT_EQ(gm().nowUseHeadArmor->itemIndex, -1) << "the helmet broke";
  EXPECT_EQ(gm().nowUseHeadArmor->itemName, "无护甲");
  EXPECT_EQ(player->defense, 2);
  EXPECT_EQ(vest->durability, 370) << "worn by the raw damage";
  // Refills the hit points so that the second hit can be checked on its own, now with defence 2.
  player->SetHP(1000);
  player->Hurt(30, CharacterType::Enemy);
  EXPECT_EQ(player->HP(), 1000 - GameManager::DamageCompute(30, 2, CharacterType::Enemy))
      << "the next hit meets the lower defence";
}

TEST_F(PlayerTest, InvincibleOrDeadThePlayerTakesNothing) {
  ArmorPtr vest = std::make_shared<ArmorItemData>();
  vest->itemIndex = 1202;
  vest->durability = 400;
  gm().nowUseBodyArmor = vest;
  player->MutekiModeSwtich(true);
  player->Hurt(30, CharacterType::Enemy);
  EXPECT_EQ(player->HP(), 1000);
  // The armour must not wear either, so the hit has to be dropped before it reaches the armour.
  EXPECT_EQ(vest->durability, 400);
  player->MutekiModeSwtich(false);
  // Sets the state alone and leaves the hit points full, so an unchanged 1000 is due to the state
  // check and not to an empty bar.
  player->nowState = CharacterState::死亡;
  player->Hurt(30, CharacterType::Enemy);
  EXPECT_EQ(player->HP(), 1000);
}

TEST_F(PlayerTest, AnEnemyBulletOnAnInvinciblePlayerIsSpentWithoutEffect) {
  player->GetNode().SetPosition({0, 0, 0});
  player->MutekiModeSwtich(true);
  GunPtr gun = MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22);
  platform::Node& muzzle = levelScene->CreateNode("Muzzle");
  muzzle.SetPosition({-2, 0, 0});
  auto* bullet =
      dynamic_cast<Bullet*>(ObjectPool::instance->SpawnFromPool(PoolObjType::子弹, muzzle, false));
  bullet->InitBullet(gun.get(), CharacterType::Enemy, {}, {1, 0, 0}, nullptr, false);
  Step(20);
  EXPECT_FALSE(bullet->InFlight());
  // Without this, a bullet that flew through the player and ended further on would also pass.
  EXPECT_LT(bullet->GetNode().Position().x, 0.5f) << "stopped at the player";
  EXPECT_EQ(player->HP(), 1000);
}

TEST_F(PlayerTest, HealingNeverPassesTheMaximum) {
  player->SetHP(990);
  player->Heal(5);
  // Heal(5) is worth 50 at a maximum of 1000, as the second half shows, so 990 would become 1040
  // and is cut to 1000.
  EXPECT_EQ(player->HP(), 1000);
  player->SetHP(500);
  player->Heal(5);
  EXPECT_EQ(player->HP(), 550);
}

class RoguePlayerTest : public PlayerTest {
 protected:
  // No new InitPlayerState is needed for these checks, since the bonuses show up in healing,
  // reviving and walking that happen after the change.
  RoguePlayerTest() { level->thisMapType = MapType::RougeZone; }
};

TEST_F(RoguePlayerTest, TheRunsBonusRaisesTheMaximumAndTheSpeed) {
  RougeRunValues run;
  run.playerHPMaxUp = 200;
  run.playerMoveSpeedRatio = 1.5f;
  RougeRunValues::SetCurrent(&run);
  // Above the base maximum of 1000, so reaching 1200 proves that the limit in use is 1000 + 200.
  player->SetHP(1100);
  player->Heal(50);
  EXPECT_EQ(player->HP(), 1200);
  player->Revive();
  EXPECT_EQ(player->HP(), 1200);
  const float x = player->GetNode().Position().x;
  Pad({1, 0}, {}, 61);
  EXPECT_NEAR(player->GetNode().Position().x - x, player->moveSpeed * 1.5f, 0.15f);
}

// ---------------------------------------------------------------------------- death, revival

TEST_F(PlayerTest, DeathOutsideTheDeathmatchOpensTheGameOverPanel) {
  // Switched on beforehand so that the test can see death switch it off.
  hud->autoShot = true;
  player->SetHP(10);
  player->Hurt(30, CharacterType::Enemy);
  EXPECT_EQ(player->HP(), 0);
  EXPECT_EQ(player->nowState, CharacterState::死亡);
  EXPECT_FALSE(hud->autoShot);
  EXPECT_EQ(PanelManager::instance->nowOpenPanel, PanelType::GameOverPanel);
  player->Revive();
  EXPECT_EQ(player->HP(), 1000);
  EXPECT_EQ(player->nowState, CharacterState::无);
}

TEST_F(PlayerTest, ReinitialisingKeepsOneDeathHandler) {
  player->InitPlayerState();
  player->InitPlayerState();
  // The fixture has already initialised the player once, so this is the third time; handlers that
  // piled up would give a count above 2.
  EXPECT_EQ(player->DieEvent.Count(), 2u) << "the do-nothing one and PlayerDie";
  EXPECT_GE(hud->getBtnChecks, 3);
}

class ChickenPlayerTest : public PlayerTest {
 protected:
  ChickenPlayerTest() {
    level->thisMapType = MapType::ChickenZone;
    // The fixture initialised the player while the level had another map type. Repeating it after
    // the change gives the player the death handling of this mode.
    player->InitPlayerState();
  }
};

TEST_F(ChickenPlayerTest, ALethalHitRespawnsAtTheStartWithGraceAndTheEnemyScores) {
  player->GetNode().SetPosition({-7, 2, 0});
  player->SetHP(10);
  player->Hurt(30, CharacterType::Enemy);
  EXPECT_EQ(player->nowState, CharacterState::无);
  EXPECT_EQ(player->HP(), 1000);
  // The player was moved to (-7, 2) first, so standing at the level's start point can only come
  // from the respawn.
  EXPECT_EQ(player->GetNode().Position(), level->start);
  ASSERT_EQ(hud->mutekiOns.size(), 1u);
  EXPECT_FLOAT_EQ(hud->mutekiOns[0].first, 2);
  EXPECT_FALSE(hud->mutekiOns[0].second) << "without its countdown";
  EXPECT_EQ(level->resets, 1);
  EXPECT_EQ(level->playerDieEvents, 1);
  EXPECT_NE(PanelManager::instance->nowOpenPanel, PanelType::GameOverPanel);
}

// ----------------------------------------------------------------------- skins and sprites

TEST_F(PlayerTest, EverySkinHasItsBodyAndKnifeAndABadOneKeepsTheOld) {
  // With the melee weapon in hand the gun sprite shows the skin's knife, so one loop can check
  // both sprites.
  player->ChangeGun(NowUseWeaponType::近战武器, nullptr);
  for (int skin = 0; skin < 5; ++skin) {
    gm().nowSkin = static_cast<PlayerSkin>(skin);
    player->UpdateSkin();
    player->UpdatePlayerEquipImg();
    EXPECT_TRUE(player->playerSkin->GetSprite()) << skin;
    EXPECT_TRUE(player->gunSprite->GetSprite()) << skin;
  }
  const auto body = player->playerSkin->GetSprite();
  const auto knife = player->gunSprite->GetSprite();
  // The loop covers 0 to 4, so 9 is no known skin. Both sprites must stay those of skin 4, and the
  // body and the knife each log their own error.
  gm().nowSkin = static_cast<PlayerSkin>(9);
  player->UpdateSkin();
  player->UpdatePlayerEquipImg();
  EXPECT_EQ(player->playerSkin->GetSprite(), body);
  EXPECT_EQ(player->gunSprite->GetSprite(), knife);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "类型错误"));
  EXPECT_TRUE(log().Contains(LogLevel::Error, "皮肤错误"));
}

TEST_F(PlayerTest, AHintShowsForItsTimeThenCloses) {
  player->ShowHint("   背包已满");
  EXPECT_TRUE(hintText->GetNode().ActiveSelf());
  // Stops 0.1 s before the hint is due to close; the 0.2 s below then ends 0.1 s after it.
  StepSeconds(player->hintWaitTime - 0.1);
  EXPECT_TRUE(hintText->GetNode().ActiveSelf());
  StepSeconds(0.2);
  EXPECT_FALSE(hintText->GetNode().ActiveSelf());
}

}  // namespace
