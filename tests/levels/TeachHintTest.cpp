// The HUD's teaching overlay as a new player meets it: through the real first scene and the main
// menu's entries, on fixture maps. It shows when a raid's HUD first opens after loading, once per
// map kind, holds the fight and the goal banner back while it shows, closes on a tap or any key
// or button without that press doing anything else, and speaks of the device in use.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "combat/Player.h"
#include "core/localization/LocalizationManager.h"
#include "core/panels/LevelHintPanel.h"
#include "inventory/MainMenuPanel.h"
#include "levels/ControllerPanel.h"
#include "levels/ControllerTeachHint.h"
#include "levels/DarkLevelChoosePanel.h"
#include "levels/GameOverPanel.h"
#include "levels/LevelFixture.h"
#include "levels/rouge/RougeRewardPanel.h"
#include "platform/backend/Input.h"
#include "platform/input/ActionMap.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/PictureTest.h"

namespace {

using platform::InputDevice;
using platform::Key;
using platform::PadButton;
using platform::Vec2;

class TeachHintTest : public PictureTest<LevelFixture> {
 protected:
  TeachHintTest() {
    // A new player.
    ForgetTeaching();
    FixtureMap dark;
    Register(dark);
    FixtureMap chicken;
    chicken.name = "ChickenZone";
    chicken.type = 1;
    chicken.leavePoint = false;
    Register(chicken);
    FixtureMap rogue;
    rogue.name = "RougeMap1";
    rogue.type = 2;
    Register(rogue);
    rogue.name = "RougeMap2";
    rogue.start = {8, 12};
    Register(rogue);
  }

  platform::Node& Overlay() { return *parts().controllerTeachHint; }
  bool Teaching() { return Overlay().ActiveInHierarchy(); }
  std::string Line(std::string_view name) {
    platform::Node* node = UiNode("ControllerTeachHint/Box/" + std::string(name));
    return node ? node->GetComponent<platform::ui::Text>()->GetText()
                : "<no " + std::string(name) + ">";
  }
  LevelHintPanel& Banner() { return *parts().levelHint; }
  float TimeScale() { return world().GetTime().TimeScale(); }
  Player* ThePlayer() {
    LevelBase* level = game().nowPlayLevel.Get();
    platform::Node* node = level ? level->PlayerNode() : nullptr;
    return node ? node->GetComponent<Player>() : nullptr;
  }

  // Frames with nothing new from the devices (what is held stays held).
  void Idle(int frames) {
    input().BeginFrame();
    Step(frames);
  }
  // The menu's entry of `kind` (the dark zone through the map choice's start button), as a
  // player taps them, then frames until the HUD is open.
  void Enter(MapType kind) {
    ASSERT_EQ(OpenPanel(), PanelType::MainMenuPanel);
    ASSERT_TRUE(TapModeEntry(kind));
    ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10));
    // The frame the HUD opened in, as it is drawn.
    EXPECT_FALSE(Teaching() && Banner().IsShown()) << "no frame shows the banner over it";
    Idle(1);
  }
  // Home from the HUD by its leave button.
  void Home() {
    ASSERT_TRUE(Tap(parts().controllerPanel->homeBtn->GetNode()));
    ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::MainMenuPanel; }, 5));
  }
  // A tap on the lower right of the screen, where the shooting stick is.
  void TapOverTheShootingStick() {
    const Vec2 at = ScreenCentre(parts().controllerPanel->shotJoy->GetNode());
    Press(at);
    Release(at);
  }
  int Magazine() {
    Player* p = ThePlayer();
    return p ? p->mainWeaponBulletNum : -1;
  }
};

TEST_F(TeachHintTest, TheFirstDarkZoneRaidTeachesWhileTheFightAndTheGoalWaitAndATapGoesOn) {
  Enter(MapType::DarkZone);
  ASSERT_TRUE(Teaching()) << "a new player's first raid";
  EXPECT_EQ(prefs().GetInt("DarkZoneTeach", 0), 1);
  EXPECT_EQ(TimeScale(), 0) << "the fight waits while the player reads";
  EXPECT_TRUE(Banner().IsOpen());
  EXPECT_FALSE(Banner().IsShown()) << "the goal banner waits for the overlay";
  // Touch is the device at the start: the sticks and buttons, and the dark zone's goal.
  EXPECT_EQ(Line("Move"), "左侧摇杆移动");
  EXPECT_EQ(Line("Shoot"), "右侧摇杆拖动瞄准，轻点单发，按住连射");
  EXPECT_EQ(Line("Goal"), "搜寻物资，在撤离点停留五秒撤离");
  EXPECT_EQ(Line("TapHint"), "点击任意处继续");

  // Long enough for the banner to have closed had its seconds run under the overlay.
  const double gameTime = world().GetTime().GameTime();
  Idle(6 * 60);
  EXPECT_TRUE(Teaching()) << "only the player closes it";
  EXPECT_EQ(world().GetTime().GameTime(), gameTime);
  const int magazine = Magazine();
  ASSERT_GT(magazine, 0);

  // A tap anywhere, here over the shooting stick: it closes the overlay and fires nothing.
  TapOverTheShootingStick();
  EXPECT_FALSE(Teaching());
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_TRUE(Banner().IsShown()) << "now the goal is told";
  Idle(10);
  EXPECT_EQ(Magazine(), magazine) << "the closing tap was not a shot";
  StepSeconds(3);
  EXPECT_TRUE(Banner().IsShown()) << "the banner's four seconds start once it is seen";
  StepSeconds(1.5);
  EXPECT_FALSE(Banner().IsOpen());
  // The same tap on the fight does fire: the check above could fail.
  TapOverTheShootingStick();
  Idle(10);
  EXPECT_LT(Magazine(), magazine);

  // The second dark-zone raid goes straight to the fight.
  Home();
  Enter(MapType::DarkZone);
  EXPECT_FALSE(Teaching());
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_TRUE(Banner().IsShown());
}

TEST_F(TeachHintTest, TheFirstDeathmatchAndTheFirstRogueRunEachTeachOnceWithTheirOwnGoal) {
  struct Case {
    MapType kind;
    const char* key;
    const char* goal;
  };
  for (const Case& c :
       {Case{MapType::ChickenZone, "ChickenZoneTeach", "每击败一名敌人得一分，先得10分的一方获胜"},
        Case{MapType::RougeZone, "RougeZoneTeach", "在出口停留五秒通关，再从三张增益卡中挑一张"},
        Case{MapType::DarkZone, "DarkZoneTeach", "搜寻物资，在撤离点停留五秒撤离"}}) {
    SCOPED_TRACE(c.key);
    EXPECT_FALSE(prefs().HasKey(c.key)) << "the other kinds taught nothing of this one";
    Enter(c.kind);
    ASSERT_TRUE(Teaching());
    EXPECT_EQ(Line("Goal"), c.goal);
    PressKey(Key::Enter);
    EXPECT_FALSE(Teaching());
    Home();
    Enter(c.kind);
    EXPECT_FALSE(Teaching()) << "once per kind";
    Home();
  }
}

TEST_F(TeachHintTest, ARogueMapChangeAndAReviveOpenTheHudWithoutTeaching) {
  Enter(MapType::RougeZone);
  ASSERT_TRUE(Teaching());
  PressPad(PadButton::B);
  ASSERT_FALSE(Teaching());
  // Even with the key gone, only a raid's first HUD after a load teaches.
  ForgetTeaching();

  // The map cleared at its leave point, the free card, on to the next map.
  Player* player = ThePlayer();
  ASSERT_NE(player, nullptr);
  player->GetNode().SetPosition({FixtureMap::kLeave.x, FixtureMap::kLeave.y, 0});
  if (auto* body = player->GetNode().GetComponent<platform::Collider>()) body->ResetSweep();
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::RougeRewardPanel; }, 7));
  auto* cards =
      dynamic_cast<RougeRewardPanel*>(panels().panelDic.at(PanelType::RougeRewardPanel).Get());
  ASSERT_NE(cards, nullptr);
  ASSERT_TRUE(Tap(cards->leftCard->clickBtn->GetNode()));
  ASSERT_TRUE(Tap(cards->confrimBtn->GetNode()));
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10));
  Idle(2);
  ASSERT_EQ(game().nowPlayLevel->thisMapName, MapName::RougeMap2);
  EXPECT_FALSE(Teaching()) << "a map change goes on with the run";
  EXPECT_EQ(TimeScale(), 1);

  // Dead and revived.
  player = ThePlayer();
  ASSERT_NE(player, nullptr);
  player->Hurt(1000000, CharacterType::Enemy);
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::GameOverPanel; }, 3));
  auto* over = dynamic_cast<GameOverPanel*>(panels().panelDic.at(PanelType::GameOverPanel).Get());
  ASSERT_NE(over, nullptr);
  ASSERT_TRUE(Tap(over->reviveBtn->GetNode()));
  ASSERT_EQ(OpenPanel(), PanelType::ControllerPanel);
  Idle(2);
  EXPECT_FALSE(Teaching()) << "a revive goes on with the raid";
  EXPECT_EQ(TimeScale(), 1);
}

TEST_F(TeachHintTest, TheStoredKeyKeepsARestartedGameFromTeachingAgain) {
  Enter(MapType::DarkZone);
  ASSERT_TRUE(Teaching());
  TapOverTheShootingStick();
  Home();
  // What a restarted game reads.
  ReopenStore();
  EXPECT_EQ(prefs().GetInt("DarkZoneTeach", 0), 1);
  Enter(MapType::DarkZone);
  EXPECT_FALSE(Teaching());
}

TEST_F(TeachHintTest, AnyKeyOrPadButtonClosesItAndDoesNothingElse) {
  struct Case {
    const char* name;
    bool pad;
    Key key;
    PadButton button;
  };
  // Each of these would leave the HUD, reload or change weapons on the fight.
  const Case cases[] = {{"Escape", false, Key::Escape, PadButton::A},
                        {"Tab", false, Key::Tab, PadButton::A},
                        {"M", false, Key::M, PadButton::A},
                        {"R", false, Key::R, PadButton::A},
                        {"2", false, Key::Num2, PadButton::A},
                        {"A", true, Key::Unknown, PadButton::A},
                        {"Start", true, Key::Unknown, PadButton::Start},
                        {"Y", true, Key::Unknown, PadButton::Y},
                        {"Back", true, Key::Unknown, PadButton::Back},
                        {"RB", true, Key::Unknown, PadButton::RightShoulder}};
  Enter(MapType::DarkZone);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Overlay().SetActive(true);
    Idle(1);
    ASSERT_EQ(TimeScale(), 0);
    Player* player = ThePlayer();
    ASSERT_NE(player, nullptr);
    const auto weapon = player->nowUseWeaponType;
    if (c.pad) {
      PressPad(c.button);
    } else {
      PressKey(c.key);
    }
    EXPECT_FALSE(Teaching());
    EXPECT_EQ(OpenPanel(), PanelType::ControllerPanel);
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_EQ(player->nowUseWeaponType, weapon);
    Idle(2);
  }
}

TEST_F(TeachHintTest, APadPressOrAnAimHeldThroughItFiresNoShot) {
  Enter(MapType::DarkZone);
  ASSERT_TRUE(Teaching());
  const int magazine = Magazine();
  ASSERT_GT(magazine, 0);

  // The aim stick pushed while it shows: not a button, so it stays, and nothing fires.
  input().BeginFrame();
  input().SetGamepadSticks({}, {1, 0});
  Step(1);
  Idle(30);
  EXPECT_TRUE(Teaching());
  EXPECT_EQ(Magazine(), magazine);
  EXPECT_EQ(TimeScale(), 0);
  // The right trigger closes it; the trigger and the stick still held fire nothing.
  input().BeginFrame();
  input().SetPadTriggers(0, 1);
  Step(1);
  EXPECT_FALSE(Teaching());
  Idle(60);
  EXPECT_EQ(Magazine(), magazine) << "what closed it is not a shot";
  // Let go, and the same trigger fires.
  input().BeginFrame();
  input().SetPadTriggers(0, 0);
  input().SetGamepadSticks({}, {});
  Step(2);
  input().BeginFrame();
  input().SetPadTriggers(0, 1);
  Step(1);
  Idle(30);
  EXPECT_LT(Magazine(), magazine);
}

TEST_F(TeachHintTest, TheLinesFollowTheDeviceAndTheLanguageWhileItShows) {
  LocalizationManager::GetInstance().setLang(LocalizationManager::english);
  Enter(MapType::ChickenZone);
  ASSERT_TRUE(Teaching());
  EXPECT_EQ(Line("Title"), "How to play");
  EXPECT_EQ(Line("Move"), "The left stick moves");
  EXPECT_EQ(Line("Goal"), "Each kill scores a point; the first side to 10 wins");
  EXPECT_EQ(Line("TapHint"), "Tap anywhere to continue");

  // The pad's left stick moved: the pad's buttons, as the bindings name them. Moving a stick
  // does not close it, and the player stays where it is.
  Player* player = ThePlayer();
  ASSERT_NE(player, nullptr);
  const auto at = player->GetNode().Position();
  input().BeginFrame();
  input().SetGamepadSticks({1, 0}, {});
  Step(1);
  Idle(30);
  EXPECT_TRUE(Teaching());
  EXPECT_EQ(player->GetNode().Position(), at);
  EXPECT_EQ(Line("Shoot"), "The right stick aims and fires; so does RT");
  EXPECT_EQ(Line("Weapons"), "LB / RB switch weapons, X reloads");
  EXPECT_EQ(Line("PickUp"), "Walk to a box and press A to open it");
  EXPECT_EQ(Line("TapHint"), "Press any button to continue");
  input().BeginFrame();
  input().SetGamepadSticks({}, {});
  Step(1);

  // The mouse moved: mouse and keys, with a rebound reload key.
  auto& actions = platform::ActionMap::Of(world());
  ASSERT_TRUE(actions.SetBindings(
      platform::Action::Reload,
      {platform::Binding::OfKey(Key::T), platform::Binding::OfPad(PadButton::X)}));
  MoveMouse({300, 300});
  Idle(1);
  EXPECT_TRUE(Teaching());
  EXPECT_EQ(Line("Move"), "WASD or the arrow keys move");
  EXPECT_EQ(Line("Weapons"), "1-4 or the wheel switch weapons, T reloads");
  EXPECT_EQ(Line("PickUp"), "Walk to a box and press F to open it");

  // Back to Chinese while it shows.
  LocalizationManager::GetInstance().setLang(LocalizationManager::chinese);
  Idle(1);
  EXPECT_EQ(Line("Move"), "WASD 或方向键移动");
  EXPECT_EQ(Line("Goal"), "每击败一名敌人得一分，先得10分的一方获胜");
}

// The overlay as the player sees it, every device and mode in both languages: every line fits
// its two rows, and the box leaves both sticks in sight.
TEST_F(TeachHintTest, PicturesOfEveryDeviceModeAndLanguage) {
  struct Device {
    InputDevice device;
    const char* name;
  };
  struct Mode {
    MapType kind;
    const char* name;
  };
  platform::Node& box = *Overlay().Find("Box");
  for (const char* lang : {"zh", "en"}) {
    LocalizationManager::GetInstance().setLang(lang);
    for (const Mode& mode : {Mode{MapType::DarkZone, "dark"}, Mode{MapType::ChickenZone, "battle"},
                             Mode{MapType::RougeZone, "rogue"}}) {
      ForgetTeaching();
      Enter(mode.kind);
      ASSERT_TRUE(Teaching());
      for (const Device& d :
           {Device{InputDevice::Touch, "touch"}, Device{InputDevice::MouseKeyboard, "keys"},
            Device{InputDevice::Gamepad, "pad"}}) {
        const std::string shot = std::string("teach_") + mode.name + "_" + d.name + "_" + lang;
        SCOPED_TRACE(shot);
        input().SetLastDevice(d.device);
        Idle(1);
        Draw(shot + ".png");
        for (const char* name : {"Move", "Shoot", "Weapons", "PickUp", "Goal"}) {
          const auto* text = box.Find(name)->GetComponent<platform::ui::Text>();
          const Vec2 room = text->GetNode().GetComponent<platform::ui::RectTransform>()->Size();
          // Two rows of wrapped text, less a little for the breaks between words.
          EXPECT_LE(text->PreferredSize().x, 1.8f * room.x) << name << ": " << text->GetText();
          EXPECT_FALSE(text->GetText().empty()) << name;
        }
        // The sticks' bases, where the thumbs rest, are not under the box.
        const auto boxRect = box.GetComponent<platform::ui::RectTransform>()->WorldRect();
        for (const auto* stick :
             {parts().controllerPanel->moveJoy.Get(), parts().controllerPanel->shotJoy.Get()})
          EXPECT_FALSE(boxRect.Contains(stick->BaseCentre()));
        // The dimmed screen around the box, the box's own background inside it.
        EXPECT_FALSE(Like(At({960, 540}), At({60, 540})));
      }
      PressKey(Key::Space);
      ASSERT_FALSE(Teaching());
      Home();
    }
  }
}

}  // namespace
