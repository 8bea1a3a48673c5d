// The dark-zone map choice as a player meets it: opened from the main menu's 暗区突围 card, always
// on 对峙前线, its cards, arrows, start (which loads the chosen map) and back buttons tapped on
// screen, the same with keys and the pad, and its picture drawn in Chinese and English.

#include "levels/DarkLevelChoosePanel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "core/localization/LocalizationManager.h"
#include "core/panels/PanelManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Text.h"
#include "support/GameWorld.h"

#ifndef RAIDLINE_PICTURES_DIR
#error "the build gives the folder the pictures are written to"
#endif

using platform::Key;
using platform::PadButton;

namespace {

constexpr const char* kPanel = "DarkLevelChoosePanel";
constexpr const char* kDarkZoneEnter = "MainMenuPanel/Modes/DarkZoneEnter";

struct Card {
  const char* button;
  MapName map;
  const char* shownName;
};
constexpr Card kCards[] = {{"FrontierBtn", MapName::Frontier, "对峙前线"},
                           {"ArenaBtn", MapName::Arena, "死斗竞技场"},
                           {"ForbiddenZoneBtn", MapName::ForbiddenZone, "冰河禁区"}};

class MapChoiceTest : public GameWorld {
 protected:
  MapChoiceTest() { panel = UiNode(kPanel)->GetComponent<DarkLevelChoosePanel>(); }

  std::string Path(const std::string& child) const { return std::string(kPanel) + "/" + child; }
  PanelType Open() const { return PanelManager::instance->nowOpenPanel; }
  std::string ShownName() const { return panel->nowChooseText->GetText(); }
  std::string Picture() const {
    const platform::SpritePtr& s = panel->nowChooseImg->GetSprite();
    return s ? s->Path() : std::string();
  }
  // The cards drawn as chosen, by node name.
  std::string Highlighted() {
    std::string out;
    for (const Card& c : kCards) {
      auto* image = UiNode(Path(c.button))->GetComponent<platform::ui::Image>();
      if (image->GetSprite() == panel->selectBtnSprite)
        out += std::string(out.empty() ? "" : ",") + c.button;
      else
        EXPECT_EQ(image->GetSprite(), panel->defaultBtnSprite) << c.button;
    }
    return out;
  }
  void ExpectChosen(const Card& c) {
    EXPECT_EQ(panel->nowChoose, c.map);
    EXPECT_EQ(ShownName(), c.shownName);
    EXPECT_EQ(Picture(), std::string("关卡Icon/") + std::string(EnumName(c.map)));
    EXPECT_EQ(Highlighted(), c.button);
  }
  void OpenFromMenu() {
    ASSERT_TRUE(Tap(kDarkZoneEnter));
    ASSERT_EQ(Open(), PanelType::DarkLevelChoosePanel);
  }

  platform::Ref<DarkLevelChoosePanel> panel;
};

TEST_F(MapChoiceTest, TheMenuCardOpensItOnFrontierAndTheGameRunsOn) {
  ASSERT_TRUE(panel);
  EXPECT_FALSE(UiNode(kPanel)->ActiveInHierarchy()) << "hidden until opened";
  OpenFromMenu();
  EXPECT_TRUE(UiNode(kPanel)->ActiveInHierarchy());
  EXPECT_FALSE(UiNode("MainMenuPanel")->ActiveInHierarchy());
  EXPECT_EQ(world().GetTime().TimeScale(), 1.0f) << "the map choice does not pause";
  ExpectChosen(kCards[0]);
  // Every map's picture exists.
  for (const Card& c : kCards)
    EXPECT_TRUE(platform::Sprite::Load(DarkLevelChoosePanel::PicturePath(c.map))) << c.button;
}

TEST_F(MapChoiceTest, EachCardChoosesItsMapAndOnlyItLights) {
  OpenFromMenu();
  for (const Card& c : {kCards[1], kCards[2], kCards[0], kCards[2]}) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(Tap(Path(c.button)));
    ExpectChosen(c);
    EXPECT_EQ(Open(), PanelType::DarkLevelChoosePanel) << "choosing does not start";
  }
}

TEST_F(MapChoiceTest, EveryOpeningStartsAtFrontierWhateverWasChosenBefore) {
  OpenFromMenu();
  ASSERT_TRUE(Tap(Path("ArenaBtn")));
  ExpectChosen(kCards[1]);
  ASSERT_TRUE(Tap(Path("HomeBtn")));
  EXPECT_EQ(Open(), PanelType::MainMenuPanel);
  EXPECT_FALSE(UiNode(kPanel)->ActiveInHierarchy());
  OpenFromMenu();
  ExpectChosen(kCards[0]);
  // Opened again while already open (a result panel's path): chosen anew as well.
  ASSERT_TRUE(Tap(Path("ForbiddenZoneBtn")));
  PanelManager::instance->OpenPanel(PanelType::DarkLevelChoosePanel);
  ExpectChosen(kCards[0]);
}

TEST_F(MapChoiceTest, TheArrowsStepThroughTheThreeMapsAndWrap) {
  OpenFromMenu();
  const struct {
    const char* arrow;
    int expect;  // index in kCards
  } steps[] = {{"NextMapBtn", 1}, {"NextMapBtn", 2}, {"NextMapBtn", 0},
               {"LastMapBtn", 2}, {"LastMapBtn", 1}, {"LastMapBtn", 0}};
  for (const auto& s : steps) {
    ASSERT_TRUE(Tap(Path(s.arrow)));
    SCOPED_TRACE(std::string(s.arrow) + " to " + kCards[s.expect].button);
    ExpectChosen(kCards[s.expect]);
  }
}

TEST_F(MapChoiceTest, StartLoadsTheChosenMapAndNoButtonClicks) {
  OpenFromMenu();
  platform::AudioOutput::Of(world()).ClearHistory();
  ASSERT_TRUE(Tap(Path("ForbiddenZoneBtn")));
  ASSERT_TRUE(Tap(Path("LastMapBtn")));
  ExpectChosen(kCards[1]);
  EXPECT_TRUE(platform::AudioOutput::Of(world()).History().empty())
      << "the map choice's buttons play no click sound";
  ASSERT_TRUE(Tap(Path("StartBtn")));
  EXPECT_EQ(Open(), PanelType::LoadingPanel);
  EXPECT_FALSE(UiNode(kPanel)->ActiveInHierarchy());
  // The loading panel loads the scene named Arena and hands over to its level and the HUD.
  for (int i = 0; i < 8 * 60 && Open() != PanelType::ControllerPanel; ++i) Step(1);
  ASSERT_EQ(Open(), PanelType::ControllerPanel);
  LevelBase* level = GameManager::instance->nowPlayLevel.Get();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->thisMapName, MapName::Arena);
  EXPECT_EQ(level->GetNode().GetScene().Name(), "Arena");
}

TEST_F(MapChoiceTest, KeysAndThePadChooseStartAndGoBack) {
  OpenFromMenu();
  platform::ui::EventSystem& events = platform::ui::EventSystem::Of(world());
  Step(1);
  ASSERT_NE(events.Focused(), nullptr);
  EXPECT_EQ(events.Focused()->GetNode().Name(), "StartBtn") << "the focus waits on start";

  // Moving onto a card chooses it at once; moving on to the next card chooses that one.
  auto focusedCard = [&]() -> const Card* {
    for (const Card& c : kCards)
      if (events.Focused() && events.Focused()->GetNode().Name() == c.button) return &c;
    return nullptr;
  };
  for (int i = 0; i < 4 && !focusedCard(); ++i) PressKey(Key::Left);
  const Card* card = focusedCard();
  ASSERT_NE(card, nullptr) << "Left from start reaches the cards";
  ExpectChosen(*card);
  PressKey(card->map == MapName::Frontier ? Key::Down : Key::Up);
  const Card* other = focusedCard();
  ASSERT_NE(other, nullptr);
  ASSERT_NE(other, card);
  ExpectChosen(*other);
  // The mouse resting over another card changes nothing.
  MoveMouse(ScreenCentre(*UiNode(Path(card->button))));
  Step(2);
  EXPECT_EQ(panel->nowChoose, other->map);

  // The pad's B goes back to the menu, and Enter on the start button starts.
  PressPad(PadButton::B);
  EXPECT_EQ(Open(), PanelType::MainMenuPanel);
  OpenFromMenu();
  ExpectChosen(kCards[0]);
  Step(1);
  EXPECT_EQ(events.Focused()->GetNode().Name(), "StartBtn") << "back on start, not the old card";
  ExpectChosen(kCards[0]);
  PressKey(Key::Escape);
  EXPECT_EQ(Open(), PanelType::MainMenuPanel);
  OpenFromMenu();
  PressKey(Key::Enter);  // after a tap, the first key only shows where the focus is
  EXPECT_EQ(Open(), PanelType::DarkLevelChoosePanel);
  PressKey(Key::Enter);
  EXPECT_EQ(Open(), PanelType::LoadingPanel) << "Enter on start starts Frontier";
}

// The picture of the panel, kept next to the test binary, in both languages.
class MapChoicePictureTest : public MapChoiceTest {
 protected:
  MapChoicePictureTest() {
    if (const auto font = platform::ui::Fonts::Find())
      platform::ui::Fonts::SetFileForTesting(*font);
  }
  ~MapChoicePictureTest() override { platform::ui::Fonts::SetFileForTesting({}); }

  std::unique_ptr<platform::ui::Snapshot> Draw(const char* file) {
    Step(1);
    auto shot = std::make_unique<platform::ui::Snapshot>(1920, 1080);
    EXPECT_TRUE(shot->Valid());
    shot->Render(world());
    shot->SavePng(std::filesystem::path(RAIDLINE_PICTURES_DIR) / file);
    return shot;
  }
  platform::Color At(const std::string& path, platform::Vec2 offset = {}) {
    const platform::Vec2 c = ScreenCentre(*UiNode(Path(path)));
    return last_->PixelColor(static_cast<int>(c.x + offset.x), static_cast<int>(c.y + offset.y));
  }
  std::unique_ptr<platform::ui::Snapshot> last_;
};

TEST_F(MapChoicePictureTest, ShowsTheChosenMapsPictureAndLightsItsCard) {
  OpenFromMenu();
  ASSERT_TRUE(Tap(Path("ArenaBtn")));
  last_ = Draw("map-choice-zh.png");
  EXPECT_EQ(ShownName(), "死斗竞技场");
  // The rim of the chosen card is amber, the others' steel; the start button is amber too.
  auto rim = [&](const char* card) {
    const auto* rect = UiNode(Path(card))->GetComponent<platform::ui::RectTransform>();
    return At(card, {0, rect->Size().y / 2 - 3});
  };
  const platform::Color lit = rim("ArenaBtn"), dull = rim("FrontierBtn");
  EXPECT_GT(lit.r, 0.8f);
  EXPECT_GT(lit.r, lit.b + 0.4f);
  EXPECT_LT(dull.r, 0.4f);
  EXPECT_GT(At("StartBtn", {0, -40}).r, 0.8f);

  LocalizationManager::GetInstance().setLang(LocalizationManager::english);
  ASSERT_TRUE(Tap(Path("NextMapBtn")));
  last_ = Draw("map-choice-en.png");
  EXPECT_EQ(ShownName(), "Frozen Zone") << "the name in the player's language";
  LocalizationManager::GetInstance().setLang(LocalizationManager::chinese);
  Step(1);
  EXPECT_EQ(ShownName(), "冰河禁区");
}

}  // namespace
