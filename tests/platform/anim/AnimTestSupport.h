#pragma once
// What the animation tests share: a world fixture whose animation library draws sprite frames
// without files (each frame a 4 x 4 sprite named by its path, and one sprite sheet), a component
// that records the events it receives, and the fixture folder of animation files (data/anim/...).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimLibrary.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Resources.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteSheet.h"
#include "platform/scene/Node.h"
#include "support/TestWorld.h"

inline std::filesystem::path AnimTestData() {
  return RAIDLINE_ANIM_TEST_DATA;
}

// Points the resource root at `root` for its life, then restores the previous one.
class ScopedAnimRoot final {
 public:
  explicit ScopedAnimRoot(std::filesystem::path root) : previous_(platform::Resources::Root()) {
    platform::Resources::SetRoot(std::move(root));
  }
  ~ScopedAnimRoot() { platform::Resources::SetRoot(previous_); }
  ScopedAnimRoot(const ScopedAnimRoot&) = delete;
  ScopedAnimRoot& operator=(const ScopedAnimRoot&) = delete;

 private:
  std::filesystem::path previous_;
};

// Records each call with the frame and the game time it came in.
class EventRecorder final : public platform::Component {
 public:
  struct Call {
    std::string name;
    long long frame;
    double gameTime;
  };
  std::vector<Call> calls;

  void Record(std::string_view name) {
    calls.push_back({std::string(name), GetTime().FrameCount(), GetTime().GameTime()});
  }
  // Registers a handler recording `name` for each name.
  void Listen(platform::Animator& animator, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      animator.OnEvent(name, *this, [this, name] { Record(name); });
    }
  }
  int Count(std::string_view name) const {
    int n = 0;
    for (const Call& c : calls) n += c.name == name ? 1 : 0;
    return n;
  }
};

class AnimTest : public TestWorld {
 public:
  AnimTest() {
    library().SetSpriteLoader([](std::string_view path) -> platform::SpritePtr {
      if (path.starts_with("missing/")) return nullptr;
      return std::make_shared<const platform::Sprite>(std::string(path), nullptr, 4, 4);
    });
    // "fx/sheet": a 16 x 4 picture cut into four 4 x 4 frames (0..3), then "wide" (8 x 4).
    auto picture = std::make_shared<const platform::Sprite>("fx/sheet", nullptr, 16, 4);
    auto sheet = std::make_shared<platform::SpriteSheet>(picture);
    sheet->AddGrid(4, 4);
    sheet->Add({0, 0, 8, 4}, "wide");
    sheet_ = sheet;
    library().SetSheetLoader([this](std::string_view path) -> platform::SpriteSheetPtr {
      return path == "fx/sheet" ? sheet_ : nullptr;
    });
  }
  const platform::SpriteSheetPtr& sheet() const { return sheet_; }

  platform::AnimLibrary& library() { return platform::AnimLibrary::Of(world()); }

  // A controller from JSON text; fails the test when it is refused.
  platform::AnimControllerPtr Controller(std::string_view json,
                                         std::string file = "test.controller.json") {
    platform::AnimControllerPtr c = library().ControllerFromText(json, std::move(file));
    EXPECT_TRUE(c) << (log().Records().empty() ? "" : log().Records().back().message);
    return c;
  }

  // A node with an Animator playing `controller`, and an EventRecorder beside it.
  struct Rig {
    platform::Node* node;
    platform::Animator* animator;
    EventRecorder* events;
  };
  Rig MakeRig(platform::AnimControllerPtr controller, std::string name = "Rig") {
    platform::Node& node = scene().CreateNode(std::move(name));
    auto* animator = node.AddComponent<platform::Animator>();
    animator->SetController(std::move(controller));
    auto* events = node.AddComponent<EventRecorder>();
    return {&node, animator, events};
  }

 private:
  platform::SpriteSheetPtr sheet_;
};
