#pragma once
// The one screen on which the player sees and rearranges items (PanelType 2). It always shows
// the five equipment slots, the knife and the backpack grid and, by its view, also the warehouse
// grid (view 1, between raids, from the main menu) or the loot of an opened container or dead
// enemy (view 2, in a raid); view 0 is the backpack alone (the HUD's backpack button).
//
//   view  title             background alpha  return goes to
//   0     "背包"            0.7               the HUD
//   1     "仓库"            1                 the main menu (the panel manager saves on leaving)
//   2     "死亡角色的背包"  1                 the HUD
//
// The panel owns no items: it shows and edits GameManager's five slots, backpack and warehouse
// and, in view 2, the container's own list (kept by reference until the next loot opening).
// Each grid shows its list in list order after every operation; the warehouse grid keeps tiles
// only for the rows in sight (ItemGrid), so thousands of items open and scroll at once. Tapping
// a tile opens the item window (ItemShowPanel), whose actions call the slot and list operations
// below. The backpack holds at most backpackFullNum items.
//
// Desktop: a tile dragged with the mouse onto a grid or a slot does what the item window's
// button for that move would do there, and only when the window would offer it (otherwise it
// snaps back); resting the mouse on a tile shows its details. Keys and the pad move between the
// tiles and buttons (FocusScope) and Escape / B go back as the return button does; the item
// window is a modal scope over it, closed by the first Escape / B.
//
// Build() makes the layout (1920 x 1080 reference pixels) and fills the references below, like
// the authoring data of a scene would. The slot tiles, images and labels are found at creation
// as children of the parent of backpackListT: "UnList/MainWeapon", "UnList/MainWeapon/Img",
// "UnList/MainWeapon/Text" (and SupWeapon, HandGun, BodyArmor, HeadArmor, Knife).

#include <string_view>
#include <vector>

#include "core/Enums.h"
#include "core/items/ArmorItemData.h"
#include "core/items/GunItemData.h"
#include "core/panels/BackPackPanelBase.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Image;
class Text;
struct PointerEventData;
}  // namespace platform::ui

class ItemGrid;
class ItemShowPanel;
class ItemDetailsTip;
class NowUsePropItem;
class PropItem;

class BackPackPanel final : public BackPackPanelBase {
 public:
  // Titles of the three views.
  static constexpr std::string_view kTitleBackpack = "背包";
  static constexpr std::string_view kTitleWarehouse = "仓库";
  static constexpr std::string_view kTitleLoot = "死亡角色的背包";
  // Empty-slot image sizes (reference pixels).
  static constexpr platform::Vec2 kWeaponEmptySize{366, 108};
  static constexpr platform::Vec2 kHandGunEmptySize{153.6f, 153.6f};
  static constexpr platform::Vec2 kBodyArmorEmptySize{192, 192};
  static constexpr platform::Vec2 kHeadArmorEmptySize{134.4f, 134.4f};

  platform::Ref<platform::ui::Image> mainWeaponImg;
  platform::Ref<platform::ui::Text> mainWeaponText;
  platform::Ref<NowUsePropItem> mainWeaponItemNow;
  platform::SpritePtr defaultMWSprite;
  platform::Ref<platform::ui::Image> supWeaponImg;
  platform::Ref<platform::ui::Text> supWeaponText;
  platform::Ref<NowUsePropItem> supWeaponItemNow;
  platform::SpritePtr defaultSWSprite;
  platform::Ref<platform::ui::Image> handGunImg;
  platform::Ref<platform::ui::Text> handGunText;
  platform::Ref<NowUsePropItem> handgunItemNow;
  platform::SpritePtr defaultHGSprite;
  platform::Ref<platform::ui::Image> bodyArmorImg;
  platform::Ref<platform::ui::Text> bodyArmorText;
  platform::Ref<NowUsePropItem> bodyArmorItemNow;
  platform::SpritePtr defaultBASprite;
  platform::Ref<platform::ui::Image> headArmorImg;
  platform::Ref<platform::ui::Text> headArmorText;
  platform::Ref<NowUsePropItem> headArmorItemNow;
  platform::SpritePtr defaultHASprite;
  platform::Ref<platform::ui::Image> knifeImg;
  platform::Ref<platform::ui::Text> knifeText;
  platform::Ref<platform::ui::Button> returnBtn, addCoinBtn;
  platform::Ref<platform::ui::Text> coinText;  // written by GameManager::ChangeCoin
  platform::Ref<platform::ui::Text> titleText;
  platform::Ref<platform::ui::Image> background;  // only its alpha changes
  platform::Ref<platform::Node> wareHourseObj, enemyBackpackObj;
  platform::Ref<platform::Node> backpackListT, wareHourseT, enemyBP_T;
  platform::Ref<ItemShowPanel> itemShowPanel;
  // The opened container's own list in view 2 (not a copy); none in the other views.
  std::vector<ItemPtr>* itemInEnemyBP = nullptr;
  // The grids on backpackListT, wareHourseT and enemyBP_T.
  platform::Ref<ItemGrid> backpackGrid, wareHourseGrid, enemyGrid;
  // Counters beside the grid headers ("3/12", "2000").
  platform::Ref<platform::ui::Text> backpackCountText, wareHourseCountText;
  platform::Ref<ItemDetailsTip> detailsTip;
  platform::Ref<platform::ui::Image> dragGhost;

  using BackPackPanelBase::Init;
  void Init(BP_PanelType openType) override;
  void Init(std::vector<ItemPtr>& enemyData, BP_PanelType openType) override;
  bool TryToGetPropItem(const ItemPtr& item) override;

  // Slots: the record itself goes into the game state's slot, then the slot is drawn.
  void ChangeMainWeapon(const GunPtr& changeGun);
  void ChangeSupWeapon(const GunPtr& changeGun);
  void ChangeHandGun(const GunPtr& changeGun);
  void ChangeHeadArmor(const ArmorPtr& changeArmor);
  void ChangeBodyArmor(const ArmorPtr& changeArmor);
  // Draw a slot empty.
  void MainWeaponDefault();
  void SupWeaponDefault();
  void HandGunDefault();
  void HeadArmorDefault();
  void BodyArmorDefault();
  // Redraw the five slots: main, secondary, handgun, helmet, body armour.
  void InitNowUseEqui();

  // Lists: add appends the record and shows its tile last; remove takes out the tile's record
  // (the first entry that is that very record) and its tile at once. A record that is not in
  // the list logs "数据错误" and changes nothing (the Record forms answer whether it was there).
  void BackPackAddItem(const ItemPtr& insData);
  void BackPackRemoveItem(PropItem& remove);
  bool BackPackRemoveRecord(const ItemPtr& record);
  void WareHourseAddItem(const ItemPtr& insData);
  void WareHourseRemoveItem(PropItem& remove);
  bool WareHourseRemoveRecord(const ItemPtr& record);
  void EnemyBPAddItem(const ItemPtr& insData);
  void EnemyBPRemoveItem(PropItem& remove);
  bool EnemyBPRemoveRecord(const ItemPtr& record);
  // The list a tile at `place` stands for (nullptr for the slots, or a loot list in another
  // view).
  std::vector<ItemPtr>* ListOf(ItemPlace place) const;
  // Backpack grid height: ceil(n / columns) * (spacing + cell height) + top margin; its parent
  // (the scrolled content of the backpack side) as high as all its children together.
  void UpdateBPSize();

  // The slot tile of a slot.
  NowUsePropItem* SlotTile(NowEquipType slot) const;

  // --- desktop drag and drop (PropItem calls these) ---
  bool BeginTileDrag(PropItem& tile, const platform::ui::PointerEventData& e);
  void MoveTileDrag(const platform::ui::PointerEventData& e);
  // Drops `tile` where the pointer is: a grid or a slot that the item window's buttons allow
  // for it; anything else changes nothing.
  void DropTile(PropItem& tile, const platform::ui::PointerEventData& e);
  void CancelTileDrag();
  // What dropping `tile` on the thing under canvas point `canvasPoint` does: the item
  // window's action it stands for, or nothing. Answers whether it moved anything.
  bool DropTileAt(PropItem& tile, platform::Vec2 canvasPoint);

  // Builds the panel under the UI root, inactive until the panel manager opens it.
  static BackPackPanel& Build(platform::Node& uiRoot);

 protected:
  // Finds the slot tiles, images and labels.
  void Awake() override;
  // Registers the return and coin-video buttons.
  void Start() override;
  // The details of the tile under the mouse; the backpack's own key closes the raid's views.
  void Update() override;

 private:
  void InitBase();
  void InitSkin();
  void UpdateSlot(NowEquipType slot);
  void DrawSlotEmpty(NowEquipType slot);
  void RefreshCounts();
  bool RemoveFrom(std::vector<ItemPtr>& list, const ItemPtr& record, ItemGrid* grid);
  void FindSlots();

  // The backpack action closes a raid view it did not open in the same frame.
  void CloseByBackpackKey();

  platform::Ref<PropItem> dragged_;
  ItemPtr draggedRecord_;
  long long openedFrame_ = -1;  // the frame the panel was last opened in
};
