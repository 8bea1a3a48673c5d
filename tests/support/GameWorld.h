#pragma once
// The fixture of game tests that need the real first scene: a TestWorld (fixed 1/60 s steps,
// seeded random source, store in a temporary folder, log captured) in which BuildFirstScene has
// built the managers, the UI root and every panel, headless, with the output at 1920 x 1080.
// By default the scene is built and its first frame run (both start-up waves) in the
// constructor; a fixture that must prepare the store first passes Start::Later and calls
// BuildScene() itself.
//
// Buttons are tapped the way a player does it: a press and a lift at the centre of the button's
// rectangle on screen, as pointer events through the Input service and the UI EventSystem, each
// in its own frame. A tap on a button that is hidden or covered does not reach it.
//
//   class MenuTest : public GameWorld {};
//   TEST_F(MenuTest, Coins) {
//     ASSERT_TRUE(Tap("MainMenuPanel/TopBar/AddCoinBtn"));
//     EXPECT_EQ(GameManager::instance->coinNum, 10000);
//   }

#include <functional>
#include <string_view>

#include "core/FirstScene.h"
#include "platform/scene/Math.h"
#include "support/TestWorld.h"

#include "platform/input/Keys.h"

namespace platform {
class Input;
class Node;
enum class PointerPhase;
}  // namespace platform
namespace platform::ui {
class Button;
}

class GameWorld : public TestWorld {
 public:
  enum class Start { Now, Later };
  explicit GameWorld(Start when = Start::Now);
  ~GameWorld() override;

  // Builds the first scene and runs its first frames (everything started, the main menu open).
  // Once. `beforeStart` runs between the two waves: everything is created, nothing started (a
  // test adds stand-in panels under the UI root there, or changes what the managers read).
  void BuildScene(const std::function<void(FirstSceneParts&)>& beforeStart = {});
  FirstSceneParts& parts() { return parts_; }
  platform::Input& input();

  // The node at `path` under the UI root ("MainMenuPanel/TopBar/AddCoinBtn"), or nullptr.
  platform::Node* UiNode(std::string_view path) const;

  // Pointer events in output pixels, each in a frame of its own.
  void Press(platform::Vec2 screen, int pointerId = 1);
  void Release(platform::Vec2 screen, int pointerId = 1);
  // The centre of the node's rectangle on screen (output pixels); any canvas (an overlay too).
  platform::Vec2 ScreenCentre(const platform::Node& node) const;
  // Presses and lifts at the centre of the node's rectangle. Returns whether the widget under
  // the pointer at the press was the node's (or one of its children), i.e. the tap could reach
  // it (asked right after the press); the tap is made either way.
  bool Tap(const platform::Node& node);
  // Tap(UiNode(path)); false (and a test failure) when there is no such node.
  bool Tap(std::string_view path);
  // A key or gamepad button pressed in one frame and let go in the next, as a player does it.
  void PressKey(platform::Key key);
  void PressPad(platform::PadButton button);
  // The mouse moved to `screen` (output pixels), in a frame of its own.
  void MoveMouse(platform::Vec2 screen);

 private:
  // One frame with a single pointer event of `phase`.
  void PointerFrame(platform::PointerPhase phase, platform::Vec2 screen, int pointerId);

  FirstSceneParts parts_;
  bool built_ = false;
};
