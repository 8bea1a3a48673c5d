// Pictures of a fight in the test arena, drawn off-screen and kept next to the test binary to be
// looked at: a fight with several enemies, the sniper rifle's zoom and aim line, a reload, and
// the HUD in Chinese on touch and in English with the gamepad's hints. Each also checks what
// must be seen in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "combat/Bullet.h"
#include "combat/Enemy.h"
#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/items/ItemDicManager.h"
#include "core/localization/LocalizationManager.h"
#include "core/panels/PanelManager.h"
#include "levels/ControllerPanel.h"
#include "levels/HudKeys.h"
#include "levels/TestArena.h"
#include "platform/backend/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Node.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"
#include "support/GameWorld.h"
#include "support/PictureTest.h"

namespace {

using platform::Vec2;

class CombatPictureTest : public PictureTest<GameWorld> {
 protected:
  CombatPictureTest() {
    input().SetScreenSize({1920, 1080});
    arena = &TestArena::Build(world());
    Step(2);
    hud = parts().controllerPanel.Get();
    player = arena->player.Get();
  }
  // One frame with these touches.
  void Touch(std::initializer_list<platform::PointerEvent> events) {
    input().BeginFrame();
    for (const auto& e : events) input().PushPointer(e);
    Step(1);
    input().BeginFrame();
  }
  // Holds the shooting stick pushed toward `direction` (screen pixels, y down) for `seconds`.
  void Aim(Vec2 direction, double seconds, bool release = true) {
    const Vec2 at = ScreenCentre(hud->shotJoy->GetNode());
    Touch({{2, platform::PointerPhase::Down, at, false}});
    Touch({{2, platform::PointerPhase::Move, at + direction, false}});
    StepSeconds(seconds);
    if (release) Touch({{2, platform::PointerPhase::Up, at + direction, false}});
  }
  int EnemiesOnScreen() {
    platform::Camera* camera = platform::Camera::Main(world());
    std::vector<Enemy*> enemies;
    arena->GetNode().GetScene().Root().GetComponentsInChildren<Enemy>(enemies, false);
    int n = 0;
    for (Enemy* e : enemies) {
      const Vec2 s = camera->WorldToScreen(e->GetNode().Position().xy(), {1920, 1080});
      if (s.x > 0 && s.x < 1920 && s.y > 0 && s.y < 1080) ++n;
    }
    return n;
  }

  TestArena* arena = nullptr;
  ControllerPanel* hud = nullptr;
  Player* player = nullptr;
};

TEST_F(CombatPictureTest, AFightWithSeveralEnemies) {
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(platform::Camera::Main(world()), player->playerCamera.Get()) << "the player's camera";
  // Walk a little to the right while firing up and to the right.
  const Vec2 move = ScreenCentre(hud->moveJoy->GetNode());
  Touch({{1, platform::PointerPhase::Down, move, false}});
  Touch({{1, platform::PointerPhase::Move, move + Vec2{60, 0}, false}});
  Aim({120, -60}, 2.5, false);
  Draw("combat-fight.png");
  EXPECT_GE(EnemiesOnScreen(), 3);
  int flying = 0;
  std::vector<Bullet*> bullets;
  world().FirstScene().Root().GetComponentsInChildren<Bullet>(bullets, true);
  for (const Bullet* b : bullets) flying += b->InFlight() ? 1 : 0;
  EXPECT_GE(flying, 5) << "shots in the air";
  EXPECT_LT(player->HP(), player->HPMax) << "the enemies fire back";
  EXPECT_GT(player->HP(), 0);
}

TEST_F(CombatPictureTest, TheSniperRiflesZoomAndAimLine) {
  GameManager::instance->nowUseMainWeapon = ItemDicManager::instance->GetGunByIndex(402);
  ASSERT_TRUE(Tap(hud->mainWeaponBtn->GetNode()));
  player->mainWeaponBulletNum = 5;
  // As the HUD shows it after the backpack, where weapons are changed.
  hud->UpdateWeaponImage();
  hud->CheckBullet(NowUseWeaponType::主武器);
  player->muteki = true;  // a picture of the zoom, not of a death
  Aim({-150, -40}, 1.0, false);
  Draw("combat-sniper-zoom.png");
  EXPECT_TRUE(player->snipeReady());
  EXPECT_TRUE(player->snipeHintLine->ActiveSelf());
  EXPECT_LT(player->playerCamera->GetNode().LocalPosition().z, player->snipeCameraZ * 0.95f);
  EXPECT_GE(EnemiesOnScreen(), 5) << "the zoomed-out view takes in the whole yard";
}

TEST_F(CombatPictureTest, AReload) {
  Aim({150, 0}, 0.5);
  const int before = player->mainWeaponBulletNum;
  ASSERT_TRUE(Tap(hud->loadBulletBtn->GetNode()));
  StepSeconds(0.3);
  Draw("combat-reload.png");
  EXPECT_EQ(player->nowState, CharacterState::换弹);
  EXPECT_GT(player->mainWeaponBulletNum, before);
  StepSeconds(1.2);
  EXPECT_EQ(player->nowState, CharacterState::无);
}

TEST_F(CombatPictureTest, TheHudInChineseOnTouchAndInEnglishWithTheGamepadsHints) {
  Draw("combat-hud-zh-touch.png");
  EXPECT_EQ(std::string(platform::ui::LabelOf(*hud->loadBulletBtn)->GetText()), "换弹");
  const HudKeys* keys = hud->GetNode().GetComponent<HudKeys>();
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->HintOf(*hud->loadBulletBtn)->GetText(), "");

  LocalizationManager::GetInstance().setLang("en");
  input().SetGamepadConnected(true);
  PressPad(platform::PadButton::DpadUp);
  PanelManager::instance->OpenPanel(PanelType::MainMenuPanel);
  PanelManager::instance->OpenPanel(PanelType::ControllerPanel);
  StepSeconds(0.5);  // the sticks fade out for the pad
  Draw("combat-hud-en-pad.png");
  EXPECT_EQ(std::string(platform::ui::LabelOf(*hud->loadBulletBtn)->GetText()), "Reload");
  EXPECT_EQ(std::string(platform::ui::LabelOf(*hud->homeBtn)->GetText()), "Leave");
  EXPECT_EQ(keys->HintOf(*hud->loadBulletBtn)->GetText(), "X");
  EXPECT_FLOAT_EQ(hud->shotJoy->Visibility(), 0);
  LocalizationManager::GetInstance().setLang("zh");
}

TEST_F(CombatPictureTest, AHitFlashesTheWholeCharacterItLands) {
  // The enemy nearest the player, and how red its figure is on screen before and after a hit.
  std::vector<Enemy*> enemies;
  arena->GetNode().GetScene().Root().GetComponentsInChildren<Enemy>(enemies, false);
  ASSERT_FALSE(enemies.empty());
  Enemy* e = enemies.front();
  player->muteki = true;
  e->GetNode().SetPosition({2, 0, 0});
  e->atkDeviation = 0;
  e->moveSpeed = 0;
  Step(2);
  platform::Camera* camera = platform::Camera::Main(world());
  const Vec2 at = camera->WorldToScreen(e->GetNode().Position().xy(), {1920, 1080});
  auto redness = [&](const std::string& file) {
    platform::ui::Snapshot shot(1920, 1080);
    shot.Render(world());
    shot.SavePng(std::filesystem::path(RAIDLINE_PICTURES_DIR) / file);
    // Red over the other two channels, summed over the figure's box (body and helmet).
    double sum = 0;
    for (int y = static_cast<int>(at.y) - 45; y < static_cast<int>(at.y) + 40; ++y)
      for (int x = static_cast<int>(at.x) - 30; x < static_cast<int>(at.x) + 30; ++x) {
        const platform::Color c = shot.PixelColor(x, y);
        sum += c.r - (c.g + c.b) / 2;
      }
    return sum;
  };
  const double before = redness("combat-before-hit.png");
  e->Hurt(1, CharacterType::Player);
  const double flashed = redness("combat-hit-flash.png");
  EXPECT_GT(flashed, before + 300) << "the hit shows as a red flash over the figure";
  StepSeconds(0.3);
  EXPECT_NEAR(redness("combat-after-hit.png"), before, std::abs(before) * 0.2 + 50)
      << "and goes away";
}

}  // namespace
