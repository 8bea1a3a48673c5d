#pragma once
// What a test that looks at the screen needs, over any world fixture (LevelFixture, GameWorld,
// ...): the system's font for Chinese text while the test runs (and Chinese again after it), and
// the world drawn as the player's 1920 x 1080 screen shows it, written as a PNG into the test
// target's picture folder (RAIDLINE_PICTURES_DIR, given by its CMakeLists) for a person to look
// at, with the pixels at hand for the test's own checks.
//
//   class HudPictureTest : public PictureTest<LevelFixture> {};
//   TEST_F(HudPictureTest, Shown) {
//     Draw("hud.png");
//     EXPECT_TRUE(Like(At({960, 540}), style::kPanelBackground));
//   }

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "core/localization/LocalizationManager.h"
#include "platform/scene/Math.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Snapshot.h"

#ifndef RAIDLINE_PICTURES_DIR
#error "the build gives the folder the pictures are written to"
#endif

template <class Base>
class PictureTest : public Base {
 protected:
  PictureTest() {
    if (const auto font = platform::ui::Fonts::Find())
      platform::ui::Fonts::SetFileForTesting(*font);
  }
  ~PictureTest() override {
    LocalizationManager::GetInstance().setLang(LocalizationManager::chinese);
    platform::ui::Fonts::SetFileForTesting({});
  }

  // Draws the world as it stands and keeps the picture as `file` in the picture folder; the
  // picture stays readable through At and shot_ until the next Draw.
  void Draw(const std::string& file) {
    shot_ = std::make_unique<platform::ui::Snapshot>(1920, 1080);
    ASSERT_TRUE(shot_->Valid());
    shot_->Render(this->world());
    shot_->SavePng(std::filesystem::path(RAIDLINE_PICTURES_DIR) / file);
  }
  // The last picture's colour at a screen point.
  platform::Color At(platform::Vec2 p) const {
    return shot_->PixelColor(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  // Whether a pixel is `c`, give or take a little.
  static bool Like(platform::Color a, platform::Color c) {
    auto near = [](float x, float y) { return std::abs(x - y) <= 12.0f / 255.0f; };
    return near(a.r, c.r) && near(a.g, c.g) && near(a.b, c.b);
  }
  // The screen point at `fraction` of the widget's rectangle (0, 0 its top-left corner).
  static platform::Vec2 ScreenPoint(const platform::Node& node, platform::Vec2 fraction) {
    const auto* rect = node.GetComponent<platform::ui::RectTransform>();
    const platform::ui::Rect r = rect->WorldRect();
    return rect->GetCanvas()->CanvasToScreen({r.x + r.w * fraction.x, r.y + r.h * fraction.y});
  }

  std::unique_ptr<platform::ui::Snapshot> shot_;
};
