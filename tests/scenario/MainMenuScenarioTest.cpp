// The game started headless as a player meets it: the main menu's on-screen buttons are tapped
// through the pointer path and what the menu shows is read back from its widgets.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "core/GameManager.h"
#include "core/panels/CoinGainLabel.h"
#include "core/panels/PanelManager.h"
#include "inventory/MainMenuPanel.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Node.h"
#include "platform/services/DemoPublisher.h"
#include "platform/services/Publisher.h"
#include "platform/store/PrefStore.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Style.h"
#include "platform/ui/Text.h"
#include "support/GameWorld.h"

namespace {

constexpr const char* kSettingBtn = "MainMenuPanel/TopBar/SettingBtn";
constexpr const char* kAddCoinBtn = "MainMenuPanel/TopBar/AddCoinBtn";
constexpr const char* kLeftArrow = "MainMenuPanel/SkinStage/LeftChangeSkinBtn";
constexpr const char* kRightArrow = "MainMenuPanel/SkinStage/RightChangeSkinBtn";
constexpr const char* kSettings = "MainMenuPanel/SettingPanel";
constexpr const char* kSettingsWindow = "MainMenuPanel/SettingPanel/Window/";

class MainMenuScenario : public GameWorld {
 protected:
  int Clicks() {
    return platform::AudioOutput::Of(world()).CountPlayed("Audio/click",
                                                          platform::AudioOutput::Kind::OneShot);
  }
  std::string TextAt(const std::string& path) {
    platform::Node* node = UiNode(path);
    if (!node) return "<no node " + path + ">";
    auto* text = node->GetComponent<platform::ui::Text>();
    return text ? text->GetText() : "<no text at " + path + ">";
  }
  std::string Portrait() {
    auto* image = UiNode("MainMenuPanel/SkinStage/PlayerSkin")->GetComponent<platform::ui::Image>();
    return image->GetSprite() ? image->GetSprite()->Path() : std::string();
  }
  bool Visible(const std::string& path) {
    platform::Node* node = UiNode(path);
    return node && node->ActiveInHierarchy();
  }
  // The lit dot under the portrait (-1 when none or several are lit).
  int LitDot() {
    int lit = -1;
    for (int i = 0; i < 5; ++i) {
      auto* dot = UiNode("MainMenuPanel/SkinStage/SkinDots/Dot" + std::to_string(i))
                      ->GetComponent<platform::ui::Image>();
      if (dot->GetColor() == platform::ui::style::kAccent) {
        if (lit != -1) return -1;
        lit = i;
      }
    }
    return lit;
  }
  std::string CoinText() { return TextAt("MainMenuPanel/TopBar/CoinBox/CoinText"); }
};

TEST_F(MainMenuScenario, SkinArrowsCycleThePortraitBothWays) {
  EXPECT_EQ(Portrait(), "PlayerSkin/猴");
  EXPECT_EQ(LitDot(), 0);
  ASSERT_TRUE(Tap(kRightArrow));
  EXPECT_EQ(Portrait(), "PlayerSkin/狗");
  EXPECT_EQ(LitDot(), 1);
  ASSERT_TRUE(Tap(kLeftArrow));
  ASSERT_TRUE(Tap(kLeftArrow));
  EXPECT_EQ(Portrait(), "PlayerSkin/奥八嘎");
  EXPECT_EQ(LitDot(), 4);
  EXPECT_EQ(GameManager::instance->nowSkin, PlayerSkin::奥八嘎);
  ASSERT_TRUE(Tap(kRightArrow));
  EXPECT_EQ(Portrait(), "PlayerSkin/猴");
  EXPECT_EQ(Clicks(), 4);
}

TEST_F(MainMenuScenario, SettingsSwitchMusicAndSoundAndRemainClosedUntilAsked) {
  EXPECT_FALSE(Visible(kSettings));
  ASSERT_TRUE(Tap(kSettingBtn));
  ASSERT_TRUE(Visible(kSettings));
  // Music and sound on: only the "off" button of each pair is offered.
  const std::string w = kSettingsWindow;
  EXPECT_TRUE(Visible(w + "VoiceOffBtn"));
  EXPECT_FALSE(Visible(w + "VoiceOnBtn"));
  EXPECT_TRUE(Visible(w + "SoundOffBtn"));
  EXPECT_FALSE(Visible(w + "SoundOnBtn"));
  // The menu behind the window does not take taps.
  EXPECT_FALSE(Tap(kRightArrow));
  EXPECT_EQ(GameManager::instance->nowSkin, PlayerSkin::悟空);

  ASSERT_TRUE(Tap(w + "VoiceOffBtn"));
  EXPECT_FALSE(GameManager::instance->voiceSwtich);
  EXPECT_EQ(prefs().GetInt("voiceSwtich", -1), 0);
  EXPECT_TRUE(Visible(w + "VoiceOnBtn"));
  EXPECT_FALSE(Visible(w + "VoiceOffBtn"));
  // The menu music's source is silenced by the switch.
  EXPECT_FALSE(PanelManager::instance->thisSource->Enabled());

  const int clicksBefore = Clicks();
  ASSERT_TRUE(Tap(w + "SoundOffBtn"));  // still clicks: the click comes first
  EXPECT_EQ(Clicks(), clicksBefore + 1);
  EXPECT_FALSE(GameManager::instance->soundSwtich);
  ASSERT_TRUE(Tap(w + "CloseBtn"));  // silent now
  EXPECT_EQ(Clicks(), clicksBefore + 1);
  EXPECT_FALSE(Visible(kSettings));

  // Back in: the window offers the "on" buttons now.
  ASSERT_TRUE(Tap(kSettingBtn));
  EXPECT_TRUE(Visible(w + "VoiceOnBtn"));
  EXPECT_TRUE(Visible(w + "SoundOnBtn"));
  ASSERT_TRUE(Tap(w + "SoundOnBtn"));
  EXPECT_EQ(Clicks(), clicksBefore + 1);  // turning sound on is silent
  ASSERT_TRUE(Tap(w + "CloseBtn"));
  EXPECT_EQ(Clicks(), clicksBefore + 2);
}

TEST_F(MainMenuScenario, LanguageSwitchRelabelsTheMenuAndBack) {
  EXPECT_EQ(TextAt("MainMenuPanel/TopBar/Title"), "突围行动");
  EXPECT_EQ(TextAt("MainMenuPanel/Modes/DarkZoneEnter/Title"), "暗区突围");
  EXPECT_EQ(TextAt("MainMenuPanel/Modes/ShopBtn/Text"), "武器商店");

  ASSERT_TRUE(Tap(kSettingBtn));
  ASSERT_TRUE(Tap(std::string(kSettingsWindow) + "EnBtn"));
  Step(1);
  EXPECT_EQ(prefs().GetString("lang"), "en");
  EXPECT_EQ(TextAt("MainMenuPanel/TopBar/Title"), "Raidline");
  EXPECT_EQ(TextAt("MainMenuPanel/Modes/DarkZoneEnter/Title"), "Dark Zone");
  EXPECT_EQ(TextAt("MainMenuPanel/Modes/ChickenZoneEnter/Desc"), "First side to 10 kills wins");
  EXPECT_EQ(TextAt("MainMenuPanel/Modes/WareHourseBtn/Text"), "Warehouse");
  EXPECT_EQ(TextAt("MainMenuPanel/SettingPanel/Window/Title"), "Settings");

  ASSERT_TRUE(Tap(std::string(kSettingsWindow) + "ZhBtn"));
  Step(1);
  EXPECT_EQ(prefs().GetString("lang"), "zh");
  EXPECT_EQ(TextAt("MainMenuPanel/TopBar/Title"), "突围行动");
  EXPECT_EQ(TextAt("MainMenuPanel/Modes/WareHourseBtn/Text"), "仓库");
  // Numbers the code writes are not touched by the language.
  EXPECT_EQ(CoinText(), std::to_string(GameManager::instance->coinNum));
}

TEST_F(MainMenuScenario, CoinVideoButtonPaysTenThousandAtOnceWithoutAService) {
  const int before = GameManager::instance->coinNum;
  EXPECT_EQ(CoinText(), std::to_string(before));
  ASSERT_TRUE(Tap(kAddCoinBtn));
  EXPECT_EQ(CoinText(), std::to_string(before + 10000));
}

// A kill right after the reward must not take it back, and the player sees what arrived.
TEST_F(MainMenuScenario, ACoinRewardIsOnDiskAtOnceAndShowsWhatArrived) {
  const int before = GameManager::instance->coinNum;
  EXPECT_FALSE(Visible("MainMenuPanel/TopBar/CoinBox/CoinGain"));
  ASSERT_TRUE(Tap(kAddCoinBtn));
  EXPECT_TRUE(Visible("MainMenuPanel/TopBar/CoinBox/CoinGain"));
  EXPECT_EQ(TextAt("MainMenuPanel/TopBar/CoinBox/CoinGain"), "+10000");
  // What a new run would read now, with no quit and no focus loss in between.
  EXPECT_EQ(platform::PrefStore(dataFolder()).GetInt("coinNum"), before + 10000);
  StepSeconds(CoinGainLabel::kSeconds + 0.1);
  EXPECT_FALSE(Visible("MainMenuPanel/TopBar/CoinBox/CoinGain"));
}

TEST_F(MainMenuScenario, TheChosenSkinIsThereAtTheNextStart) {
  ASSERT_TRUE(Tap(kRightArrow));
  ASSERT_TRUE(Tap(kRightArrow));
  EXPECT_EQ(GameManager::instance->nowSkin, PlayerSkin::猫);
  EXPECT_EQ(platform::PrefStore(dataFolder()).GetInt(GameManager::kSkinKey), 2);
}

TEST_F(MainMenuScenario, DemonstrationVideoPaysOnlyAfterItsCountdown) {
  auto owned = std::make_unique<platform::DemoPublisher>(world());
  platform::DemoPublisher* demo = owned.get();
  platform::Publisher::Install(std::move(owned));
  const int before = GameManager::instance->coinNum;

  ASSERT_TRUE(Tap(kAddCoinBtn));
  ASSERT_TRUE(demo->Showing());
  EXPECT_EQ(CoinText(), std::to_string(before));
  // The video covers the menu.
  EXPECT_FALSE(Tap(kRightArrow));
  EXPECT_EQ(GameManager::instance->nowSkin, PlayerSkin::悟空);

  StepSeconds(platform::DemoPublisher::kDefaultSeconds + 0.2);
  platform::Node* close = demo->Overlay()->Find("Close");
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(close->ActiveInHierarchy());
  ASSERT_TRUE(Tap(*close));
  Step(1);
  EXPECT_FALSE(demo->Showing());
  EXPECT_EQ(CoinText(), std::to_string(before + 10000));
  EXPECT_EQ(GameManager::instance->coinNum, before + 10000);
}

}  // namespace

// --- what is drawn -------------------------------------------------------------------------

// Drawn by the software renderer off-screen. RAIDLINE_SNAPSHOT_DIR, when set, keeps the pictures
// (menu.png, menu-settings.png) for a look.
class MainMenuPictureTest : public MainMenuScenario {
 protected:
  std::unique_ptr<platform::ui::Snapshot> Draw(const char* keepAs) {
    auto snapshot = std::make_unique<platform::ui::Snapshot>(1920, 1080);
    EXPECT_TRUE(snapshot->Valid());
    snapshot->Render(world());
    if (const char* dir = std::getenv("RAIDLINE_SNAPSHOT_DIR")) {
      snapshot->SavePng(std::filesystem::path(dir) / keepAs);
    }
    return snapshot;
  }
  // The centre of a node on screen (the frame is at the reference size).
  std::pair<int, int> At(const std::string& path) {
    const platform::Vec2 c = ScreenCentre(*UiNode(path));
    return {static_cast<int>(c.x), static_cast<int>(c.y)};
  }
  static float Brightness(platform::Color c) { return (c.r + c.g + c.b) / 3; }
};

TEST_F(MainMenuPictureTest, MenuShowsPortraitButtonsAndDimsUnderTheSettingsWindow) {
  auto [wx, wy] = At("MainMenuPanel/Modes/WareHourseBtn");
  auto [px, py] = At("MainMenuPanel/SkinStage/PlayerSkin");
  const auto menuPicture = Draw("menu.png");
  const platform::ui::Snapshot& menu = *menuPicture;
  // The warehouse button is the amber primary one, the other two are not.
  const platform::Color amber = menu.PixelColor(wx, wy - 40);
  EXPECT_GT(amber.r, 0.8f);
  EXPECT_GT(amber.r, amber.b + 0.4f);
  auto [sx, sy] = At("MainMenuPanel/Modes/ShopBtn");
  const platform::Color steel = menu.PixelColor(sx, sy - 40);
  EXPECT_LT(steel.r, steel.b + 0.15f);
  const std::uint32_t portraitBefore = menu.Pixel(px, py - 250);  // the monkey's face
  const float backdrop = Brightness(menu.PixelColor(1900, 540));

  ASSERT_TRUE(Tap(kRightArrow));
  const std::uint32_t portraitAfter = Draw("menu-dog.png")->Pixel(px, py - 250);
  EXPECT_NE(portraitBefore, portraitAfter);

  ASSERT_TRUE(Tap(kSettingBtn));
  const auto settings = Draw("menu-settings.png");
  // Everything of the menu around the window is dimmed, the amber button as much as the rest.
  EXPECT_LT(Brightness(settings->PixelColor(1900, 540)), backdrop * 0.6f);
  EXPECT_LT(Brightness(settings->PixelColor(wx, wy - 40)), Brightness(amber) * 0.6f);
}
