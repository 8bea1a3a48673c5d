#pragma once
// The backpack panel in the real first scene: helpers to make item records from the item table,
// open the three views the way the game does, tap tiles and the item window's buttons, and
// check that every item record is in exactly one place.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/items/ItemDicManager.h"
#include "core/items/ItemKinds.h"
#include "core/panels/MainHintPanel.h"
#include "core/panels/PanelManager.h"
#include "inventory/BackPackPanel.h"
#include "inventory/ItemGrid.h"
#include "inventory/ItemShowPanel.h"
#include "inventory/MainMenuPanel.h"
#include "inventory/NowUsePropItem.h"
#include "inventory/PropItem.h"
#include "levels/ControllerPanel.h"
#include "levels/TestArena.h"
#include "platform/backend/Input.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"
#include "support/GameWorld.h"

namespace inventory_test {

class InventoryWorld : public GameWorld {
 protected:
  explicit InventoryWorld(Start when = Start::Now) : GameWorld(when) {}

  GameManager& gm() { return *GameManager::instance; }
  PanelManager& pm() { return *PanelManager::instance; }
  BackPackPanel& bag() { return *parts().backPackPanel; }
  ItemShowPanel& window() { return *bag().itemShowPanel; }
  const ItemDicManager& dic() { return *ItemDicManager::instance; }

  // New records from the table (weapons and armour with durability 400).
  ItemPtr Item(int index) {
    switch (
        GroupOf(dic().itemTypeDic.Find(index) ? *dic().itemTypeDic.Find(index) : ItemType::无)) {
      case ItemGroup::Weapon:
        return dic().GetGunByIndex(index);
      case ItemGroup::Armor:
        return dic().GetArmorByIndex(index);
      case ItemGroup::Bullet:
        return dic().GetBulletByIndex(index);
      case ItemGroup::Heal:
        return dic().GetHealByIndex(index);
      case ItemGroup::Sell:
        return dic().GetSellByIndex(index);
      case ItemGroup::None:
        break;
    }
    ADD_FAILURE() << "no item " << index;
    return nullptr;
  }

  // The warehouse view, through the main menu's button.
  void OpenWarehouse() {
    if (pm().nowOpenPanel != PanelType::MainMenuPanel) pm().OpenPanel(PanelType::MainMenuPanel);
    ASSERT_TRUE(Tap(parts().mainMenu->wareHourseBtn->GetNode()));
    Step(1);
  }
  // The test arena with the HUD open (a raid), then the backpack through the HUD's button.
  void EnterArena() {
    arena_ = &TestArena::Build(world());
    Step(2);
  }
  void OpenRaidBackpack() {
    ASSERT_TRUE(Tap(parts().controllerPanel->backpackBtn->GetNode()));
    Step(1);
  }
  Player& player() { return *arena_->player; }

  // The tile of `record` in the grid of `place` (nullptr when not shown).
  PropItem* TileOf(const ItemPtr& record, ItemPlace place) {
    ItemGrid* grid = place == ItemPlace::背包   ? bag().backpackGrid.Get()
                     : place == ItemPlace::仓库 ? bag().wareHourseGrid.Get()
                                                : bag().enemyGrid.Get();
    if (!grid) return nullptr;
    if (PropItem* tile = grid->TileOf(record.get())) return tile;
    const auto* list = grid->List();
    if (!list) return nullptr;
    const auto it = std::find(list->begin(), list->end(), record);
    if (it == list->end()) return nullptr;
    grid->ScrollTo(static_cast<int>(it - list->begin()));
    Step(1);
    return grid->TileOf(record.get());
  }
  // Taps a tile (or slot tile) and answers whether the item window opened.
  bool TapTile(PropItem& tile) {
    EXPECT_TRUE(Tap(tile.GetNode())) << "the tile could not be reached";
    Step(1);
    return window().IsOpen();
  }
  bool TapSlot(NowEquipType slot) { return TapTile(*bag().SlotTile(slot)); }
  // Taps one of the window's buttons (it must be shown).
  bool TapButton(const platform::Ref<platform::ui::Button>& button) {
    if (!button || !button->GetNode().ActiveInHierarchy()) return false;
    const bool reached = Tap(button->GetNode());
    Step(1);
    return reached;
  }
  std::string Label(const platform::Ref<platform::ui::Button>& button) {
    platform::ui::Text* text = button ? platform::ui::LabelOf(*button) : nullptr;
    return text ? text->GetText() : std::string();
  }
  bool Shown(const platform::Ref<platform::ui::Button>& button) {
    return button && button->GetNode().ActiveInHierarchy();
  }

  // The mouse pressed at `from`, moved in steps to `to` and let go there (output pixels).
  void MouseDrag(platform::Vec2 from, platform::Vec2 to) {
    auto frame = [&](platform::PointerPhase phase, platform::Vec2 at) {
      input().BeginFrame();
      input().PushPointer({platform::Input::kMousePointer, phase, at, true});
      Step(1);
      input().BeginFrame();
    };
    frame(platform::PointerPhase::Down, from);
    for (int i = 1; i <= 6; ++i) {
      const float t = static_cast<float>(i) / 6.0f;
      frame(platform::PointerPhase::Move, from + (to - from) * t);
    }
    frame(platform::PointerPhase::Up, to);
    Step(1);
  }

  // Every record in the five slots (not the placeholders), the backpack, the warehouse and
  // `loot`, with where it is; a record found twice is reported.
  std::map<const ItemDataBase*, std::string> Places(const std::vector<ItemPtr>* loot = nullptr) {
    std::map<const ItemDataBase*, std::string> places;
    auto put = [&](const ItemPtr& r, const std::string& where) {
      if (!r) {
        ADD_FAILURE() << "a null record in " << where;
        return;
      }
      if (r->itemIndex == -1) return;
      const auto [it, fresh] = places.emplace(r.get(), where);
      if (!fresh) ADD_FAILURE() << r->itemName << " is in " << it->second << " and in " << where;
    };
    put(gm().nowUseMainWeapon, "main");
    put(gm().nowUseSupWeapon, "sup");
    put(gm().nowUseHandGun, "handgun");
    put(gm().nowUseHeadArmor, "helmet");
    put(gm().nowUseBodyArmor, "body");
    for (const ItemPtr& r : gm().backpackItems) put(r, "backpack");
    for (const ItemPtr& r : gm().wareHourseItems) put(r, "warehouse");
    if (loot) {
      for (const ItemPtr& r : *loot) put(r, "loot");
    }
    return places;
  }

  TestArena* arena_ = nullptr;
};

}  // namespace inventory_test
