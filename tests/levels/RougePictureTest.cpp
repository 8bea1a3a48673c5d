// Pictures of a rogue run on the shipped maps, drawn off-screen in Chinese and English and kept
// next to the test binary to be looked at: a video pad, a wave with the squad and the countdown at
// the leave point, the map change half way (the loading panel) and the next map just after. Each
// also checks what must be seen in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "combat/Character.h"
#include "combat/Player.h"
#include "combat/Teammate.h"
#include "core/localization/LocalizationManager.h"
#include "inventory/MainMenuPanel.h"
#include "levels/ControllerPanel.h"
#include "levels/LevelFixture.h"
#include "levels/rouge/RougeManager.h"
#include "levels/rouge/RougeRewardPanel.h"
#include "levels/rouge/Rouge_Level.h"
#include "levels/rouge/VedioPrefab.h"
#include "platform/assets/MapBuilder.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Style.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"
#include "support/PictureTest.h"

namespace {

namespace style = platform::ui::style;

class RougePictureTest : public PictureTest<LevelFixture> {
 protected:
  Rouge_Level* Rogue() const {
    return dynamic_cast<Rouge_Level*>(GameManager::instance->nowPlayLevel.Get());
  }
  void MoveTo(platform::Vec3 where) {
    Player* player = Rogue()->m_player.Get();
    player->GetNode().SetPosition(where);
    if (auto* body = player->GetNode().GetComponent<platform::Collider>()) body->ResetSweep();
  }
};

TEST_F(RougePictureTest, AWaveTheMapChangeAndTheNextMapInChineseAndEnglish) {
  for (const bool english : {false, true}) {
    const std::string lang = english ? "en" : "zh";
    LocalizationManager::GetInstance().setLang(english ? LocalizationManager::english
                                                       : LocalizationManager::chinese);
    auto* menu = dynamic_cast<MainMenuPanel*>(panels().mainMenuPanel.Get());
    ASSERT_TRUE(Tap(menu->rougeZoneEnter->GetNode()));
    ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10));
    ASSERT_NE(Rogue(), nullptr);
    ASSERT_EQ(Rogue()->thisMapName, MapName::RougeMap1);
    StepSeconds(4);  // the goal banner goes
    Player* player = Rogue()->m_player.Get();
    player->muteki = true;  // the pictures are of the run, whoever is near

    // A video pad in view, its label by the skin (the monkey's clones).
    ASSERT_FALSE(Rogue()->vedioPoints.empty());
    const platform::Vec3 pad = Rogue()->vedioPoints.front()->Position();
    MoveTo(pad + platform::Vec3{-2.5f, -1.5f, 0});
    StepSeconds(0.3);
    Draw("rouge-video-pad-" + lang + ".png");
    std::vector<VedioPrefab*> pads;
    Rogue()->vedioT->GetComponentsInChildren(pads);
    ASSERT_EQ(pads.size(), Rogue()->vedioPoints.size());
    EXPECT_EQ(pads.front()->nameText->GetText(), english ? "Great Sage's escort" : "大圣护航");

    // The leave point, the squad brought along to it.
    const auto* map = Rogue()->GetNode().GetComponent<platform::MapScene>();
    platform::Ref<platform::Node> leave = map->FindPoint("LeavePoint");
    ASSERT_TRUE(leave);
    const platform::Vec3 from = player->GetNode().Position();
    MoveTo(leave->Position());
    for (const auto& mate : Rogue()->teammatesList)
      if (mate) mate->GetNode().Translate(leave->Position() - from);
    StepSeconds(2.5);
    Draw("rouge-wave-" + lang + ".png");
    EXPECT_EQ(Rogue()->targetSliderText->GetText(), english ? "Leaving in 3s" : "撤离倒计时:3s");
    EXPECT_EQ(parts().controllerPanel->mapLevelText->GetText(), english ? "Wave 1" : "当前波次：1");
    platform::Node& track = *Rogue()->targetSliderValue->GetNode().Parent();
    EXPECT_TRUE(Like(At(ScreenPoint(track, {0.2f, 0.5f})), style::kAccent));
    EXPECT_FALSE(Like(At(ScreenPoint(track, {0.8f, 0.5f})), style::kAccent));

    // The cards, the free one taken; the change half way.
    ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::RougeRewardPanel; }, 4));
    auto* cards =
        dynamic_cast<RougeRewardPanel*>(panels().panelDic.at(PanelType::RougeRewardPanel).Get());
    ASSERT_TRUE(Tap(cards->leftCard->clickBtn->GetNode()));
    ASSERT_TRUE(Tap(cards->confrimBtn->GetNode()));
    StepSeconds(1.1);
    Draw("rouge-change-" + lang + ".png");
    ASSERT_EQ(OpenPanel(), PanelType::LoadingPanel);
    const float fill = loading().loadSlider->FillAmount();
    EXPECT_GT(fill, 0.2f);
    EXPECT_LT(fill, 0.95f);
    platform::Node& bar = *loading().loadSlider->GetNode().Parent();
    EXPECT_TRUE(Like(At(ScreenPoint(bar, {fill * 0.5f, 0.5f})), style::kInfo));

    // The next map: the same player, the camera on it, the wave counter one more.
    ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 4));
    StepSeconds(4.2);  // the goal banner goes again
    Draw("rouge-next-map-" + lang + ".png");
    ASSERT_EQ(Rogue()->thisMapName, MapName::RougeMap2);
    EXPECT_EQ(Rogue()->teammatesList.size(), 2u) << "the squad came along";
    EXPECT_EQ(Rogue()->m_player.Get(), player);
    EXPECT_EQ(parts().controllerPanel->mapLevelText->GetText(), english ? "Wave 2" : "当前波次：2");
    platform::Camera* camera = platform::Camera::Main(world());
    ASSERT_EQ(camera, player->playerCamera.Get());
    EXPECT_FALSE(Like(At({960, 540}), style::kBackground)) << "the world is drawn";

    ASSERT_TRUE(Tap(parts().controllerPanel->homeBtn->GetNode()));
    Step(3);
  }
}

// Every skin names the HUD's skill and summon buttons its own way, and English names are longer:
// each label, as drawn, stays inside its button.
TEST_F(RougePictureTest, EveryHudLabelStaysInsideItsButtonForEachSkinAndLanguage) {
  for (const bool english : {false, true}) {
    LocalizationManager::GetInstance().setLang(english ? LocalizationManager::english
                                                       : LocalizationManager::chinese);
    for (const int skin : {0, 1}) {
      SCOPED_TRACE(std::string(english ? "en" : "zh") + " skin " + std::to_string(skin));
      game().nowSkin = static_cast<PlayerSkin>(skin);
      auto* menu = dynamic_cast<MainMenuPanel*>(panels().mainMenuPanel.Get());
      ASSERT_TRUE(Tap(menu->rougeZoneEnter->GetNode()));
      ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10));
      StepSeconds(4);  // the goal banner goes
      ControllerPanel& hud = *parts().controllerPanel;
      ASSERT_TRUE(hud.freeTeammatesBtn->GetNode().ActiveInHierarchy());
      Draw(std::string("rouge-hud-") + (english ? "en" : "zh") + "-skin" + std::to_string(skin) +
           ".png");
      std::vector<platform::ui::Button*> buttons;
      hud.GetNode().GetComponentsInChildren(buttons);
      int checked = 0;
      for (platform::ui::Button* b : buttons) {
        platform::ui::Text* label = platform::ui::LabelOf(*b);
        if (!b->GetNode().ActiveInHierarchy() || !label || label->GetText().empty()) continue;
        const float room = b->GetNode().GetComponent<platform::ui::RectTransform>()->WorldRect().w;
        const float drawn = label->PreferredSize().x * label->DrawnFontSize() / label->FontSize();
        EXPECT_LE(drawn, room) << b->GetNode().Name() << ": " << label->GetText();
        ++checked;
      }
      EXPECT_GE(checked, 8) << "the top row, the skill, the summon and the weapons";
      ASSERT_TRUE(Tap(hud.homeBtn->GetNode()));
      Step(3);
    }
  }
}

}  // namespace
