#include "support/GameWorld.h"

#include <memory>

#include "core/localization/LocalizationManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/backend/Input.h"
#include "platform/scene/Node.h"
#include "platform/services/Publisher.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace {

bool IsSelfOrAncestor(const platform::Node& ancestor, const platform::Node* node) {
  for (; node; node = node->Parent()) {
    if (node == &ancestor) return true;
  }
  return false;
}

}  // namespace

GameWorld::GameWorld(Start when) {
  // Every test starts like a fresh install: no service present, the language read anew from
  // this test's own store.
  platform::Publisher::Install(std::make_unique<platform::NullPublisher>());
  LocalizationManager::ResetInstance();
  input().SetScreenSize({1920, 1080});
  if (when == Start::Now) BuildScene();
}

GameWorld::~GameWorld() {
  DestroyWorld();
  platform::Publisher::Install(nullptr);
  LocalizationManager::ResetInstance();
}

platform::Input& GameWorld::input() {
  return world().Service<platform::Input>();
}

void GameWorld::BuildScene(const std::function<void(FirstSceneParts&)>& beforeStart) {
  if (built_) {
    ADD_FAILURE() << "GameWorld: the first scene is built once";
    return;
  }
  built_ = true;
  parts_ = BuildFirstScene(world());
  if (beforeStart) beforeStart(parts_);
  // Frame 1 starts the managers (the panel manager opens the main menu); frame 2 starts what
  // the opening activated (the menu's buttons get their actions).
  Step(2);
}

platform::Node* GameWorld::UiNode(std::string_view path) const {
  platform::ui::Canvas* canvas = parts_.canvas.Get();
  if (!canvas) return nullptr;
  return canvas->GetNode().Find(path);
}

void GameWorld::PointerFrame(platform::PointerPhase phase, platform::Vec2 screen, int pointerId) {
  input().BeginFrame();
  input().PushPointer({pointerId, phase, screen, false});
  Step(1);
  // The events belong to that frame only (the backend clears them at the start of each frame).
  input().BeginFrame();
}

void GameWorld::Press(platform::Vec2 screen, int pointerId) {
  PointerFrame(platform::PointerPhase::Down, screen, pointerId);
}

void GameWorld::Release(platform::Vec2 screen, int pointerId) {
  PointerFrame(platform::PointerPhase::Up, screen, pointerId);
}

platform::Vec2 GameWorld::ScreenCentre(const platform::Node& node) const {
  auto* rect = node.GetComponent<platform::ui::RectTransform>();
  platform::ui::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
  if (!rect || !canvas) {
    ADD_FAILURE() << "GameWorld: " << node.Name() << " is not a widget under a canvas";
    return {};
  }
  const platform::ui::Rect r = rect->WorldRect();
  return canvas->CanvasToScreen({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
}

bool GameWorld::Tap(const platform::Node& node) {
  const platform::Vec2 at = ScreenCentre(node);
  Press(at);
  // Asked after the press frame, when the event system has taken in canvases that appeared
  // since (an overlay opened by the previous tap).
  platform::ui::Graphic* hit = platform::ui::EventSystem::Of(world()).Hit(at);
  const bool reaches = hit && IsSelfOrAncestor(node, &hit->GetNode());
  Release(at);
  return reaches;
}

bool GameWorld::Tap(std::string_view path) {
  platform::Node* node = UiNode(path);
  if (!node) {
    ADD_FAILURE() << "GameWorld: no node " << path << " under the UI root";
    return false;
  }
  return Tap(*node);
}

void GameWorld::PressKey(platform::Key key) {
  input().BeginFrame();
  input().SetKey(key, true);
  Step(1);
  input().BeginFrame();
  input().SetKey(key, false);
  Step(1);
}

void GameWorld::PressPad(platform::PadButton button) {
  input().BeginFrame();
  input().SetPadButton(button, true);
  Step(1);
  input().BeginFrame();
  input().SetPadButton(button, false);
  Step(1);
}

void GameWorld::MoveMouse(platform::Vec2 screen) {
  input().BeginFrame();
  input().PushPointer({platform::Input::kMousePointer, platform::PointerPhase::Move, screen, true});
  Step(1);
  input().BeginFrame();
}
