// Pictures of a fight with two teammates on a real map, in Chinese and in English, drawn
// off-screen and kept next to the test binary to be looked at. The raid is a real one (the main
// map loaded through the loading panel); its level is then played as a rogue wave: the enemies
// listed for the teammates' search, two teammates made from their template beside the player
// as the rogue level makes them. Each picture also checks what must be seen in it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "combat/CharacterRig.h"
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
  // A raid on the main map (loaded through the loading panel) played as a rogue wave, its
  // player invincible: a picture of the squad, not of a death.
  void RogueWave() {
    ASSERT_TRUE(StartRaid(MapName::Frontier));
    StepSeconds(4);  // the goal banner goes
    level = Live();
    ASSERT_NE(level, nullptr);
    level->thisMapType = MapType::RougeZone;
    player = level->m_player.Get();
    player->muteki = true;
  }
  // Teammates made from their template at the player's position + each offset, as the rogue
  // level makes them, and listed.
  void AddTeammates(const std::vector<Vec3>& offsets) {
    for (const Vec3& offset : offsets) {
      platform::Node* node =
          world().GetTemplates().Instantiate(Teammate::kTemplatePath, level->GetNode());
      Teammate* tm = node->GetComponent<Teammate>();
      tm->InitTeammate(offset);
      level->teammatesList.push_back(tm);
    }
  }
  // The fight: two teammates beside the player and three enemies coming at them.
  void Fight(std::string_view lang) {
    LocalizationManager::GetInstance().setLang(lang);
    ASSERT_NO_FATAL_FAILURE(RogueWave());
    const Vec3 at = player->GetNode().Position();
    AddTeammates({{-1.8f, 1.6f, 0}, {-2.2f, -1.7f, 0}});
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

  // A late rogue wave: `rows` x `columns` of the player's clones packed around it, 0.6 units
  // apart, and one more on its very spot, all standing where they were put (a crowd as dense as
  // the bot's late waves, frozen), each faded in or out by now.
  void Crowd(int rows, int columns) {
    ASSERT_NO_FATAL_FAILURE(RogueWave());
    std::vector<Vec3> offsets{{0, 0, 0}};
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        offsets.push_back({(static_cast<float>(c) - static_cast<float>(columns - 1) * 0.5f) * 0.6f,
                           (static_cast<float>(r) - static_cast<float>(rows - 1) * 0.5f) * 0.6f,
                           0});
    AddTeammates(offsets);
    Step(1);  // they start
    for (const auto& tm : level->teammatesList) tm->moveSpeed = 0;
    StepSeconds(0.5);
  }

  Vec2 OnScreen(Vec3 at) {
    return platform::Camera::Main(world())->WorldToScreen(at.xy(), {1920, 1080});
  }
  // How many pixels of the screen box around `centre` (half sizes in pixels) pass `keep`.
  template <class F>
  static int Count(Vec2 centre, Vec2 half, F keep) {
    int n = 0;
    for (int y = static_cast<int>(centre.y - half.y); y <= static_cast<int>(centre.y + half.y); ++y)
      for (int x = static_cast<int>(centre.x - half.x); x <= static_cast<int>(centre.x + half.x);
           ++x)
        if (keep(x, y)) ++n;
    return n;
  }
  static float Distance(platform::Color a, platform::Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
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

TEST_F(SquadPictureTest, ThePlayerStaysInSightInACrowdOfItsClones) {
  Crowd(6, 8);
  Draw("squad-crowd.png");
  ASSERT_EQ(level->teammatesList.size(), 49u);
  const Vec3 at = player->GetNode().Position();
  const Vec2 centre = OnScreen(at);
  const float unit = OnScreen(at + Vec3{1, 0, 0}).x - centre.x;  // pixels per world unit
  ASSERT_GT(unit, 20);
  // The figure's box on screen (the body picture), and the ring's under its feet.
  const Vec2 figureHalf{CharacterRig::kBodyBox.x * 0.5f * unit,
                        CharacterRig::kBodyBox.y * 0.5f * unit};
  const Vec2 ringCentre = OnScreen(at + CharacterRig::kMarkerAt);
  const Vec2 ringHalf{Player::kMarkSize.x * 0.5f * unit, Player::kMarkSize.y * 0.5f * unit};

  int over = 0;
  for (const auto& tm : level->teammatesList) {
    EXPECT_EQ(tm->nameText->GetText(), "分身");
    if (tm->OverPlayer()) {
      ++over;
      EXPECT_FLOAT_EQ(tm->Opacity(), Teammate::kSeeThrough);
    } else {
      EXPECT_FLOAT_EQ(tm->Opacity(), 1.0f);
    }
    EXPECT_FALSE(tm->overlay->Enabled()) << "unhurt in a big squad: no label, no bar";
  }
  EXPECT_GE(over, 5) << "the crowd stands over the player";

  // The same frame with no squad, and with neither squad nor the player's figure: the player's
  // own pixels are those the figure changes.
  platform::ui::Snapshot alone(1920, 1080), bare(1920, 1080);
  for (const auto& tm : level->teammatesList) tm->GetNode().SetActive(false);
  alone.Render(world());
  platform::Node* dog = player->dogT.Get();
  platform::Node* weapon = player->weaponTrans.Get();
  dog->SetActive(false);
  weapon->SetActive(false);
  bare.Render(world());
  dog->SetActive(true);
  weapon->SetActive(true);

  // Every pixel of the player's figure shows in the crowd as it does alone.
  int figure = 0, seen = 0;
  Count(centre, figureHalf, [&](int x, int y) {
    if (Distance(alone.PixelColor(x, y), bare.PixelColor(x, y)) < 0.15f) return false;
    ++figure;
    if (Distance(At(Vec2{static_cast<float>(x), static_cast<float>(y)}), alone.PixelColor(x, y)) <
        0.06f)
      ++seen;
    return true;
  });
  ASSERT_GT(figure, 1500) << "the figure is in the picture";
  EXPECT_GE(seen, figure * 97 / 100) << seen << " of " << figure << " pixels of the player";

  // Its ring, in the accent colour, shows in the crowd as much as alone: the player's mark.
  auto accent = [](platform::Color c) { return Distance(c, platform::ui::style::kAccent) < 0.08f; };
  const int ringAlone =
      Count(ringCentre, ringHalf, [&](int x, int y) { return accent(alone.PixelColor(x, y)); });
  const int ringInCrowd = Count(ringCentre, ringHalf, [&](int x, int y) {
    return accent(At(Vec2{static_cast<float>(x), static_cast<float>(y)}));
  });
  EXPECT_GT(ringAlone, 150) << "a ring of its own colour under its feet";
  EXPECT_GE(ringInCrowd, ringAlone * 95 / 100) << ringInCrowd << " of " << ringAlone;
}

}  // namespace
