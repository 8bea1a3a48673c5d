// The two hint overlays and the demonstration video drawn off-screen by the software renderer
// over a lit main-menu stand-in, written as PNGs next to the test binary, and checked by pixels.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/panels/LevelHintPanel.h"
#include "core/panels/MainHintPanel.h"
#include "core/panels/PanelFixture.h"
#include "platform/services/DemoPublisher.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PixelProbe.h"
#include "platform/ui/Snapshot.h"

#ifndef RAIDLINE_PICTURES_DIR
#error "the build gives the folder the pictures are written to"
#endif

namespace panels_test {
namespace {

namespace ui = platform::ui;
using platform::Color;
using ui_test::ColourDistance;
using ui_test::FindInk;

constexpr Color kMenuColour = Color::Rgba(0x3C, 0x6E, 0x9A);  // the stand-in menu, bright

class OverlayPictureTest : public PanelWorld {
 protected:
  OverlayPictureTest() : shot_(1920, 1080) {
    if (const auto font = ui::Fonts::Find()) ui::Fonts::SetFileForTesting(*font);
    Boot({.hints = true});
    platform::Node& menu = panels[PanelType::MainMenuPanel]->GetNode();
    ui::AddImage(menu, "Backdrop", ui::anchor::kTopLeft, {0, 0}, {1920, 1080}, kMenuColour);
    ui::AddButton(menu, "Start", "开始", ui::anchor::kCenter, {0, 0}, {400, 140},
                  ui::style::kPrimaryButton);
  }
  ~OverlayPictureTest() override { ui::Fonts::SetFileForTesting({}); }

  void Shoot(const char* file) {
    Step(1);
    shot_.Render(world());
    shot_.SavePng(std::filesystem::path(RAIDLINE_PICTURES_DIR) / file);
  }
  ui::Rect RectOf(const platform::Node& node) const {
    return node.GetComponent<ui::RectTransform>()->WorldRect();
  }
  ui::Rect RectOf(const platform::Component& c) const { return RectOf(c.GetNode()); }
  ui_test::Ink InkIn(const ui::Rect& r, Color background) const {
    return FindInk(shot_, static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.w),
                   static_cast<int>(r.y + r.h), background);
  }
  bool Within(const ui_test::Ink& ink, const ui::Rect& r) const {
    return !ink.Empty() && ink.minX >= r.x && ink.maxX < r.x + r.w && ink.minY >= r.y &&
           ink.maxY < r.y + r.h;
  }

  ui::Snapshot shot_;
};

TEST_F(OverlayPictureTest, MessageBoxDimsTheMenuAndWrapsALongMessageInsideTheBox) {
  ASSERT_TRUE(shot_.Valid());
  mainHint->OpenMainHintPanel(
      "存档中的物品数据有损坏，能读取的物品都已恢复。装在错误位置上的装备已移入仓库。损坏的原始数据"
      "已另存备份"
      "（BPData）。");
  Shoot("main_hint.png");

  // The menu shows through the scrim, darker.
  const Color corner = shot_.PixelColor(20, 20);
  EXPECT_LT(corner.r + corner.g + corner.b, (kMenuColour.r + kMenuColour.g + kMenuColour.b) * 0.5f);
  EXPECT_GT(corner.b, 0.02f);

  const ui::Rect box = RectOf(*mainHint->GetNode().Find("TouchBtn/Box"));
  const ui::Rect textRect = RectOf(*mainHint->hintText);
  const ui_test::Ink text = InkIn(textRect, ui::style::kPanel);
  ASSERT_FALSE(text.Empty());
  EXPECT_TRUE(Within(text, box));
  // Too long for one line: it wraps into several, all inside the text's width.
  EXPECT_GT(text.Height(), 2 * ui::style::kBodySize);
  EXPECT_LE(text.Width(), textRect.w);
  // The tap line is drawn under the message.
  const ui_test::Ink tap =
      InkIn(RectOf(*mainHint->GetNode().Find("TouchBtn/Box/TapHint")), ui::style::kPanel);
  EXPECT_FALSE(tap.Empty());
  EXPECT_GT(tap.minY, text.maxY);
}

// The report of a badly damaged save runs to many lines: the box grows to hold them all.
TEST_F(OverlayPictureTest, MessageBoxGrowsForALongReport) {
  ASSERT_TRUE(shot_.Valid());
  mainHint->OpenMainHintPanel(
      "存档文件有损坏，能读取的数据都已恢复。\n无法恢复的数据：SGBulletNum, lang。\n已修复的数据："
      "WHData。\n损坏前的文件原样保存在：/root/.local/share/Raidline/Raidline/"
      "prefs.json.damaged-1\n以下数据的类型不对，已使用默认值（原值已备份）：voiceSwtich, "
      "coinNum。\n存档中的物品数据有损坏，能读取的物品都已恢复。\n损坏的原始数据已另存备份"
      "（WHData）。");
  Shoot("main_hint_long.png");

  const ui::Rect box = RectOf(*mainHint->GetNode().Find("TouchBtn/Box"));
  const ui::Rect textRect = RectOf(*mainHint->hintText);
  EXPECT_GT(box.h, 400) << "taller than as built";
  EXPECT_LE(box.y + box.h, 1080);
  EXPECT_GE(box.y, 0);
  const ui_test::Ink text = InkIn(textRect, ui::style::kPanel);
  ASSERT_FALSE(text.Empty());
  EXPECT_TRUE(Within(text, box));
  EXPECT_GT(text.Height(), 7 * ui::style::kSmallSize) << "every line is drawn";
  // Nothing spills over the box: above it there is only the dimmed menu.
  const Color scrim = shot_.PixelColor(960, 4);
  EXPECT_TRUE(InkIn({box.x, 0, box.w, box.y - 2}, scrim).Empty());
  const ui_test::Ink tap =
      InkIn(RectOf(*mainHint->GetNode().Find("TouchBtn/Box/TapHint")), ui::style::kPanel);
  EXPECT_FALSE(tap.Empty());
  EXPECT_GT(tap.minY, text.maxY);

  // A short message afterwards gets the box as built.
  mainHint->OpenMainHintPanel("背包已满");
  Step(1);
  EXPECT_FLOAT_EQ(RectOf(*mainHint->GetNode().Find("TouchBtn/Box")).h, 400);
}

TEST_F(OverlayPictureTest, LevelBannerShowsIconHeadingAndTheTwoLineDeathmatchGoal) {
  Reach(PanelType::ControllerPanel);
  panels[PanelType::MainMenuPanel]->GetNode().SetActive(true);  // something lit behind it
  levelHint->OpenHintPanel(MapType::ChickenZone);
  Shoot("level_hint.png");

  const ui::Rect box = RectOf(*levelHint->GetNode().Find("Box"));
  const ui_test::Ink icon = InkIn(RectOf(*levelHint->hintImg), ui::style::kPanel);
  EXPECT_GT(icon.count, 1000) << "the goal picture is drawn";
  const ui_test::Ink text = InkIn(RectOf(*levelHint->hintText), ui::style::kPanel);
  EXPECT_TRUE(Within(text, box));
  EXPECT_GT(text.Height(), 1.8f * ui::style::kBodySize) << "two lines";
  const ui_test::Ink title =
      InkIn(RectOf(*levelHint->GetNode().Find("Box/Title")), ui::style::kPanel);
  EXPECT_FALSE(title.Empty());
  // Around the banner the view stays as it was.
  EXPECT_LT(ColourDistance(shot_.PixelColor(20, 1060), kMenuColour), 0.03f);
}

TEST_F(OverlayPictureTest, DemoVideoCoversEverythingWithItsCountdown) {
  platform::Publisher::Install(std::make_unique<platform::DemoPublisher>(world()));
  platform::Publisher::Get().RequestRewardedVideo([] {});
  mainHint->OpenMainHintPanel("金钱不足！");
  StepSeconds(1);
  Shoot("demo_video.png");

  EXPECT_LT(ColourDistance(shot_.PixelColor(20, 1060), Color::Rgba(0x03, 0x04, 0x06)), 0.03f);
  EXPECT_LT(ColourDistance(shot_.PixelColor(960, 900), Color::Rgba(0x03, 0x04, 0x06)), 0.03f);
  platform::Node* overlay = world().FirstScene().Find("DemoVideo");
  ASSERT_NE(overlay, nullptr);
  const ui_test::Ink number =
      InkIn(RectOf(*overlay->Find("Video/Countdown/Number")), ui::style::kBarTrack);
  EXPECT_FALSE(number.Empty());
  const ui_test::Ink title = InkIn(RectOf(*overlay->Find("Video/Title")), ui::style::kPanel);
  EXPECT_FALSE(title.Empty());
}

}  // namespace
}  // namespace panels_test
