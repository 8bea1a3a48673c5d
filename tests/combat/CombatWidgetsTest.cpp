/*
 * Checks that what a fight shows follows the state behind it: hit-point bars, the sniper's aim
 * line, an enemy's name, and the level's record of the player on the leave point. State is changed
 * through the player, an enemy or a node's position, then the widget or the level's onTarget list
 * is read. Bars and line are read right after the call, while the trigger needs world steps before
 * it reports.
 */
#include <gtest/gtest.h>

#include "combat/CombatTestKit.h"
#include "combat/PlayerFixture.h"
#include "core/RougeRunValues.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Style.h"

namespace {

class CombatWidgets : public PlayerWorld {};

TEST_F(CombatWidgets, ThePlayersBarShowsHitPointsOverTheMaximumAndTurnsGoldWhenInvincible) {
  ASSERT_TRUE(player->HP_Slider);
  // 250 hit points fill a quarter, so a full bar here stands for 1000.
  player->SetHP(250);
  EXPECT_FLOAT_EQ(player->HP_Slider->FillAmount(), 0.25f);
  player->SetHP(-40);
  EXPECT_FLOAT_EQ(player->HP_Slider->FillAmount(), 0.0f) << "the bar clamps";
  player->MutekiModeSwtich(true);
  EXPECT_EQ(player->HP_Slider->GetColor(), platform::ui::style::kGold);
  player->MutekiModeSwtich(false);
  EXPECT_EQ(player->HP_Slider->GetColor(), platform::ui::style::kGood);
}

TEST_F(CombatWidgets, TheAimLineIsAsLongAsTheBulletsFlyAndShowsOnlyWhenSnipeReady) {
  ASSERT_TRUE(player->snipeHintLine);
  auto* line = player->snipeHintLine->GetComponent<platform::SpriteRenderer>();
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->GetSprite());
  EXPECT_FALSE(player->snipeHintLine->ActiveSelf());
  player->ChangeGun(NowUseWeaponType::主武器,
                    MakeGun(ItemType::狙击枪, BulletType::狙击枪子弹, 20, 50, 1, 5));
  // The line takes its length from the gun's range, the 50 given to MakeGun, scaled by the same
  // ratio as bullets.
  EXPECT_FLOAT_EQ(line->Size().x, 50 * Bullet::Tuning().shotDisRatio);
  player->SetSnipeReady(true);
  EXPECT_TRUE(player->snipeHintLine->ActiveSelf());
  // A marksman rifle keeps the line as it was.
  player->ChangeGun(NowUseWeaponType::副武器,
                    MakeGun(ItemType::射手步枪, BulletType::七点六二子弹, 11, 36, 3, 20));
  EXPECT_FLOAT_EQ(line->Size().x, 50 * Bullet::Tuning().shotDisRatio);
  EXPECT_FALSE(player->snipeHintLine->ActiveSelf());
}

TEST_F(CombatWidgets, AnEnemyShowsItsNameAndABarThatARogueBonusKeepsFull) {
  Enemy& e = SpawnEnemy({30, 0, 0}, "老王");
  ASSERT_TRUE(e.nameText && e.enemySlider);
  EXPECT_EQ(e.nameText->GetText(), "老王");
  EXPECT_FLOAT_EQ(e.enemySlider->FillAmount(), 1.0f);
  e.SetHP(400);
  EXPECT_FLOAT_EQ(e.enemySlider->FillAmount(), 0.4f);
  e.SetHP(1060);
  // 1060 of 1000 would be 1.06, and the bar stops at 1.
  EXPECT_FLOAT_EQ(e.enemySlider->FillAmount(), 1.0f);
}

TEST_F(CombatWidgets, StandingOnTheLeavePointTellsTheLevel) {
  player->GetNode().SetPosition({0, 0, 0});
  platform::Node& zone = levelScene->CreateNode("LeavePoint");
  zone.SetTag("LeavePoint");
  zone.SetPosition({3, 0, 0});
  auto* box = zone.AddComponent<platform::BoxCollider>(platform::Vec2{1, 1});
  box->SetTrigger(true);
  box->SetStatic(true);
  Step(2);
  EXPECT_TRUE(level->onTarget.empty());
  player->GetNode().SetPosition({3, 0, 0});
  Step(2);
  // Two steps inside the box leave a single entry: entering is reported, staying is not.
  EXPECT_EQ(level->onTarget, std::vector<bool>{true});
  player->GetNode().SetPosition({0, 0, 0});
  Step(2);
  EXPECT_EQ(level->onTarget, (std::vector<bool>{true, false}));
}

}  // namespace
