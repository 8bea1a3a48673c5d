// The backpack panel through its real buttons and tiles: the three views, the main menu's and
// the HUD's ways in, the slots, capacity and the pick-up of a dropped item.

#include <cmath>

#include "combat/Bullet.h"
#include "core/pool/ObjectPool.h"
#include "inventory/InventoryFixture.h"
#include "platform/physics/Collider.h"
#include "platform/store/PrefStore.h"

namespace inventory_test {
namespace {

using platform::LogLevel;

class BackPackPanelTest : public InventoryWorld {};

TEST_F(BackPackPanelTest, TheMenuWarehouseButtonSavesAndOpensTheWarehouseView) {
  gm().wareHourseItems.push_back(Item(1401));
  gm().coinNum += 77;  // not in the store until a save
  OpenWarehouse();
  EXPECT_EQ(pm().nowOpenPanel, PanelType::BackpackPanel);
  EXPECT_EQ(bag().nowOpenType, BP_PanelType::背包和仓库);
  EXPECT_TRUE(bag().GetNode().ActiveInHierarchy());
  EXPECT_EQ(bag().titleText->GetText(), "仓库");
  EXPECT_FLOAT_EQ(bag().background->Alpha(), 1);
  EXPECT_TRUE(bag().wareHourseObj->ActiveInHierarchy());
  EXPECT_FALSE(bag().enemyBackpackObj->ActiveInHierarchy());
  EXPECT_EQ(platform::PrefStore::Shared().GetInt("coinNum", -1), gm().coinNum);
  EXPECT_EQ(bag().coinText->GetText(), std::to_string(gm().coinNum));
  EXPECT_EQ(bag().wareHourseGrid->TileCount(), 1);
  EXPECT_FLOAT_EQ(world().GetTime().TimeScale(), 0);

  // Back to the menu: the state is saved again on leaving.
  gm().coinNum += 5;
  ASSERT_TRUE(Tap(bag().returnBtn->GetNode()));
  Step(1);
  EXPECT_EQ(pm().nowOpenPanel, PanelType::MainMenuPanel);
  EXPECT_EQ(platform::PrefStore::Shared().GetInt("coinNum", -1), gm().coinNum);
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

TEST_F(BackPackPanelTest, TheHudBackpackButtonOpensTheBackpackAloneAndReturnGoesBack) {
  EnterArena();
  OpenRaidBackpack();
  EXPECT_EQ(pm().nowOpenPanel, PanelType::BackpackPanel);
  EXPECT_EQ(bag().nowOpenType, BP_PanelType::仅背包);
  EXPECT_EQ(bag().titleText->GetText(), "背包");
  EXPECT_FLOAT_EQ(bag().background->Alpha(), 0.7f);
  EXPECT_FALSE(bag().wareHourseObj->ActiveInHierarchy());
  EXPECT_FALSE(bag().enemyBackpackObj->ActiveInHierarchy());
  ASSERT_TRUE(Tap(bag().returnBtn->GetNode()));
  Step(1);
  EXPECT_EQ(pm().nowOpenPanel, PanelType::ControllerPanel);
}

TEST_F(BackPackPanelTest, TheLootViewShowsTheContainersOwnListAndKeepsWhatIsTaken) {
  EnterArena();
  std::vector<ItemPtr> box = {Item(2101), Item(1401), Item(101), Item(1305)};
  const ItemPtr first = box[0], second = box[1];
  pm().OpenPanel(box, BP_PanelType::背包和敌方背包, PanelType::BackpackPanel);
  Step(1);
  EXPECT_EQ(bag().titleText->GetText(), "死亡角色的背包");
  EXPECT_FLOAT_EQ(bag().background->Alpha(), 1);
  EXPECT_TRUE(bag().enemyBackpackObj->ActiveInHierarchy());
  EXPECT_FALSE(bag().wareHourseObj->ActiveInHierarchy());
  EXPECT_EQ(bag().enemyGrid->TileCount(), 4);

  for (const ItemPtr& taken : {first, second}) {
    ASSERT_TRUE(TapTile(*TileOf(taken, ItemPlace::战利品)));
    ASSERT_TRUE(TapButton(window().setToBP));
  }
  EXPECT_EQ(box.size(), 2u);
  ASSERT_TRUE(Tap(bag().returnBtn->GetNode()));
  Step(1);
  // Opening the same container again shows what is left.
  pm().OpenPanel(box, BP_PanelType::背包和敌方背包, PanelType::BackpackPanel);
  Step(1);
  const std::vector<PropItem*> tiles = bag().enemyGrid->Tiles();
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0]->thisData, box[0]);
  EXPECT_EQ(tiles[1]->thisData, box[1]);
  EXPECT_EQ(gm().backpackItems.size(), 2u);
  EXPECT_EQ(gm().backpackItems[0], first);
  EXPECT_EQ(gm().backpackItems[1], second);
}

// The pad's backpack button (Y) closes the raid's backpack it opened, as the small map's button
// closes the small map: in both raid views, not in the very frame it opened it, and not while
// the item window is open. The warehouse between raids is not the HUD's: Y leaves it alone.
TEST_F(BackPackPanelTest, ThePadsBackpackButtonClosesTheRaidBackpackAgain) {
  gm().backpackItems.push_back(Item(1401));
  EnterArena();
  PressPad(platform::PadButton::Y);
  ASSERT_EQ(pm().nowOpenPanel, PanelType::BackpackPanel) << "the HUD's Y opens it";
  ASSERT_EQ(bag().nowOpenType, BP_PanelType::仅背包);
  Step(2);
  EXPECT_EQ(pm().nowOpenPanel, PanelType::BackpackPanel) << "the press that opened it";
  ASSERT_TRUE(TapTile(*TileOf(gm().backpackItems[0], ItemPlace::背包)));
  PressPad(platform::PadButton::Y);
  EXPECT_TRUE(window().IsOpen()) << "the item window is not the backpack's to close";
  EXPECT_EQ(pm().nowOpenPanel, PanelType::BackpackPanel);
  PressPad(platform::PadButton::B);
  ASSERT_FALSE(window().IsOpen());
  PressPad(platform::PadButton::Y);
  EXPECT_EQ(pm().nowOpenPanel, PanelType::ControllerPanel);

  std::vector<ItemPtr> box = {Item(2101)};
  pm().OpenPanel(box, BP_PanelType::背包和敌方背包, PanelType::BackpackPanel);
  Step(1);
  PressPad(platform::PadButton::Y);
  EXPECT_EQ(pm().nowOpenPanel, PanelType::ControllerPanel) << "the loot view too";

  OpenWarehouse();
  PressPad(platform::PadButton::Y);
  EXPECT_EQ(pm().nowOpenPanel, PanelType::BackpackPanel) << "the warehouse stays";
}

// A keyboard or gamepad player leaves the panel as from every other menu: Escape or B goes back
// where the return button goes, in each of the three views; with the item window open the first
// press closes the window only.
TEST_F(BackPackPanelTest, EscapeAndPadBGoBackAsTheReturnButtonDoesInEveryView) {
  enum class Way { Escape, PadB };
  const struct {
    BP_PanelType view;
    Way way;
    PanelType back;
  } cases[] = {
      // The raid's two views first (the HUD is open in the arena), then the warehouse.
      {BP_PanelType::仅背包, Way::Escape, PanelType::ControllerPanel},
      {BP_PanelType::仅背包, Way::PadB, PanelType::ControllerPanel},
      {BP_PanelType::背包和敌方背包, Way::Escape, PanelType::ControllerPanel},
      {BP_PanelType::背包和敌方背包, Way::PadB, PanelType::ControllerPanel},
      {BP_PanelType::背包和仓库, Way::Escape, PanelType::MainMenuPanel},
      {BP_PanelType::背包和仓库, Way::PadB, PanelType::MainMenuPanel},
  };
  gm().backpackItems.push_back(Item(1401));
  EnterArena();
  std::vector<ItemPtr> box = {Item(2101)};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "view " << static_cast<int>(c.view) << ", "
                                    << (c.way == Way::Escape ? "Escape" : "pad B"));
    switch (c.view) {
      case BP_PanelType::背包和仓库:
        OpenWarehouse();
        break;
      case BP_PanelType::仅背包:
        OpenRaidBackpack();
        break;
      default:
        pm().OpenPanel(box, c.view, PanelType::BackpackPanel);
        Step(1);
        break;
    }
    ASSERT_EQ(pm().nowOpenPanel, PanelType::BackpackPanel);
    ASSERT_EQ(bag().nowOpenType, c.view);
    const auto press = [&] {
      if (c.way == Way::Escape) {
        PressKey(platform::Key::Escape);
      } else {
        PressPad(platform::PadButton::B);
      }
    };
    ASSERT_TRUE(TapTile(*TileOf(gm().backpackItems[0], ItemPlace::背包)));
    press();
    EXPECT_FALSE(window().IsOpen());
    EXPECT_EQ(pm().nowOpenPanel, PanelType::BackpackPanel) << "the first press is the window's";
    press();
    EXPECT_EQ(pm().nowOpenPanel, c.back);
    EXPECT_FALSE(bag().GetNode().ActiveInHierarchy());
  }
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

// An enemy's shot reaching the player in the very frame the backpack opens: the game stands
// still while it is open, so the shot lands only after the player goes back, and the helmet it
// wears out stays in its slot (and on its tile) meanwhile. It landed at once, so the window's
// "take off" then found the slot changed under its tile (a soak's run, seed 209).
TEST_F(BackPackPanelTest, AShotArrivingAsTheBackpackOpensLandsOnlyAfterItCloses) {
  const ItemPtr helmet = Item(1105);
  helmet->durability = 1;
  gm().nowUseHeadArmor = std::dynamic_pointer_cast<ArmorItemData>(helmet);
  EnterArena();
  player().MutekiModeSwtich(false);
  const int hp = player().HP();
  // Half a frame of flight outside the player's body, flying at it.
  const auto* body = player().GetNode().GetComponent<platform::CircleCollider>();
  ASSERT_NE(body, nullptr);
  const float speed = Bullet::Tuning().defalutMoveSpeed;
  const platform::Vec3 at = player().GetNode().Position();
  platform::Node& muzzle = arena_->GetNode().CreateChild("Muzzle");
  muzzle.SetPosition(
      at + platform::Vec3{
               body->Radius() + Bullet::Tuning().radius + 0.5f * speed * TestWorld::kStep, 0, 0});
  auto* shot =
      dynamic_cast<Bullet*>(ObjectPool::instance->SpawnFromPool(PoolObjType::子弹, muzzle, false));
  ASSERT_NE(shot, nullptr);
  const GunPtr gun = dic().GetGunByIndex(101);
  shot->InitBullet(gun.get(), CharacterType::Enemy, {0, 0, 0}, {-1, 0, 0}, nullptr, false);
  OpenRaidBackpack();  // the press frame moves the shot onto the player; the lift opens the panel
  ASSERT_EQ(pm().nowOpenPanel, PanelType::BackpackPanel);
  Step(30);
  EXPECT_EQ(player().HP(), hp) << "nothing hits while the game stands still";
  EXPECT_EQ(gm().nowUseHeadArmor, helmet);
  ASSERT_TRUE(TapSlot(NowEquipType::头盔));
  ASSERT_TRUE(TapButton(window().removeEqui));
  EXPECT_EQ(gm().backpackItems.back(), helmet) << "taken off";
  EXPECT_FALSE(log().Contains(LogLevel::Error, "")) << "the slot was as its tile showed";
  ASSERT_TRUE(Tap(bag().returnBtn->GetNode()));
  Step(2);
  EXPECT_LT(player().HP(), hp) << "the shot lands once the game runs again";
}

TEST_F(BackPackPanelTest, OpeningTheBackpackAloneAfterTheWarehouseHidesTheWarehouse) {
  gm().backpackItems.push_back(Item(1401));
  OpenWarehouse();
  pm().OpenPanel(BP_PanelType::仅背包, PanelType::BackpackPanel);
  Step(1);
  EXPECT_FALSE(bag().wareHourseObj->ActiveInHierarchy());
  EXPECT_EQ(bag().titleText->GetText(), "背包");
  EXPECT_EQ(bag().backpackGrid->TileCount(), 1);
}

TEST_F(BackPackPanelTest, EmptySlotsShowTheirLabelsPicturesAndSizes) {
  OpenWarehouse();
  struct Case {
    platform::Ref<platform::ui::Image> BackPackPanel::*image;
    platform::Ref<platform::ui::Text> BackPackPanel::*text;
    const char* label;
    platform::Vec2 size;
    const char* sprite;
  };
  const Case cases[] = {
      {&BackPackPanel::supWeaponImg,
       &BackPackPanel::supWeaponText,
       "副武器",
       {366, 108},
       "物品Icon/默认/无武器"},
      {&BackPackPanel::handGunImg,
       &BackPackPanel::handGunText,
       "手枪",
       {153.6f, 153.6f},
       "物品Icon/默认/无手枪"},
      {&BackPackPanel::bodyArmorImg,
       &BackPackPanel::bodyArmorText,
       "防弹衣",
       {192, 192},
       "物品Icon/默认/无护甲"},
      {&BackPackPanel::headArmorImg,
       &BackPackPanel::headArmorText,
       "头盔",
       {134.4f, 134.4f},
       "物品Icon/默认/无头盔"},
  };
  for (const Case& c : cases) {
    platform::ui::Image& image = *(bag().*c.image);
    EXPECT_EQ((bag().*c.text)->GetText(), c.label);
    EXPECT_FLOAT_EQ(image.GetRectTransform()->Size().x, c.size.x) << c.label;
    EXPECT_FLOAT_EQ(image.GetRectTransform()->Size().y, c.size.y) << c.label;
    ASSERT_TRUE(image.GetSprite()) << c.label;
    EXPECT_EQ(image.GetSprite()->Path(), c.sprite);
  }
  // The new game's main weapon is drawn at its icon's own size; an empty slot's tile opens
  // nothing.
  EXPECT_EQ(bag().mainWeaponText->GetText(), gm().nowUseMainWeapon->itemName);
  EXPECT_FALSE(TapSlot(NowEquipType::副武器));
  // The main weapon taken off: the empty main slot.
  ASSERT_TRUE(TapSlot(NowEquipType::主武器));
  ASSERT_TRUE(TapButton(window().removeEqui));
  EXPECT_EQ(bag().mainWeaponText->GetText(), "主武器");
  EXPECT_FLOAT_EQ(bag().mainWeaponImg->GetRectTransform()->Size().x, 366);
  EXPECT_FLOAT_EQ(bag().mainWeaponImg->GetRectTransform()->Size().y, 108);
}

TEST_F(BackPackPanelTest, TheKnifeFollowsTheSkin) {
  OpenWarehouse();
  EXPECT_EQ(bag().knifeText->GetText(), "金箍棒");
  EXPECT_EQ(bag().knifeImg->GetSprite()->Path(), "物品Icon/刀/金箍棒");
  for (PlayerSkin skin : {PlayerSkin::修狗, PlayerSkin::猫, PlayerSkin::卡嘉, PlayerSkin::奥八嘎}) {
    gm().nowSkin = skin;
    OpenWarehouse();
    EXPECT_EQ(bag().knifeText->GetText(), "M3军刀");
  }
}

TEST_F(BackPackPanelTest, BackpackGridHeightIsRowsTimesCellAndSpacingPlusTheTopMargin) {
  ItemGrid& grid = *bag().backpackGrid;
  const float row = grid.cellSize.y + grid.spacing.y;
  bag().backpackFullNum = 20;
  for (int n : {0, 1, 6, 7, 13}) {
    gm().backpackItems.clear();
    for (int i = 0; i < n; ++i) gm().backpackItems.push_back(Item(1401));
    OpenWarehouse();
    const float rows = std::ceil(static_cast<float>(n) / static_cast<float>(grid.columns));
    const auto* rt = bag().backpackListT->GetComponent<platform::ui::RectTransform>();
    EXPECT_FLOAT_EQ(rt->Size().y, rows * row + grid.topMargin) << n;
    // The scrolled content holds the equipment and the grid.
    float sum = 0;
    for (const auto& child : bag().backpackListT->Parent()->Children())
      sum += child->GetComponent<platform::ui::RectTransform>()->Size().y;
    EXPECT_FLOAT_EQ(
        bag().backpackListT->Parent()->GetComponent<platform::ui::RectTransform>()->Size().y, sum);
    EXPECT_EQ(grid.TileCount(), n);
  }
}

// The grid's rows are a real division rounded up: with four columns thirteen tiles take four
// rows, and an empty grid is its top margin alone.
TEST_F(BackPackPanelTest, AFourColumnGridOfThirteenTilesIsFourRowsHigh) {
  ItemGrid& grid = *bag().backpackGrid;
  grid.columns = 4;
  bag().backpackFullNum = 20;
  const auto* rt = bag().backpackListT->GetComponent<platform::ui::RectTransform>();
  for (const auto& [n, rows] : {std::pair{13, 4}, std::pair{12, 3}, std::pair{0, 0}}) {
    gm().backpackItems.clear();
    for (int i = 0; i < n; ++i) gm().backpackItems.push_back(Item(1401));
    OpenWarehouse();
    EXPECT_FLOAT_EQ(rt->Size().y,
                    static_cast<float>(rows) * (grid.cellSize.y + grid.spacing.y) + grid.topMargin)
        << n;
    EXPECT_EQ(grid.TileCount(), n);
  }
}

TEST_F(BackPackPanelTest, APickUpIsRefusedByAFullBackpackAndTakenWithRoom) {
  EnterArena();
  for (int i = 0; i < 11; ++i) gm().backpackItems.push_back(Item(1401));
  const ItemPtr twelfth = Item(2101);
  EXPECT_TRUE(bag().TryToGetPropItem(twelfth));
  EXPECT_EQ(gm().backpackItems.back(), twelfth);
  const ItemPtr thirteenth = Item(101);
  EXPECT_FALSE(bag().TryToGetPropItem(thirteenth));
  EXPECT_EQ(gm().backpackItems.size(), 12u);
  EXPECT_EQ(player().hintText->GetText(), " 背包已满!");
  EXPECT_TRUE(player().hintText->GetNode().ActiveSelf());
}

TEST_F(BackPackPanelTest, OpeningThePanelClearsTheWeaponChangeMarks) {
  bag().ResetWeaponChangeMark(true);
  EXPECT_TRUE(bag().mainHasChange && bag().supHasChange && bag().handgunHasChange);
  OpenWarehouse();
  EXPECT_FALSE(bag().mainHasChange || bag().supHasChange || bag().handgunHasChange);
}

TEST_F(BackPackPanelTest, BadViewsLogAndStillOpen) {
  bag().Init(static_cast<BP_PanelType>(7));
  EXPECT_TRUE(log().Contains(LogLevel::Error, "类型错误"));
  EXPECT_TRUE(bag().GetNode().ActiveSelf());
  log().Clear();
  std::vector<ItemPtr> box;
  bag().Init(box, BP_PanelType::仅背包);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "类型错误"));
}

// A view outside the table leaves the look of the last one (title, background, areas) and still
// opens; a return press in it goes nowhere.
TEST_F(BackPackPanelTest, ABadViewKeepsTheLastLookAndItsReturnStaysOnThePanel) {
  OpenWarehouse();
  ASSERT_EQ(pm().nowOpenPanel, PanelType::BackpackPanel);
  log().Clear();
  bag().Init(static_cast<BP_PanelType>(5));
  EXPECT_EQ(log().Count(LogLevel::Error, "类型错误"), 1);
  EXPECT_EQ(bag().titleText->GetText(), "仓库");
  EXPECT_FLOAT_EQ(bag().background->Alpha(), 1);
  EXPECT_TRUE(bag().wareHourseObj->ActiveInHierarchy());
  EXPECT_FALSE(bag().enemyBackpackObj->ActiveInHierarchy());
  Step(1);
  ASSERT_TRUE(Tap(bag().returnBtn->GetNode()));
  Step(1);
  EXPECT_EQ(log().Count(LogLevel::Error, "类型错误"), 2);
  EXPECT_EQ(pm().nowOpenPanel, PanelType::BackpackPanel);
  EXPECT_TRUE(bag().GetNode().ActiveInHierarchy());
}

}  // namespace
}  // namespace inventory_test
