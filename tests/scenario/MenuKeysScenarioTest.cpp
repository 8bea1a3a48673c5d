// The menus as a desktop player drives them: arrows, Tab, Enter and Escape, the gamepad's d-pad,
// A and B, and the mouse's hover, on the real main menu, its settings window, the notice, the
// teaching hint and the demonstration video.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "core/localization/LocalizationManager.h"
#include "core/panels/MainHintPanel.h"
#include "inventory/MainMenuPanel.h"
#include "platform/backend/Input.h"
#include "platform/input/ActionMap.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Node.h"
#include "platform/services/DemoPublisher.h"
#include "platform/services/Publisher.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/GameWorld.h"

using platform::Key;
using platform::PadButton;

namespace {

constexpr const char* kSettingsPanel = "MainMenuPanel/SettingPanel";

// Each test drives the real menu with keys, pad buttons, taps or the mouse and reads the result
// back through these helpers. Nodes are looked up again on each call, so an answer reflects the
// tree as it stands after the last input.
class MenuKeysScenario : public GameWorld {
 protected:
  platform::ui::EventSystem& events() { return platform::ui::EventSystem::Of(world()); }
  // Gives the node's bare name, not its path, and "none" when nothing has the focus, so a failed
  // comparison prints readable text.
  std::string Focused() {
    platform::ui::Button* b = events().Focused();
    return b ? b->GetNode().Name() : "none";
  }
  // A missing node and a hidden one both give false. A check for false therefore means something
  // only next to a check for true on the same path, which also guards against a misspelt path.
  bool Visible(const std::string& path) {
    platform::Node* node = UiNode(path);
    return node && node->ActiveInHierarchy();
  }
  // Gives an empty string when the image has no sprite. The PlayerSkin node itself must exist, as
  // it is used without a check.
  std::string Portrait() {
    auto* image = UiNode("MainMenuPanel/SkinStage/PlayerSkin")->GetComponent<platform::ui::Image>();
    return image->GetSprite() ? image->GetSprite()->Path() : std::string();
  }
};

TEST_F(MenuKeysScenario, ArrowsMoveTheFocusOverTheMenuAndEnterPressesIt) {
  EXPECT_EQ(Focused(), "DarkZoneEnter") << "the menu starts on the first mode";
  EXPECT_EQ(events().FocusRingNode(), nullptr) << "no ring before a key is used";
  // The first key only brings up the ring and leaves the focus where it was, which is why the
  // table below starts from DarkZoneEnter and not one button further down.
  PressKey(Key::Down);
  EXPECT_EQ(events().FocusRingNode(), UiNode("MainMenuPanel/Modes/DarkZoneEnter"));

  // Each step starts from the button the step before it ended on, so the order matters and one
  // moved button can fail every later step. The bottom row reads ShopBtn, MarketBtn, WareHourseBtn
  // from left to right. The walk has to end on LeftChangeSkinBtn, because the Enter after the loop
  // presses whatever is focused.
  const struct {
    Key key;
    const char* expect;
  } path[] = {
      {Key::Down, "ChickenZoneEnter"},   {Key::Down, "RougeZoneEnter"},
      {Key::Down, "MarketBtn"},          {Key::Right, "WareHourseBtn"},
      {Key::Left, "MarketBtn"},          {Key::Left, "ShopBtn"},
      {Key::Up, "RougeZoneEnter"},       {Key::Up, "ChickenZoneEnter"},
      {Key::Up, "DarkZoneEnter"},        {Key::Up, "AddCoinBtn"},
      {Key::Right, "SettingBtn"},        {Key::Down, "DarkZoneEnter"},
      {Key::Left, "RightChangeSkinBtn"}, {Key::Left, "LeftChangeSkinBtn"},
  };
  for (const auto& step : path) {
    PressKey(step.key);
    EXPECT_EQ(Focused(), step.expect) << "after " << platform::KeyName(step.key);
  }
  EXPECT_EQ(Portrait(), "PlayerSkin/猴") << "moving presses nothing";

  PressKey(Key::Enter);
  EXPECT_EQ(Portrait(), "PlayerSkin/奥八嘎") << "Enter pressed the left arrow";
  PressKey(Key::Right);
  EXPECT_EQ(Focused(), "RightChangeSkinBtn");
  // Two presses from the last skin: the first wraps round to 猴, the second reaches 狗. The sprite's
  // file name and the enumerator differ for the same skin (狗 and 修狗), so both are checked.
  PressPad(PadButton::A);
  PressPad(PadButton::A);
  EXPECT_EQ(Portrait(), "PlayerSkin/狗");
  EXPECT_EQ(GameManager::instance->nowSkin, PlayerSkin::修狗);
}

TEST_F(MenuKeysScenario, TheSettingsWindowIsDrivenByKeysAndEscapeGivesTheFocusBack) {
  PressKey(Key::Up);  // shows the ring on the first mode
  // From DarkZoneEnter, Up goes to AddCoinBtn and Right to SettingBtn, the same route as in the
  // table of the test above.
  PressKey(Key::Up);
  PressKey(Key::Right);
  ASSERT_EQ(Focused(), "SettingBtn");
  PressKey(Key::Enter);
  ASSERT_TRUE(Visible(kSettingsPanel));
  EXPECT_EQ(Focused(), "CloseBtn") << "the focus went into the window";
  PressKey(Key::Down);
  EXPECT_EQ(Focused(), "VoiceOffBtn");
  PressKey(Key::Enter);
  EXPECT_FALSE(GameManager::instance->voiceSwtich);
  EXPECT_EQ(Focused(), "VoiceOnBtn") << "the pair's other button took the focus over";
  // Pressing one button of the pair hides it and shows the other, so a second Enter with no arrow
  // in between undoes the first.
  PressKey(Key::Enter);
  EXPECT_TRUE(GameManager::instance->voiceSwtich);

  PressKey(Key::Escape);
  EXPECT_FALSE(Visible(kSettingsPanel));
  Step(1);
  EXPECT_EQ(Focused(), "SettingBtn") << "back where the window was opened from";
  // A window closed by a key leaves the ring showing, so the player can go on with the keys at
  // once.
  EXPECT_NE(events().FocusRingNode(), nullptr);
}

TEST_F(MenuKeysScenario, EscapeAndPadBCloseEveryModalWindow) {
  // The settings window, by Escape and by B.
  ASSERT_TRUE(Tap("MainMenuPanel/TopBar/SettingBtn"));
  ASSERT_TRUE(Visible(kSettingsPanel));
  // No key has been used yet, so no ring is showing. Escape still closes the window at the first
  // press, where an arrow or Enter would only have brought up the ring.
  PressKey(Key::Escape);
  EXPECT_FALSE(Visible(kSettingsPanel));
  ASSERT_TRUE(Tap("MainMenuPanel/TopBar/SettingBtn"));
  PressPad(PadButton::B);
  EXPECT_FALSE(Visible(kSettingsPanel));

  // The notice.
  parts().mainHint->OpenMainHintPanel("金钱不足！");
  Step(1);
  ASSERT_TRUE(parts().mainHint->IsOpen());
  PressKey(Key::Escape);
  EXPECT_FALSE(parts().mainHint->IsOpen());
  parts().mainHint->OpenMainHintPanel("背包已满");
  PressPad(PadButton::B);
  EXPECT_FALSE(parts().mainHint->IsOpen());

  // The teaching hint.
  parts().controllerTeachHint->SetActive(true);
  PressKey(Key::Escape);
  // Reads the hint's own flag, so a hint that is merely hidden along with a parent would not pass
  // for a closed one.
  EXPECT_FALSE(parts().controllerTeachHint->ActiveSelf());

  // Closing a window with Escape never reaches the menu under it: it stays open as it was.
  EXPECT_TRUE(Visible("MainMenuPanel"));
  EXPECT_EQ(Portrait(), "PlayerSkin/猴");
}

// The message box's last line tells how to close it with the device in hand: a tap, a click or
// Escape, the pad's A or B. Keys that close nothing leave it open while its line follows them.
TEST_F(MenuKeysScenario, TheMessageBoxSaysHowToCloseItOnTheDeviceInUse) {
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "en" : "zh");
    LocalizationManager::GetInstance().setLang(english ? LocalizationManager::english
                                                       : LocalizationManager::chinese);
    // The pass before this one ended on the pad. Without the reset the second language would open
    // the box with the pad's line instead of the touch one.
    input().SetLastDevice(platform::InputDevice::Touch);
    parts().mainHint->OpenMainHintPanel("背包已满");
    Step(1);
    auto line = [&] {
      platform::Node* node = UiNode("MainHintPanel/TouchBtn/Box/TapHint");
      return node ? node->GetComponent<platform::ui::Text>()->GetText() : std::string("<none>");
    };
    EXPECT_EQ(line(), english ? "Tap anywhere to close" : "点击任意处关闭");
    // W closes nothing here; it only makes the keyboard the device last used.
    PressKey(Key::W);
    ASSERT_TRUE(parts().mainHint->IsOpen());
    EXPECT_EQ(line(), english ? "Click or press Esc to close" : "点击或按 Esc 关闭");
    PressPad(PadButton::DpadLeft);
    ASSERT_TRUE(parts().mainHint->IsOpen());
    EXPECT_EQ(line(), english ? "Press A or B to close" : "按 A 或 B 关闭");
    // Closes the box as well as checking B, so the next language opens it afresh and not over an
    // open one.
    PressPad(PadButton::B);
    EXPECT_FALSE(parts().mainHint->IsOpen());
  }
  // The manager is reached without naming a world and the loop ends in English, so the language is
  // put back for whatever runs next in the same process.
  LocalizationManager::GetInstance().setLang(LocalizationManager::chinese);
}

TEST_F(MenuKeysScenario, EscapeSkipsTheDemonstrationVideoAndClaimsItOnceItHasRun) {
  auto owned = std::make_unique<platform::DemoPublisher>(world());
  // Taken before the move, since Install takes over the ownership and leaves `owned` empty.
  platform::DemoPublisher* demo = owned.get();
  platform::Publisher::Install(std::move(owned));
  // Read once for the whole test, so the rewards add up against it: the skipped video adds 0, the
  // one closed with B 10000, and the one claimed with Enter another 10000, 20000 in all.
  const int before = GameManager::instance->coinNum;

  ASSERT_TRUE(Tap("MainMenuPanel/TopBar/AddCoinBtn"));
  ASSERT_TRUE(demo->Showing());
  PressKey(Key::Escape);
  EXPECT_FALSE(demo->Showing());
  EXPECT_EQ(GameManager::instance->coinNum, before) << "skipped: no reward";

  ASSERT_TRUE(Tap("MainMenuPanel/TopBar/AddCoinBtn"));
  ASSERT_TRUE(demo->Showing());
  // Runs a little past the countdown. B then claims the reward, where Escape before the end only
  // skipped the video.
  StepSeconds(platform::DemoPublisher::kDefaultSeconds + 0.2);
  PressPad(PadButton::B);
  EXPECT_FALSE(demo->Showing());
  EXPECT_EQ(GameManager::instance->coinNum, before + 10000) << "watched to the end: paid";

  // Enter on the focused button works inside the video too.
  ASSERT_TRUE(Tap("MainMenuPanel/TopBar/AddCoinBtn"));
  StepSeconds(platform::DemoPublisher::kDefaultSeconds + 0.2);
  PressKey(Key::Enter);  // shows the ring on "Claim reward"
  PressKey(Key::Enter);
  EXPECT_FALSE(demo->Showing());
  EXPECT_EQ(GameManager::instance->coinNum, before + 20000);
}

TEST_F(MenuKeysScenario, ATapOutsideTheSettingsWindowClosesItATapInsideDoesNot) {
  ASSERT_TRUE(Tap("MainMenuPanel/TopBar/SettingBtn"));
  // The result of Tap is left unread, as a title is not a button; what counts is that the window
  // stays open.
  Tap("MainMenuPanel/SettingPanel/Window/Title");
  EXPECT_TRUE(Visible(kSettingsPanel)) << "the window's own title";
  Tap("MainMenuPanel/SettingPanel/Window/Label1");
  EXPECT_TRUE(Visible(kSettingsPanel));
  // Tap wants a node or its path, and this spot is just a place on the screen, so the finger goes
  // down and up by position, both at the same point.
  Press({60, 1040});  // the dimmed corner of the screen
  Release({60, 1040});
  EXPECT_FALSE(Visible(kSettingsPanel));
  EXPECT_EQ(Portrait(), "PlayerSkin/猴") << "the tap went to the window, not the menu";
}

TEST_F(MenuKeysScenario, TheKeysOfTheMenuPressNoGameAction) {
  platform::ActionMap& actions = platform::ActionMap::Of(world());
  // The keys are set by hand so that both are still down when the actions are read after the step.
  // The second half lets them go again and runs a frame, so neither stays held.
  input().BeginFrame();
  input().SetKey(Key::Escape, true);
  input().SetKey(Key::Tab, true);
  Step(1);
  EXPECT_FALSE(actions.Pressed(platform::Action::Home));
  EXPECT_FALSE(actions.Pressed(platform::Action::Backpack));
  input().BeginFrame();
  input().SetKey(Key::Escape, false);
  input().SetKey(Key::Tab, false);
  Step(1);
}

TEST_F(MenuKeysScenario, TheMouseHighlightsTheButtonUnderIt) {
  platform::Node* settings = UiNode("MainMenuPanel/TopBar/SettingBtn");
  platform::Node* coins = UiNode("MainMenuPanel/TopBar/AddCoinBtn");
  MoveMouse(ScreenCentre(*settings));
  EXPECT_TRUE(settings->GetComponent<platform::ui::Button>()->IsHovered());
  MoveMouse(ScreenCentre(*coins));
  // Moving on has to clear the old button too, not just light the new one.
  EXPECT_FALSE(settings->GetComponent<platform::ui::Button>()->IsHovered());
  EXPECT_TRUE(coins->GetComponent<platform::ui::Button>()->IsHovered());
}

TEST_F(MenuKeysScenario, TheMenuShowsWholeAndCentredInWindowsOfOtherShapes) {
  const char* buttons[] = {"MainMenuPanel/TopBar/SettingBtn", "MainMenuPanel/TopBar/AddCoinBtn",
                           "MainMenuPanel/SkinStage/LeftChangeSkinBtn",
                           "MainMenuPanel/Modes/WareHourseBtn", "MainMenuPanel/Modes/ShopBtn"};
  const platform::Vec2 shapes[] = {{1440, 1080}, {1080, 1920}, {960, 540}, {3840, 1080}};
  int skin = 0;
  for (const platform::Vec2 screen : shapes) {
    input().SetScreenSize(screen);
    // The canvas is read only after a frame has run with the new screen size.
    Step(1);
    const platform::ui::Rect area = parts().canvas->ScreenRect();
    // 16:9 for squarer shapes; longer ones widen up to the canvas's limit, never stretched.
    const float aspect =
        std::clamp(screen.x / screen.y, 16.0f / 9.0f, platform::ui::Canvas::kMaxExpandAspect);
    // For 1440x1080 the ratio 1.33 is raised to 1.78; an area filling the width is then 1440x810
    // with y = 135, and 135 * 2 + 810 gives back 1080. 960x540 is 16:9 already and leaves no
    // margin.
    EXPECT_NEAR(area.w / area.h, aspect, 1e-3f) << screen.x << "x" << screen.y;
    EXPECT_NEAR(area.x * 2 + area.w, screen.x, 0.5f) << "centred across";
    EXPECT_NEAR(area.y * 2 + area.h, screen.y, 0.5f) << "centred up and down";
    for (const char* path : buttons) {
      const platform::Vec2 c = ScreenCentre(*UiNode(path));
      EXPECT_TRUE(c.x > area.x && c.x < area.x + area.w && c.y > area.y && c.y < area.y + area.h)
          << path << " at " << screen.x << "x" << screen.y;
    }
    // And a tap lands where the button is drawn.
    ASSERT_TRUE(Tap("MainMenuPanel/SkinStage/RightChangeSkinBtn")) << screen.x << "x" << screen.y;
    // Each shape's tap moves one skin on, so the four shapes give 1 to 4. There are five skins,
    // and a fifth shape would wrap round to 0, which this plain count does not follow.
    ++skin;
    EXPECT_EQ(static_cast<int>(GameManager::instance->nowSkin), skin);
  }
}

}  // namespace
