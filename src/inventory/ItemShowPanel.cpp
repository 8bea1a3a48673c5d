/*
 * Runs the window that shows one item's details and offers the moves possible for it.
 * OpenShowPanel stores the tile and its record, and ButtonsFor decides by kind, view and place
 * which buttons appear. The actions that move, use or sell the item first call Chosen, which
 * confirms that the record is still where the tile says, then edit the lists through BackPackPanel
 * and the equipped slots through it or GameManager. They close the window afterwards, refused or
 * not, except when a full backpack stops the move.
 */
#include "inventory/ItemShowPanel.h"

#include <cstdint>
#include <functional>

#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/audio/AudioManager.h"
#include "core/items/BulletItemData.h"
#include "core/items/HealItemData.h"
#include "core/items/ItemDicManager.h"
#include "core/items/ItemKinds.h"
#include "core/localization/LocalizationText.h"
#include "core/localization/LocalizedText.h"
#include "core/panels/MainHintPanel.h"
#include "core/panels/PanelManager.h"
#include "inventory/BackPackPanel.h"
#include "inventory/NowUsePropItem.h"
#include "inventory/PropItem.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
namespace style = platform::ui::style;
using platform::Vec2;

namespace {

// An unset button is skipped, and the node is touched only when its state differs.
void SetActive(const platform::Ref<ui::Button>& button, bool on) {
  if (button && button->GetNode().ActiveSelf() != on) button->GetNode().SetActive(on);
}

void SetLabel(const platform::Ref<ui::Button>& button, const std::string& label) {
  if (!button) return;
  // The label is the text of the button's first child.
  const auto& children = button->GetNode().Children();
  if (children.empty()) return;
  if (auto* text = children.front()->GetComponent<ui::Text>()) text->SetText(label);
}

// Without a panel manager or a hint panel the message goes to the log instead.
void ShowFull() {
  PanelManager* panels = PanelManager::instance.Get();
  if (panels && panels->mainHintPanel) {
    panels->mainHintPanel->OpenMainHintPanel(
        LocalizedText("hint.backpackFull", ItemShowPanel::kBackpackFull));
  } else {
    platform::Log::Info(std::string(ItemShowPanel::kBackpackFull));
  }
}

// Leaves `record` on the ground where the player stands; false when it could not (it then
// stays where it was).
bool DropOnGround(Player& player, const ItemPtr& record) {
  return player.DiscardProp(record) != nullptr;
}

bool IsHandGun(ItemType kind) {
  return kind == ItemType::手枪;
}

}  // namespace

// ------------------------------------------------------------------ rules

std::optional<ItemShowPanel::Buttons> ItemShowPanel::ButtonsFor(ItemType kind, BP_PanelType view,
                                                                ItemPlace place) {
  // The branches compare the numbers ToInt gives for the view and the place, so a change to those
  // numbers changes which buttons appear. A pair with no branch yields nullopt, which is different
  // from a Buttons value with nothing set.
  const int v = ToInt(view), p = ToInt(place);
  Buttons b;
  switch (GroupOf(kind)) {
    case ItemGroup::Weapon:
    case ItemGroup::Armor: {
      const bool weapon = IsWeapon(kind);
      if (v == 0 && p == 1) {
        b.main = b.sup = b.discard = true;
      } else if ((v == 0 || v == 2) && p == 0) {
        b.remove = true;
      } else if (v == 1 && p == 2) {
        b.main = b.sup = b.toBP = b.sell = true;
      } else if (v == 1 && p == 1) {
        b.main = b.sup = b.toWH = b.buyBullet = b.sell = true;
      } else if (v == 1 && p == 0) {
        b.remove = b.toWH = b.buyBullet = true;
      } else if (v == 2 && p == 3) {
        b.main = b.sup = b.toBP = true;
      } else if (v == 2 && p == 1) {
        b.main = b.sup = b.discard = true;
      } else {
        return std::nullopt;
      }
      // Handguns go only to the handgun slot; armour has one slot and no ammunition.
      if (!weapon || IsHandGun(kind)) b.sup = false;
      if (!weapon) b.buyBullet = false;
      return b;
    }
    case ItemGroup::Bullet:
    case ItemGroup::Heal:
    case ItemGroup::Sell: {
      // Ammunition and healing items can be used, goods of the Sell group cannot. None of the
      // three can be equipped, so place 0 has no branch here.
      const bool usable = GroupOf(kind) != ItemGroup::Sell;
      if ((v == 0 || v == 2) && p == 1) {
        b.use = usable;
        b.discard = true;
      } else if (v == 1 && p == 2) {
        b.toBP = b.sell = true;
      } else if (v == 1 && p == 1) {
        b.toWH = b.sell = true;
      } else if (v == 2 && p == 3) {
        b.toBP = true;
      } else {
        return std::nullopt;
      }
      return b;
    }
    case ItemGroup::None:
      break;
  }
  return std::nullopt;
}

std::optional<int> ItemShowPanel::SellPrice(const ItemDataBase& item) {
  switch (GroupOf(item.itemType)) {
    case ItemGroup::Weapon:
      // Half the price, rounded down: 1001 sells for 500.
      return item.price / 2;
    case ItemGroup::Bullet:
    case ItemGroup::Heal:
    case ItemGroup::Sell:
      return item.price;
    case ItemGroup::Armor: {
      // Left to right in integers; 64 bits so that no price and durability overflow.
      const std::int64_t coins = std::int64_t{item.price / 2} * item.durability / 400;
      // A price of 999 with durability 150 gives 499 * 150 / 400 = 74850 / 400 = 187. The halving
      // rounds before the multiplication, so another order of steps could pay a different sum.
      return static_cast<int>(coins);
    }
    case ItemGroup::None:
      break;
  }
  return std::nullopt;
}

// ------------------------------------------------------------------ opening and closing

void ItemShowPanel::OpenShowPanel(PropItem& choose) {
  // An index of -1 marks the record of an empty equipment slot, which has no details or actions to
  // offer.
  if (!choose.thisData || choose.thisData->itemIndex == -1) return;
  // A tap that arrives while the panel is being switched away reaches no window.
  BackPackPanel* panel = backPackPanel.Get();
  if (!panel || !panel->GetNode().ActiveInHierarchy()) return;
  BindButtons();
  nowChoose = &choose;
  // The record is kept beside the tile because a grid may bind the same tile to another record
  // later. Chosen compares the two, so an action cannot hit an item the player did not open.
  openedWith_ = choose.thisData;
  ResetButtons(choose);
  OpenShow(*choose.thisData);
  GetNode().SetAsLastSibling();
}

void ItemShowPanel::CloseShowPanel() {
  GetNode().SetActive(false);
  nowChoose.Reset();
  // The actions work on their own copy of the pointer, so the record outlives this reset until
  // they return.
  openedWith_.reset();
}

// Selects an item as OpenShowPanel does but leaves the window's visibility and buttons alone. The
// action methods can then be called directly, since Chosen does not ask whether the window is
// open.
void ItemShowPanel::Choose(PropItem& choose) {
  BindButtons();
  nowChoose = &choose;
  openedWith_ = choose.thisData;
}

bool ItemShowPanel::IsOpen() const {
  return GetNode().ActiveSelf() && nowChoose;
}

void ItemShowPanel::OpenBtns(bool MainSet, bool SupSet, bool useSet, bool removeSet, bool ToBPSet,
                             bool ToWHset, bool buyBulletSet, bool sellSet, bool discardSet) {
  SetActive(equipOrChangeMain, MainSet);
  SetActive(equipOrChangeSup, SupSet);
  SetActive(useBtn, useSet);
  SetActive(removeEqui, removeSet);
  SetActive(setToBP, ToBPSet);
  SetActive(setToWH, ToWHset);
  SetActive(buyBullet, buyBulletSet);
  SetActive(sell, sellSet);
  SetActive(discard, discardSet);
}

void ItemShowPanel::ResetButtons(PropItem& choose) {
  const BackPackPanel* panel = backPackPanel.Get();
  if (!panel || !choose.thisData) return;
  const ItemType kind = choose.thisData->itemType;
  const auto b = ButtonsFor(kind, panel->nowOpenType, choose.placeType);
  if (!b) {
    platform::Log::Error("类型错误");
    return;
  }
  OpenBtns(b->main, b->sup, b->use, b->remove, b->toBP, b->toWH, b->buyBullet, b->sell, b->discard);

  GameManager* gm = Game();
  if (!gm) return;
  auto equipLabel = [](bool empty) {
    return empty ? LocalizedText("item.equip", "装备") : LocalizedText("item.replace", "替换");
  };
  // An empty slot is told by itemIndex -1, and the slot pointers are read without a null test, so
  // each slot must hold a record even when nothing is equipped. Handguns are tested before weapons
  // in general, because they have their own slot and a plain equip or replace label.
  if (IsHandGun(kind)) {
    SetLabel(equipOrChangeMain, equipLabel(gm->nowUseHandGun->itemIndex == -1));
  } else if (IsWeapon(kind)) {
    SetLabel(equipOrChangeMain, gm->nowUseMainWeapon->itemIndex == -1
                                    ? LocalizedText("item.equipMain", "装备主武器")
                                    : LocalizedText("item.replaceMain", "替换主武器"));
    SetLabel(equipOrChangeSup, gm->nowUseSupWeapon->itemIndex == -1
                                   ? LocalizedText("item.equipSup", "装备副武器")
                                   : LocalizedText("item.replaceSup", "替换副武器"));
  } else if (kind == ItemType::防弹头盔) {
    SetLabel(equipOrChangeMain, equipLabel(gm->nowUseHeadArmor->itemIndex == -1));
  } else if (kind == ItemType::防弹衣) {
    SetLabel(equipOrChangeMain, equipLabel(gm->nowUseBodyArmor->itemIndex == -1));
  }
}

// Fills in the tile and record and confirms that the record is still in its place. On true, the
// tile, the record, the panel and the game manager all exist, which is why the actions dereference
// backPackPanel and Game() without testing them. On false the window is already closed and the
// caller just returns.
bool ItemShowPanel::Chosen(PropItem*& tile, ItemPtr& record) {
  tile = nowChoose.Get();
  record = openedWith_;
  BackPackPanel* panel = backPackPanel.Get();
  GameManager* gm = Game();
  bool there = false;
  if (tile && record && panel && gm && tile->thisData == record) {
    // An equipped item is in no list, so the slot named by the tile must hold this very record.
    // Pointers are compared, so an equal item of the same kind does not count.
    if (tile->placeType == ItemPlace::装备中) {
      const NowUsePropItem* slot = dynamic_cast<const NowUsePropItem*>(tile);
      if (slot) {
        switch (slot->equipType) {
          case NowEquipType::主武器:
            there = gm->nowUseMainWeapon == record;
            break;
          case NowEquipType::副武器:
            there = gm->nowUseSupWeapon == record;
            break;
          case NowEquipType::手枪:
            there = gm->nowUseHandGun == record;
            break;
          case NowEquipType::头盔:
            there = gm->nowUseHeadArmor == record;
            break;
          case NowEquipType::防弹衣:
            there = gm->nowUseBodyArmor == record;
            break;
        }
      }
    } else if (const std::vector<ItemPtr>* list = panel->ListOf(tile->placeType)) {
      // Searched by pointer too, so of two identical items only the one that was opened matches. A
      // place for which ListOf gives no list leaves the result false.
      there = std::find(list->begin(), list->end(), record) != list->end();
    }
  }
  if (!there) {
    // A tile of an item that has left its list, or a window left open over another view.
    platform::Log::Error("数据错误: 物品已不在原处");
    CloseShowPanel();
    return false;
  }
  return true;
}

// ------------------------------------------------------------------ actions

void ItemShowPanel::EquipOrChangeMain() {
  PropItem* tile = nullptr;
  ItemPtr record;
  if (!Chosen(tile, record)) return;
  const ItemType kind = record->itemType;
  // One button serves four slots, so the item's kind picks the slot. As in ResetButtons, the
  // handgun test has to come before the general weapon test.
  if (IsHandGun(kind)) {
    EquipInto(NowEquipType::手枪);
  } else if (IsWeapon(kind)) {
    EquipInto(NowEquipType::主武器);
  } else if (kind == ItemType::防弹头盔) {
    EquipInto(NowEquipType::头盔);
  } else if (kind == ItemType::防弹衣) {
    EquipInto(NowEquipType::防弹衣);
  } else {
    platform::Log::Error("类型错误");
  }
  CloseShowPanel();
}

void ItemShowPanel::EquipOrChangeSup() {
  PropItem* tile = nullptr;
  ItemPtr record;
  if (!Chosen(tile, record)) return;
  const ItemType kind = record->itemType;
  // The second weapon slot takes long guns only, the same rule by which ButtonsFor hides this
  // button for handguns and armour.
  if (IsWeapon(kind) && !IsHandGun(kind)) {
    EquipInto(NowEquipType::副武器);
  } else {
    platform::Log::Error("类型错误");
  }
  CloseShowPanel();
}

// Swaps the chosen record into a slot: the old item goes to the list the new one came from, the
// slot is set, then the new item leaves that list. It relies on a successful Chosen and leaves
// closing to the callers, because it still reads nowChoose and openedWith_.
void ItemShowPanel::EquipInto(NowEquipType slot) {
  BackPackPanel& panel = *backPackPanel;
  GameManager& gm = *Game();
  PropItem& tile = *nowChoose;
  // The record and its place are copied before any list changes, since an edit of the lists may
  // bind the tile to something else.
  const ItemPtr record = openedWith_;
  const ItemPlace place = tile.placeType;
  if (place != ItemPlace::背包 && place != ItemPlace::仓库 && place != ItemPlace::战利品) {
    platform::Log::Error("类型错误");
    return;
  }
  const bool weaponSlot = IsWeaponSlot(slot);
  auto gun = weaponSlot ? std::dynamic_pointer_cast<GunItemData>(record) : nullptr;
  auto armor = weaponSlot ? nullptr : std::dynamic_pointer_cast<ArmorItemData>(record);
  // The slot must accept the kind and the record must really be a gun or an armour. All refusals
  // come before the first change, so a refused swap leaves lists and slots as they were.
  if (!SlotTakes(slot, record->itemType) || (weaponSlot ? !gun : !armor)) {
    platform::Log::Error("类型错误");
    return;
  }
  ItemPtr old;
  switch (slot) {
    case NowEquipType::主武器:
      old = gm.nowUseMainWeapon;
      break;
    case NowEquipType::副武器:
      old = gm.nowUseSupWeapon;
      break;
    case NowEquipType::手枪:
      old = gm.nowUseHandGun;
      break;
    case NowEquipType::头盔:
      old = gm.nowUseHeadArmor;
      break;
    case NowEquipType::防弹衣:
      old = gm.nowUseBodyArmor;
      break;
  }
  // An empty slot's placeholder record must not end up in a list as an item.
  if (old && old->itemIndex != -1) {
    // A replace: during a raid the old weapon's loaded rounds go back to its own stock first.
    if (weaponSlot && panel.nowOpenType != BP_PanelType::背包和仓库) {
      if (Player* player = LivePlayer()) {
        if (slot == NowEquipType::主武器) player->ReturnMainWeaponBullet();
        if (slot == NowEquipType::副武器) player->ReturnSupWeaponBullet();
        if (slot == NowEquipType::手枪) player->ReturnHandGunBullet();
      }
    }
    // One item comes in for the one that leaves, so no test for a full backpack is needed: a list
    // of 20 ends with 20 again.
    switch (place) {
      case ItemPlace::战利品:
        panel.EnemyBPAddItem(old);
        break;
      case ItemPlace::仓库:
        panel.WareHourseAddItem(old);
        break;
      default:
        panel.BackPackAddItem(old);
        break;
    }
  }
  switch (slot) {
    case NowEquipType::主武器:
      panel.ChangeMainWeapon(gun);
      break;
    case NowEquipType::副武器:
      panel.ChangeSupWeapon(gun);
      break;
    case NowEquipType::手枪:
      panel.ChangeHandGun(gun);
      break;
    case NowEquipType::头盔:
      panel.ChangeHeadArmor(armor);
      break;
    case NowEquipType::防弹衣:
      panel.ChangeBodyArmor(armor);
      break;
  }
  // Removal goes by record and not by tile or position, because adding the old item above may have
  // shifted both.
  switch (place) {
    case ItemPlace::战利品:
      panel.EnemyBPRemoveRecord(record);
      break;
    case ItemPlace::仓库:
      panel.WareHourseRemoveRecord(record);
      break;
    default:
      panel.BackPackRemoveRecord(record);
      break;
  }
  // Set only after a completed swap, and only for the three weapon slots; a change of armour sets
  // none of them.
  if (slot == NowEquipType::主武器) panel.mainHasChange = true;
  if (slot == NowEquipType::副武器) panel.supHasChange = true;
  if (slot == NowEquipType::手枪) panel.handgunHasChange = true;
}

void ItemShowPanel::RemoveEquip() {
  PropItem* tile = nullptr;
  ItemPtr record;
  if (!Chosen(tile, record)) return;
  BackPackPanel& panel = *backPackPanel;
  GameManager& gm = *Game();
  // Taking something off adds one item, so 19 of 20 passes and 20 of 20 is refused. The window
  // stays open here, and the item stays equipped.
  if (static_cast<int>(gm.backpackItems.size()) >= panel.backpackFullNum) {
    ShowFull();
    return;
  }
  auto* slot = dynamic_cast<NowUsePropItem*>(tile);
  if (!slot || tile->placeType != ItemPlace::装备中) {
    platform::Log::Error("类型错误");
    CloseShowPanel();
    return;
  }
  const ItemDicManager* dic = ItemDicManager::instance.Get();
  // A slot is emptied by giving it a placeholder record and not a null pointer, because other code
  // here reads itemIndex from the slots directly. The item tables supply it, or a default object
  // when there are none.
  auto emptyGun = [dic] { return dic ? dic->GetGunByIndex(-1) : std::make_shared<GunItemData>(); };
  auto emptyArmor = [dic] {
    return dic ? dic->GetArmorByIndex(-1) : std::make_shared<ArmorItemData>();
  };
  if (record->itemIndex != -1) {
    const NowEquipType type = slot->equipType;
    // The loaded rounds go back while the weapon is still in its slot, before the placeholder
    // replaces it. The view that pairs backpack and warehouse skips this, as does a missing
    // player.
    if (IsWeaponSlot(type) && panel.nowOpenType != BP_PanelType::背包和仓库) {
      if (Player* player = LivePlayer()) {
        if (type == NowEquipType::主武器) player->ReturnMainWeaponBullet();
        if (type == NowEquipType::副武器) player->ReturnSupWeaponBullet();
        if (type == NowEquipType::手枪) player->ReturnHandGunBullet();
      }
    }
    // The backpack gets the item before the slot lets go of it, so it is held in one of the two at
    // every moment.
    panel.BackPackAddItem(record);
    switch (type) {
      case NowEquipType::主武器:
        panel.ChangeMainWeapon(emptyGun());
        break;
      case NowEquipType::副武器:
        panel.ChangeSupWeapon(emptyGun());
        break;
      case NowEquipType::手枪:
        panel.ChangeHandGun(emptyGun());
        break;
      case NowEquipType::头盔:
        panel.ChangeHeadArmor(emptyArmor());
        break;
      case NowEquipType::防弹衣:
        panel.ChangeBodyArmor(emptyArmor());
        break;
    }
  }
  CloseShowPanel();
}

void ItemShowPanel::SetItemToBackPack() {
  PropItem* tile = nullptr;
  ItemPtr record;
  if (!Chosen(tile, record)) return;
  BackPackPanel& panel = *backPackPanel;
  GameManager& gm = *Game();
  // Tested before either list is touched, so a refused move changes nothing and the window stays
  // open for another choice.
  if (static_cast<int>(gm.backpackItems.size()) >= panel.backpackFullNum) {
    ShowFull();
    return;
  }
  // Only loot and warehouse items can be moved this way. Both branches add to the backpack first
  // and then remove from the source.
  switch (tile->placeType) {
    case ItemPlace::战利品:
      panel.BackPackAddItem(record);
      panel.EnemyBPRemoveRecord(record);
      break;
    case ItemPlace::仓库:
      panel.BackPackAddItem(record);
      panel.WareHourseRemoveRecord(record);
      break;
    default:
      platform::Log::Error("类型错误");
      break;
  }
  panel.UpdateBPSize();
  CloseShowPanel();
}

// Moves an item from the backpack or from an equipment slot into the warehouse. Unlike the move to
// the backpack, it has no limit to check.
void ItemShowPanel::SetItemToWareHourse() {
  PropItem* tile = nullptr;
  ItemPtr record;
  if (!Chosen(tile, record)) return;
  BackPackPanel& panel = *backPackPanel;
  switch (tile->placeType) {
    case ItemPlace::背包:
      panel.WareHourseAddItem(record);
      panel.BackPackRemoveRecord(record);
      break;
    case ItemPlace::装备中:
      if (auto* slot = dynamic_cast<NowUsePropItem*>(tile)) {
        // Stored first, because RemoveNowUse replaces the slot's record without putting it
        // anywhere.
        panel.WareHourseAddItem(record);
        RemoveNowUse(*slot);
      } else {
        platform::Log::Error("类型错误");
      }
      break;
    case ItemPlace::战利品:
      break;
    default:
      platform::Log::Error("类型错误");
      break;
  }
  panel.UpdateBPSize();
  CloseShowPanel();
}

// Empties one slot by writing the placeholder straight into GameManager and then calling the
// panel's matching default method. The item itself is not saved here, so the caller must already
// have put it in a list.
void ItemShowPanel::RemoveNowUse(NowUsePropItem& slot) {
  BackPackPanel* panel = backPackPanel.Get();
  GameManager* gm = Game();
  const ItemDicManager* dic = ItemDicManager::instance.Get();
  if (!panel || !gm) return;
  auto emptyGun = [dic] { return dic ? dic->GetGunByIndex(-1) : std::make_shared<GunItemData>(); };
  auto emptyArmor = [dic] {
    return dic ? dic->GetArmorByIndex(-1) : std::make_shared<ArmorItemData>();
  };
  switch (slot.equipType) {
    case NowEquipType::主武器:
      gm->nowUseMainWeapon = emptyGun();
      panel->MainWeaponDefault();
      break;
    case NowEquipType::副武器:
      gm->nowUseSupWeapon = emptyGun();
      panel->SupWeaponDefault();
      break;
    case NowEquipType::手枪:
      gm->nowUseHandGun = emptyGun();
      panel->HandGunDefault();
      break;
    case NowEquipType::头盔:
      gm->nowUseHeadArmor = emptyArmor();
      panel->HeadArmorDefault();
      break;
    case NowEquipType::防弹衣:
      gm->nowUseBodyArmor = emptyArmor();
      panel->BodyArmorDefault();
      break;
    default:
      platform::Log::Error("类型错误");
      break;
  }
}

void ItemShowPanel::UseProp() {
  PropItem* tile = nullptr;
  ItemPtr record;
  if (!Chosen(tile, record)) return;
  BackPackPanel& panel = *backPackPanel;
  GameManager& gm = *Game();
  bool used = false;
  // Items can be used from the backpack only; loot or warehouse items have to be moved there
  // first.
  if (tile->placeType != ItemPlace::背包) {
    platform::Log::Error("类型错误");
  } else if (auto heal = std::dynamic_pointer_cast<HealItemData>(record)) {
    if (Player* player = LivePlayer()) {
      player->Heal(heal->healNum);
      used = true;
    } else {
      // Nobody to heal: the item stays.
      platform::Log::Error("数据错误: 没有角色可以使用 " + record->itemName);
    }
  } else if (auto bullet = std::dynamic_pointer_cast<BulletItemData>(record)) {
    // Rounds of no known kind would go nowhere: the item stays.
    if (gm.BulletStock(bullet->bulletType)) {
      // The whole pack is used at once: a record with saveNum 30 passes 30 rounds to the stock of
      // its bullet type, and the record then leaves the backpack.
      gm.ChangeBulletNum(bullet->saveNum, bullet->bulletType);
      used = true;
    } else {
      platform::Log::Error("类型错误");
    }
  } else {
    platform::Log::Error("类型错误");
  }
  // The item is spent only when one of the branches above took effect. Every failure leaves it in
  // the backpack, though the window closes in both cases.
  if (used) panel.BackPackRemoveRecord(record);
  CloseShowPanel();
}

void ItemShowPanel::SellItem() {
  PropItem* tile = nullptr;
  ItemPtr record;
  if (!Chosen(tile, record)) return;
  BackPackPanel& panel = *backPackPanel;
  GameManager& gm = *Game();
  // The price is worked out from the record before anything is removed. An item of no known group
  // has none and is refused below, together with equipped items and loot.
  const auto coins = SellPrice(*record);
  const ItemPlace place = tile->placeType;
  if (!coins || (place != ItemPlace::仓库 && place != ItemPlace::背包)) {
    // Nothing is paid for what cannot leave its place.
    platform::Log::Error("类型错误");
    CloseShowPanel();
    return;
  }
  // Reached only when the price is known and the item is in a list it can be removed from, so
  // payment and removal go together.
  gm.ChangeCoin(*coins);
  if (place == ItemPlace::仓库) {
    panel.WareHourseRemoveRecord(record);
  } else {
    panel.BackPackRemoveRecord(record);
    panel.UpdateBPSize();
  }
  CloseShowPanel();
}

void ItemShowPanel::DiscardItem() {
  PropItem* tile = nullptr;
  ItemPtr record;
  if (!Chosen(tile, record)) return;
  BackPackPanel& panel = *backPackPanel;
  if (tile->placeType != ItemPlace::背包) {
    platform::Log::Error("类型错误");
  } else if (Player* player = LivePlayer(); player && DropOnGround(*player, record)) {
    panel.BackPackRemoveRecord(record);
  } else {
    // No ground to leave it on: the item stays in the backpack.
    platform::Log::Error("数据错误: 没有角色可以丢弃 " + record->itemName);
  }
  CloseShowPanel();
}

// ------------------------------------------------------------------ buttons and layout

void ItemShowPanel::Start() {
  BindButtons();
}

void ItemShowPanel::BindButtons() {
  // Also on the first opening: a window opened in the frame it was built has not started yet.
  if (bound_) return;
  // Start, OpenShowPanel and Choose all come here, and without this flag a click would run its
  // action once for each call. The flag is set even if a button is unset, so the buttons must be
  // assigned before the first call.
  bound_ = true;
  // The listeners hold a Ref and look the window up at each click, so a listener that finds no
  // window does nothing after the click sound.
  platform::Ref<ItemShowPanel> self = this;
  auto on = [self](const platform::Ref<ui::Button>& button, void (ItemShowPanel::*action)()) {
    if (!button) return;
    button->OnClick().AddListener([self, action] {
      AudioManager::Click();
      if (ItemShowPanel* window = self.Get()) (window->*action)();
    });
  };
  on(equipOrChangeMain, &ItemShowPanel::EquipOrChangeMain);
  on(equipOrChangeSup, &ItemShowPanel::EquipOrChangeSup);
  on(useBtn, &ItemShowPanel::UseProp);
  on(removeEqui, &ItemShowPanel::RemoveEquip);
  on(setToWH, &ItemShowPanel::SetItemToWareHourse);
  on(setToBP, &ItemShowPanel::SetItemToBackPack);
  on(sell, &ItemShowPanel::SellItem);
  on(discard, &ItemShowPanel::DiscardItem);
  on(closeBtn, &ItemShowPanel::CloseShowPanel);
  // Buying ammunition concerns no particular record, so it opens the market without calling Chosen
  // and does not close this window.
  if (buyBullet) {
    buyBullet->OnClick().AddListener([] {
      AudioManager::Click();
      if (PanelManager* panels = PanelManager::instance.Get())
        panels->OpenPanel(PanelType::MarketPanel);
    });
  }
}

// Builds the window hidden under the given parent and assigns every button before returning, as
// BindButtons requires. The panel is kept as a reference for the later list edits and is not
// owned.
ItemShowPanel& ItemShowPanel::Build(platform::Node& parent, BackPackPanel& panel) {
  ui::RectTransform& rootRect = ui::AddStretch(parent, "ItemShowPanel");
  platform::Node& root = rootRect.GetNode();
  // The dimmed screen behind the window takes every press that misses the window.
  root.AddComponent<ui::Image>()->SetColor(style::kScrim);
  auto* window = root.AddComponent<ItemShowPanel>();
  window->backPackPanel = &panel;

  const Vec2 size{1400, 800};
  ui::Image& box = ui::AddPanel(root, "Window", ui::anchor::kCenter, {0, 0}, size);
  platform::Node& boxNode = box.GetNode();
  ui::AddImage(boxNode, "Accent", ui::anchor::kTop, {0, 0}, {size.x - 2 * style::kCorner, 8},
               style::kAccent, 4)
      .SetRaycastTarget(false);
  ui::RectTransform& details =
      ui::AddRect(boxNode, "Details", ui::anchor::kTopLeft, {48, 60}, {900, 420});
  window->BuildDetails(details.GetNode());

  // The action buttons in a column on the right; only the ones shown take a place.
  ui::GridLayout& column = ui::AddGrid(boxNode, "Buttons", ui::anchor::kTopRight, {-48, 160},
                                       {340, size.y - 190}, 1, {340, 110}, {0, 16});
  platform::Node& col = column.GetNode();
  // An empty key leaves the label without a LocalizationText. The two equip buttons use this,
  // because ResetButtons writes their text according to what the slot holds.
  auto button = [&](const char* name, const char* key, bool primary) {
    ui::Button& b = ui::AddButton(col, name, "", ui::anchor::kTopLeft, {0, 0}, {340, 110},
                                  primary ? style::kPrimaryButton : style::kSecondaryButton);
    if (ui::Text* label = ui::LabelOf(b)) {
      label->SetRaycastTarget(false);
      if (*key) label->GetNode().AddComponent<LocalizationText>(key);
    }
    // Buttons start hidden and appear only through OpenBtns.
    b.GetNode().SetActive(false);
    return &b;
  };
  window->equipOrChangeMain = button("EquipOrChangeMain", "", true);
  window->equipOrChangeSup = button("EquipOrChangeSup", "", true);
  window->useBtn = button("UseBtn", "item.use", true);
  window->removeEqui = button("RemoveEqui", "item.takeOff", false);
  window->setToBP = button("SetToBP", "item.toBackpack", false);
  window->setToWH = button("SetToWH", "item.toWarehouse", false);
  window->buyBullet = button("BuyBullet", "item.buyAmmo", false);
  window->sell = button("Sell", "item.sell", false);
  // Built apart from the lambda because it needs the danger style, which the primary flag cannot
  // select.
  window->discard = ui::AddButton(col, "Discard", "", ui::anchor::kTopLeft, {0, 0}, {340, 110},
                                  style::kDangerButton)
                        .GetNode()
                        .GetComponent<ui::Button>();
  if (ui::Text* label = ui::LabelOf(*window->discard)) {
    label->SetRaycastTarget(false);
    label->GetNode().AddComponent<LocalizationText>("item.discard");
  }
  window->discard->GetNode().SetActive(false);

  ui::Button& close = ui::AddButton(boxNode, "CloseBtn", "", ui::anchor::kTopRight, {-28, 28},
                                    {110, 110}, style::kSecondaryButton);
  if (ui::Text* label = ui::LabelOf(close)) label->GetNode().SetActive(false);
  ui::AddIcon(close.GetNode(), "Icon", "UI/icon_close", ui::anchor::kCenter, {0, 0}, {60, 60});
  window->closeBtn = &close;

  // Keys and the pad: a modal window over the panel; Escape, B or a tap beside it close it.
  auto* scope = root.AddComponent<ui::FocusScope>();
  scope->SetModal(true);
  scope->SetCancelButton(&close);
  scope->SetWindow(box.GetRectTransform());
  // Hidden last, once all parts are in place; IsOpen therefore reports false until an item is
  // opened.
  root.SetActive(false);
  return *window;
}
