#pragma once
// The fixture of the UI tests: a TestWorld with a canvas at the top of the first scene, and
// frames stepped with pointer events given in canvas reference pixels.

#include <initializer_list>

#include "platform/backend/Input.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "support/TestWorld.h"

namespace ui_test {

using platform::PointerPhase;
using platform::Vec2;

struct Touch {
  int id;
  PointerPhase phase;
  Vec2 at;  // canvas reference pixels
  bool mouse = false;
};

// The keys the movement stick reads by default.
inline constexpr platform::Key kKeyA = platform::Key::A, kKeyD = platform::Key::D,
                               kKeyS = platform::Key::S, kKeyW = platform::Key::W;
inline constexpr platform::Key kKeyRight = platform::Key::Right, kKeyLeft = platform::Key::Left,
                               kKeyDown = platform::Key::Down, kKeyUp = platform::Key::Up;

class UiTest : public TestWorld {
 protected:
  UiTest() {
    input().SetScreenSize({1920, 1080});
    canvasNode_ = &scene().CreateNode("Canvas");
    canvas_ = canvasNode_->AddComponent<platform::ui::Canvas>();
  }

  platform::Input& input() { return world().Service<platform::Input>(); }
  platform::ui::Canvas& canvas() { return *canvas_; }
  platform::Node& root() { return *canvasNode_; }
  platform::ui::EventSystem& events() { return platform::ui::EventSystem::Of(world()); }

  // One frame in which these pointer events happened (and whatever `before` set on the input).
  void Frame(std::initializer_list<Touch> touches = {}) {
    input().BeginFrame();
    for (const Touch& t : touches) {
      platform::PointerEvent e;
      e.id = t.mouse ? platform::Input::kMousePointer : t.id;
      e.phase = t.phase;
      e.position = canvas_->CanvasToScreen(t.at);
      e.fromMouse = t.mouse;
      input().PushPointer(e);
    }
    Step(1);
  }
  void Tap(Vec2 at, int id = 1) {
    Frame({{id, PointerPhase::Down, at}});
    Frame({{id, PointerPhase::Up, at}});
  }

 private:
  platform::Node* canvasNode_ = nullptr;
  platform::ui::Canvas* canvas_ = nullptr;
};

}  // namespace ui_test
