// The first scene as BuildFirstScene makes it: every manager on its own node, the UI root with
// the panels and, over them, the overlays, and the hooks of the game state connected.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/audio/AudioManager.h"
#include "core/items/ItemDicManager.h"
#include "core/panels/LevelHintPanel.h"
#include "core/panels/MainHintPanel.h"
#include "core/panels/PanelManager.h"
#include "core/pool/ObjectPool.h"
#include "inventory/MainMenuPanel.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "support/GameWorld.h"

namespace {

// Adds nothing to GameWorld: the tests on this fixture use parts() straight away, without a
// BuildScene call, unlike the later fixture that has to set a preference first.
class FirstSceneTest : public GameWorld {};

TEST_F(FirstSceneTest, EveryManagerIsTheInstanceOnANodeOfItsOwn) {
  ASSERT_TRUE(parts().camera);
  // Each pair holds the component the scene builder returned and the static instance the rest of
  // the game uses. Both are widened to the common base so that one loop can compare managers of
  // different types.
  const std::vector<std::pair<platform::Component*, platform::Component*>> managers = {
      {parts().gameManager.Get(), GameManager::instance.Get()},
      {parts().itemDicManager.Get(), ItemDicManager::instance.Get()},
      {parts().panelManager.Get(), PanelManager::instance.Get()},
      {parts().audioManager.Get(), AudioManager::instance.Get()},
      {parts().objectPool.Get(), ObjectPool::instance.Get()},
  };
  std::vector<platform::Node*> nodes;
  for (auto [built, instance] : managers) {
    // Must stop on null before GetNode() is called on the pointer.
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built, instance);
    // Comparing with the nodes of the earlier managers is enough to cover each pair once.
    for (platform::Node* other : nodes) EXPECT_NE(other, &built->GetNode());
    nodes.push_back(&built->GetNode());
  }
  // The item table was read at creation, so the new game holds its weapon.
  EXPECT_EQ(GameManager::instance->nowUseMainWeapon->itemIndex, 101);
}

TEST_F(FirstSceneTest, OverlaysLieOverThePanelsAndStartClosed) {
  platform::Node& root = parts().canvas->GetNode();
  auto index = [&](const platform::Node& n) { return n.SiblingIndex(); };
  // A higher sibling index lies over a lower one, so the stacking is checked by comparing indices
  // rather than pixels. Only the order matters, and other panels may sit between these four.
  const int menu = index(parts().mainMenu->GetNode());
  const int teach = index(*parts().controllerTeachHint);
  const int level = index(parts().levelHint->GetNode());
  const int hint = index(parts().mainHint->GetNode());
  EXPECT_LT(menu, teach);
  EXPECT_LT(teach, level);
  EXPECT_LT(level, hint);
  // The hint is the last child of the root, so no sibling can cover it.
  EXPECT_EQ(hint, static_cast<int>(root.ChildCount()) - 1);
  EXPECT_FALSE(parts().controllerTeachHint->ActiveSelf());
  EXPECT_FALSE(parts().levelHint->IsOpen());
  EXPECT_FALSE(parts().mainHint->IsOpen());
  // The panel manager knows them.
  EXPECT_EQ(PanelManager::instance->mainHintPanel.Get(), parts().mainHint.Get());
  EXPECT_EQ(PanelManager::instance->leveltHintPanel.Get(), parts().levelHint.Get());
  EXPECT_EQ(PanelManager::instance->controllerTeachHint.Get(), parts().controllerTeachHint.Get());
}

TEST_F(FirstSceneTest, TheTeachingOverlayClosesOnATapAnywhere) {
  parts().controllerTeachHint->SetActive(true);
  Step(1);
  auto* canvas = parts().canvas.Get();
  // The count adds up over the life of the world, so the test compares it with the value from
  // before the tap.
  const int clicks = platform::AudioOutput::Of(world()).CountPlayed(
      "Audio/click", platform::AudioOutput::Kind::OneShot);
  // The point is given in canvas units and converted to screen units, and press and release share
  // it so that they make a tap and not a drag.
  Press(canvas->CanvasToScreen({200, 900}));
  Release(canvas->CanvasToScreen({200, 900}));
  EXPECT_FALSE(parts().controllerTeachHint->ActiveSelf());
  EXPECT_EQ(platform::AudioOutput::Of(world()).CountPlayed("Audio/click",
                                                           platform::AudioOutput::Kind::OneShot),
            clicks + 1);
}

// A player who starts with the music off and turns it on in the settings window hears the menu
// music at once, looping, without leaving the menu; turning it off again silences it.
class MusicSwitchedOnLaterTest : public GameWorld {
 protected:
  // The scene is held back so that the stored switch is already off when BuildScene runs; setting
  // it afterwards would test a change made in a running menu instead.
  MusicSwitchedOnLaterTest() : GameWorld(Start::Later) {
    prefs().SetInt("voiceSwtich", 0);
    BuildScene();
  }
};

TEST_F(MusicSwitchedOnLaterTest, TheMenuMusicStartsWhenMusicIsTurnedOnInTheMenu) {
  platform::AudioSource& music = *PanelManager::instance->thisSource;
  EXPECT_FALSE(music.IsPlaying());
  // Zero plays shows that the music was not started at all, where a silent source alone could also
  // mean started and then stopped.
  EXPECT_EQ(platform::AudioOutput::Of(world()).CountPlayed("Audio/menu_bgm"), 0);
  ASSERT_TRUE(Tap("MainMenuPanel/TopBar/SettingBtn"));
  ASSERT_TRUE(Tap("MainMenuPanel/SettingPanel/Window/VoiceOnBtn"));
  EXPECT_TRUE(GameManager::instance->voiceSwtich);
  EXPECT_TRUE(music.IsPlaying());
  ASSERT_TRUE(music.Clip());
  EXPECT_EQ(music.Clip(), AudioManager::instance->mainMenu_BGM);
  EXPECT_TRUE(music.Loop());
  // One play exactly, so switching the music on must not start the clip twice.
  EXPECT_EQ(platform::AudioOutput::Of(world()).CountPlayed("Audio/menu_bgm"), 1);
  ASSERT_TRUE(Tap("MainMenuPanel/SettingPanel/Window/VoiceOffBtn"));
  EXPECT_FALSE(music.IsPlaying());
}

TEST_F(FirstSceneTest, GameStateHooksReachTheMenuAndThePanelManager) {
  GameManager& gm = *GameManager::instance;
  gm.ChangeCoin(77);
  // Compared with the manager's own total and not with 77, because the coins held beforehand count
  // too.
  EXPECT_EQ(parts().mainMenu->coinText->GetText(), std::to_string(gm.coinNum));
  // The hook is called directly on the next line, so an unconnected one has to end the test here.
  ASSERT_TRUE(gm.hooks.openPanel);
  gm.hooks.openPanel(PanelType::MainMenuPanel);  // already open: re-initialised
  EXPECT_TRUE(log().Contains(platform::LogLevel::Error, "试图打开已打开的板"));
  ASSERT_TRUE(gm.hooks.applyVoiceSwitch);
  gm.ChangeVoiceSwtich(false);
  EXPECT_FALSE(PanelManager::instance->thisSource->Enabled());
  gm.ChangeVoiceSwtich(true);
  EXPECT_TRUE(PanelManager::instance->thisSource->Enabled());
}

}  // namespace
