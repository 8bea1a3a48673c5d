// Pictures of a fight with two teammates on a real map, in Chinese and in English, drawn
// off-screen and kept next to the test binary to be looked at. The raid is a real one (the main
// map loaded through the loading panel); its level is then played as a rogue wave: the enemies
// listed for the teammates' search, two teammates made from their template beside the player
// as the rogue level makes them. Each picture also checks what must be seen in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "combat/Enemy.h"
#include "combat/Player.h"
#include "combat/Teammate.h"
#include "core/localization/LocalizationManager.h"
#include "levels/ControllerPanel.h"
#include "levels/LevelFixture.h"
#include "platform/backend/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Style.h"
#include "platform/ui/Text.h"
#include "support/PictureTest.h"

namespace {

using platform::Vec2;
using platform::Vec3;

class SquadPictureTest : public PictureTest<LevelFixture> {
 protected:
  // A raid on the main map, played as a rogue wave with two teammates beside the player and
  // three enemies coming at them.
  void Fight(std::string_view lang) {
    LocalizationManager::GetInstance().setLang(lang);
    ASSERT_TRUE(StartRaid(MapName::Frontier));
    StepSeconds(4);  // the goal banner goes
    level = Live();
    ASSERT_NE(level, nullptr);
    level->thisMapType = MapType::RougeZone;
    player = level->m_player.Get();
    player->muteki = true;  // a picture of the fight, not of a death
    const Vec3 at = player->GetNode().Position();
    for (Vec3 offset : {Vec3{-1.8f, 1.6f, 0}, Vec3{-2.2f, -1.7f, 0}}) {
      platform::Node* node =
          world().GetTemplates().Instantiate(Teammate::kTemplatePath, level->GetNode());
      Teammate* tm = node->GetComponent<Teammate>();
      tm->InitTeammate(offset);
      level->teammatesList.push_back(tm);
    }
    // The map's enemies are listed for the teammates; three of them come close.
    std::vector<Enemy*> enemies;
    level->enemyInsT->GetComponentsInChildren<Enemy>(enemies, false);
    ASSERT_GE(enemies.size(), 3u);
    const Vec3 places[] = {{5.5f, 2.5f, 0}, {6.5f, -1.5f, 0}, {4.0f, -3.5f, 0}};
    for (std::size_t i = 0; i < enemies.size(); ++i) {
      Enemy* e = enemies[i];
      level->enemysList.push_back(e);
      if (i < 3) {
        e->GetNode().SetPosition(at + places[i]);
        if (auto* body = e->GetNode().GetComponent<platform::Collider>()) body->ResetSweep();
        e->HPmax = 1 << 20;  // they stay in the picture
        e->SetHP(e->HPmax);
      }
    }
    // The player fires to the right while the squad fights.
    ControllerPanel& hud = *parts().controllerPanel;
    const Vec2 stick = ScreenCentre(hud.shotJoy->GetNode());
    Press(stick, 2);
    input().BeginFrame();
    input().PushPointer({2, platform::PointerPhase::Move, stick + Vec2{150, -20}, false});
    Step(1);
    input().BeginFrame();
    StepSeconds(1.6);
  }

  // How many of the level's teammates are on screen, and whether they fire.
  int TeammatesOnScreen() {
    platform::Camera* camera = platform::Camera::Main(world());
    int n = 0;
    for (const auto& tm : level->teammatesList) {
      if (!tm) continue;
      const Vec2 s = camera->WorldToScreen(tm->GetNode().Position().xy(), {1920, 1080});
      if (s.x > 0 && s.x < 1920 && s.y > 0 && s.y < 1080) ++n;
    }
    return n;
  }

  Dark_Level* level = nullptr;
  Player* player = nullptr;
};

TEST_F(SquadPictureTest, AFightWithTwoTeammatesInChinese) {
  Fight("zh");
  Draw("squad-fight-zh.png");
  ASSERT_EQ(level->teammatesList.size(), 2u);
  EXPECT_EQ(TeammatesOnScreen(), 2);
  for (const auto& tm : level->teammatesList) {
    EXPECT_TRUE(tm->atkTarget) << "each has an enemy to shoot at";
    EXPECT_EQ(tm->nameText->GetText(), "分身") << "the first skin's clones";
  }
}

TEST_F(SquadPictureTest, AFightWithTwoTeammatesInEnglish) {
  game().nowSkin = PlayerSkin::猫;
  Fight("en");
  Draw("squad-fight-en.png");
  ASSERT_EQ(level->teammatesList.size(), 2u);
  EXPECT_EQ(TeammatesOnScreen(), 2);
  for (const auto& tm : level->teammatesList) {
    EXPECT_TRUE(tm->atkTarget);
    EXPECT_EQ(tm->nameText->GetText(), "Teammate");
    EXPECT_TRUE(tm->headArmorSprite->GetNode().ActiveSelf()) << "teammates wear armour";
  }
}

}  // namespace
