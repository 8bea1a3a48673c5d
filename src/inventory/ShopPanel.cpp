/*
 * Lays out the weapon shop, refills its tiles and pays out the rewards. Build makes the grid, the
 * hint window and two focus scopes once; Init empties the grid and makes new tiles from
 * itemsIndex. A tile's video comes back through the static GrantReward, which changes the game's
 * data first and treats the panel only as an optional place to show the result. CloseHint is
 * shared by Init and the hint's own button.
 */
#include "inventory/ShopPanel.h"

#include <string>

#include "core/GameManager.h"
#include "core/audio/AudioManager.h"
#include "core/items/ItemCopy.h"
#include "core/items/ItemDicManager.h"
#include "core/items/ItemDisplayName.h"
#include "core/items/ItemKinds.h"
#include "core/panels/PanelManager.h"
#include "core/panels/PanelWidgets.h"
#include "inventory/ShopItem.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
namespace style = platform::ui::style;
namespace pw = panel_widgets;
using platform::Vec2;

namespace {
constexpr Vec2 kHintSize{960, 700};
}  // namespace

// Tiles are rebuilt rather than reused, so running this again gives the same list and not a second
// set of tiles. Every reference is checked, so a shop without a list still gets its hint window
// closed.
void ShopPanel::Init() {
  PanelBase::Init();
  if (platform::Node* list = itemListT.Get()) {
    // The children are collected first because destroying a node changes the list being walked.
    // Destroying them at once also keeps the old tiles out of the grid layout and out of the
    // search for the first button below.
    std::vector<platform::Node*> old;
    for (const auto& child : list->Children()) old.push_back(child.get());
    for (platform::Node* node : old) GetWorld().DestroyImmediate(*node);

    // Without the item table the grid simply stays empty.
    if (const ItemDicManager* dic = ItemDicManager::instance.Get()) {
      for (int index : itemsIndex) {
        const ItemType* kind = dic->itemTypeDic.Find(index);
        if (!kind) {
          platform::Log::Error("key值错误: 武器商店商品 " + std::to_string(index) +
                               " 不在物品表中");
          continue;
        }
        // Both tests are needed: the kind must be a weapon's, and the gun table must hold the
        // index, since GetGunByIndex is asked for it next.
        if (!IsWeapon(*kind) || !dic->gunItemDic.Contains(index)) {
          platform::Log::Error("类型错误: 武器商店商品 " + std::to_string(index));
          continue;
        }
        ShopItem& tile = ShopItem::Build(*list);
        // The tile hands this reference to its reward callback, which is how GrantReward finds the
        // window to open.
        tile.shopPanel = this;
        tile.InitItem(dic->GetGunByIndex(index));
      }
    }
    // Run once after the last tile is added, so that all of them are placed together.
    if (auto* grid = list->GetComponent<ui::GridLayout>()) grid->Apply();
    // Keys and the pad start on the first weapon's video button.
    if (auto* scope = GetNode().GetComponent<ui::FocusScope>()) {
      // Skipped indices leave no tile, so the first child with a button is the first weapon really
      // offered, which need not be the first of itemsIndex.
      for (const auto& child : list->Children()) {
        if (auto* tile = child->GetComponent<ShopItem>(); tile && tile->vedioBtn) {
          scope->SetFirstSelected(tile->vedioBtn.Get());
          break;
        }
      }
    }
  }
  // A hint left open when the shop was last closed must not greet the player again.
  CloseHint();
}

void ShopPanel::OpenHint(const GunItemData& reward) {
  if (hintImg && ItemDicManager::instance) {
    hintImg->SetSprite(ItemDicManager::instance->TryToFindItemImg(reward.itemIndex));
  }
  if (hintText) hintText->SetText(ItemDisplayName(reward));
  if (hintPanel) hintPanel->SetActive(true);
}

void ShopPanel::CloseHint() {
  if (hintPanel) hintPanel->SetActive(false);
}

// Static, so that a reward earned by a finished video is still paid when the shop is gone. Only a
// missing GameManager stops it, as there is then nowhere to put the weapon.
void ShopPanel::GrantReward(const GunItemData& weapon, const platform::Ref<ShopPanel>& shop) {
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return;
  // Each reward needs a record of its own: the tile keeps its weapon, and the same tile can be
  // rewarded again.
  gm->wareHourseItems.push_back(CopyItem(weapon));
  if (shop) shop->OpenHint(weapon);
  // BulletStock gives a pointer to the stock of that kind, and null means there is no stock to add
  // to. A weapon with saveBulletsNum 30 adds 30 rounds here.
  if (gm->BulletStock(weapon.bulletType)) {
    gm->ChangeBulletNum(weapon.saveBulletsNum, weapon.bulletType);
  }
  // Saved last, so that the weapon and its ammunition are both in the save.
  gm->SaveData();
}

void ShopPanel::Start() {
  // Registers one action behind the click sound. A button that is not set is skipped, so a partial
  // layout still starts.
  auto on = [](const platform::Ref<ui::Button>& button, auto action) {
    if (!button) return;
    button->OnClick().AddListener([action] {
      AudioManager::Click();
      action();
    });
  };
  platform::Ref<ShopPanel> self = this;
  on(closeHint, [self] {
    if (self) self->CloseHint();
  });
  on(returnBtn, [] {
    if (PanelManager* pm = PanelManager::instance.Get()) pm->OpenPanel(PanelType::MainMenuPanel);
  });
}

ShopPanel& ShopPanel::Build(platform::Node& parent) {
  ui::RectTransform& root = ui::AddStretch(parent, "ShopPanel");
  platform::Node& node = root.GetNode();
  node.SetActive(false);
  auto* panel = node.AddComponent<ShopPanel>();
  panel->thisType = PanelType::ShopPanel;

  pw::AddBackground(node);
  pw::TopBar top = pw::AddTopBar(node, "shop.title", "shop.subtitle");
  panel->returnBtn = top.returnBtn;

  // Eight tiles, four to a row, centred under the top bar.
  const int columns = 4;
  const Vec2 spacing{32, 36};
  // Four tiles take 4 * 420 + 3 * 32 = 1776 of the 1920 in width. Two rows take 2 * 400 + 36 =
  // 836, which from 220 down ends at 1056 of 1080. A larger tile or gap has to fit the same space.
  const float gridW = columns * ShopItem::kSize.x + (columns - 1) * spacing.x;
  const float gridH = 2 * ShopItem::kSize.y + spacing.y;
  ui::GridLayout& grid = ui::AddGrid(node, "ItemList", ui::anchor::kTop, {0, 220}, {gridW, gridH},
                                     columns, ShopItem::kSize, spacing);
  panel->itemListT = &grid.GetNode();

  // The hint window after a reward: the weapon, its name and where it went, and a close button.
  platform::Node& hint = ui::AddStretch(node, "HintPanel").GetNode();
  // The screen is dimmed around it but takes no press: the window only tells what arrived.
  ui::Image& scrim =
      ui::AddImage(hint, "Scrim", ui::anchor::kCenter, {0, 0}, {0, 0}, style::kScrim);
  // Stretching replaces the 0 x 0 size given above, so the scrim covers the whole panel.
  scrim.GetRectTransform()->Stretch();
  scrim.SetRaycastTarget(false);
  ui::Image& window = ui::AddPanel(hint, "Window", ui::anchor::kCenter, {0, 0}, kHintSize);
  platform::Node& body = window.GetNode();
  pw::AddLabel(body, "Title", "shop.rewardTitle", ui::anchor::kTop, {0, 40}, {kHintSize.x - 80, 80},
               style::kTitleSize, style::kAccent, ui::TextAlign::MiddleCenter);
  ui::Image& plate = ui::AddImage(body, "Plate", ui::anchor::kTop, {0, 140}, {420, 240},
                                  style::kPanelRaised, style::kCorner);
  plate.SetRaycastTarget(false);
  ui::Image& img = ui::AddImage(plate.GetNode(), "HintImg", ui::anchor::kCenter, {0, 0}, {200, 200},
                                platform::Color::White());
  img.SetPreserveAspect(true);
  img.SetRaycastTarget(false);
  panel->hintImg = &img;
  ui::Text& name = ui::AddText(body, "HintText", "", ui::anchor::kTop, {0, 400},
                               {kHintSize.x - 80, 70}, style::kTitleSize * 0.8f, style::kText);
  name.SetRaycastTarget(false);
  name.SetMinFontSize(style::kTitleSize * 0.4f);
  panel->hintText = &name;
  ui::Text& note = pw::AddLabel(body, "Note", "shop.rewardNote", ui::anchor::kTop, {0, 474},
                                {kHintSize.x - 100, 50}, style::kSmallSize, style::kTextDim,
                                ui::TextAlign::MiddleCenter);
  note.SetWrap(true);
  ui::Button& close = pw::AddStyledButton(body, "CloseHint", "common.confirm", ui::anchor::kBottom,
                                          {0, -40}, {360, 130}, true);
  panel->closeHint = &close;
  panel->hintPanel = &hint;
  // Escape and B close it as the button does; so does a tap beside it, which then goes on to
  // what it was aimed at (the return button, another video).
  auto* hintScope = hint.AddComponent<ui::FocusScope>();
  hintScope->SetModal(true);
  hintScope->SetCancelButton(&close);
  hintScope->SetWindow(window.GetRectTransform());
  hintScope->SetPassing(true);
  hint.SetActive(false);

  // The panel has its own scope besides the hint's. Init looks this one up on the panel's node to
  // set the first selected button, so it has to sit there and not on a child.
  auto* scope = node.AddComponent<ui::FocusScope>();
  scope->SetCancelButton(panel->returnBtn.Get());
  return *panel;
}
