#pragma once
// The item window of the backpack panel: a tap on an item tile or a filled slot tile opens it
// with that tile. It shows the item's details and only the action buttons that fit the item's
// kind, where it lies and the panel's view, and its actions move items between the equipment
// slots, the backpack, the warehouse and an opened container's loot; equip and replace; use
// ammunition and healing items; sell for coins; drop items on the ground. Every rule about what
// may go where, and what it costs or pays, lives here.
//
// Records move by reference, never copied; every move adds the record to its new holder and
// then takes it out of the old one, within one action. An action checks first that the record
// it was opened with is still where the tile says (a tile of an item that has left its list, a
// record of a kind that does not fit the action): otherwise it logs the error ("数据错误",
// "类型错误"), moves nothing and closes the window. A full backpack refuses a take-off and a
// move into the backpack with "背包已满" on the main hint panel and leaves the window open.
//
// Coins for a sale, integer arithmetic truncating toward zero: weapons price / 2; ammunition,
// healing items and valuables price; armour (price / 2) * durability / 400.

#include <optional>

#include "core/Enums.h"
#include "core/items/ItemDataBase.h"
#include "inventory/PropShowBase.h"
#include "platform/scene/Ref.h"

namespace platform::ui {
class Button;
}
class BackPackPanel;
class NowUsePropItem;
class PropItem;

class ItemShowPanel final : public PropShowBase {
 public:
  // The main hint panel's message for a full backpack.
  static constexpr std::string_view kBackpackFull = "背包已满";

  platform::Ref<platform::ui::Button> equipOrChangeMain;  // equip or replace: main weapon,
                                                          // handgun, helmet, body armour
  platform::Ref<platform::ui::Button> equipOrChangeSup;   // equip or replace: secondary weapon
  platform::Ref<platform::ui::Button> useBtn;
  platform::Ref<platform::ui::Button> removeEqui;  // take off into the backpack
  platform::Ref<platform::ui::Button> setToWH;
  platform::Ref<platform::ui::Button> setToBP;
  platform::Ref<platform::ui::Button> buyBullet;  // opens the market
  platform::Ref<platform::ui::Button> sell;
  platform::Ref<platform::ui::Button> discard;
  platform::Ref<platform::ui::Button> closeBtn;
  platform::Ref<BackPackPanel> backPackPanel;
  platform::Ref<PropItem> nowChoose;  // the tile the window was opened with; unset while closed

  // Which buttons a kind at a place shows in a view, in the order of OpenBtns; nullopt for a
  // combination outside the tables.
  struct Buttons {
    bool main = false, sup = false, use = false, remove = false, toBP = false, toWH = false,
         buyBullet = false, sell = false, discard = false;
  };
  static std::optional<Buttons> ButtonsFor(ItemType kind, BP_PanelType view, ItemPlace place);
  // The coins a sale of `item` pays; nullopt for a kind that cannot be sold.
  static std::optional<int> SellPrice(const ItemDataBase& item);

  // Opens the window with `choose` (nothing for an empty slot's tile, or while the backpack
  // panel is not shown).
  void OpenShowPanel(PropItem& choose);
  void CloseShowPanel();
  bool IsOpen() const;
  // Makes `choose` the tile the actions work on without showing the window (a tile dropped on a
  // grid or slot runs the action of the button it stands for).
  void Choose(PropItem& choose);

  void EquipOrChangeMain();
  void EquipOrChangeSup();
  void UseProp();
  void RemoveEquip();
  void SetItemToBackPack();
  void SetItemToWareHourse();
  void SellItem();
  void DiscardItem();

  void ResetButtons(PropItem& choose);
  void OpenBtns(bool MainSet, bool SupSet, bool useSet, bool removeSet, bool ToBPSet, bool ToWHset,
                bool buyBulletSet, bool sellSet, bool discardSet);
  void RemoveNowUse(NowUsePropItem& slot);

  // Builds the window under `parent` (the backpack panel's node), closed.
  static ItemShowPanel& Build(platform::Node& parent, BackPackPanel& panel);

 protected:
  // Registers the button actions (each plays the click first).
  void Start() override;

 private:
  // The chosen tile and record when the record is still where the tile says; otherwise logs,
  // closes the window and answers false.
  bool Chosen(PropItem*& tile, ItemPtr& record);
  void EquipInto(NowEquipType slot);
  void BindButtons();

  ItemPtr openedWith_;  // the record the window was opened with
  bool bound_ = false;
};
