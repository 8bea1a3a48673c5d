// Pictures of a raid on a shipped map, drawn off-screen and kept next to the test binary to be
// looked at: an opened container (the HUD beside it, and its loot view), the clear panel and the
// game-over panel over the map. Each also checks what must be seen in it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "combat/Player.h"
#include "inventory/BackPackPanel.h"
#include "inventory/ItemGrid.h"
#include "levels/ControllerPanel.h"
#include "levels/GameClearPanel.h"
#include "levels/GameOverPanel.h"
#include "levels/LevelFixture.h"
#include "levels/RewardBox.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Style.h"
#include "support/PictureTest.h"

namespace {

namespace style = platform::ui::style;

class LootPicturesTest : public PictureTest<LevelFixture> {
 protected:
  // The colour at the middle of a widget, a little in from its left edge (clear of its label).
  platform::Color AtLeftOf(const platform::Node& node) const {
    const auto* rect = node.GetComponent<platform::ui::RectTransform>();
    const platform::ui::Rect r = rect->WorldRect();
    const platform::Vec2 p = rect->GetCanvas()->CanvasToScreen({r.x + 30, r.y + r.h * 0.5f});
    return shot_->PixelColor(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  template <class T>
  T& Panel(PanelType type) {
    return *dynamic_cast<T*>(panels().panelDic.at(type).Get());
  }
};

TEST_F(LootPicturesTest, AContainerOpenedInAFight) {
  ASSERT_TRUE(StartRaid(MapName::Frontier));
  StepSeconds(4);  // the goal banner goes
  Dark_Level& level = *Live();
  Player& player = *level.m_player;
  player.muteki = true;  // the pictures are of the container, whoever is near
  // The container nearest to the start, and the player beside it.
  RewardBox* box = nullptr;
  for (const auto& child : level.boxInsT->Children()) {
    auto* b = child->GetComponent<RewardBox>();
    if (b && (!box ||
              platform::Vec3::Distance(b->GetNode().Position(), player.GetNode().Position()) <
                  platform::Vec3::Distance(box->GetNode().Position(), player.GetNode().Position())))
      box = b;
  }
  ASSERT_NE(box, nullptr);
  player.GetNode().SetPosition(box->GetNode().Position() + platform::Vec3{-0.9f, -0.3f, 0});
  if (auto* body = player.GetNode().GetComponent<platform::Collider>()) body->ResetSweep();
  Step(3);
  ControllerPanel& hud = *parts().controllerPanel;
  ASSERT_TRUE(hud.getBtn->GetNode().ActiveInHierarchy());
  ASSERT_TRUE(Tap(hud.getBtn->GetNode()));
  Step();
  ASSERT_EQ(OpenPanel(), PanelType::BackpackPanel);
  Draw("open-container-loot.png");
  BackPackPanel& bag = *parts().backPackPanel;
  EXPECT_EQ(bag.itemInEnemyBP, &box->saveItems);
  for (const ItemPtr& item : box->saveItems)
    EXPECT_NE(bag.enemyGrid->TileOf(item.get()), nullptr) << item->itemName;
  ASSERT_TRUE(Tap(bag.returnBtn->GetNode()));
  Step(2);
  Draw("open-container-hud.png");
  EXPECT_EQ(box->thisRender->GetSprite(), box->openImg);
  EXPECT_TRUE(hud.getBtn->GetNode().ActiveInHierarchy()) << "still in reach";
  EXPECT_EQ(hud.getBtnText->GetText(), "打开");
}

TEST_F(LootPicturesTest, TheClearPanelOverTheMap) {
  ASSERT_TRUE(StartRaid(MapName::Frontier));
  StepSeconds(4);  // the goal banner goes
  Live()->LevelClear();
  Step();
  Draw("clear-panel.png");
  auto& clear = Panel<GameClearPanel>(PanelType::GameClearPanel);
  EXPECT_TRUE(Like(AtLeftOf(clear.tryAgainBtn->GetNode()), style::kAccent));
  EXPECT_TRUE(Like(AtLeftOf(clear.backToMenuBtn->GetNode()), style::kPanelRaised));
}

TEST_F(LootPicturesTest, TheGameOverPanelOverTheMap) {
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
