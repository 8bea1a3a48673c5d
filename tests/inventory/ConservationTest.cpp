// No move ever loses or duplicates an item: long random sequences of taps on tiles and on the
// item window's buttons, in the three views, checking after every step that each record is in
// exactly one place (a slot, the backpack, the warehouse, the container) or was sold or used.

#include <random>
#include <set>

#include "inventory/InventoryFixture.h"

namespace inventory_test {
namespace {

class ConservationTest : public InventoryWorld {
 protected:
  // Every record there is now, each once (a record found twice fails the test).
  std::set<const ItemDataBase*> Everything(const std::vector<ItemPtr>* loot) {
    std::set<const ItemDataBase*> all;
    for (const auto& [record, where] : Places(loot)) all.insert(record);
    return all;
  }
  // A tile to tap: a filled slot or a tile of one of the grids in view.
  PropItem* RandomTile(std::mt19937& rng) {
    std::vector<PropItem*> tiles;
    for (NowEquipType s : {NowEquipType::主武器, NowEquipType::副武器, NowEquipType::手枪,
                           NowEquipType::头盔, NowEquipType::防弹衣}) {
      PropItem* t = bag().SlotTile(s);
      if (t && t->thisData && t->thisData->itemIndex != -1) tiles.push_back(t);
    }
    for (ItemGrid* grid :
         {bag().backpackGrid.Get(), bag().wareHourseGrid.Get(), bag().enemyGrid.Get()}) {
      if (!grid || !grid->GetNode().ActiveInHierarchy()) continue;
      for (PropItem* t : grid->Tiles()) {
        // Only what can be seen can be tapped.
        const auto* rt = t->GetNode().GetComponent<platform::ui::RectTransform>();
        const auto* view = grid->scroll.Get();
        if (view) {
          const auto vr = view->GetNode().GetComponent<platform::ui::RectTransform>()->WorldRect();
          const auto tr = rt->WorldRect();
          if (tr.y < vr.y || tr.y + tr.h > vr.y + vr.h) continue;
        }
        tiles.push_back(t);
      }
    }
    if (tiles.empty()) return nullptr;
    return tiles[std::uniform_int_distribution<std::size_t>(0, tiles.size() - 1)(rng)];
  }
  // Taps a random tile, then a random shown button of the window (the close button too).
  void RandomMove(std::mt19937& rng) {
    PropItem* tile = RandomTile(rng);
    if (!tile || !TapTile(*tile)) return;
    ItemShowPanel& w = window();
    std::vector<platform::Ref<platform::ui::Button>*> shown;
    for (auto* b : {&w.equipOrChangeMain, &w.equipOrChangeSup, &w.useBtn, &w.removeEqui, &w.setToBP,
                    &w.setToWH, &w.sell, &w.discard, &w.closeBtn}) {
      if (Shown(*b)) shown.push_back(b);
    }
    ASSERT_FALSE(shown.empty());
    platform::Ref<platform::ui::Button>& pick =
        *shown[std::uniform_int_distribution<std::size_t>(0, shown.size() - 1)(rng)];
    const bool sells = &pick == &w.sell, uses = &pick == &w.useBtn;
    const bool drops = &pick == &w.discard;
    const ItemPtr record = tile->thisData;
    ASSERT_TRUE(TapButton(pick));
    if (parts().mainHint->IsOpen()) parts().mainHint->CloseMainHintPanel();
    if (w.IsOpen()) {
      ASSERT_TRUE(TapButton(w.closeBtn));
    }
    // What left the game this step.
    if ((sells || uses || drops) && !Everything(loot_).count(record.get()))
      gone_.insert(record.get());
  }
  // Counts the steps that moved something, so that a sequence that never moves cannot pass.
  void CountMoves(int step) {
    auto now = Places(loot_);
    if (step > 0 && now != last_) ++moves_;
    last_ = std::move(now);
  }
  void Check(const std::set<const ItemDataBase*>& start, int step) {
    CountMoves(step);
    std::set<const ItemDataBase*> now = Everything(loot_);
    for (const ItemDataBase* r : gone_) {
      EXPECT_FALSE(now.count(r)) << "step " << step << ": a sold or used item came back";
      now.insert(r);
    }
    EXPECT_EQ(now, start) << "step " << step << ": an item was lost or made";
    EXPECT_LE(static_cast<int>(gm().backpackItems.size()), bag().backpackFullNum) << step;
  }
  void FillAll() {
    const int kinds[] = {101,  102,  202,  301,  302,  401,  601,  1101, 1102,
                         1201, 1203, 1301, 1303, 1305, 1401, 1404, 2101};
    for (int i = 0; i < 8; ++i) gm().backpackItems.push_back(Item(kinds[i * 2 % 17]));
    for (int i = 0; i < 40; ++i) gm().wareHourseItems.push_back(Item(kinds[i % 17]));
    gm().nowUseHandGun = dic().GetGunByIndex(303);
    gm().nowUseHeadArmor = dic().GetArmorByIndex(1103);
  }

  std::vector<ItemPtr>* loot_ = nullptr;
  std::set<const ItemDataBase*> gone_;
  std::map<const ItemDataBase*, std::string> last_;
  int moves_ = 0;
};

TEST_F(ConservationTest, RandomMovesInTheWarehouseViewKeepEveryItemInOnePlace) {
  FillAll();
  const std::set<const ItemDataBase*> start = Everything(nullptr);
  OpenWarehouse();
  std::mt19937 rng(1234);
  for (int step = 0; step < 150; ++step) {
    RandomMove(rng);
    Check(start, step);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(moves_, 40);
}

TEST_F(ConservationTest, RandomMovesInARaidWithAContainerKeepEveryItemInOnePlace) {
  FillAll();
  gm().wareHourseItems.clear();
  std::vector<ItemPtr> box;
  const int kinds[] = {103, 203, 304, 1104, 1204, 1302, 1402, 2101, 402, 1305};
  for (int k : kinds) box.push_back(Item(k));
  loot_ = &box;
  EnterArena();
  const std::set<const ItemDataBase*> start = Everything(loot_);
  std::mt19937 rng(99);
  for (int step = 0; step < 150; ++step) {
    // Now the container, now the backpack alone, as a player goes back and forth.
    if (step % 25 == 0) {
      if (step % 50 == 0) {
        pm().OpenPanel(box, BP_PanelType::背包和敌方背包, PanelType::BackpackPanel);
      } else {
        pm().OpenPanel(BP_PanelType::仅背包, PanelType::BackpackPanel);
      }
      Step(1);
    }
    RandomMove(rng);
    Check(start, step);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(moves_, 40);
}

TEST_F(ConservationTest, ATileOfAnItemThatLeftItsListMovesNothing) {
  const ItemPtr gold = Item(2101);
  gm().wareHourseItems.push_back(gold);
  OpenWarehouse();
  ASSERT_TRUE(TapTile(*TileOf(gold, ItemPlace::仓库)));
  // The record leaves the warehouse behind the window's back.
  gm().wareHourseItems.clear();
  const int coins = gm().coinNum;
  log().Clear();
  ASSERT_TRUE(TapButton(window().sell));
  EXPECT_EQ(gm().coinNum, coins);
  EXPECT_TRUE(gm().backpackItems.empty());
  EXPECT_TRUE(log().Contains(platform::LogLevel::Error, "数据错误"));
  EXPECT_FALSE(window().IsOpen());
}

TEST_F(ConservationTest, ATapWhileThePanelIsBeingLeftOpensNoWindow) {
  const ItemPtr gold = Item(2101);
  gm().wareHourseItems.push_back(gold);
  OpenWarehouse();
  PropItem* tile = TileOf(gold, ItemPlace::仓库);
  ASSERT_NE(tile, nullptr);
  pm().OpenPanel(PanelType::MainMenuPanel);
  window().OpenShowPanel(*tile);
  EXPECT_FALSE(window().IsOpen());
}

TEST_F(ConservationTest, ARecordWhoseKindDoesNotFitTheActionMovesNothing) {
  const ItemPtr gold = Item(2101);
  const ItemPtr rifle = Item(101);
  auto odd = std::make_shared<ItemDataBase>();  // a kind in no group
  odd->itemIndex = 999;
  odd->itemType = static_cast<ItemType>(9);
  odd->price = 100;
  gm().backpackItems = {gold, rifle, odd};
  OpenWarehouse();
  const auto before = Places(nullptr);
  const int coins = gm().coinNum;
  struct Case {
    const ItemPtr* record;
    void (ItemShowPanel::*action)();
  };
  const Case cases[] = {
      {&gold, &ItemShowPanel::EquipOrChangeMain}, {&gold, &ItemShowPanel::EquipOrChangeSup},
      {&rifle, &ItemShowPanel::UseProp},          {&odd, &ItemShowPanel::SellItem},
      {&gold, &ItemShowPanel::RemoveEquip},       {&gold, &ItemShowPanel::SetItemToBackPack},
  };
  for (const Case& c : cases) {
    PropItem* tile = bag().backpackGrid->TileOf(c.record->get());
    ASSERT_NE(tile, nullptr);
    log().Clear();
    window().Choose(*tile);
    (window().*c.action)();
    EXPECT_TRUE(log().Contains(platform::LogLevel::Error, "类型错误")) << (*c.record)->itemName;
    EXPECT_EQ(Places(nullptr), before);
    EXPECT_EQ(gm().coinNum, coins);
    EXPECT_FALSE(window().IsOpen());
  }
}

}  // namespace
}  // namespace inventory_test
