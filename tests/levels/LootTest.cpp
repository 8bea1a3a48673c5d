// Taking loot in a raid through the real HUD and the real backpack panel: a container opens the
// loot view on its own list, a dropped item goes into the backpack unless it is full, and an
// item discarded from the backpack lies at the player's feet until it is picked up again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/items/ItemDicManager.h"
#include "inventory/BackPackPanel.h"
#include "inventory/ItemGrid.h"
#include "inventory/ItemShowPanel.h"
#include "inventory/PropItem.h"
#include "levels/RewardFixture.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Time.h"

namespace {

// Each helper taps a real button and then runs a frame, so the lists and panels have settled
// before the test looks at them. The ASSERTs in the helpers end only the helper: the test goes on
// after a failed one.
class LootTest : public RewardWorld {
 protected:
  GameManager& gm() { return *GameManager::instance; }
  BackPackPanel& bag() { return *parts().backPackPanel; }
  ItemShowPanel& window() { return *bag().itemShowPanel; }
  PanelType Open() const { return PanelManager::instance->nowOpenPanel; }
  // Taps the tile of `record` in the grid of `grid`, then the item window's `button`.
  void Move(ItemGrid& grid, const ItemPtr& record,
            platform::Ref<platform::ui::Button> ItemShowPanel::*button) {
    // The tile is looked up by the record's address, so two items of the same kind are not
    // confused; null means that this grid does not show the record.
    PropItem* tile = grid.TileOf(record.get());
    ASSERT_NE(tile, nullptr) << record->itemName;
    ASSERT_TRUE(Tap(tile->GetNode()));
    Step();
    ASSERT_TRUE(window().IsOpen());
    // The caller picks the button as a pointer to member, setToBP to take an item or discard to
    // drop it, and it must be showing for this item.
    const auto& b = window().*button;
    ASSERT_TRUE(b && b->GetNode().ActiveInHierarchy()) << record->itemName;
    ASSERT_TRUE(Tap(b->GetNode()));
    Step();
  }
  void BackToTheHud() {
    ASSERT_TRUE(Tap(bag().returnBtn->GetNode()));
    Step();
    ASSERT_EQ(Open(), PanelType::ControllerPanel);
  }
  // Needs something in reach and the HUD open, so the tests run a frame or two after placing a
  // thing before they call it.
  void TapGet() {
    ASSERT_TRUE(GetBtnShown());
    ASSERT_TRUE(Tap(hud->getBtn->GetNode()));
    Step();
  }
};

TEST_F(LootTest, AContainerOpensTheLootViewOnItsOwnListAndKeepsWhatIsLeft) {
  RewardBox& box = MakeBox(BoxType::KeyBox, {0.6f, 0, 0});
  // A copy of the list taken before anything is moved: box.saveItems shrinks below, while contents
  // keeps all five records in their first order to compare with.
  const std::vector<ItemPtr> contents = box.saveItems;
  ASSERT_EQ(contents.size(), 5u);
  Step(2);
  TapGet();
  ASSERT_EQ(Open(), PanelType::BackpackPanel);
  EXPECT_EQ(bag().nowOpenType, BP_PanelType::背包和敌方背包);
  EXPECT_EQ(bag().itemInEnemyBP, &box.saveItems) << "the container's own list, not a copy";
  EXPECT_FLOAT_EQ(world().GetTime().TimeScale(), 0) << "the loot view pauses the raid";
  EXPECT_EQ(box.thisRender->GetSprite(), box.openImg);

  // Two items into the backpack.
  Move(*bag().enemyGrid, contents[0], &ItemShowPanel::setToBP);
  Move(*bag().enemyGrid, contents[1], &ItemShowPanel::setToBP);
  // With the first two of five taken, the other three stay in the same order.
  EXPECT_EQ(box.saveItems, (std::vector<ItemPtr>{contents[2], contents[3], contents[4]}));
  ASSERT_GE(gm().backpackItems.size(), 2u);
  // Items are added at the end in the order they were taken. Only the last two are looked at,
  // since the backpack may have held something before.
  EXPECT_EQ(gm().backpackItems[gm().backpackItems.size() - 2], contents[0]);
  EXPECT_EQ(gm().backpackItems.back(), contents[1]);

  BackToTheHud();
  EXPECT_FLOAT_EQ(world().GetTime().TimeScale(), 1);
  TapGet();
  ASSERT_EQ(Open(), PanelType::BackpackPanel);
  // Opened a second time, the grid must again point at the container's own list, or items taken
  // now would stay in the container.
  EXPECT_EQ(bag().enemyGrid->List(), &box.saveItems);
  for (std::size_t i = 2; i < contents.size(); ++i)
    EXPECT_NE(bag().enemyGrid->TileOf(contents[i].get()), nullptr) << "what is left shows";
  EXPECT_EQ(bag().enemyGrid->TileOf(contents[0].get()), nullptr);

  // Emptied, it still opens, on an empty list.
  for (std::size_t i = 2; i < contents.size(); ++i)
    Move(*bag().enemyGrid, contents[i], &ItemShowPanel::setToBP);
  EXPECT_TRUE(box.saveItems.empty());
  BackToTheHud();
  TapGet();
  EXPECT_EQ(Open(), PanelType::BackpackPanel);
  EXPECT_EQ(bag().itemInEnemyBP, &box.saveItems);
  // An emptied container stays in the world and can still be opened.
  EXPECT_TRUE(box.GetNode().ActiveSelf());
}

// A dead enemy's container holds what it carried; what the player takes out is gone from it, and
// opening it again shows the rest in their order.
TEST_F(LootTest, TakingTwoItemsFromAnEnemyContainerLeavesTheRestInIt) {
  Enemy& enemy = MakeEnemy({0.6f, 0, 0});
  // Copied while the enemy exists; its node is destroyed below, after InitBox has read from it.
  const std::vector<ItemPtr> carried = enemy.backpackForDie;
  ASSERT_GE(carried.size(), 3u);
  platform::Node* node = world().GetTemplates().Instantiate(RewardBox::kTemplatePath, *boxes);
  RewardBox& box = *node->GetComponent<RewardBox>();
  box.InitBox(enemy);
  enemy.GetNode().Destroy();
  // Emptied so that the whole backpack, and not just its end, can be compared after the two moves.
  gm().backpackItems.clear();
  Step(2);
  TapGet();
  ASSERT_EQ(Open(), PanelType::BackpackPanel);
  EXPECT_EQ(bag().titleText->GetText(), "死亡角色的背包");
  Move(*bag().enemyGrid, carried[0], &ItemShowPanel::setToBP);
  Move(*bag().enemyGrid, carried[1], &ItemShowPanel::setToBP);
  EXPECT_EQ(gm().backpackItems, (std::vector<ItemPtr>{carried[0], carried[1]}));
  BackToTheHud();

  TapGet();
  ASSERT_EQ(Open(), PanelType::BackpackPanel);
  const std::vector<ItemPtr> rest(carried.begin() + 2, carried.end());
  EXPECT_EQ(box.saveItems, rest);
  const std::vector<PropItem*> tiles = bag().enemyGrid->Tiles();
  ASSERT_EQ(tiles.size(), rest.size());
  // Tile i must show record i: the grid keeps the order of the list, with no gaps where the taken
  // items were.
  for (std::size_t i = 0; i < rest.size(); ++i) EXPECT_EQ(tiles[i]->thisData, rest[i]) << i;
}

TEST_F(LootTest, ADroppedItemGoesIntoTheBackpackAndLeavesTheGround) {
  ItemPtr gun = ItemDicManager::instance->GetGunByIndex(101);
  // The Ref turns false once the node is destroyed, which is how the test later sees that the item
  // has left the ground.
  platform::Ref<platform::Node> node = player->DiscardProp(gun);
  Step(2);
  ASSERT_EQ(GetBtnLabel(), "拾取");
  TapGet();
  EXPECT_EQ(Open(), PanelType::ControllerPanel) << "taking an item opens nothing";
  ASSERT_FALSE(gm().backpackItems.empty());
  EXPECT_EQ(gm().backpackItems.back(), gun) << "the record itself, last in the backpack";
  Step();
  EXPECT_FALSE(node) << "gone from the ground";
  // The player must also forget the thing it could act on, or the button would go on offering an
  // item that is gone.
  EXPECT_TRUE(player->canActionProps.empty());
  EXPECT_FALSE(GetBtnShown());
}

TEST_F(LootTest, AFullBackpackLeavesTheDroppedItemOnTheGround) {
  const ItemDicManager& dic = *ItemDicManager::instance;
  gm().backpackItems.clear();
  // Fills the backpack to exactly backpackFullNum, so that one more item is the first that does
  // not fit.
  while (static_cast<int>(gm().backpackItems.size()) < bag().backpackFullNum)
    gm().backpackItems.push_back(dic.GetGunByIndex(101));
  const std::vector<ItemPtr> before = gm().backpackItems;
  ItemPtr gun = dic.GetGunByIndex(101);
  platform::Ref<platform::Node> node = player->DiscardProp(gun);
  Step(2);
  TapGet();
  // Two more frames, so that a removal from the ground that came late would still be noticed.
  Step(2);
  EXPECT_EQ(gm().backpackItems, before);
  EXPECT_TRUE(node) << "still on the ground";
  // The refused item is untouched: the node still holds the same record and can be picked up once
  // there is room.
  EXPECT_EQ(node->GetComponent<RewardProp>()->saveProp, gun);
  EXPECT_TRUE(GetBtnShown());
  EXPECT_EQ(player->hintText->GetText(), " 背包已满!");
}

TEST_F(LootTest, AnItemDiscardedFromTheBackpackLiesAtTheFeetUntilItIsPickedUpAgain) {
  ItemPtr helmet = ItemDicManager::instance->RandomGetHeadArmor();
  // The helmet is the only item, so an empty backpack after the discard and a list of just the
  // helmet at the end are exact checks.
  gm().backpackItems = {helmet};
  ASSERT_TRUE(Tap(hud->backpackBtn->GetNode()));
  Step();
  Move(*bag().backpackGrid, helmet, &ItemShowPanel::discard);
  EXPECT_TRUE(gm().backpackItems.empty());
  ASSERT_EQ(level->propInsT->Children().size(), 1u);
  platform::Node& dropped = *level->propInsT->Children().front();
  // The same record goes from the backpack to the ground and back, without being made anew on the
  // way.
  EXPECT_EQ(dropped.GetComponent<RewardProp>()->saveProp, helmet);
  BackToTheHud();
  Step(2);
  EXPECT_EQ(GetBtnLabel(), "拾取");
  TapGet();
  EXPECT_EQ(gm().backpackItems, std::vector<ItemPtr>{helmet});
  // The backpack has the item at once, while its node on the ground is checked a frame later.
  Step();
  EXPECT_TRUE(level->propInsT->Children().empty());
}

}  // namespace
