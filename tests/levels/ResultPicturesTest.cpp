// Pictures of the end of a raid on a shipped map, drawn off-screen and kept next to the test
// binary to be looked at: the clear panel and the game-over panel over the map. Each also checks
// what must be seen in it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "combat/Player.h"
#include "levels/GameClearPanel.h"
#include "levels/GameOverPanel.h"
#include "levels/LevelFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Style.h"

#ifndef RAIDLINE_PICTURES_DIR
#error "the build gives the folder the pictures are written to"
#endif

namespace {

namespace style = platform::ui::style;

class ResultPicturesTest : public LevelFixture {
 protected:
  ResultPicturesTest() {
    if (const auto font = platform::ui::Fonts::Find())
      platform::ui::Fonts::SetFileForTesting(*font);
  }
  ~ResultPicturesTest() override { platform::ui::Fonts::SetFileForTesting({}); }

  void Draw(const std::string& file) {
    shot_ = std::make_unique<platform::ui::Snapshot>(1920, 1080);
    ASSERT_TRUE(shot_->Valid());
    shot_->Render(world());
    shot_->SavePng(std::filesystem::path(RAIDLINE_PICTURES_DIR) / file);
  }
  // The colour at the middle of a widget, a little in from its left edge (clear of its label).
  platform::Color AtLeftOf(const platform::Node& node) const {
    const auto* rect = node.GetComponent<platform::ui::RectTransform>();
    const platform::ui::Rect r = rect->WorldRect();
    const platform::Vec2 p = rect->GetCanvas()->CanvasToScreen({r.x + 30, r.y + r.h * 0.5f});
    return shot_->PixelColor(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  static bool Like(platform::Color a, platform::Color c) {
    auto near = [](float x, float y) { return std::abs(x - y) <= 12.0f / 255.0f; };
    return near(a.r, c.r) && near(a.g, c.g) && near(a.b, c.b);
  }
  template <class T>
  T& Panel(PanelType type) {
    return *dynamic_cast<T*>(panels().panelDic.at(type).Get());
  }

  std::unique_ptr<platform::ui::Snapshot> shot_;
};

TEST_F(ResultPicturesTest, TheClearPanelOverTheMap) {
  ASSERT_TRUE(StartRaid(MapName::Frontier));
  StepSeconds(4);  // the goal banner goes
  Live()->LevelClear();
  Step();
  Draw("clear-panel.png");
  auto& clear = Panel<GameClearPanel>(PanelType::GameClearPanel);
  EXPECT_TRUE(Like(AtLeftOf(clear.tryAgainBtn->GetNode()), style::kAccent));
  EXPECT_TRUE(Like(AtLeftOf(clear.backToMenuBtn->GetNode()), style::kPanelRaised));
}

TEST_F(ResultPicturesTest, TheGameOverPanelOverTheMap) {
  ASSERT_TRUE(StartRaid(MapName::Frontier));
  StepSeconds(4);
  Live()->m_player->Hurt(1000000, CharacterType::Enemy);
  Step();
  ASSERT_EQ(OpenPanel(), PanelType::GameOverPanel);
  Draw("game-over-panel.png");
  auto& over = Panel<GameOverPanel>(PanelType::GameOverPanel);
  EXPECT_TRUE(Like(AtLeftOf(over.reviveBtn->GetNode()), style::kAccent));
  EXPECT_TRUE(Like(AtLeftOf(over.backToMenuBtn->GetNode()), style::kPanelRaised));
}

}  // namespace
