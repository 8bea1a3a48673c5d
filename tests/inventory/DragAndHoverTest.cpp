// The desktop's ways: a tile dragged with the mouse onto a grid or a slot does what the item
// window's button would (and nothing where no button would), the details under the mouse, and
// the keys and the pad moving through the panel.

#include "inventory/InventoryFixture.h"
#include "inventory/ItemDetailsTip.h"
#include "platform/ui/EventSystem.h"

namespace inventory_test {
namespace {

// Each test fills the game manager's lists or a container first and opens the panel afterwards,
// because a tile has a place on the screen only once its grid is shown.
class DragAndHoverTest : public InventoryWorld {
 protected:
  platform::Vec2 Centre(const platform::Node& node) { return ScreenCentre(node); }
  platform::Vec2 Centre(const PropItem& tile) { return ScreenCentre(tile.GetNode()); }
};

TEST_F(DragAndHoverTest, DraggingFromTheWarehouseOntoTheBackpackMovesTheItem) {
  const ItemPtr gold = Item(2101);
  gm().wareHourseItems.push_back(gold);
  OpenWarehouse();
  // The backpack is still empty, so there is no tile to aim at and the drop goes to the node
  // around its list.
  MouseDrag(Centre(*TileOf(gold, ItemPlace::仓库)), Centre(*bag().backpackListT->Parent()));
  EXPECT_EQ(gm().backpackItems, std::vector<ItemPtr>{gold});
  EXPECT_TRUE(gm().wareHourseItems.empty());
  EXPECT_FALSE(window().IsOpen());
  EXPECT_FALSE(bag().dragGhost->GetNode().ActiveSelf());
}

TEST_F(DragAndHoverTest, DraggingAWeaponOntoTheSecondarySlotEquipsItThereAndMarksIt) {
  const ItemPtr rifle = Item(102);
  gm().backpackItems.push_back(rifle);
  OpenWarehouse();
  MouseDrag(Centre(*TileOf(rifle, ItemPlace::背包)), Centre(*bag().supWeaponItemNow));
  EXPECT_EQ(gm().nowUseSupWeapon, rifle);
  // A new game holds no secondary weapon, so nothing comes back in exchange and the backpack ends
  // up empty.
  EXPECT_TRUE(gm().backpackItems.empty());
  // This mark is what gets the weapon loaded on the return to the HUD.
  EXPECT_TRUE(bag().supHasChange);
}

TEST_F(DragAndHoverTest, DropsThatNoButtonAllowsSnapBack) {
  const ItemPtr pistol = Item(302);
  const ItemPtr heal = Item(1401);
  gm().backpackItems = {pistol, heal};
  // The panel works on this very list, so it has to outlive every step below.
  std::vector<ItemPtr> box = {Item(2101)};
  EnterArena();
  pm().OpenPanel(box, BP_PanelType::背包和敌方背包, PanelType::BackpackPanel);
  Step(1);
  const auto before = Places(&box);
  // A handgun onto the main slot, healing onto a slot, anything into the container, a loot
  // item onto the title.
  MouseDrag(Centre(*TileOf(pistol, ItemPlace::背包)), Centre(*bag().mainWeaponItemNow));
  MouseDrag(Centre(*TileOf(heal, ItemPlace::背包)), Centre(*bag().bodyArmorItemNow));
  MouseDrag(Centre(*TileOf(heal, ItemPlace::背包)), Centre(*bag().enemyBackpackObj));
  MouseDrag(Centre(*TileOf(box[0], ItemPlace::战利品)), Centre(bag().titleText->GetNode()));
  // One comparison covers the four drops. The map pairs each record with its place, so it notices
  // a move but not a new order within a list.
  EXPECT_EQ(Places(&box), before);
  // The handgun onto its own slot is an equip.
  MouseDrag(Centre(*TileOf(pistol, ItemPlace::背包)), Centre(*bag().handgunItemNow));
  // The same tile that was refused above is accepted here, so the refusals did not come from drags
  // that never began.
  EXPECT_EQ(gm().nowUseHandGun, pistol);
  EXPECT_TRUE(bag().handgunHasChange);
}

TEST_F(DragAndHoverTest, AFingerDraggingOverTilesScrollsTheWarehouse) {
  // Enough items to make the list far longer than its view, leaving room to scroll.
  for (int i = 0; i < 200; ++i) gm().wareHourseItems.push_back(Item(1401));
  OpenWarehouse();
  PropItem* tile = bag().wareHourseGrid->Tiles()[12];
  const platform::Vec2 from = Centre(*tile);
  Press(from);
  for (int i = 1; i <= 5; ++i) {
    input().BeginFrame();
    // Pointer 1 with a last field of false is a finger; MouseDrag sends kMousePointer and true.
    // The finger travels 60, 120 and so on to 300 pixels, where the release follows.
    input().PushPointer(
        {1, platform::PointerPhase::Move, from - platform::Vec2{0, 60.0f * i}, false});
    Step(1);
    input().BeginFrame();
  }
  Release(from - platform::Vec2{0, 300});
  EXPECT_GT(bag().wareHourseGrid->scroll->Offset().y, 200);
  // The drag counted neither as a drop nor as a tap.
  EXPECT_EQ(gm().wareHourseItems.size(), 200u);
  EXPECT_FALSE(window().IsOpen());
}

TEST_F(DragAndHoverTest, TheMouseOverATileShowsItsDetails) {
  const ItemPtr rifle = Item(401);
  gm().wareHourseItems.push_back(rifle);
  OpenWarehouse();
  ItemDetailsTip& tip = *bag().detailsTip;
  EXPECT_FALSE(tip.Showing());
  MoveMouse(Centre(*TileOf(rifle, ItemPlace::仓库)));
  Step(1);
  ASSERT_TRUE(tip.Showing());
  EXPECT_EQ(tip.titleName->GetText(), rifle->itemName);
  EXPECT_EQ(tip.bulletName->GetText(), "狙击枪子弹");
  MoveMouse(Centre(bag().titleText->GetNode()));
  Step(1);
  EXPECT_FALSE(tip.Showing());
}

TEST_F(DragAndHoverTest, KeysMoveToATileOpenItsWindowAndEscapeClosesIt) {
  const ItemPtr gold = Item(2101);
  gm().wareHourseItems.push_back(gold);
  OpenWarehouse();
  auto& events = platform::ui::EventSystem::Of(world());
  PressKey(platform::Key::Tab);  // shows where the focus is
  // The limit of 20 ends the search if the focus never reaches the tile, and the assertion after
  // the loop then fails.
  for (int i = 0; i < 20 && !window().IsOpen(); ++i) {
    // The focus may be nowhere or on a button that is no tile, so both are ruled out before
    // thisData is read.
    const platform::ui::Button* focused = events.Focused();
    if (focused && focused->GetNode().GetComponent<PropItem>() &&
        focused->GetNode().GetComponent<PropItem>()->thisData == gold) {
      PressKey(platform::Key::Enter);
      break;
    }
    PressKey(platform::Key::Tab);
  }
  ASSERT_TRUE(window().IsOpen());
  EXPECT_EQ(window().nowChoose->thisData, gold);
  PressKey(platform::Key::Escape);
  EXPECT_FALSE(window().IsOpen());
  // Escape closes the window alone, and the panel beneath stays open.
  EXPECT_EQ(pm().nowOpenPanel, PanelType::BackpackPanel);
}

}  // namespace
}  // namespace inventory_test
