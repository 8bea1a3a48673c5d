/*
 * Drives the in-raid HUD through pointer input and checks what it does to the player, the
 * ammunition stock, the level and its own labels. The fixture builds a level scene, puts a player
 * on it and opens the controller panel, which binds that player and both sticks. Tests then tap
 * buttons or hold the shooting stick, step the world and count shots by the rounds missing from
 * the main magazine. Changes made directly to the game state or the map type often reach the
 * labels and buttons only when the panel is opened again, so many tests reopen it before reading
 * them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "combat/CombatTestKit.h"
#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/localization/LocalizationManager.h"
#include "core/localization/LocalizedText.h"
#include "core/panels/PanelManager.h"
#include "inventory/BackPackPanel.h"
#include "levels/ControllerPanel.h"
#include "levels/rouge/RougeManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/backend/Input.h"
#include "platform/scene/Templates.h"
#include "platform/services/Publisher.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"
#include "support/GameWorld.h"

using platform::Vec2;

namespace {

// A minimal level for the HUD to work on. It hands out the player node that NewPlayer stored, and
// counts InsTeammate calls instead of spawning anyone, so a test can read how many teammates were
// asked for.
class HudLevel final : public LevelBase {
 public:
  platform::Ref<platform::Node> player;
  std::optional<MagazineCounts> PlayerMagazines() const override { return std::nullopt; }
  platform::Node* PlayerNode() const override { return player.Get(); }
  void InsTeammate() override { ++teammates; }
  int teammates = 0;
};

// The real first scene with the real HUD, a player from its template on a live level, the HUD
// open. Everything is pressed as a player would.
class HudTest : public GameWorld {
 protected:
  // The order matters: the level must exist and be the live one before NewPlayer, which writes
  // level->player and opens the panel. The screen size is fixed first because the layout tests and
  // the stick positions are measured in a 1920 by 1080 screen.
  HudTest() {
    platform::AudioOutput::Of(world()).ClearHistory();
    input().SetScreenSize({1920, 1080});
    map = &world().CreateScene("Frontier");
    level = map->CreateNode("Level").AddComponent<HudLevel>();
    GameManager::instance->nowPlayLevel = level;
    NewPlayer();
    hud = parts().controllerPanel.Get();
  }

  // A player from its template on the level, with the HUD opened on it (as a raid starts).
  void NewPlayer() {
    // The level is given its player and the player's state is set up before the panel opens,
    // because opening is what binds the HUD to a player. The two steps at the end let the opened
    // panel settle before a test reads positions from it. It can run again in the same test once
    // the former player's node is destroyed.
    platform::Node* node =
        world().GetTemplates().Instantiate(Player::kTemplatePath, map->CreateNode("Root"));
    player = node->GetComponent<Player>();
    level->player = node;
    player->SetHP(player->HPMax);
    player->InitPlayerState();
    PanelManager::instance->OpenPanel(PanelType::ControllerPanel);
    Step(2);
  }

  GameManager& gm() { return *GameManager::instance; }
  Vec2 Stick() { return ScreenCentre(hud->shotJoy->GetNode()); }
  // Equips `gun` in the main slot with a full magazine and takes it in hand by its button.
  void Hold(GunPtr gun, int rounds = 100) {
    // The gun goes into the slot before the tap, since the button takes in hand whatever the slot
    // holds at that moment. The rounds are written last, so the count is the test's own whatever
    // the switch did to it. ASSERT_TRUE leaves just this helper when it fails, and it needs a
    // function returning void.
    gm().nowUseMainWeapon = std::move(gun);
    ASSERT_TRUE(Tap(hud->mainWeaponBtn->GetNode()));
    player->mainWeaponBulletNum = rounds;
  }
  // Counts shots as missing rounds, so `before` must equal the rounds given to Hold and no reload
  // may come in between. With 100 loaded and 97 left it gives 3.
  int Fired(int before = 100) const { return before - player->mainWeaponBulletNum; }

  platform::Scene* map = nullptr;
  HudLevel* level = nullptr;
  Player* player = nullptr;
  ControllerPanel* hud = nullptr;
};

TEST_F(HudTest, OpeningBindsThePlayerAndBothSticksAndTheButtonsAreBigEnough) {
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->currentPlayer.Get(), player);
  EXPECT_EQ(player->moveJoy.Get(), hud->moveJoy.Get());
  EXPECT_EQ(player->shotJoy.Get(), hud->shotJoy.Get());
  // Checks both sides of each button against 110 units, so a thumb can hit it. The null check
  // comes first because the size is read through the button.
  for (auto* b : {hud->homeBtn.Get(), hud->mapBtn.Get(), hud->backpackBtn.Get(),
                  hud->mainWeaponBtn.Get(), hud->supWeaponBtn.Get(), hud->handgunBtn.Get(),
                  hud->knifeBtn.Get(), hud->loadBulletBtn.Get(), hud->mutekiModeBtn.Get()}) {
    ASSERT_NE(b, nullptr);
    const auto size = b->GetNode().GetComponent<platform::ui::RectTransform>()->Size();
    EXPECT_GE(size.x, 110);
    EXPECT_GE(size.y, 110);
  }
}

TEST_F(HudTest, AnAssaultRifleTapFiresOnceAndAHoldFiresAtTheCooldown) {
  Hold(MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22, 10, 100));
  ASSERT_EQ(player->nowUseGunType, GunType::突击步枪);
  // 0.1 s is shorter than the 0.2 s after which a press counts as a hold, so nothing fires while
  // the stick is down and the release gives the single shot.
  Press(Stick());
  StepSeconds(0.1);
  Release(Stick());
  EXPECT_EQ(Fired(), 1) << "a tap is one shot";
  StepSeconds(0.5);  // the cooldown runs out

  const int before = player->mainWeaponBulletNum;
  Press(Stick());
  // -1 means no shot seen yet. If none comes in the 60 frames it stays negative and the lower
  // bound below fails, so a silent gun can't pass.
  int firstShotFrame = -1;
  for (int f = 1; f <= 60; ++f) {
    Step(1);
    if (firstShotFrame < 0 && player->mainWeaponBulletNum < before) firstShotFrame = f;
  }
  // The first shot must come when the press turns into a hold at 0.2 s. At 60 steps a second that
  // is frame 12, and the two bounds let it fall on about frames 12 to 14.
  EXPECT_GT(firstShotFrame * TestWorld::kStep, 0.2f - TestWorld::kStep);
  EXPECT_LT(firstShotFrame * TestWorld::kStep, 0.2f + 3 * TestWorld::kStep);
  const int heldShots = before - player->mainWeaponBulletNum;
  // 0.8 s of 0.1 s cooldowns after the first 0.2 s; a cooldown ends on the frame after it runs
  // out, so each lasts six or seven frames.
  EXPECT_GE(heldShots, 7);
  // From frame 12 to frame 60 there are 48 frames. At seven frames a shot that gives 6 more after
  // the first, 7 in all; at six frames it gives 8 more, 9 in all. The upper bound leaves one to
  // spare.
  EXPECT_LE(heldShots, 10);
  Release(Stick());
  EXPECT_EQ(before - player->mainWeaponBulletNum, heldShots) << "the release fires nothing more";
}

// A thumb that came down on the shooting stick's place while the backpack covered the HUD, and
// is still there when the other thumb closes the backpack, holds the stick: the assault rifle
// fires while it stays, and lifting it lets the stick go.
TEST_F(HudTest, AThumbHeldOnTheStickAsTheBackpackClosesFires) {
  Hold(MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22, 10, 100));
  ASSERT_TRUE(Tap(hud->backpackBtn->GetNode()));
  ASSERT_EQ(PanelManager::instance->nowOpenPanel, PanelType::BackpackPanel);
  // The manager holds the panel under a more general type, so the cast is needed to reach
  // returnBtn. It gives null if another kind of panel is there, which the next check catches.
  auto* backpack = dynamic_cast<BackPackPanel*>(PanelManager::instance->backPackPanel.Get());
  ASSERT_NE(backpack, nullptr);
  // The 2 is the pointer's number. It keeps this thumb apart from the one that taps the return
  // button, and the release further down must use the same number to lift the right thumb.
  Press(Stick(), 2);  // lands on the backpack
  ASSERT_TRUE(Tap(backpack->returnBtn->GetNode()));
  ASSERT_EQ(PanelManager::instance->nowOpenPanel, PanelType::ControllerPanel);
  // 0.6 s leaves 0.4 s after the 0.2 s hold time, room for several 0.1 s cooldowns, so two shots
  // is a loose lower bound.
  StepSeconds(0.6);
  EXPECT_TRUE(hud->shotJoy->IsHeld());
  EXPECT_TRUE(hud->shotJoyOnDrag);
  EXPECT_GE(Fired(), 2) << "held past the tap time, it fires at the cooldown";
  Release(Stick(), 2);
  EXPECT_FALSE(hud->shotJoy->IsHeld());
  EXPECT_FALSE(hud->shotJoyOnDrag);
  const int fired = Fired();
  StepSeconds(0.5);
  EXPECT_EQ(Fired(), fired) << "let go, it stops";
}

TEST_F(HudTest, ASniperRifleAimsWhileHeldAndFiresOnceOnRelease) {
  Hold(MakeGun(ItemType::狙击枪, BulletType::狙击枪子弹, 20, 50, 1, 5));
  Press(Stick());
  EXPECT_TRUE(player->snipeReady());
  // Two seconds is twice the one-second cooldown of this gun, so the absence of shots comes from
  // the aiming rule and not from a cooldown still running.
  StepSeconds(2);
  EXPECT_EQ(Fired(), 0) << "pressing never fires";
  Release(Stick());
  EXPECT_EQ(Fired(), 1);
  EXPECT_FALSE(player->snipeReady());
}

TEST_F(HudTest, ACarbineFiresWhileHeldAimingAndTheReleaseAddsNoShot) {
  Hold(MakeGun(ItemType::卡宾枪, BulletType::七点六二子弹, 9, 30, 5, 100));
  Press(Stick());
  EXPECT_TRUE(player->snipeReady());
  StepSeconds(1);
  // Five shots a second gives about five in this second; asking for three leaves room for a delay
  // before the first. The count is kept so the release can be shown to add none.
  const int held = Fired();
  EXPECT_GE(held, 3);
  EXPECT_TRUE(player->snipeReady());
  Release(Stick());
  EXPECT_EQ(Fired(), held);
  EXPECT_FALSE(player->snipeReady());
}

TEST_F(HudTest, TheHoldTimeStandsStillWhileReloading) {
  // The magazine holds 30 and starts with 10, so the reload has 20 rounds to take from the stock
  // of 50. That leaves 30 loaded and 30 in stock, which are the two values checked below.
  Hold(MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22, 10, 30), 10);
  gm().ARBulletNum = 50;
  ASSERT_TRUE(Tap(hud->loadBulletBtn->GetNode()));
  ASSERT_EQ(player->nowState, CharacterState::换弹);
  Press(Stick());
  // Half a second is well past the 0.2 s that would normally turn the press into fire. The hold
  // time still reads 0, so time spent reloading doesn't count towards a shot.
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(hud->TriggerClickTime(), 0) << "no hold time while reloading";
  EXPECT_EQ(player->mainWeaponBulletNum, 30) << "reloaded, and nothing fired";
  EXPECT_EQ(gm().ARBulletNum, 30);
  Release(Stick());
}

TEST_F(HudTest, AnEmptyHandgunSlotIgnoresTheStick) {
  // A default GunItemData stands for an empty slot; the slot pointer itself is not null. The
  // button still switches to the handgun slot, so the stick is pressed with an empty weapon in
  // hand.
  gm().nowUseHandGun = std::make_shared<GunItemData>();
  ASSERT_TRUE(Tap(hud->handgunBtn->GetNode()));
  ASSERT_EQ(player->nowUseWeaponType, NowUseWeaponType::手枪);
  Press(Stick());
  EXPECT_FALSE(hud->shotJoyOnDrag);
  EXPECT_FALSE(hud->autoShot);
  Release(Stick());
  EXPECT_LE(player->hintTime, 0) << "no shot was tried";
  EXPECT_FALSE(hud->shotJoyOnDrag);
  EXPECT_FALSE(log().Contains(platform::LogLevel::Error, "")) << "an empty hand is no fault";
}

// A raid begun with every weapon slot empty: no kind of weapon was ever in hand. Pressing and
// letting go of the stick does nothing, and reports no fault (it is no fault to have no gun).
TEST_F(HudTest, APlayerWhoNeverHeldAWeaponPressesAndLetsGoOfTheStickQuietly) {
  gm().nowUseMainWeapon = std::make_shared<GunItemData>();
  gm().nowUseSupWeapon = std::make_shared<GunItemData>();
  gm().nowUseHandGun = std::make_shared<GunItemData>();
  // The slots are emptied before the new player is made, so its state is set up with no weapon
  // from the start. The step after Destroy lets the old node go before the next player is put on
  // the level.
  player->GetNode().Destroy();
  Step(1);
  NewPlayer();
  ASSERT_EQ(hud->currentPlayer.Get(), player);
  ASSERT_EQ(player->nowUseWeaponType, NowUseWeaponType::主武器);
  ASSERT_EQ(player->nowUseGun->itemIndex, -1);
  // Drops whatever the setup logged, so an error found at the end comes from the stick or the slot
  // button.
  log().Clear();
  // The first round runs on the empty main slot and ends by tapping the secondary button, so the
  // second round repeats the press on the empty secondary slot. 0.3 s is past the hold time, so
  // both the hold and the release are tried.
  for (int round = 0; round < 2; ++round) {
    Press(Stick());
    StepSeconds(0.3);
    Release(Stick());
    EXPECT_FALSE(hud->shotJoyOnDrag);
    EXPECT_FALSE(hud->autoShot);
    EXPECT_LE(player->hintTime, 0) << "no shot was tried";
    // The secondary slot, as empty, the second time.
    ASSERT_TRUE(Tap(hud->supWeaponBtn->GetNode()));
  }
  EXPECT_FALSE(log().Contains(platform::LogLevel::Error, "")) << "an empty hand is no fault";
}

TEST_F(HudTest, TheWeaponButtonsTakeEachSlotInHand) {
  gm().nowUseSupWeapon = MakeGun(ItemType::霰弹枪, BulletType::霰弹枪子弹, 5, 8, 2, 6);
  gm().nowUseHandGun = MakeGun(ItemType::手枪, BulletType::手枪子弹, 3, 12, 4, 15);
  ASSERT_TRUE(Tap(hud->supWeaponBtn->GetNode()));
  // Comparing the pointers checks that the player holds the very object in the slot, not a copy
  // with equal values.
  EXPECT_EQ(player->nowUseGun, gm().nowUseSupWeapon);
  ASSERT_TRUE(Tap(hud->handgunBtn->GetNode()));
  EXPECT_EQ(player->nowUseGun, gm().nowUseHandGun);
  ASSERT_TRUE(Tap(hud->knifeBtn->GetNode()));
  EXPECT_EQ(player->nowUseGunType, GunType::刀);
  ASSERT_TRUE(Tap(hud->mainWeaponBtn->GetNode()));
  EXPECT_EQ(player->nowUseWeaponType, NowUseWeaponType::主武器);
}

TEST_F(HudTest, ReloadWithTheKnifeOnlyClicks) {
  ASSERT_TRUE(Tap(hud->knifeBtn->GetNode()));
  // Taking the knife in hand is a button tap too and may leave sounds of its own. Clearing here
  // makes the counts below belong to the reload button alone.
  platform::AudioOutput::Of(world()).ClearHistory();
  ASSERT_TRUE(Tap(hud->loadBulletBtn->GetNode()));
  EXPECT_EQ(platform::AudioOutput::Of(world()).CountPlayed("Audio/click"), 1);
  EXPECT_EQ(platform::AudioOutput::Of(world()).CountPlayed("Audio/reload"), 0);
  EXPECT_EQ(player->nowState, CharacterState::无);
}

TEST_F(HudTest, TheVideoInvincibilityAddsToASilentGraceAndShowsItsCountdown) {
  hud->MutekiOn(2, false);
  EXPECT_TRUE(player->muteki);
  EXPECT_TRUE(hud->mutekiBtnObjs->ActiveSelf()) << "the buttons stay during a silent grace";
  StepSeconds(0.5);
  ASSERT_TRUE(Tap(hud->mutekiModeBtn->GetNode()));  // no publisher service: rewarded at once
  // The 2 s grace has 1.5 s left after the half second, and the reward adds 15 s to it instead of
  // replacing it: 16.5 s. The tolerance covers the few frames the tap takes.
  EXPECT_NEAR(hud->MutekiTime(), 16.5f, 0.05f);
  EXPECT_TRUE(hud->mutekiShowObjs->ActiveSelf());
  EXPECT_FALSE(hud->mutekiBtnObjs->ActiveSelf());
  Step(1);
  // The countdown shows whole seconds rounded up, so a little under 16.5 reads as 17. The step
  // before it gives the HUD a frame in which to write the text.
  EXPECT_EQ(hud->mutekiTimeText->GetText(), "时间剩余：17s");
  // 17 s outlasts the 16.5 s left, so the time runs out on its own and the buttons come back in
  // place of the countdown.
  StepSeconds(17);
  EXPECT_FALSE(player->muteki);
  EXPECT_FALSE(hud->mutekiShowObjs->ActiveSelf());
  EXPECT_TRUE(hud->mutekiBtnObjs->ActiveSelf());
}

TEST_F(HudTest, HomeReturnsTheMagazinesSavesOpensTheMenuAndUnloadsTheLevel) {
  gm().nowUseMainWeapon = MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22);
  player->mainWeaponBulletNum = 12;
  const int stock = gm().ARBulletNum;
  // This reference turns empty when the player is destroyed, while the fixture's plain pointers to
  // player and level can't tell. After the steps below, neither of those may be followed.
  platform::Ref<Player> alive = player;
  ASSERT_TRUE(Tap(hud->homeBtn->GetNode()));
  EXPECT_EQ(gm().ARBulletNum, stock + 12);
  EXPECT_EQ(PanelManager::instance->nowOpenPanel, PanelType::MainMenuPanel);
  EXPECT_FALSE(hud->moveJoy->IsHeld());
  Step(10);
  EXPECT_FALSE(alive) << "the level's scene, with the player, is unloaded";
  EXPECT_EQ(world().FindScene("Frontier"), nullptr);
}

TEST_F(HudTest, ThePickUpButtonStaysHiddenWithNothingInReach) {
  EXPECT_FALSE(hud->getBtn->GetNode().ActiveSelf());
  hud->CheckGetBtn(player->canActionProps);
  EXPECT_FALSE(hud->getBtn->GetNode().ActiveSelf());
}

}  // namespace

namespace {

TEST_F(HudTest, AmmunitionTextsShowLoadedOverStockAndEmptySlotsSayUnequipped) {
  gm().nowUseMainWeapon = MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22, 6, 30);
  gm().nowUseSupWeapon = std::make_shared<GunItemData>();
  gm().nowUseHandGun = MakeGun(ItemType::手枪, BulletType::手枪子弹, 3, 12, 4, 15);
  gm().ARBulletNum = 120;
  gm().HGBulletNum = 45;
  // These become the left-hand numbers of the texts: 24 loaded over 120 rifle rounds, 7 over 45
  // handgun rounds. The stock is picked by the gun's bullet type.
  player->mainWeaponBulletNum = 24;
  player->handGunBulletNum = 7;
  PanelManager::instance->OpenPanel(PanelType::ControllerPanel);  // Init refreshes everything
  EXPECT_EQ(hud->mainWeaponBulletText->GetText(), "24/120");
  EXPECT_EQ(hud->handgunBulletText->GetText(), "7/45");
  EXPECT_EQ(hud->supWeaponBulletText->GetText(), "");
  EXPECT_EQ(hud->mainWeaponName->GetText(), "TestGun");
  EXPECT_EQ(hud->supWeaponName->GetText(), "副武器（未装备）");
  EXPECT_EQ(hud->handgunName->GetText(), "手枪") << "the fixed label, not the item's name";
  EXPECT_TRUE(hud->supWeaponImg->GetSprite()) << "the empty-slot icon";

  // A shot refreshes the text of the slot in hand.
  ASSERT_TRUE(Tap(hud->mainWeaponBtn->GetNode()));
  Press(Stick());
  Release(Stick());
  // The short tap fires one round from the magazine, 24 to 23. The stock stays at 120, since it is
  // drawn on by a reload and not by a shot.
  EXPECT_EQ(hud->mainWeaponBulletText->GetText(), "23/120");
  gm().nowUseHandGun = std::make_shared<GunItemData>();
  // Writing the slot directly tells the HUD nothing, so the refresh is called by hand before the
  // label is read.
  hud->UpdateWeaponImage();
  EXPECT_EQ(hud->handgunName->GetText(), "未装备");
}

TEST_F(HudTest, TheKnifeAndSkillLabelsFollowTheSkin) {
  gm().nowSkin = PlayerSkin::悟空;
  // The labels are chosen when the panel opens, so each change of skin is followed by opening it
  // again.
  PanelManager::instance->OpenPanel(PanelType::ControllerPanel);
  EXPECT_EQ(hud->knifeName->GetText(), "金箍棒");
  EXPECT_EQ(hud->mutekiLabel->GetText(), "铜头铁臂");
  gm().nowSkin = PlayerSkin::猫;
  PanelManager::instance->OpenPanel(PanelType::ControllerPanel);
  EXPECT_EQ(hud->knifeName->GetText(), "M3军刀");
  EXPECT_EQ(hud->mutekiLabel->GetText(), "无敌模式");
  EXPECT_TRUE(hud->knifeImg->GetSprite());
}

TEST_F(HudTest, ModeElementsScoresAndTheWaveCounter) {
  EXPECT_TRUE(hud->mapBtn->GetNode().ActiveSelf()) << "an extraction map has the small map";
  EXPECT_FALSE(hud->chickenZoneObjs->ActiveSelf());
  level->thisMapType = MapType::ChickenZone;
  // The elements that depend on the mode are chosen on opening; changing thisMapType alone would
  // leave the former set on screen.
  PanelManager::instance->OpenPanel(PanelType::ControllerPanel);
  EXPECT_FALSE(hud->mapBtn->GetNode().ActiveSelf());
  EXPECT_TRUE(hud->chickenZoneObjs->ActiveSelf());
  // The enemies' score comes first and the player's second; unequal numbers make a swap show.
  hud->UpdateChickenScore(3, 7);
  EXPECT_EQ(hud->chickenEnemyScore->GetText(), "3");
  EXPECT_EQ(hud->chickenPlayerScore->GetText(), "7");
  hud->LevelNumTextSwtich(true);
  EXPECT_EQ(hud->mapLevelText->GetText(), "当前波次：1");
  hud->LevelNumTextSwtich(false);
  EXPECT_FALSE(hud->mapLevelText->GetNode().ActiveSelf());
  // The melee slot has no magazine text to refresh, so asking for one is reported as an error in
  // the log.
  hud->CheckBullet(NowUseWeaponType::近战武器);
  EXPECT_TRUE(log().Contains(platform::LogLevel::Error, "类型错误"));
}

TEST_F(HudTest, TheLayoutKeepsTheCentreFreeAndNoTwoButtonsTouch) {
  // These two buttons are hidden in this state, yet they take room in the layout. They are shown,
  // and given a frame, so that their rectangles are checked with the rest.
  hud->getBtn->GetNode().SetActive(true);
  hud->freeTeammatesBtn->GetNode().SetActive(true);
  Step(1);
  using platform::ui::Rect;
  const Rect screen{0, 0, 1920, 1080};
  // Around the player in the middle of the screen, where the fight is.
  const Rect centre{580, 260, 760, 560};
  auto overlaps = [](const Rect& a, const Rect& b) {
    // Two rectangles overlap if their spans cross on both axes. The comparisons are strict, so
    // rectangles that share just an edge don't count as touching.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  std::vector<std::pair<std::string, Rect>> rects;
  for (auto* b : {hud->homeBtn.Get(), hud->mapBtn.Get(), hud->backpackBtn.Get(),
                  hud->mainWeaponBtn.Get(), hud->supWeaponBtn.Get(), hud->handgunBtn.Get(),
                  hud->knifeBtn.Get(), hud->loadBulletBtn.Get(), hud->getBtn.Get(),
                  hud->mutekiModeBtn.Get(), hud->freeTeammatesBtn.Get()}) {
    ASSERT_NE(b, nullptr);
    const Rect r = b->GetNode().GetComponent<platform::ui::RectTransform>()->WorldRect();
    const std::string name(b->GetNode().Name());
    EXPECT_GE(r.w, 110) << name;
    EXPECT_GE(r.h, 110) << name;
    EXPECT_TRUE(r.x >= screen.x && r.y >= screen.y && r.x + r.w <= screen.w &&
                r.y + r.h <= screen.h)
        << name << " leaves the screen";
    EXPECT_FALSE(overlaps(r, centre)) << name << " covers the middle of the fight";
    rects.emplace_back(name, r);
  }
  for (std::size_t i = 0; i < rects.size(); ++i)
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      // Grown by half the smallest gap on every side: neighbours keep a gap between them.
      Rect a = rects[i].second;
      // Moving the corner back by 8 and adding 16 to the size reaches 8 further on each side. A
      // button spanning 100 to 210 becomes 92 to 218, so a neighbour beginning at 215 in the same
      // row fails.
      a = {a.x - 8, a.y - 8, a.w + 16, a.h + 16};
      EXPECT_FALSE(overlaps(a, rects[j].second)) << rects[i].first << " / " << rects[j].first;
    }
  // The weapon buttons sit along the bottom edge.
  for (auto* b : {hud->mainWeaponBtn.Get(), hud->knifeBtn.Get()}) {
    const Rect r = b->GetNode().GetComponent<platform::ui::RectTransform>()->WorldRect();
    // Screen y grows downwards, so the lower edge of the button must lie below 1020, within 60 of
    // the bottom.
    EXPECT_GT(r.y + r.h, 1080 - 60);
  }
  // The drawn sticks are thumb-sized and rest in the lower corners.
  for (auto* stick : {hud->moveJoy.Get(), hud->shotJoy.Get()}) {
    // With a height of 1080 the upper bound is 324, so the diameter lies between 200 and 324. The
    // centres must be below 702, left of 480 for moving and right of 1440 for shooting.
    EXPECT_LE(stick->BaseDiameter(), 0.3f * 1080);
    EXPECT_GE(stick->BaseDiameter(), 200);
    EXPECT_GT(stick->BaseCentre().y, 1080 * 0.65f);
  }
  EXPECT_LT(hud->moveJoy->BaseCentre().x, 1920 * 0.25f);
  EXPECT_GT(hud->shotJoy->BaseCentre().x, 1920 * 0.75f);
}

TEST_F(HudTest, TwoThumbsMoveAndAimAtOnce) {
  Hold(MakeGun(ItemType::狙击枪, BulletType::狙击枪子弹, 20, 50, 1, 5));
  const Vec2 left = ScreenCentre(hud->moveJoy->GetNode());
  const Vec2 right = Stick();
  // Sends the given events in one single frame. BeginFrame stands on both sides of the step so
  // that the plain Step calls that follow don't carry the same events again.
  auto frame = [&](std::initializer_list<platform::PointerEvent> events) {
    input().BeginFrame();
    for (const auto& e : events) input().PushPointer(e);
    Step(1);
    input().BeginFrame();
  };
  const platform::Vec3 start = player->GetNode().Position();
  frame({{1, platform::PointerPhase::Down, left, false},
         {2, platform::PointerPhase::Down, right, false}});
  // The left thumb pushes right, the right thumb aims straight up: both hold at once.
  frame({{1, platform::PointerPhase::Move, left + Vec2{200, 0}, false},
         {2, platform::PointerPhase::Move, right + Vec2{0, -200}, false}});
  Step(30);
  EXPECT_GT(player->GetNode().Position().x, start.x + 1);
  EXPECT_NEAR(player->GetNode().Position().y, start.y, 1e-3f);
  EXPECT_TRUE(hud->shotJoyOnDrag);
  EXPECT_TRUE(player->snipeReady());
  // Screen y grows downwards while the angle is counted upwards from the right, so a push of -200
  // in y aims at 90 degrees. The weapon's rotation must match the angle.
  EXPECT_NEAR(player->shotJoyAngle, 90, 1e-3f);
  EXPECT_NEAR(player->weaponTrans->LocalEuler().z, 90, 1e-3f);
  // Lifting the aiming thumb fires the sniper rifle once; the moving thumb keeps walking.
  frame({{2, platform::PointerPhase::Up, right + Vec2{0, -200}, false}});
  // The aim was held for half a second without firing, so the one missing round comes from lifting
  // pointer 2. Pointer 1 is still down, which the walk checked next depends on.
  EXPECT_EQ(Fired(), 1);
  EXPECT_FALSE(hud->shotJoyOnDrag);
  const float x = player->GetNode().Position().x;
  Step(10);
  EXPECT_GT(player->GetNode().Position().x, x);
  frame({{1, platform::PointerPhase::Up, left + Vec2{200, 0}, false}});
  EXPECT_EQ(hud->moveJoy->Direction(), Vec2{});
}

TEST_F(HudTest, EnglishShowsEnglishLabelsAndChineseTheGamesOwnTexts) {
  // The knife and invincibility labels depend on the skin and the secondary label on an empty
  // slot, so both are fixed before any text is compared.
  gm().nowSkin = PlayerSkin::猫;
  gm().nowUseSupWeapon = std::make_shared<GunItemData>();
  // Goes through the main menu so the HUD is left and opened afresh, which makes it write its
  // labels in the language now set.
  auto reopen = [&] {
    PanelManager::instance->OpenPanel(PanelType::MainMenuPanel);
    PanelManager::instance->OpenPanel(PanelType::ControllerPanel);
    Step(2);
  };
  auto label = [](const platform::Ref<platform::ui::Button>& b) {
    return std::string(platform::ui::LabelOf(*b)->GetText());
  };
  LocalizationManager::GetInstance().setLang("en");
  reopen();
  EXPECT_EQ(label(hud->homeBtn), "Leave");
  EXPECT_EQ(label(hud->mapBtn), "Map");
  EXPECT_EQ(label(hud->backpackBtn), "Backpack");
  EXPECT_EQ(label(hud->loadBulletBtn), "Reload");
  EXPECT_EQ(hud->supWeaponName->GetText(), "Secondary (none)");
  EXPECT_EQ(hud->knifeName->GetText(), "M3 Knife");
  EXPECT_EQ(hud->mutekiLabel->GetText(), "Invincibility");
  hud->MutekiOn(3, true);
  Step(1);
  // One frame after a 3 s start a little less than 3 is left, and rounding up keeps it at 3.
  // MutekiOff then ends the countdown before the HUD is opened in the other language.
  EXPECT_EQ(hud->mutekiTimeText->GetText(), "Time left: 3s");
  hud->MutekiOff();

  LocalizationManager::GetInstance().setLang("zh");
  reopen();
  EXPECT_EQ(label(hud->homeBtn), "撤出");
  EXPECT_EQ(label(hud->loadBulletBtn), "换弹");
  EXPECT_EQ(hud->supWeaponName->GetText(), "副武器（未装备）");
  EXPECT_EQ(hud->knifeName->GetText(), "M3军刀");
  EXPECT_EQ(label(hud->freeTeammatesBtn), "召唤队友");
  // The texts the HUD writes read exactly as the game's own in Chinese.
  const std::pair<const char*, const char*> own[] = {{"hud.pickUp", "拾取"},
                                                     {"hud.open", "打开"},
                                                     {"hud.mainWeaponEmpty", "主武器（未装备）"},
                                                     {"hud.handgunEmpty", "未装备"},
                                                     {"hud.timeLeft", "时间剩余："},
                                                     {"hud.wave", "当前波次："},
                                                     {"hud.summonClones", "召唤分身"},
                                                     {"hud.mutekiMonkey", "铜头铁臂"},
                                                     {"hud.knifeMonkey", "金箍棒"},
                                                     {"hud.handgun", "手枪"}};
  // The second argument is the fallback for a key with no text. "?" matches none of the expected
  // texts, so a lost key fails here, and the line after shows the fallback coming back for an
  // unknown key.
  for (const auto& [key, text] : own) EXPECT_EQ(LocalizedText(key, "?"), text) << key;
  EXPECT_EQ(LocalizedText("hud.noSuchKey", "中文"), "中文");
}

// The run's fire-rate cards shorten the player's cooldown on a rogue map only: two of them
// (ratio 1.1) make a one-shot-a-second weapon held on the stick fire every 1 / 1.1 seconds.
TEST_F(HudTest, TheRunsFireRateCardsShortenTheCooldownOnARogueMapOnly) {
  RougeManager* run = RougeManager::instance.Get();
  ASSERT_NE(run, nullptr);
  const RougeRewardCard faster =
      RougeManager::GetRougeCardByType(RougeRewardType::角色武器射速提高);
  run->UseBuffCard(faster);
  run->UseBuffCard(faster);
  ASSERT_NEAR(run->playerShotSpeedRatio, 1.1f, 1e-6f);

  const struct {
    MapType map;
    float cooldown;  // seconds between two shots of the held stick
  } cases[] = {{MapType::DarkZone, 1.0f}, {MapType::RougeZone, 1.0f / 1.1f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(EnumName(c.map));
    level->thisMapType = c.map;
    Hold(MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22, 1, 100));
    // The player's own rate reads 1 on both maps, so any difference in the measured gap comes from
    // the run's ratio being applied to the cooldown.
    ASSERT_FLOAT_EQ(player->atkSpeed, 1.0f);
    StepSeconds(1.5);  // no cooldown left from an earlier case
    Press(Stick());
    std::vector<int> shotFrames;
    // Stops at the second shot. The 150 frames are 2.5 s, enough for the 0.2 s hold time and one
    // cooldown. Measuring between two shots keeps the hold time out of the gap.
    for (int f = 1; f <= 150 && shotFrames.size() < 2; ++f) {
      const int before = player->mainWeaponBulletNum;
      Step(1);
      if (player->mainWeaponBulletNum < before) shotFrames.push_back(f);
    }
    Release(Stick());
    ASSERT_EQ(shotFrames.size(), 2u);
    // A cooldown ends on the frame after it runs out.
    const float gap = static_cast<float>(shotFrames[1] - shotFrames[0]) * TestWorld::kStep;
    // At 60 steps a second the bounds accept 60 or 61 frames without the bonus and 55 or 56 with
    // it (1 / 1.1 s is about 54.5 frames). The ranges don't meet, so each map must show its own
    // cooldown.
    EXPECT_GE(gap, c.cooldown - 0.5f * TestWorld::kStep);
    EXPECT_LE(gap, c.cooldown + 1.5f * TestWorld::kStep);
  }
}

TEST_F(HudTest, TheSummonButtonShowsOnlyOnRogueMapsAndCallsTwoTeammates) {
  EXPECT_FALSE(hud->freeTeammatesBtn->GetNode().ActiveSelf()) << "hidden on an extraction map";
  level->thisMapType = MapType::ChickenZone;
  PanelManager::instance->OpenPanel(PanelType::ControllerPanel);
  EXPECT_FALSE(hud->freeTeammatesBtn->GetNode().ActiveSelf());
  level->thisMapType = MapType::RougeZone;
  PanelManager::instance->OpenPanel(PanelType::ControllerPanel);
  Step(1);
  ASSERT_TRUE(hud->freeTeammatesBtn->GetNode().ActiveSelf());
  EXPECT_TRUE(Tap(hud->freeTeammatesBtn->GetNode()));
  EXPECT_EQ(level->teammates, 2);
  // A reward that arrives on another kind of map spawns nothing.
  level->thisMapType = MapType::DarkZone;
  // The panel has not been opened again, so the button is still on screen and can be tapped. The
  // kind of map is thus looked at when the reward arrives, and the count stays at 2.
  EXPECT_TRUE(Tap(hud->freeTeammatesBtn->GetNode()));
  EXPECT_EQ(level->teammates, 2);
  EXPECT_TRUE(log().Contains(platform::LogLevel::Error, "类型错误"));
}

}  // namespace
