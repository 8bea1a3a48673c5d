/*
 * Runs the backpack screen: equipment slots and backpack on the left and, depending on the open
 * mode, the warehouse, a container's loot or nothing on the right. Build makes the node tree once
 * and leaves it hidden; each opening goes through one of the two Init forms, which set the mode
 * and end in InitBase. GameManager or the container holds the records and the tiles only show
 * them, so an edit changes the list first, then the grid, the height and the counts. Update
 * handles hovering and the close key, while a finished drag becomes an ItemShowPanel action in
 * DropTileAt.
 */
#include "inventory/BackPackPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/audio/AudioManager.h"
#include "core/items/ItemDicManager.h"
#include "core/items/ItemDisplayName.h"
#include "core/items/ItemKinds.h"
#include "core/localization/LocalizationText.h"
#include "core/localization/LocalizedText.h"
#include "core/panels/PanelManager.h"
#include "inventory/ItemDetailsTip.h"
#include "inventory/ItemGrid.h"
#include "inventory/ItemShowPanel.h"
#include "inventory/NowUsePropItem.h"
#include "inventory/PropItem.h"
#include "platform/input/ActionMap.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"
#include "platform/services/Publisher.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
namespace style = platform::ui::style;
using platform::Color;
using platform::Vec2;

namespace {

// Layout (reference pixels).
constexpr float kTopBarH = 110;
// The top bar starts 24 below the upper edge and is 110 high, so it ends at 134; side areas
// starting at 150 leave a gap of 16.
constexpr float kSideTop = 150;
constexpr float kLeftW = 1010;
// The last row of the equipment block, the backpack title, starts at 470 and is 50 high, which
// ends exactly here. BackpackList is placed at this same offset, so a row moved past 520 would run
// into the tiles.
constexpr float kUnListH = 520;
constexpr Vec2 kCell{150, 166};
constexpr Vec2 kSpacing{16, 16};
constexpr float kGridTop = 8;
// Six cells of 150 with five gaps of 16 take 980 of the 1010 in the left column; a seventh would
// need 1146. Five cells on the right take 814.
constexpr int kBackpackColumns = 6;
constexpr int kSideColumns = 5;

// What stays the same about a slot whatever record it holds: how it looks when empty, and the two
// flags its tile needs.
struct SlotInfo {
  NowEquipType type;
  const char* path;  // under the parent of backpackListT
  const char* emptyKey;
  const char* emptyLabel;
  Vec2 emptySize;
  // Goes to the tile's InitDefault, so it matters only while the slot is empty.
  bool isGun;
  // Goes to the tile's InitItem, so it matters only while the slot holds an item. The Change
  // methods below pass both flags as literals, so a change in this table has to be made there too.
  bool needSetImage;
};

const SlotInfo kSlots[] = {
    {NowEquipType::主武器, "UnList/MainWeapon", "backpack.slotMain", "主武器",
     BackPackPanel::kWeaponEmptySize, true, true},
    {NowEquipType::副武器, "UnList/SupWeapon", "backpack.slotSup", "副武器",
     BackPackPanel::kWeaponEmptySize, true, true},
    {NowEquipType::手枪, "UnList/HandGun", "backpack.slotHandGun", "手枪",
     BackPackPanel::kHandGunEmptySize, true, false},
    {NowEquipType::防弹衣, "UnList/BodyArmor", "backpack.slotBodyArmor", "防弹衣",
     BackPackPanel::kBodyArmorEmptySize, false, true},
    {NowEquipType::头盔, "UnList/HeadArmor", "backpack.slotHeadArmor", "头盔",
     BackPackPanel::kHeadArmorEmptySize, false, false},
};

// Looks a row up by its type rather than by position. A type without a row gets the first one, the
// main weapon's, so the returned reference is valid in every case.
const SlotInfo& InfoOf(NowEquipType type) {
  for (const SlotInfo& info : kSlots) {
    if (info.type == type) return info;
  }
  return kSlots[0];
}

// The tile of a grid: a raised button with the icon at the top and the name under it.
PropItem& MakeGridTile(platform::Node& parent, BackPackPanel& panel) {
  ui::Button& button = ui::AddButton(parent, "PropItem", "", ui::anchor::kTopLeft, {0, 0}, kCell,
                                     style::kSecondaryButton);
  platform::Node& node = button.GetNode();
  node.GetComponent<ui::Image>()->SetCornerRadius(14);
  ui::Text* name = ui::LabelOf(button);
  if (name) {
    name->SetFontSize(22);
    // Names run longer in English: a long one shrinks into the tile.
    name->SetMinFontSize(14);
    // With the label and the icon out of raycasts, the button itself is what the pointer hits, and
    // hovering and dragging work over the whole tile.
    name->SetRaycastTarget(false);
    // Stretched along the bottom edge, with y growing downwards: in a tile 166 high the label
    // covers 130 to 162 and is 138 wide. The icon covers 6 to 134, so the two overlap by 4 at
    // most.
    ui::RectTransform* rt = name->GetRectTransform();
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetAnchoredPosition({0, -4});
    rt->SetSizeDelta({-12, 32});
  }
  ui::Image& icon = ui::AddImage(node, "Img", ui::anchor::kTop, {0, 6}, {128, 128}, Color::White());
  icon.SetRaycastTarget(false);
  icon.SetPreserveAspect(true);
  auto* tile = node.AddComponent<PropItem>();
  tile->m_Img = &icon;
  tile->m_name = name;
  tile->owner = &panel;
  return *tile;
}

// A titled area with a scrolled grid of tiles.
struct GridArea {
  // These pointers are borrowed: the nodes belong to the tree under the panel, and Build copies
  // the pointers into the panel's own members.
  platform::Node* area;
  ItemGrid* grid;
  ui::Text* count;
};

// Builds the box, title, count and scrolled grid shared by the warehouse and the loot. The grid
// starts without a list; Init binds one through Show each time the panel opens.
GridArea AddGridArea(platform::Node& parent, BackPackPanel& panel, const char* name,
                     const char* titleKey, Vec2 offset, Vec2 size, ItemPlace place) {
  ui::Image& box = ui::AddPanel(parent, name, ui::anchor::kTopLeft, offset, size);
  platform::Node& area = box.GetNode();
  ui::Text& title = ui::AddText(area, "Title", "", ui::anchor::kTopLeft, {24, 6}, {400, 60},
                                style::kBodySize, style::kText, ui::TextAlign::MiddleLeft);
  title.SetRaycastTarget(false);
  title.GetNode().AddComponent<LocalizationText>(titleKey);
  ui::Text& count =
      ui::AddText(area, "Count", "", ui::anchor::kTopRight, {-24, 6}, {300, 60},
                  style::kNumberSize * 0.8f, style::kTextDim, ui::TextAlign::MiddleRight);
  count.SetRaycastTarget(false);
  // The title row ends at 66 and the view starts at 72. Taking 80 off the height leaves a border
  // of 8 at the bottom, as 72 + (size.y - 80) is size.y - 8.
  ui::ScrollView& view =
      ui::AddScrollView(area, "Scroll", ui::anchor::kTopLeft, {4, 72}, {size.x - 8, size.y - 80});
  // One wheel step is one row, 166 + 16 = 182, so the rows keep their alignment while scrolling.
  view.SetWheelStep(kCell.y + kSpacing.y);
  platform::Node& gridNode = view.Content()->GetNode();
  auto* grid = gridNode.AddComponent<ItemGrid>();
  grid->columns = kSideColumns;
  grid->cellSize = kCell;
  grid->spacing = kSpacing;
  grid->topMargin = kGridTop;
  const float rowW = kSideColumns * kCell.x + (kSideColumns - 1) * kSpacing.x;
  // Centres the five columns in the width of the view. A view 834 wide leaves 20 beside the 814 of
  // the row, so the margin is 10; a view narrower than the row gets 0 instead of a negative
  // margin.
  grid->leftMargin = std::max(0.0f, (size.x - 8 - rowW) * 0.5f);
  grid->place = place;
  grid->scroll = &view;
  // The grid makes tiles later, after this function has returned, so the callback keeps its own
  // Ref to the panel. It is dereferenced without a check: the panel has to exist whenever a tile
  // is made.
  platform::Ref<BackPackPanel> owner = &panel;
  grid->makeTile = [owner](platform::Node& p) -> PropItem& { return MakeGridTile(p, *owner); };
  return {&area, grid, &count};
}

}  // namespace

// ------------------------------------------------------------------ opening

void BackPackPanel::Awake() {
  FindSlots();
}

// Fills the slot members by node path, starting from the parent of backpackListT, and does nothing
// while that is unset. A path that is not found gives null, and the drawing code skips null
// widgets without logging, so a renamed node in Build shows up only as a slot that no longer
// updates.
void BackPackPanel::FindSlots() {
  platform::Node* list = backpackListT.Get();
  platform::Node* parent = list ? list->Parent() : nullptr;
  if (!parent) return;
  auto find = [parent](const std::string& path) { return parent->Find(path); };
  auto image = [&](const std::string& path) -> ui::Image* {
    platform::Node* n = find(path);
    return n ? n->GetComponent<ui::Image>() : nullptr;
  };
  auto text = [&](const std::string& path) -> ui::Text* {
    platform::Node* n = find(path);
    return n ? n->GetComponent<ui::Text>() : nullptr;
  };
  auto tile = [&](const std::string& path) -> NowUsePropItem* {
    platform::Node* n = find(path);
    return n ? n->GetComponent<NowUsePropItem>() : nullptr;
  };
  mainWeaponItemNow = tile("UnList/MainWeapon");
  mainWeaponImg = image("UnList/MainWeapon/Img");
  mainWeaponText = text("UnList/MainWeapon/Text");
  supWeaponItemNow = tile("UnList/SupWeapon");
  supWeaponImg = image("UnList/SupWeapon/Img");
  supWeaponText = text("UnList/SupWeapon/Text");
  handgunItemNow = tile("UnList/HandGun");
  handGunImg = image("UnList/HandGun/Img");
  handGunText = text("UnList/HandGun/Text");
  bodyArmorItemNow = tile("UnList/BodyArmor");
  bodyArmorImg = image("UnList/BodyArmor/Img");
  bodyArmorText = text("UnList/BodyArmor/Text");
  headArmorItemNow = tile("UnList/HeadArmor");
  headArmorImg = image("UnList/HeadArmor/Img");
  headArmorText = text("UnList/HeadArmor/Text");
  knifeImg = image("UnList/Knife/Img");
  knifeText = text("UnList/Knife/Text");
}

void BackPackPanel::Start() {
  // The listener can outlive this call, so it holds a Ref and looks the panel up again on each
  // click.
  platform::Ref<BackPackPanel> self = this;
  if (returnBtn) {
    returnBtn->OnClick().AddListener([self] {
      AudioManager::Click();
      BackPackPanel* panel = self.Get();
      PanelManager* panels = PanelManager::instance.Get();
      if (!panel || !panels) return;
      // The mode is read at the moment of the click, so one listener serves every opening: both
      // raid modes lead back to the controller panel, the warehouse mode to the main menu.
      switch (panel->nowOpenType) {
        case BP_PanelType::仅背包:
        case BP_PanelType::背包和敌方背包:
          panels->OpenPanel(PanelType::ControllerPanel);
          break;
        case BP_PanelType::背包和仓库:
          panels->OpenPanel(PanelType::MainMenuPanel);
          break;
        default:
          platform::Log::Error("类型错误");
          break;
      }
    });
  }
  if (addCoinBtn) {
    addCoinBtn->OnClick().AddListener([] {
      AudioManager::Click();
      // The coins are given in the callback of the video request, not on the click. GameManager is
      // looked up again there, because it may no longer exist by then.
      platform::Publisher::Get().RequestRewardedVideo([] {
        if (GameManager* gm = Game()) gm->RewardCoins(10000);
      });
    });
  }
}

// Opens the panel without a container. The switch decides only what the right side, the background
// and the title show; the left side is filled by InitBase in every mode. The loot mode needs a
// list and belongs to the other form.
void BackPackPanel::Init(BP_PanelType openType) {
  nowOpenType = openType;
  switch (openType) {
    case BP_PanelType::背包和仓库:
      if (background) background->SetAlpha(1);
      if (wareHourseObj) wareHourseObj->SetActive(true);
      if (enemyBackpackObj) enemyBackpackObj->SetActive(false);
      if (wareHourseGrid && Game()) wareHourseGrid->Show(&Game()->wareHourseItems);
      if (titleText) titleText->SetText(LocalizedText("backpack.warehouse", kTitleWarehouse));
      break;
    case BP_PanelType::仅背包:
      if (background) background->SetAlpha(0.7f);
      if (wareHourseObj) wareHourseObj->SetActive(false);
      if (enemyBackpackObj) enemyBackpackObj->SetActive(false);
      if (titleText) titleText->SetText(LocalizedText("backpack.backpack", kTitleBackpack));
      break;
    default:
      platform::Log::Error("类型错误");
      break;
  }
  // The loot list belongs to a container of the raid; it is not kept past the loot view.
  if (openType != BP_PanelType::背包和敌方背包) {
    // Both the pointer and the grid's binding are cleared, as the container's list may be gone
    // before the panel is opened again.
    itemInEnemyBP = nullptr;
    if (enemyGrid) enemyGrid->Show(nullptr);
  }
  InitBase();
}

// Opens the loot view on a container's own list. The list is borrowed, not copied: taking an item
// edits `enemyData` directly, so it must stay alive and in place until another Init replaces it.
// Any mode but the loot one is logged and binds no list.
void BackPackPanel::Init(std::vector<ItemPtr>& enemyData, BP_PanelType openType) {
  nowOpenType = openType;
  if (openType == BP_PanelType::背包和敌方背包) {
    if (background) background->SetAlpha(1);
    if (wareHourseObj) wareHourseObj->SetActive(false);
    itemInEnemyBP = &enemyData;
    if (enemyGrid) enemyGrid->Show(&enemyData);
    if (enemyBackpackObj) enemyBackpackObj->SetActive(true);
    if (titleText) titleText->SetText(LocalizedText("backpack.lootTitle", kTitleLoot));
  } else {
    platform::Log::Error("类型错误");
  }
  InitBase();
}

// The common end of both Init forms. The backpack grid must be bound before UpdateBPSize, which
// works from the number of its tiles. Anything left from the last opening, such as an item window,
// a drag or a details tip, is closed here.
void BackPackPanel::InitBase() {
  ResetWeaponChangeMark(false);
  PanelBase::Init();
  // Remembered so that CloseByBackpackKey can tell the press that opened the panel from a new one.
  openedFrame_ = GetTime().FrameCount();
  InitNowUseEqui();
  if (backpackGrid && Game()) backpackGrid->Show(&Game()->backpackItems);
  UpdateBPSize();
  if (itemShowPanel) itemShowPanel->CloseShowPanel();
  if (GameManager* gm = Game()) gm->ChangeCoin(0);
  InitSkin();
  CancelTileDrag();
  if (detailsTip) detailsTip->Hide();
  RefreshCounts();
}

// Shows the knife that goes with the player's skin. It is only a picture and a name: no item
// record stands behind it.
void BackPackPanel::InitSkin() {
  GameManager* gm = Game();
  if (!gm) return;
  const char* path = nullptr;
  std::string name;
  switch (gm->nowSkin) {
    case PlayerSkin::悟空:
      path = "物品Icon/刀/金箍棒";
      name = LocalizedText("hud.knifeMonkey", "金箍棒");
      break;
    case PlayerSkin::修狗:
    case PlayerSkin::猫:
    case PlayerSkin::卡嘉:
    case PlayerSkin::奥八嘎:
      path = "物品Icon/刀/M3军刀";
      name = LocalizedText("hud.knifeM3", "M3军刀");
      break;
  }
  // A skin without a case above leaves the path null, and the picture and name from before stay.
  if (!path) return;
  if (knifeImg) knifeImg->SetSprite(platform::Sprite::Load(path));
  if (knifeText) knifeText->SetText(name);
}

// ------------------------------------------------------------------ slots

NowUsePropItem* BackPackPanel::SlotTile(NowEquipType slot) const {
  switch (slot) {
    case NowEquipType::主武器:
      return mainWeaponItemNow.Get();
    case NowEquipType::副武器:
      return supWeaponItemNow.Get();
    case NowEquipType::手枪:
      return handgunItemNow.Get();
    case NowEquipType::头盔:
      return headArmorItemNow.Get();
    case NowEquipType::防弹衣:
      return bodyArmorItemNow.Get();
  }
  return nullptr;
}

// Redraws one slot from the record GameManager holds now, so the record must be stored before this
// is called. It can be called any number of times, as it changes only the widgets and the tile.
void BackPackPanel::UpdateSlot(NowEquipType slot) {
  GameManager* gm = Game();
  if (!gm) return;
  ItemPtr record;
  ui::Image* image = nullptr;
  ui::Text* label = nullptr;
  switch (slot) {
    case NowEquipType::主武器:
      record = gm->nowUseMainWeapon;
      image = mainWeaponImg.Get();
      label = mainWeaponText.Get();
      break;
    case NowEquipType::副武器:
      record = gm->nowUseSupWeapon;
      image = supWeaponImg.Get();
      label = supWeaponText.Get();
      break;
    case NowEquipType::手枪:
      record = gm->nowUseHandGun;
      image = handGunImg.Get();
      label = handGunText.Get();
      break;
    case NowEquipType::头盔:
      record = gm->nowUseHeadArmor;
      image = headArmorImg.Get();
      label = headArmorText.Get();
      break;
    case NowEquipType::防弹衣:
      record = gm->nowUseBodyArmor;
      image = bodyArmorImg.Get();
      label = bodyArmorText.Get();
      break;
  }
  // An empty slot may hold no record at all or a placeholder with index -1; both are drawn the
  // same way.
  if (!record || record->itemIndex == -1) {
    DrawSlotEmpty(slot);
    return;
  }
  if (image) {
    image->SetSprite(ItemDicManager::instance
                         ? ItemDicManager::instance->TryToFindItemImg(record->itemIndex)
                         : nullptr);
  }
  if (label) label->SetText(ItemDisplayName(*record));
  if (NowUsePropItem* tile = SlotTile(slot))
    tile->InitItem(record, ItemPlace::装备中, InfoOf(slot).needSetImage);
}

// Draws the empty look of a slot and resets its tile, without touching the record in GameManager.
// The tile is reset first, so the picture, size and label set below are the last ones written.
void BackPackPanel::DrawSlotEmpty(NowEquipType slot) {
  const SlotInfo& info = InfoOf(slot);
  if (NowUsePropItem* tile = SlotTile(slot)) tile->InitDefault(info.isGun, ItemPlace::装备中);
  ui::Image* image = nullptr;
  ui::Text* label = nullptr;
  const platform::SpritePtr* sprite = nullptr;
  switch (slot) {
    case NowEquipType::主武器:
      image = mainWeaponImg.Get();
      label = mainWeaponText.Get();
      sprite = &defaultMWSprite;
      break;
    case NowEquipType::副武器:
      image = supWeaponImg.Get();
      label = supWeaponText.Get();
      sprite = &defaultSWSprite;
      break;
    case NowEquipType::手枪:
      image = handGunImg.Get();
      label = handGunText.Get();
      sprite = &defaultHGSprite;
      break;
    case NowEquipType::头盔:
      image = headArmorImg.Get();
      label = headArmorText.Get();
      sprite = &defaultHASprite;
      break;
    case NowEquipType::防弹衣:
      image = bodyArmorImg.Get();
      label = bodyArmorText.Get();
      sprite = &defaultBASprite;
      break;
  }
  if (image) {
    image->SetSprite(sprite ? *sprite : nullptr);
    // An item drawn earlier may have left the picture at another size, so the size is set together
    // with the default sprite.
    if (ui::RectTransform* rt = image->GetRectTransform()) rt->SetSize(info.emptySize);
  }
  if (label) label->SetText(LocalizedText(info.emptyKey, info.emptyLabel));
}

// Like the four after it, this changes only the look. If GameManager still holds a real item for
// the slot, the next UpdateSlot draws that item again.
void BackPackPanel::MainWeaponDefault() {
  DrawSlotEmpty(NowEquipType::主武器);
}
void BackPackPanel::SupWeaponDefault() {
  DrawSlotEmpty(NowEquipType::副武器);
}
void BackPackPanel::HandGunDefault() {
  DrawSlotEmpty(NowEquipType::手枪);
}
void BackPackPanel::HeadArmorDefault() {
  DrawSlotEmpty(NowEquipType::头盔);
}
void BackPackPanel::BodyArmorDefault() {
  DrawSlotEmpty(NowEquipType::防弹衣);
}

// Covers all five slots; the knife is not among them and is drawn by InitSkin.
void BackPackPanel::InitNowUseEqui() {
  UpdateSlot(NowEquipType::主武器);
  UpdateSlot(NowEquipType::副武器);
  UpdateSlot(NowEquipType::手枪);
  UpdateSlot(NowEquipType::头盔);
  UpdateSlot(NowEquipType::防弹衣);
}

namespace {

// Stores the record through the reference to GameManager's member, then binds the slot's tile to
// it. The store happens even without a tile, so the equipment is right when the widgets are
// missing. A null record is stored as it is and shown as empty.
template <class Ptr>
void PutInSlot(Ptr& slot, const Ptr& changed, NowUsePropItem* tile, bool isGun, bool setImage) {
  slot = changed;
  if (!tile) return;
  if (!changed || changed->itemIndex == -1) {
    tile->InitDefault(isGun, ItemPlace::装备中);
  } else {
    tile->InitItem(changed, ItemPlace::装备中, setImage);
  }
}

}  // namespace

// PutInSlot has to come first, because UpdateSlot reads the record back from GameManager; the
// other way round it would draw the old weapon. The record that was in the slot is dropped, not
// moved to a list, so a caller that wants to keep it must hold it beforehand.
void BackPackPanel::ChangeMainWeapon(const GunPtr& changeGun) {
  if (GameManager* gm = Game()) {
    PutInSlot(gm->nowUseMainWeapon, changeGun, mainWeaponItemNow.Get(), true, true);
    UpdateSlot(NowEquipType::主武器);
  }
}
void BackPackPanel::ChangeSupWeapon(const GunPtr& changeGun) {
  if (GameManager* gm = Game()) {
    PutInSlot(gm->nowUseSupWeapon, changeGun, supWeaponItemNow.Get(), true, true);
    UpdateSlot(NowEquipType::副武器);
  }
}
// The last argument is false here and for the helmet, as in their rows of kSlots; UpdateSlot binds
// the tile again with the table's value.
void BackPackPanel::ChangeHandGun(const GunPtr& changeGun) {
  if (GameManager* gm = Game()) {
    PutInSlot(gm->nowUseHandGun, changeGun, handgunItemNow.Get(), true, false);
    UpdateSlot(NowEquipType::手枪);
  }
}
void BackPackPanel::ChangeHeadArmor(const ArmorPtr& changeArmor) {
  if (GameManager* gm = Game()) {
    PutInSlot(gm->nowUseHeadArmor, changeArmor, headArmorItemNow.Get(), false, false);
    UpdateSlot(NowEquipType::头盔);
  }
}
void BackPackPanel::ChangeBodyArmor(const ArmorPtr& changeArmor) {
  if (GameManager* gm = Game()) {
    PutInSlot(gm->nowUseBodyArmor, changeArmor, bodyArmorItemNow.Get(), false, true);
    UpdateSlot(NowEquipType::防弹衣);
  }
}

// ------------------------------------------------------------------ lists

std::vector<ItemPtr>* BackPackPanel::ListOf(ItemPlace place) const {
  GameManager* gm = Game();
  if (!gm) return nullptr;
  switch (place) {
    case ItemPlace::背包:
      return &gm->backpackItems;
    case ItemPlace::仓库:
      return &gm->wareHourseItems;
    case ItemPlace::战利品:
      // The loot list counts only while the loot view is open; in other modes the caller gets
      // null, even if a pointer is still set.
      return nowOpenType == BP_PanelType::背包和敌方背包 ? itemInEnemyBP : nullptr;
    // Equipped items sit in five separate members of GameManager, so there is no list to return.
    case ItemPlace::装备中:
      break;
  }
  return nullptr;
}

// Finds the record by pointer, not by content: of two equal guns only the very one passed in is
// removed. The grid is refreshed after the erase so that it shows the shortened list, and `record`
// is not read again once the list has changed.
bool BackPackPanel::RemoveFrom(std::vector<ItemPtr>& list, const ItemPtr& record, ItemGrid* grid) {
  const auto it = std::find(list.begin(), list.end(), record);
  // A null record is refused even if the list holds a null entry that the search would match.
  if (it == list.end() || !record) {
    platform::Log::Error("数据错误: 列表中没有这件物品");
    return false;
  }
  list.erase(it);
  if (grid) grid->Refresh();
  RefreshCounts();
  return true;
}

namespace {

// Adds a record unless it is null or already there. The comparison is by pointer, so two separate
// records of the same kind are both accepted. False means the list was not changed, and the
// callers then skip their redraw.
bool TryAppend(std::vector<ItemPtr>& list, const ItemPtr& record) {
  if (!record) {
    platform::Log::Error("数据错误: 空的物品");
    return false;
  }
  if (std::find(list.begin(), list.end(), record) != list.end()) {
    // The same record twice would be one item in two places.
    platform::Log::Error("重复添加");
    return false;
  }
  list.push_back(record);
  return true;
}

}  // namespace

// Applies no limit on the number of items; only TryToGetPropItem compares with backpackFullNum.
// The grid is refreshed before UpdateBPSize so that the new tile is counted in the height.
void BackPackPanel::BackPackAddItem(const ItemPtr& insData) {
  GameManager* gm = Game();
  if (!gm || !TryAppend(gm->backpackItems, insData)) return;
  if (backpackGrid) backpackGrid->Refresh();
  UpdateBPSize();
  RefreshCounts();
}

void BackPackPanel::BackPackRemoveItem(PropItem& remove) {
  BackPackRemoveRecord(remove.thisData);
}

// RemoveFrom has already refreshed the grid and the counts; the height is left to do here, because
// only the backpack list is sized by this panel.
bool BackPackPanel::BackPackRemoveRecord(const ItemPtr& record) {
  GameManager* gm = Game();
  if (!gm || !RemoveFrom(gm->backpackItems, record, backpackGrid.Get())) return false;
  UpdateBPSize();
  return true;
}

void BackPackPanel::WareHourseAddItem(const ItemPtr& insData) {
  GameManager* gm = Game();
  if (!gm || !TryAppend(gm->wareHourseItems, insData)) return;
  if (wareHourseGrid) wareHourseGrid->Refresh();
  RefreshCounts();
}

void BackPackPanel::WareHourseRemoveItem(PropItem& remove) {
  WareHourseRemoveRecord(remove.thisData);
}

bool BackPackPanel::WareHourseRemoveRecord(const ItemPtr& record) {
  GameManager* gm = Game();
  return gm && RemoveFrom(gm->wareHourseItems, record, wareHourseGrid.Get());
}

// Needs an open container, as the list is the one passed to Init. The counts are not refreshed,
// since the loot has no count on screen.
void BackPackPanel::EnemyBPAddItem(const ItemPtr& insData) {
  if (!itemInEnemyBP) {
    platform::Log::Error("数据错误: 没有打开的箱子");
    return;
  }
  if (!TryAppend(*itemInEnemyBP, insData)) return;
  if (enemyGrid) enemyGrid->Refresh();
}

void BackPackPanel::EnemyBPRemoveItem(PropItem& remove) {
  EnemyBPRemoveRecord(remove.thisData);
}

bool BackPackPanel::EnemyBPRemoveRecord(const ItemPtr& record) {
  if (!itemInEnemyBP) {
    platform::Log::Error("数据错误: 没有打开的箱子");
    return false;
  }
  return RemoveFrom(*itemInEnemyBP, record, enemyGrid.Get());
}

// Fits the list and the scrolled column around it to the number of tiles. With 13 tiles in 6
// columns there are 3 rows, so the list is 3 * 182 + 8 = 554 high; with none it is 8. Call it
// after the grid's Show or Refresh, or it works from the old number.
void BackPackPanel::UpdateBPSize() {
  ItemGrid* grid = backpackGrid.Get();
  platform::Node* list = backpackListT.Get();
  if (!grid || !list) return;
  ui::RectTransform* own = list->GetComponent<ui::RectTransform>();
  if (!own) return;
  // ceil(n / c) rows of a cell and a spacing each, and the top margin.
  const int n = grid->TileCount();
  // Keeps the division below valid if the grid has no columns set.
  const int c = std::max(1, grid->columns);
  const float rows = std::ceil(static_cast<float>(n) / static_cast<float>(c));
  own->SetHeight(rows * (grid->spacing.y + grid->cellSize.y) + grid->topMargin);
  platform::Node* parent = list->Parent();
  ui::RectTransform* parentRect = parent ? parent->GetComponent<ui::RectTransform>() : nullptr;
  if (!parentRect) return;
  // The column is as high as its children together: 520 for the equipment and, in the case above,
  // 554 for the list, 1074 in all. Each child with a rect counts, active or not, so a node added
  // there makes the column longer.
  float height = 0;
  for (const auto& child : parent->Children()) {
    if (const auto* rt = child->GetComponent<ui::RectTransform>()) height += rt->Size().y;
  }
  parentRect->SetSize({own->Size().x, height});
}

// The backpack shows its size against the limit, such as 12/20 for twelve items and a limit of 20;
// the warehouse shows a plain number.
void BackPackPanel::RefreshCounts() {
  GameManager* gm = Game();
  if (!gm) return;
  if (ui::Text* text = backpackCountText.Get()) {
    text->SetText(std::to_string(gm->backpackItems.size()) + "/" + std::to_string(backpackFullNum));
  }
  if (ui::Text* text = wareHourseCountText.Get()) {
    text->SetNumber(static_cast<long long>(gm->wareHourseItems.size()));
  }
}

// Puts a picked-up item into the backpack. True tells the caller that the backpack holds the item,
// false that it does not, so on false the item must stay where it was.
bool BackPackPanel::TryToGetPropItem(const ItemPtr& item) {
  GameManager* gm = Game();
  if (!gm || !item) {
    platform::Log::Error("数据错误: 空的物品");
    return false;
  }
  if (std::find(gm->backpackItems.begin(), gm->backpackItems.end(), item) !=
      gm->backpackItems.end()) {
    // Already in the backpack: taking it again would make one item two.
    platform::Log::Error("重复添加");
    // Still true, because the backpack does hold the item.
    return true;
  }
  // The last free place can be used: with a limit of 20, a backpack of 19 takes one more and a
  // backpack of 20 refuses. The hint needs a level with a player; without one the refusal is
  // silent.
  if (static_cast<int>(gm->backpackItems.size()) >= backpackFullNum) {
    LevelBase* level = gm->nowPlayLevel.Get();
    platform::Node* node = level ? level->PlayerNode() : nullptr;
    if (Player* player = node ? node->GetComponent<Player>() : nullptr) {
      player->ShowHint(LocalizedText("hint.backpackFullRaid", kBackpackFullHint));
    }
    return false;
  }
  gm->backpackItems.push_back(item);
  // The grid grows with its new tile, as after every other edit: left at its old height it would
  // hide a new row from the scroll.
  if (backpackGrid) backpackGrid->Refresh();
  UpdateBPSize();
  RefreshCounts();
  return true;
}

// ------------------------------------------------------------------ mouse: details, drag and drop

void BackPackPanel::CloseByBackpackKey() {
  // Tab is the menus' focus key, so in practice this is the pad's button; the warehouse is the
  // main menu's, not the HUD's.
  if (nowOpenType != BP_PanelType::仅背包 && nowOpenType != BP_PanelType::背包和敌方背包) return;
  // While the item window is open over the panel, the key does not close the panel underneath it.
  if (itemShowPanel && itemShowPanel->IsOpen()) return;
  // The press that opened the panel still counts as pressed in the same frame and would close it
  // again at once.
  if (GetTime().FrameCount() == openedFrame_) return;
  const platform::ActionState& actions = platform::ActionMap::Of(GetWorld()).State();
  // Going through the button keeps one way out, with the same sound and the same choice of the
  // next panel.
  if (actions.Pressed(platform::Action::Backpack) && returnBtn) returnBtn->Click();
}

// Looks for the tile under the mouse anew in each frame, so the details follow a tile that was
// refreshed, removed or scrolled away. The close key comes first, since it may hide the panel and
// end the work here.
void BackPackPanel::Update() {
  CloseByBackpackKey();
  if (!GetNode().ActiveInHierarchy()) return;
  ItemDetailsTip* tip = detailsTip.Get();
  if (!tip) return;
  if (dragged_ || (itemShowPanel && itemShowPanel->IsOpen())) {
    tip->Hide();
    return;
  }
  PropItem* hovered = nullptr;
  // Takes the first hovered tile that holds a real item; once one is found, later calls return at
  // once. Empty slots and placeholders have no details to show.
  auto look = [&](PropItem* tile) {
    if (hovered || !tile || !tile->thisData || tile->thisData->itemIndex == -1) return;
    if (tile->thisBtn && tile->thisBtn->IsHovered()) hovered = tile;
  };
  for (const NowUsePropItem* slot :
       {mainWeaponItemNow.Get(), supWeaponItemNow.Get(), handgunItemNow.Get(),
        headArmorItemNow.Get(), bodyArmorItemNow.Get()}) {
    look(const_cast<NowUsePropItem*>(slot));
  }
  for (ItemGrid* grid : {backpackGrid.Get(), wareHourseGrid.Get(), enemyGrid.Get()}) {
    // The hidden right-hand area keeps its grid, so its tiles must not be asked.
    if (!grid || !grid->GetNode().ActiveInHierarchy() || hovered) continue;
    grid->ForEachTile([&](PropItem& tile) { look(&tile); });
  }
  if (!hovered) {
    tip->Hide();
    return;
  }
  tip->ShowFor(*hovered->thisData, ui::EventSystem::Of(GetWorld()).Primary().position);
}

// Starts a drag, or returns false when there is nothing to drag or the item window is open. The
// list is not touched until the drop, so a cancelled drag has nothing to undo.
bool BackPackPanel::BeginTileDrag(PropItem& tile, const ui::PointerEventData& e) {
  if (itemShowPanel && itemShowPanel->IsOpen()) return false;
  if (!tile.thisData || tile.thisData->itemIndex == -1) return false;
  dragged_ = &tile;
  // The record is kept beside the tile because a grid may bind the tile to another item during the
  // drag; DropTile compares the two.
  draggedRecord_ = tile.thisData;
  if (detailsTip) detailsTip->Hide();
  if (ui::Image* ghost = dragGhost.Get()) {
    ghost->SetSprite(ItemDicManager::instance
                         ? ItemDicManager::instance->TryToFindItemImg(tile.thisData->itemIndex)
                         : nullptr);
    ghost->GetNode().SetActive(true);
    ghost->GetNode().SetAsLastSibling();
  }
  // Places the ghost right away, so it does not appear where the last drag ended.
  MoveTileDrag(e);
  return true;
}

void BackPackPanel::MoveTileDrag(const ui::PointerEventData& e) {
  ui::Image* ghost = dragGhost.Get();
  if (!ghost || !dragged_) return;
  ui::RectTransform* rt = ghost->GetRectTransform();
  ui::RectTransform* root = GetNode().GetComponent<ui::RectTransform>();
  if (!rt || !root) return;
  // Adding half the root's size turns a position measured from the centre into one from the top
  // left corner. For a local point of (0, 0) on a root of 1920 by 1080 this gives (960, 540); less
  // 64 each way, the ghost starts at (896, 476) and is centred on the pointer.
  const Vec2 local = root->CanvasToLocal(e.position) + root->Size() * 0.5f;
  rt->Place(ui::anchor::kTopLeft, local - Vec2{64, 64}, {128, 128});
}

// Forgets the drag and hides the ghost. It also runs when no drag is going on, as on each opening
// of the panel.
void BackPackPanel::CancelTileDrag() {
  dragged_.Reset();
  draggedRecord_.reset();
  if (ui::Image* ghost = dragGhost.Get()) ghost->GetNode().SetActive(false);
}

void BackPackPanel::DropTile(PropItem& tile, const ui::PointerEventData& e) {
  // Compared before CancelTileDrag, which clears both members; afterwards the test would fail for
  // every drop.
  const bool same = dragged_.Get() == &tile && draggedRecord_ == tile.thisData;
  CancelTileDrag();
  // A tile bound to another record meanwhile (its grid scrolled) snaps back.
  if (same) DropTileAt(tile, e.position);
}

// Carries out a drop at a point: finds what lies there, picks the matching action of the item
// window and runs it on the tile. It returns false when no action fits, and then nothing has
// changed.
bool BackPackPanel::DropTileAt(PropItem& tile, Vec2 canvasPoint) {
  ItemShowPanel* window = itemShowPanel.Get();
  if (!window || !tile.thisData || tile.thisData->itemIndex == -1) return false;
  ui::RectTransform* root = GetNode().GetComponent<ui::RectTransform>();
  ui::Canvas* canvas = root ? root->GetCanvas() : nullptr;
  // The ghost under the pointer is no raycast target, so the hit is what lies beneath it.
  ui::Graphic* hit = canvas ? canvas->Raycast(canvasPoint) : nullptr;
  if (!hit) return false;

  enum class Target { None, Backpack, Warehouse, Loot, Slot };
  Target target = Target::None;
  const NowUsePropItem* slot = nullptr;
  platform::Node* backpackSide = backpackListT ? backpackListT->Parent() : nullptr;
  // Climbs from the hit graphic to the first ancestor that means something. The slot test comes
  // first because the slots lie inside the backpack side, which would otherwise claim them. The
  // knife has no slot tile, so a drop on it counts as a drop on the backpack side. Reaching the
  // panel itself means that no target was hit.
  for (platform::Node* n = &hit->GetNode(); n && target == Target::None; n = n->Parent()) {
    if ((slot = n->GetComponent<NowUsePropItem>()) != nullptr) {
      target = Target::Slot;
    } else if (n == wareHourseObj.Get()) {
      target = Target::Warehouse;
    } else if (n == enemyBackpackObj.Get()) {
      target = Target::Loot;
    } else if (backpackSide && (n == backpackSide || n == backpackSide->Parent())) {
      target = Target::Backpack;
    } else if (n == &GetNode()) {
      break;
    }
  }
  const ItemType kind = tile.thisData->itemType;
  // A drop may do only what the window's buttons would offer for this kind, open mode and place,
  // so dragging and tapping follow the same rules.
  const auto buttons = ItemShowPanel::ButtonsFor(kind, nowOpenType, tile.placeType);
  if (!buttons) return false;
  void (ItemShowPanel::*action)() = nullptr;
  switch (target) {
    // An equipped item is taken off, while one from the warehouse or the loot is moved over. An
    // item dropped back on its own list gets no action.
    case Target::Backpack:
      if (tile.placeType == ItemPlace::装备中) {
        if (buttons->remove) action = &ItemShowPanel::RemoveEquip;
      } else if (tile.placeType != ItemPlace::背包 && buttons->toBP) {
        action = &ItemShowPanel::SetItemToBackPack;
      }
      break;
    case Target::Warehouse:
      if (tile.placeType != ItemPlace::仓库 && buttons->toWH)
        action = &ItemShowPanel::SetItemToWareHourse;
      break;
    case Target::Slot: {
      // Dropping a slot's item on its own slot changes nothing.
      if (&tile == slot) break;
      const NowEquipType type = slot->equipType;
      // The secondary weapon has a button of its own. The main button serves all the other slots
      // without saying which, so SlotTakes also checks that the slot under the pointer accepts
      // this kind.
      if (type == NowEquipType::副武器) {
        if (buttons->sup) action = &ItemShowPanel::EquipOrChangeSup;
      } else if (buttons->main && SlotTakes(type, kind)) {
        action = &ItemShowPanel::EquipOrChangeMain;
      }
      break;
    }
    // Nothing can be put into a container by dragging.
    case Target::Loot:
    case Target::None:
      break;
  }
  if (!action) return false;
  AudioManager::Click();
  // The actions take no arguments and work on the item chosen in the window, so the tile has to be
  // chosen first.
  window->Choose(tile);
  (window->*action)();
  // A refusal (a full backpack) leaves the window chosen but never shown.
  window->CloseShowPanel();
  // True means that an action was run, not that the item moved: the action itself may have
  // refused.
  return true;
}

// ------------------------------------------------------------------ layout

BackPackPanel& BackPackPanel::Build(platform::Node& uiRoot) {
  // Makes the whole tree under `uiRoot` and wires the panel's members as it goes. Sizes are worked
  // out for a screen of 1920 by 1080. The returned panel is hidden and holds no data until Init is
  // called.
  ui::RectTransform& rootRect = ui::AddStretch(uiRoot, "BackpackPanel");
  platform::Node& node = rootRect.GetNode();
  auto* panel = node.AddComponent<BackPackPanel>();
  panel->thisType = PanelType::BackpackPanel;

  ui::Image& bg =
      ui::AddImage(node, "Background", ui::anchor::kCenter, {0, 0}, {0, 0}, style::kBackground);
  bg.GetRectTransform()->Stretch();
  panel->background = &bg;

  // --- top bar: return, title, coins ------------------------------------------------------
  const float m = style::kSafeMargin;
  ui::RectTransform& top = ui::AddRect(node, "TopBar", ui::anchor::kTop, {0, 24}, {0, kTopBarH});
  top.SetAnchors({0, 0}, {1, 0});
  // The bar stretches with its parent, so its size is a difference: twice the margin less than the
  // full width leaves one margin on each side.
  top.SetSizeDelta({-2 * m, kTopBarH});
  platform::Node& topNode = top.GetNode();
  ui::Button& back = ui::AddButton(topNode, "ReturnBtn", "", ui::anchor::kLeft, {0, 0}, {220, 110},
                                   style::kSecondaryButton);
  if (ui::Text* label = ui::LabelOf(back)) {
    label->SetRaycastTarget(false);
    label->GetNode().AddComponent<LocalizationText>("common.return");
  }
  panel->returnBtn = &back;
  ui::Image& mark =
      ui::AddImage(topNode, "TitleMark", ui::anchor::kLeft, {250, 0}, {10, 70}, style::kAccent, 5);
  mark.SetRaycastTarget(false);
  ui::Text& title = ui::AddText(topNode, "TitleText", "", ui::anchor::kLeft, {280, 0}, {800, 100},
                                style::kTitleSize, style::kText, ui::TextAlign::MiddleLeft);
  title.SetRaycastTarget(false);
  panel->titleText = &title;

  ui::Button& addCoin = ui::AddButton(topNode, "AddCoinBtn", "", ui::anchor::kRight, {0, 0},
                                      {110, 110}, style::kSecondaryButton);
  if (ui::Text* label = ui::LabelOf(addCoin)) label->GetNode().SetActive(false);
  ui::AddIcon(addCoin.GetNode(), "Icon", "UI/icon_video", ui::anchor::kCenter, {0, 0}, {68, 68});
  panel->addCoinBtn = &addCoin;
  const float coinW = 340;
  // Moved left by the 110 of the video button and a gap. Inside the 340 of the box the icon ends
  // at 80, and the coin text, 230 wide and 28 from the right edge, starts at 82.
  ui::Image& coinBox =
      ui::AddPanel(topNode, "CoinBox", ui::anchor::kRight, {-110 - style::kGap, 0}, {coinW, 90});
  coinBox.SetColor(style::kBarTrack);
  coinBox.SetCornerRadius(45);
  coinBox.SetRaycastTarget(false);
  ui::AddIcon(coinBox.GetNode(), "CoinIcon", "UI/icon_coin", ui::anchor::kLeft, {10, 0}, {70, 70});
  ui::Text& coins =
      ui::AddText(coinBox.GetNode(), "CoinText", "0", ui::anchor::kRight, {-28, 0},
                  {coinW - 110, 86}, style::kNumberSize, style::kGold, ui::TextAlign::MiddleRight);
  coins.SetRaycastTarget(false);
  panel->coinText = &coins;

  // --- left: equipment and backpack, one scrolled column ---------------------------------
  const float sideH = 1080 - kSideTop - m;
  ui::ScrollView& side =
      ui::AddScrollView(node, "BackpackSide", ui::anchor::kTopLeft, {m, kSideTop}, {kLeftW, sideH});
  platform::Node& content = side.Content()->GetNode();

  ui::RectTransform& unList =
      ui::AddRect(content, "UnList", ui::anchor::kTopLeft, {0, 0}, {kLeftW, kUnListH});
  platform::Node& un = unList.GetNode();
  ui::Text& equipTitle = ui::AddText(un, "Title", "", ui::anchor::kTopLeft, {8, 0}, {500, 50},
                                     style::kBodySize, style::kText, ui::TextAlign::MiddleLeft);
  equipTitle.SetRaycastTarget(false);
  equipTitle.GetNode().AddComponent<LocalizationText>("backpack.equipment");

  // Makes one box of the equipment block. The names of the box and its picture are the paths
  // FindSlots searches for, so the two places have to change together. `type` is used only when
  // `tile` is true.
  auto slotBox = [&](const char* name, Vec2 offset, Vec2 size, NowEquipType type, bool tile) {
    ui::Button& b =
        ui::AddButton(un, name, "", ui::anchor::kTopLeft, offset, size, style::kSecondaryButton);
    platform::Node& n = b.GetNode();
    if (ui::Text* label = ui::LabelOf(b)) {
      label->SetFontSize(style::kSmallSize);
      label->SetMinFontSize(style::kSmallSize * 0.6f);
      label->SetRaycastTarget(false);
      // The label sits 4 above the bottom edge and is 40 high: 126 to 166 in a weapon box of 170,
      // where the picture covers 3 to 131 at its built size.
      ui::RectTransform* rt = label->GetRectTransform();
      rt->SetAnchors({0, 1}, {1, 1});
      rt->SetPivot({0.5f, 1});
      rt->SetAnchoredPosition({0, -4});
      rt->SetSizeDelta({-16, 40});
    }
    ui::Image& img =
        ui::AddImage(n, "Img", ui::anchor::kCenter, {0, -18}, {128, 128}, Color::White());
    img.SetRaycastTarget(false);
    img.SetPreserveAspect(true);
    if (tile) {
      // Only boxes with this component can be dragged from, hovered for details or dropped on as
      // slots; `equipType` is what DropTileAt reads to choose the action.
      auto* slot = n.AddComponent<NowUsePropItem>();
      slot->equipType = type;
      slot->m_Img = &img;
      slot->m_name = ui::LabelOf(b);
      slot->owner = panel;
    } else {
      // The knife is shown, not an item: nothing to tap.
      b.SetInteractable(false);
      b.SetLook({style::kPanelRaised, style::kText, style::kOutline, 3, style::kCorner,
                 style::kBodySize, Color::White(), 1, Color::White()});
    }
    return &b;
  };
  const float rowA = 60, rowB = 240;
  // Both rows fill the full 1010: two boxes of 495 with one gap of 20, and four of 237.5 with
  // three gaps, which puts the lower boxes at 0, 257.5, 515 and 772.5.
  const float halfW = (kLeftW - 20) / 2, quarterW = (kLeftW - 60) / 4;
  slotBox("MainWeapon", {0, rowA}, {halfW, 170}, NowEquipType::主武器, true);
  slotBox("SupWeapon", {halfW + 20, rowA}, {halfW, 170}, NowEquipType::副武器, true);
  slotBox("HandGun", {0, rowB}, {quarterW, 220}, NowEquipType::手枪, true);
  slotBox("Knife", {quarterW + 20, rowB}, {quarterW, 220}, NowEquipType::手枪, false);
  slotBox("HeadArmor", {2 * (quarterW + 20), rowB}, {quarterW, 220}, NowEquipType::头盔, true);
  slotBox("BodyArmor", {3 * (quarterW + 20), rowB}, {quarterW, 220}, NowEquipType::防弹衣, true);

  ui::Text& bpTitle =
      ui::AddText(un, "BackpackTitle", "", ui::anchor::kTopLeft, {8, 470}, {500, 50},
                  style::kBodySize, style::kText, ui::TextAlign::MiddleLeft);
  bpTitle.SetRaycastTarget(false);
  bpTitle.GetNode().AddComponent<LocalizationText>("backpack.backpack");
  ui::Text& bpCount =
      ui::AddText(un, "BackpackCount", "", ui::anchor::kTopRight, {-8, 470}, {300, 50},
                  style::kNumberSize * 0.8f, style::kTextDim, ui::TextAlign::MiddleRight);
  bpCount.SetRaycastTarget(false);
  panel->backpackCountText = &bpCount;

  // Starts with no height; UpdateBPSize gives it one on each opening and after each change of the
  // backpack.
  ui::RectTransform& listRect =
      ui::AddRect(content, "BackpackList", ui::anchor::kTopLeft, {0, kUnListH}, {kLeftW, 0});
  auto* bpGrid = listRect.GetNode().AddComponent<ItemGrid>();
  bpGrid->columns = kBackpackColumns;
  bpGrid->cellSize = kCell;
  bpGrid->spacing = kSpacing;
  bpGrid->topMargin = kGridTop;
  bpGrid->place = ItemPlace::背包;
  {
    platform::Ref<BackPackPanel> owner = panel;
    bpGrid->makeTile = [owner](platform::Node& p) -> PropItem& { return MakeGridTile(p, *owner); };
  }
  panel->backpackGrid = bpGrid;
  panel->backpackListT = &listRect.GetNode();

  // --- right: the warehouse or the loot ---------------------------------------------------
  const Vec2 rightOffset{m + kLeftW + 24, kSideTop};
  // The width is what remains after the left column, the gap of 24 and both margins, so the area
  // ends one margin before the right edge. The warehouse and the loot share this rectangle, as
  // Init shows at most one of them.
  const Vec2 rightSize{1920 - 2 * m - kLeftW - 24, sideH};
  GridArea warehouse = AddGridArea(node, *panel, "WareHourse", "backpack.warehouse", rightOffset,
                                   rightSize, ItemPlace::仓库);
  panel->wareHourseObj = warehouse.area;
  panel->wareHourseT = &warehouse.grid->GetNode();
  panel->wareHourseGrid = warehouse.grid;
  panel->wareHourseCountText = warehouse.count;
  GridArea loot = AddGridArea(node, *panel, "EnemyBackpack", "backpack.loot", rightOffset,
                              rightSize, ItemPlace::战利品);
  panel->enemyBackpackObj = loot.area;
  panel->enemyBP_T = &loot.grid->GetNode();
  panel->enemyGrid = loot.grid;
  // RefreshCounts never writes a number for the loot, so its count label stays hidden.
  loot.count->GetNode().SetActive(false);

  // Empty-slot pictures.
  auto defaultImg = [](NowEquipType type) {
    // Loaded once and kept in the panel, so that DrawSlotEmpty can show them without loading
    // again.
    return platform::Sprite::Load(ItemCatalog::DefaultImgPath(type));
  };
  panel->defaultMWSprite = defaultImg(NowEquipType::主武器);
  panel->defaultSWSprite = defaultImg(NowEquipType::副武器);
  panel->defaultHGSprite = defaultImg(NowEquipType::手枪);
  panel->defaultBASprite = defaultImg(NowEquipType::防弹衣);
  panel->defaultHASprite = defaultImg(NowEquipType::头盔);

  // Keys and the pad move between the slots, tiles and buttons, starting on the return button;
  // Escape / B go back as it does (the item window, when open over the panel, takes them first).
  auto* scope = node.AddComponent<ui::FocusScope>();
  scope->SetFirstSelected(&back);
  scope->SetCancelButton(&back);

  // Over the rest: the item window, the details under the mouse, the dragged tile.
  panel->itemShowPanel = &ItemShowPanel::Build(node, *panel);
  panel->detailsTip = &ItemDetailsTip::Build(node);
  ui::Image& ghost =
      ui::AddImage(node, "DragGhost", ui::anchor::kTopLeft, {0, 0}, {128, 128}, Color::White());
  // DropTileAt depends on this: a ghost that took raycasts would be hit on every drop instead of
  // the target.
  ghost.SetRaycastTarget(false);
  ghost.SetPreserveAspect(true);
  ghost.SetAlpha(0.85f);
  ghost.GetNode().SetActive(false);
  panel->dragGhost = &ghost;

  // The lookup needs backpackListT and all the slot nodes, which exist only from here on; an Awake
  // that ran earlier would have found nothing.
  panel->FindSlots();
  node.SetActive(false);
  return *panel;
}
