// The item window's rules through the real tiles and buttons: which buttons each kind shows in
// each view and place, the equip labels, sale prices, the backpack's capacity, the rounds that
// go back to the stock when a weapon leaves its slot in a raid, using, dropping and picking up.

#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "core/items/BulletItemData.h"
#include "core/items/HealItemData.h"
#include "core/localization/LocalizationManager.h"
#include "inventory/InventoryFixture.h"
#include "inventory/MarketPanel.h"
#include "inventory/PropBuyPanel.h"
#include "levels/RewardProp.h"
#include "platform/audio/AudioOutput.h"
#include "platform/store/PrefStore.h"

namespace inventory_test {
namespace {

using platform::LogLevel;

// The buttons shown, in the window's order, as the names used in the tables below.
std::string ShownButtons(ItemShowPanel& w) {
  const std::pair<const char*, platform::Ref<platform::ui::Button>*> all[] = {
      {"main", &w.equipOrChangeMain},
      {"sup", &w.equipOrChangeSup},
      {"use", &w.useBtn},
      {"remove", &w.removeEqui},
      {"toBP", &w.setToBP},
      {"toWH", &w.setToWH},
      {"buy", &w.buyBullet},
      {"sell", &w.sell},
      {"discard", &w.discard}};
  std::string out;
  for (const auto& [name, button] : all) {
    if (*button && (*button)->GetNode().ActiveInHierarchy())
      out += std::string(out.empty() ? "" : " ") + name;
  }
  return out;
}

struct TableCase {
  int item;
  int view;
  int place;
  const char* shown;
};

std::ostream& operator<<(std::ostream& os, const TableCase& c) {
  return os << c.item << " view " << c.view << " place " << c.place;
}

// Written out from the rules, one row per kind, view and place.
const TableCase kTable[] = {
    // a rifle
    {101, 0, 1, "main sup discard"},
    {101, 0, 0, "remove"},
    {101, 1, 2, "main sup toBP sell"},
    {101, 1, 1, "main sup toWH buy sell"},
    {101, 1, 0, "remove toWH buy"},
    {101, 2, 3, "main sup toBP"},
    {101, 2, 1, "main sup discard"},
    {101, 2, 0, "remove"},
    // a handgun: never the secondary slot
    {301, 0, 1, "main discard"},
    {301, 0, 0, "remove"},
    {301, 1, 2, "main toBP sell"},
    {301, 1, 1, "main toWH buy sell"},
    {301, 1, 0, "remove toWH buy"},
    {301, 2, 3, "main toBP"},
    {301, 2, 1, "main discard"},
    {301, 2, 0, "remove"},
    // a helmet and a body armour
    {1101, 0, 1, "main discard"},
    {1101, 0, 0, "remove"},
    {1101, 1, 2, "main toBP sell"},
    {1101, 1, 1, "main toWH sell"},
    {1101, 1, 0, "remove toWH"},
    {1101, 2, 3, "main toBP"},
    {1101, 2, 1, "main discard"},
    {1101, 2, 0, "remove"},
    {1201, 0, 1, "main discard"},
    {1201, 1, 0, "remove toWH"},
    {1201, 1, 1, "main toWH sell"},
    {1201, 2, 3, "main toBP"},
    // ammunition and healing
    {1303, 0, 1, "use discard"},
    {1303, 1, 2, "toBP sell"},
    {1303, 1, 1, "toWH sell"},
    {1303, 2, 3, "toBP"},
    {1303, 2, 1, "use discard"},
    {1401, 0, 1, "use discard"},
    {1401, 1, 2, "toBP sell"},
    {1401, 1, 1, "toWH sell"},
    {1401, 2, 3, "toBP"},
    {1401, 2, 1, "use discard"},
    // valuables
    {2101, 0, 1, "discard"},
    {2101, 1, 2, "toBP sell"},
    {2101, 1, 1, "toWH sell"},
    {2101, 2, 3, "toBP"},
    {2101, 2, 1, "discard"},
};

class ButtonTableTest : public InventoryWorld, public ::testing::WithParamInterface<TableCase> {};

TEST_P(ButtonTableTest, ShowsExactlyTheButtonsOfItsKindPlaceAndView) {
  const TableCase& c = GetParam();
  const ItemPtr record = Item(c.item);
  std::vector<ItemPtr> loot;
  NowEquipType slot = NowEquipType::主武器;
  switch (c.place) {
    case 0:
      if (record->itemType == ItemType::手枪) {
        gm().nowUseHandGun = std::dynamic_pointer_cast<GunItemData>(record);
        slot = NowEquipType::手枪;
      } else if (record->itemType == ItemType::防弹头盔) {
        gm().nowUseHeadArmor = std::dynamic_pointer_cast<ArmorItemData>(record);
        slot = NowEquipType::头盔;
      } else if (record->itemType == ItemType::防弹衣) {
        gm().nowUseBodyArmor = std::dynamic_pointer_cast<ArmorItemData>(record);
        slot = NowEquipType::防弹衣;
      } else {
        gm().nowUseMainWeapon = std::dynamic_pointer_cast<GunItemData>(record);
      }
      break;
    case 1:
      gm().backpackItems.push_back(record);
      break;
    case 2:
      gm().wareHourseItems.push_back(record);
      break;
    case 3:
      loot.push_back(record);
      break;
  }
  if (c.view == 2) {
    pm().OpenPanel(loot, BP_PanelType::背包和敌方背包, PanelType::BackpackPanel);
  } else {
    pm().OpenPanel(static_cast<BP_PanelType>(c.view), PanelType::BackpackPanel);
  }
  Step(1);
  PropItem* tile =
      c.place == 0 ? bag().SlotTile(slot) : TileOf(record, static_cast<ItemPlace>(c.place));
  ASSERT_NE(tile, nullptr);
  ASSERT_TRUE(TapTile(*tile));
  EXPECT_EQ(ShownButtons(window()), c.shown);
  EXPECT_TRUE(Shown(window().closeBtn));
}

INSTANTIATE_TEST_SUITE_P(Rules, ButtonTableTest, ::testing::ValuesIn(kTable));

class ItemActionsTest : public InventoryWorld {
 protected:
  ItemPtr InWarehouse(int index) {
    ItemPtr r = Item(index);
    gm().wareHourseItems.push_back(r);
    return r;
  }
  ItemPtr InBackpack(int index) {
    ItemPtr r = Item(index);
    gm().backpackItems.push_back(r);
    return r;
  }
  void Open(const ItemPtr& r, ItemPlace place) { ASSERT_TRUE(TapTile(*TileOf(r, place))); }
  // Twelve items in the backpack, and one more moved in from the warehouse by the item window's
  // button: the message box's text (empty when it did not open).
  std::string MoveIntoAFullBackpack() {
    for (int i = 0; i < 12; ++i) InBackpack(1401);
    const ItemPtr fromWarehouse = InWarehouse(2101);
    OpenWarehouse();
    Open(fromWarehouse, ItemPlace::仓库);
    EXPECT_TRUE(TapButton(window().setToBP));
    return parts().mainHint->IsOpen() ? parts().mainHint->hintText->GetText() : std::string();
  }
};

TEST_F(ItemActionsTest, EquipLabelsSayEquipOrReplaceBySlot) {
  const ItemPtr pistol = InWarehouse(302);
  const ItemPtr rifle = InWarehouse(102);
  const ItemPtr helmet = InWarehouse(1101);
  OpenWarehouse();
  Open(pistol, ItemPlace::仓库);
  EXPECT_EQ(Label(window().equipOrChangeMain), "装备");
  ASSERT_TRUE(TapButton(window().equipOrChangeMain));
  EXPECT_EQ(gm().nowUseHandGun, pistol);
  const ItemPtr pistol2 = InWarehouse(303);
  OpenWarehouse();
  Open(pistol2, ItemPlace::仓库);
  EXPECT_EQ(Label(window().equipOrChangeMain), "替换");
  ASSERT_TRUE(TapButton(window().closeBtn));
  // A new game holds a main weapon and no secondary one.
  Open(rifle, ItemPlace::仓库);
  EXPECT_EQ(Label(window().equipOrChangeMain), "替换主武器");
  EXPECT_EQ(Label(window().equipOrChangeSup), "装备副武器");
  ASSERT_TRUE(TapButton(window().equipOrChangeSup));
  EXPECT_EQ(gm().nowUseSupWeapon, rifle);
  Open(helmet, ItemPlace::仓库);
  EXPECT_EQ(Label(window().equipOrChangeMain), "装备");
}

struct SaleCase {
  int item;
  int price;
  int durability;
  int paid;
};

TEST_F(ItemActionsTest, SalesPayByKindAndWear) {
  const SaleCase cases[] = {
      {101, 301, 400, 150},    // weapons: half
      {1201, 1000, 400, 500},  // armour: (price / 2) * durability / 400
      {1201, 1000, 399, 498}, {1201, 1000, 1, 1},
      {1101, 1001, 200, 250}, {1401, 50, 1, 50},  // healing, ammunition, valuables: the price
      {1303, 77, 1, 77},      {2101, 8000, 1, 8000},
  };
  for (const SaleCase& c : cases) {
    const ItemPtr r = InWarehouse(c.item);
    r->price = c.price;
    r->durability = c.durability;
    OpenWarehouse();
    const int before = gm().coinNum;
    Open(r, ItemPlace::仓库);
    ASSERT_TRUE(TapButton(window().sell)) << c.item;
    EXPECT_EQ(gm().coinNum, before + c.paid) << c.item << " at " << c.price;
    EXPECT_EQ(bag().coinText->GetText(), std::to_string(gm().coinNum));
    EXPECT_TRUE(std::find(gm().wareHourseItems.begin(), gm().wareHourseItems.end(), r) ==
                gm().wareHourseItems.end());
    EXPECT_FALSE(window().IsOpen());
  }
  // From the backpack too.
  const ItemPtr r = InBackpack(1401);
  OpenWarehouse();
  const int before = gm().coinNum;
  Open(r, ItemPlace::背包);
  ASSERT_TRUE(TapButton(window().sell));
  EXPECT_EQ(gm().coinNum, before + r->price);
  EXPECT_TRUE(gm().backpackItems.empty());
}

TEST_F(ItemActionsTest, AFullBackpackRefusesTakeOffAndMovesInButNotAnEquip) {
  for (int i = 0; i < 11; ++i) InBackpack(1401);
  const ItemPtr rifle = InBackpack(102);
  const ItemPtr fromWarehouse = InWarehouse(2101);
  const GunPtr oldMain = gm().nowUseMainWeapon;
  OpenWarehouse();
  ASSERT_TRUE(TapSlot(NowEquipType::主武器));
  ASSERT_TRUE(TapButton(window().removeEqui));
  EXPECT_EQ(gm().nowUseMainWeapon, oldMain);
  EXPECT_TRUE(window().IsOpen());  // the refusal leaves the window open
  EXPECT_TRUE(parts().mainHint->IsOpen());
  EXPECT_EQ(parts().mainHint->hintText->GetText(), "背包已满");
  parts().mainHint->CloseMainHintPanel();
  ASSERT_TRUE(TapButton(window().closeBtn));

  Open(fromWarehouse, ItemPlace::仓库);
  ASSERT_TRUE(TapButton(window().setToBP));
  EXPECT_EQ(gm().backpackItems.size(), 12u);
  EXPECT_EQ(gm().wareHourseItems.back(), fromWarehouse);
  parts().mainHint->CloseMainHintPanel();
  ASSERT_TRUE(TapButton(window().closeBtn));

  // A replace from the backpack keeps it at twelve: the old weapon takes the new one's place.
  Open(rifle, ItemPlace::背包);
  ASSERT_TRUE(TapButton(window().equipOrChangeMain));
  EXPECT_EQ(gm().nowUseMainWeapon, rifle);
  EXPECT_EQ(gm().backpackItems.size(), 12u);
  EXPECT_EQ(gm().backpackItems.back(), oldMain);
  EXPECT_TRUE(bag().mainHasChange);
}

// "背包已满" is told over the item window; the player's next tap, on the window's close button,
// closes the window and the message at once.
TEST_F(ItemActionsTest, AfterBackpackFullOneTapOnCloseClosesTheWindow) {
  ASSERT_EQ(MoveIntoAFullBackpack(), "背包已满");
  EXPECT_TRUE(TapButton(window().closeBtn));
  EXPECT_FALSE(window().IsOpen());
  EXPECT_FALSE(parts().mainHint->IsOpen());
}

// The refusal is told in the player's language: on the message box between raids and on the
// hint over the player's head in a raid alike.
TEST_F(ItemActionsTest, AFullBackpackIsToldInEnglishToo) {
  LocalizationManager::GetInstance().setLang(LocalizationManager::english);
  EXPECT_EQ(MoveIntoAFullBackpack(), "Backpack full");
  ASSERT_TRUE(TapButton(window().closeBtn));
  EnterArena();
  EXPECT_FALSE(bag().TryToGetPropItem(Item(101)));
  EXPECT_EQ(player().hintText->GetText(), " Backpack full!");
  LocalizationManager::GetInstance().setLang(LocalizationManager::chinese);
}

TEST_F(ItemActionsTest, ALootMoveIsRefusedByAFullBackpack) {
  EnterArena();
  for (int i = 0; i < 12; ++i) InBackpack(1401);
  std::vector<ItemPtr> box = {Item(2101)};
  pm().OpenPanel(box, BP_PanelType::背包和敌方背包, PanelType::BackpackPanel);
  Step(1);
  Open(box[0], ItemPlace::战利品);
  ASSERT_TRUE(TapButton(window().setToBP));
  EXPECT_EQ(box.size(), 1u);
  EXPECT_EQ(gm().backpackItems.size(), 12u);
}

TEST_F(ItemActionsTest, AReplaceInARaidSendsTheOldMagazineToItsOwnStock) {
  // The new game's AKM fires 7.62 rounds; the M4A1 fires 5.56.
  ASSERT_EQ(gm().nowUseMainWeapon->bulletType, BulletType::七点六二子弹);
  EnterArena();
  player().mainWeaponBulletNum = 20;
  const int ar = gm().ARBulletNum, smg = gm().SMGBulletNum;
  const GunPtr old = gm().nowUseMainWeapon;
  const ItemPtr m4 = InBackpack(102);
  OpenRaidBackpack();
  Open(m4, ItemPlace::背包);
  ASSERT_TRUE(TapButton(window().equipOrChangeMain));
  EXPECT_EQ(gm().ARBulletNum, ar + 20);
  EXPECT_EQ(gm().SMGBulletNum, smg);
  EXPECT_EQ(player().mainWeaponBulletNum, 0);
  EXPECT_EQ(gm().nowUseMainWeapon, m4);
  EXPECT_EQ(gm().backpackItems, std::vector<ItemPtr>{old});
  EXPECT_TRUE(bag().mainHasChange);
  EXPECT_FALSE(bag().supHasChange || bag().handgunHasChange);
}

// The secondary weapon and the handgun alike: a replace in a raid sends the old weapon's loaded
// rounds to its own stock first and marks that slot alone.
TEST_F(ItemActionsTest, AReplaceInARaidReturnsTheRoundsOfTheSecondaryWeaponAndTheHandgun) {
  const GunPtr oldSup = dic().GetGunByIndex(601);  // 5.56
  const GunPtr oldHand = dic().GetGunByIndex(301);
  ASSERT_EQ(oldSup->bulletType, BulletType::五点五六子弹);
  gm().nowUseSupWeapon = oldSup;
  gm().nowUseHandGun = oldHand;
  EnterArena();
  player().supWeaponBulletNum = 9;
  player().handGunBulletNum = 4;
  const int smg = gm().SMGBulletNum, ar = gm().ARBulletNum, hg = gm().HGBulletNum;
  const ItemPtr scar = InBackpack(104);  // 7.62
  const ItemPtr pistol = InBackpack(302);
  OpenRaidBackpack();

  Open(scar, ItemPlace::背包);
  ASSERT_TRUE(TapButton(window().equipOrChangeSup));
  EXPECT_EQ(gm().nowUseSupWeapon, scar);
  EXPECT_EQ(gm().SMGBulletNum, smg + 9) << "the old weapon's own kind";
  EXPECT_EQ(gm().ARBulletNum, ar);
  EXPECT_EQ(player().supWeaponBulletNum, 0);
  EXPECT_TRUE(bag().supHasChange);
  EXPECT_FALSE(bag().mainHasChange || bag().handgunHasChange);

  Open(pistol, ItemPlace::背包);
  ASSERT_TRUE(TapButton(window().equipOrChangeMain));
  EXPECT_EQ(gm().nowUseHandGun, pistol);
  EXPECT_EQ(gm().HGBulletNum, hg + 4);
  EXPECT_EQ(player().handGunBulletNum, 0);
  EXPECT_TRUE(bag().handgunHasChange);
  EXPECT_FALSE(bag().mainHasChange);
  EXPECT_EQ(gm().backpackItems, (std::vector<ItemPtr>{oldSup, oldHand}));
}

// A weapon equipped from a container's loot sends the old one into that container: it is the
// container's own list that changes, so opening the container again shows the old weapon there.
TEST_F(ItemActionsTest, AReplaceFromTheLootPutsTheOldWeaponIntoTheContainer) {
  EnterArena();
  player().mainWeaponBulletNum = 12;
  const int ar = gm().ARBulletNum;
  const GunPtr old = gm().nowUseMainWeapon;
  std::vector<ItemPtr> box = {Item(2101), Item(102)};
  const ItemPtr gold = box[0], m4 = box[1];
  pm().OpenPanel(box, BP_PanelType::背包和敌方背包, PanelType::BackpackPanel);
  Step(1);
  Open(m4, ItemPlace::战利品);
  EXPECT_EQ(Label(window().equipOrChangeMain), "替换主武器");
  ASSERT_TRUE(TapButton(window().equipOrChangeMain));
  EXPECT_EQ(gm().nowUseMainWeapon, m4);
  EXPECT_EQ(box, (std::vector<ItemPtr>{gold, old})) << "the old weapon last in the container";
  EXPECT_TRUE(gm().backpackItems.empty()) << "the backpack is not involved";
  EXPECT_EQ(gm().ARBulletNum, ar + 12) << "its rounds went back to the stock first";
  EXPECT_TRUE(bag().mainHasChange);
  EXPECT_NE(TileOf(old, ItemPlace::战利品), nullptr);
  EXPECT_EQ(TileOf(m4, ItemPlace::战利品), nullptr);

  ASSERT_TRUE(Tap(bag().returnBtn->GetNode()));
  Step(1);
  ASSERT_EQ(pm().nowOpenPanel, PanelType::ControllerPanel);
  pm().OpenPanel(box, BP_PanelType::背包和敌方背包, PanelType::BackpackPanel);
  Step(1);
  const std::vector<PropItem*> tiles = bag().enemyGrid->Tiles();
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0]->thisData, gold);
  EXPECT_EQ(tiles[1]->thisData, old);
  EXPECT_EQ(tiles[1]->placeType, ItemPlace::战利品);
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

TEST_F(ItemActionsTest, BackOnTheHudExactlyTheChangedWeaponsAreLoaded) {
  gm().nowUseSupWeapon = dic().GetGunByIndex(601);  // 5.56
  EnterArena();
  gm().ARBulletNum = 100;
  player().mainWeaponBulletNum = 10;
  player().supWeaponBulletNum = 5;
  const ItemPtr scar = InBackpack(104);  // 7.62, a magazine of 20
  OpenRaidBackpack();
  Open(scar, ItemPlace::背包);
  ASSERT_TRUE(TapButton(window().equipOrChangeMain));
  EXPECT_EQ(gm().ARBulletNum, 110);  // the old magazine went back first
  ASSERT_TRUE(Tap(bag().returnBtn->GetNode()));
  Step(1);
  ASSERT_EQ(pm().nowOpenPanel, PanelType::ControllerPanel);
  EXPECT_EQ(player().mainWeaponBulletNum, 20);
  EXPECT_EQ(gm().ARBulletNum, 90);
  EXPECT_EQ(player().supWeaponBulletNum, 5);  // not changed, not touched
  EXPECT_FALSE(bag().mainHasChange || bag().supHasChange || bag().handgunHasChange);
}

TEST_F(ItemActionsTest, TakingOffInARaidReturnsTheRoundsAndBetweenRaidsPutsNothingBack) {
  EnterArena();
  player().mainWeaponBulletNum = 17;
  const int ar = gm().ARBulletNum;
  OpenRaidBackpack();
  ASSERT_TRUE(TapSlot(NowEquipType::主武器));
  ASSERT_TRUE(TapButton(window().removeEqui));
  EXPECT_EQ(gm().ARBulletNum, ar + 17);
  EXPECT_EQ(player().mainWeaponBulletNum, 0);
  EXPECT_EQ(gm().nowUseMainWeapon->itemIndex, -1);
  EXPECT_EQ(gm().backpackItems.size(), 1u);
  EXPECT_FALSE(bag().mainHasChange);  // a take-off marks nothing
}

TEST_F(ItemActionsTest, InTheWarehouseViewAnEquippedWeaponGoesToTheWarehouseWithoutRounds) {
  const int ar = gm().ARBulletNum;
  const GunPtr main = gm().nowUseMainWeapon;
  OpenWarehouse();
  ASSERT_TRUE(TapSlot(NowEquipType::主武器));
  EXPECT_EQ(ShownButtons(window()), "remove toWH buy");
  ASSERT_TRUE(TapButton(window().setToWH));
  EXPECT_EQ(gm().nowUseMainWeapon->itemIndex, -1);
  EXPECT_EQ(gm().wareHourseItems.back(), main);
  EXPECT_EQ(gm().ARBulletNum, ar);
  EXPECT_EQ(bag().mainWeaponText->GetText(), "主武器");
}

// A tile's tap opens the window without a sound; every button of the window clicks.
TEST_F(ItemActionsTest, TilesOpenTheWindowSilentlyAndItsButtonsClick) {
  const ItemPtr heal = InWarehouse(1401);
  OpenWarehouse();
  auto clicks = [&] {
    return platform::AudioOutput::Of(world()).CountPlayed("Audio/click",
                                                          platform::AudioOutput::Kind::OneShot);
  };
  const int before = clicks();
  Open(heal, ItemPlace::仓库);
  EXPECT_EQ(clicks(), before);
  ASSERT_TRUE(TapButton(window().closeBtn));
  EXPECT_EQ(clicks(), before + 1);
  Open(heal, ItemPlace::仓库);
  ASSERT_TRUE(TapButton(window().setToBP));
  EXPECT_EQ(clicks(), before + 2);
  EXPECT_EQ(gm().backpackItems, std::vector<ItemPtr>{heal});
}

// The buy-ammunition button leads to the market, which opens as always on the helmets with its
// purchase window closed; leaving the warehouse view that way saves the game.
TEST_F(ItemActionsTest, BuyAmmunitionOpensTheMarketAndSavesTheWarehouse) {
  const ItemPtr rifle = InBackpack(102);
  OpenWarehouse();
  gm().coinNum += 31;  // not in the store until a save
  Open(rifle, ItemPlace::背包);
  ASSERT_TRUE(TapButton(window().buyBullet));
  EXPECT_EQ(pm().nowOpenPanel, PanelType::MarketPanel);
  EXPECT_FALSE(bag().GetNode().ActiveInHierarchy());
  MarketPanel& market = *parts().marketPanel;
  EXPECT_EQ(market.nowSelected.Get(), market.HA_Btn.Get());
  EXPECT_FALSE(market.propBuyPanel->GetNode().ActiveInHierarchy());
  EXPECT_EQ(platform::PrefStore::Shared().GetInt("coinNum", -1), gm().coinNum);
  EXPECT_EQ(gm().backpackItems, std::vector<ItemPtr>{rifle}) << "nothing moved";
}

TEST_F(ItemActionsTest, UsingHealsThePlayerAndAddsRoundsToTheStock) {
  EnterArena();
  player().SetHP(500);
  const ItemPtr heal = InBackpack(1401);  // 10: 100 hit points
  const ItemPtr ammo = InBackpack(1305);  // 30 5.56 rounds
  const int smg = gm().SMGBulletNum;
  OpenRaidBackpack();
  Open(heal, ItemPlace::背包);
  ASSERT_TRUE(TapButton(window().useBtn));
  EXPECT_EQ(player().HP(), 500 + 10 * std::dynamic_pointer_cast<HealItemData>(heal)->healNum);
  Open(ammo, ItemPlace::背包);
  ASSERT_TRUE(TapButton(window().useBtn));
  EXPECT_EQ(gm().SMGBulletNum, smg + 30);
  EXPECT_TRUE(gm().backpackItems.empty());
  // Healing never goes above the maximum.
  player().SetHP(player().CurrentHPMax() - 5);
  const ItemPtr more = InBackpack(1406);
  pm().OpenPanel(BP_PanelType::仅背包, PanelType::BackpackPanel);
  Step(1);
  Open(more, ItemPlace::背包);
  ASSERT_TRUE(TapButton(window().useBtn));
  EXPECT_EQ(player().HP(), player().CurrentHPMax());
}

TEST_F(ItemActionsTest, ADroppedItemLiesOnTheGroundAndCanBePickedUpAgain) {
  EnterArena();
  const ItemPtr gold = InBackpack(2101);
  OpenRaidBackpack();
  Open(gold, ItemPlace::背包);
  ASSERT_TRUE(TapButton(window().discard));
  EXPECT_TRUE(gm().backpackItems.empty());
  // The item is on the ground, held by a dropped item.
  RewardProp* dropped = nullptr;
  auto find = [&](auto&& self, platform::Node& n) -> void {
    if (auto* p = n.GetComponent<RewardProp>(); p && p->saveProp == gold) dropped = p;
    for (const auto& child : n.Children()) self(self, *child);
  };
  for (const auto& scene : world().Scenes()) find(find, scene->Root());
  ASSERT_NE(dropped, nullptr);
  EXPECT_TRUE(dropped->GetProp());
  EXPECT_EQ(gm().backpackItems, std::vector<ItemPtr>{gold});
}

}  // namespace
}  // namespace inventory_test
