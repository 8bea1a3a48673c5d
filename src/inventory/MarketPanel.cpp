/*
 * Shows the market's goods by category and wires its buttons. Build lays out the widgets and
 * stores them in the panel's references; Start then attaches the listeners, so the references must
 * be set by then. Opening the panel (Init) and pressing a category both go through InitBtnSelected
 * and InitMarketList, which turns a list of indices into records with GoodsRecord and each record
 * into a MarketItem tile that knows the purchase window. Build and Start both walk kCategories,
 * which keeps a category's button, list and label together.
 */
#include "inventory/MarketPanel.h"

#include <string>

#include "core/GameManager.h"
#include "core/audio/AudioManager.h"
#include "core/items/ItemDicManager.h"
#include "core/items/ItemKinds.h"
#include "core/panels/PanelManager.h"
#include "inventory/MarketItem.h"
#include "core/panels/PanelWidgets.h"
#include "inventory/PropBuyPanel.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"
#include "platform/services/Publisher.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
namespace style = platform::ui::style;
namespace pw = panel_widgets;
using platform::Vec2;

namespace {

// Both ends are included: Range(201, 204) gives 201, 202, 203, 204. With `first` above `last` the
// result is empty.
std::vector<int> Range(int first, int last) {
  std::vector<int> out;
  for (int i = first; i <= last; ++i) out.push_back(i);
  return out;
}

// `a` is taken by value, so the caller's list is not changed; the order is `a`, then `b`, which
// becomes the order of the tiles.
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A new copy of the goods record of `index`, or nullptr (logged with the index) when the table
// lacks it or its kind is not sold.
ItemPtr GoodsRecord(const ItemCatalog& dic, int index) {
  const ItemType* kind = dic.itemTypeDic.Find(index);
  if (!kind) {
    platform::Log::Error("key值错误: 市场商品 " + std::to_string(index) + " 不在物品表中");
    return nullptr;
  }
  // Returns std::nullptr_t, which every `return missing()` below converts to an empty ItemPtr.
  auto missing = [index] {
    platform::Log::Error("key值错误: 市场商品 " + std::to_string(index) + " 没有物品数据");
    return nullptr;
  };
  switch (GroupOf(*kind)) {
    case ItemGroup::Weapon:
      // The kind comes from itemTypeDic but the record from a dictionary per group, so an index
      // can be known in the first and absent from the second. Hence the check before each Get
      // call.
      if (!dic.gunItemDic.Contains(index)) return missing();
      return dic.GetGunByIndex(index);
    case ItemGroup::Armor:
      if (!dic.armorItemDic.Contains(index)) return missing();
      return dic.GetArmorByIndex(index);
    case ItemGroup::Bullet:
      if (!dic.bulletItemDic.Contains(index)) return missing();
      return dic.GetBulletByIndex(index);
    case ItemGroup::Heal:
      if (!dic.healItemDic.Contains(index)) return missing();
      return dic.GetHealByIndex(index);
    // Known kinds that the market does not sell; they leave the switch and end at the type error
    // below.
    case ItemGroup::Sell:
    case ItemGroup::None:
      break;
  }
  platform::Log::Error("类型错误: 市场商品 " + std::to_string(index));
  return nullptr;
}

constexpr float kCategoryW = 256, kCategoryH = 118;

}  // namespace

// Member pointers let one loop serve every category. The order decides the place in Build's grid:
// even entries go left, odd ones right. A thirteenth entry needs a new array size here and in the
// header, and a seventh row in Build, whose row gap is worked out for six.
const std::array<MarketPanel::Category, 12> MarketPanel::kCategories = {{
    {&MarketPanel::HA_Btn, &MarketPanel::HA_IndexList, "market.helmet", "HA_Btn"},
    {&MarketPanel::BA_Btn, &MarketPanel::BA_IndexList, "market.bodyArmor", "BA_Btn"},
    {&MarketPanel::AR_Btn, &MarketPanel::AR_IndexList, "market.assaultRifle", "AR_Btn"},
    {&MarketPanel::SG_Btn, &MarketPanel::SG_IndexList, "market.shotgun", "SG_Btn"},
    {&MarketPanel::HG_Btn, &MarketPanel::HG_IndexList, "market.handgun", "HG_Btn"},
    {&MarketPanel::RF_Btn, &MarketPanel::RF_IndexList, "market.sniperRifle", "RF_Btn"},
    {&MarketPanel::CBG_Btn, &MarketPanel::CBG_IndexList, "market.carbine", "CBG_Btn"},
    {&MarketPanel::SMG_Btn, &MarketPanel::SMG_IndexList, "market.smg", "SMG_Btn"},
    {&MarketPanel::LMG_Btn, &MarketPanel::LMG_IndexList, "market.lmg", "LMG_Btn"},
    {&MarketPanel::SAR_Btn, &MarketPanel::SAR_IndexList, "market.marksmanRifle", "SAR_Btn"},
    {&MarketPanel::bullet_Btn, &MarketPanel::bullet_IndexList, "market.ammo", "bullet_Btn"},
    {&MarketPanel::heal_Btn, &MarketPanel::heal_IndexList, "market.medicine", "heal_Btn"},
}};

// Joined lists skip the numbers between their parts: the AR list holds 101 to 106, then 113 to
// 120, which makes 14 goods and so three rows of five columns.
MarketPanel::MarketPanel()
    : HA_IndexList(Range(1101, 1108)),
      BA_IndexList(Range(1201, 1209)),
      AR_IndexList(Join(Range(101, 106), Range(113, 120))),
      SG_IndexList(Range(201, 204)),
      HG_IndexList(Join(Range(301, 306), {308, 309})),
      RF_IndexList(Range(402, 406)),
      CBG_IndexList{501, 502},
      SMG_IndexList(Range(601, 607)),
      LMG_IndexList{701},
      SAR_IndexList{801, 802},
      bullet_IndexList(Range(1301, 1305)),
      heal_IndexList(Range(1401, 1406)) {}

void MarketPanel::Init() {
  PanelBase::Init();
  InitBtnSelected(HA_Btn.Get());
  InitMarketList(HA_IndexList);
  // Also drops the window's chosen tile, which belonged to the list just replaced.
  if (propBuyPanel) propBuyPanel->ClosePropBuyPanel();
}

void MarketPanel::SetLook(ui::Button& button, bool selected) const {
  if (auto* image = button.GetNode().GetComponent<ui::Image>()) {
    const platform::SpritePtr& sprite = selected ? btnSelected : btnNormal;
    // An unset sprite leaves the image as it is; the label colour below still changes.
    if (sprite) image->SetSprite(sprite);
  }
  if (ui::Text* label = ui::LabelOf(button)) {
    label->SetColor(selected ? style::kTextOnAccent : style::kText);
  }
}

void MarketPanel::InitBtnSelected(ui::Button* select) {
  // The old button is reset before the new one is marked. Pressing the selected category again
  // thus ends with the selected look; in the other order it would end with the normal one.
  if (ui::Button* old = nowSelected.Get()) SetLook(*old, false);
  nowSelected = select;
  if (select) SetLook(*select, true);
}

void MarketPanel::InitMarketList(const std::vector<int>& newList) {
  platform::Node* list = marketItemListT.Get();
  if (!list) return;
  // At once, so that the grid lays out only the new tiles in this very frame.
  std::vector<platform::Node*> old;
  // The children are gathered first because destroying one changes the very list this loop walks.
  for (const auto& child : list->Children()) old.push_back(child.get());
  for (platform::Node* node : old) GetWorld().DestroyImmediate(*node);

  const ItemDicManager* dic = ItemDicManager::instance.Get();
  // The old tiles are already gone here, so without the item tables the market shows an empty
  // list.
  if (!dic) return;
  for (int index : newList) {
    ItemPtr record = GoodsRecord(*dic, index);
    // GoodsRecord has already logged the reason; the remaining goods still get their tiles, with
    // no gap in the grid.
    if (!record) continue;
    MarketItem& tile = MarketItem::Build(*list);
    tile.propBuyPanel = propBuyPanel;
    tile.InitItem(std::move(record));
  }
  // Laid out once, after the last tile has been added.
  if (auto* grid = list->GetComponent<ui::GridLayout>()) grid->Apply();
}

void MarketPanel::Start() {
  // An unset button is skipped, so a partly built panel still starts.
  auto on = [](const platform::Ref<ui::Button>& button, auto action) {
    if (!button) return;
    button->OnClick().AddListener([action] {
      AudioManager::Click();
      action();
    });
  };
  // The listeners hold a Ref and test it on each press instead of using a bare `this`.
  platform::Ref<MarketPanel> self = this;
  for (const Category& c : kCategories) {
    // `c` is copied into the listener: two member pointers and two string pointers, cheap to keep.
    // The button and the list are looked up through them at the press, so the list's contents at
    // that moment are shown.
    on(this->*c.button, [self, c] {
      if (!self) return;
      self->InitBtnSelected((self.Get()->*c.button).Get());
      self->InitMarketList(self.Get()->*c.list);
    });
  }
  on(returnBtn, [] {
    if (PanelManager* pm = PanelManager::instance.Get()) pm->OpenPanel(PanelType::MainMenuPanel);
  });
  on(addCoinBtn, [] {
    // The coins are paid in the callback, not at the press, and GameManager is looked up only
    // then.
    platform::Publisher::Get().RequestRewardedVideo([] {
      if (GameManager::instance) GameManager::instance->RewardCoins(10000);
    });
  });
}

MarketPanel& MarketPanel::Build(platform::Node& parent) {
  ui::RectTransform& root = ui::AddStretch(parent, "MarketPanel");
  platform::Node& node = root.GetNode();
  // Switched off before anything is added, so the half-built panel does not show.
  node.SetActive(false);
  auto* panel = node.AddComponent<MarketPanel>();
  panel->thisType = PanelType::MarketPanel;
  panel->btnNormal = platform::Sprite::Load(pw::kSecondarySprite);
  panel->btnSelected = platform::Sprite::Load(pw::kPrimarySprite);

  pw::AddBackground(node);
  pw::TopBar top = pw::AddTopBar(node, "market.title", "market.hint");
  panel->returnBtn = top.returnBtn;
  pw::CoinBox coins = pw::AddCoinBox(*top.node);
  panel->addCoinBtn = coins.addCoinBtn;
  panel->coinText = coins.coinText;

  // The categories on the left, two columns of six.
  const float m = style::kSafeMargin;
  const float bodyY = 190, bodyH = 1080 - bodyY - m;
  ui::Image& categories = ui::AddPanel(node, "Categories", ui::anchor::kTopLeft, {m, bodyY},
                                       {2 * kCategoryW + 16 + 2 * 16, bodyH});
  // Five gaps share what six rows of 118 and two insets of 16 leave of the height: 1080 - 190 - m
  // - 32 - 708 = 150 - m. A margin above 150 would make the rows overlap.
  const float rowGap = (bodyH - 2 * 16 - 6 * kCategoryH) / 5;
  for (std::size_t i = 0; i < kCategories.size(); ++i) {
    const Category& c = kCategories[i];
    // Entry 7, for example, lands in column 7 % 2 = 1 and row 7 / 2 = 3, so x = 16 + 272 = 288.
    const float x = 16 + static_cast<float>(i % 2) * (kCategoryW + 16);
    const float y = 16 + static_cast<float>(i / 2) * (kCategoryH + rowGap);
    panel->*c.button =
        &pw::AddStyledButton(categories.GetNode(), c.nodeName, c.labelKey, ui::anchor::kTopLeft,
                             {x, y}, {kCategoryW, kCategoryH}, false, style::kSmallSize);
  }

  // The goods on the right: a grid in a scroll view (every list fits in three rows of five; a
  // longer one would scroll).
  const float goodsX = m + 2 * kCategoryW + 48 + style::kGap;
  // The 48 in goodsX is the categories panel's two insets and its column gap (2 * 16 + 16), so
  // goodsX starts one kGap after that panel.
  const float goodsW = 1920 - goodsX - m;
  ui::Image& goods =
      ui::AddPanel(node, "Goods", ui::anchor::kTopLeft, {goodsX, bodyY}, {goodsW, bodyH});
  const float inset = 24;
  ui::ScrollView& scroll =
      ui::AddScrollView(goods.GetNode(), "Scroll", ui::anchor::kTopLeft, {inset, inset},
                        {goodsW - 2 * inset, bodyH - 2 * inset});
  platform::Node& content = scroll.Content()->GetNode();
  const float columns = 5;
  // Spreads the spare width over the four gaps between five tiles, so the outer tiles touch both
  // edges of the scroll area.
  const float spacingX = (goodsW - 2 * inset - columns * MarketItem::kSize.x) / (columns - 1);
  auto* grid = content.AddComponent<ui::GridLayout>();
  grid->SetColumns(static_cast<int>(columns));
  grid->SetCellSize(MarketItem::kSize);
  grid->SetSpacing({spacingX, 20});
  grid->SetFitHeight(true);
  panel->marketItemListT = &content;

  // InitMarketList hands this reference to every tile it makes, so it must be set before the first
  // opening.
  panel->propBuyPanel = &PropBuyPanel::Build(node);

  // Keys and the gamepad move between categories and goods; Escape or B goes back.
  auto* scope = node.AddComponent<ui::FocusScope>();
  // Needs the category loop above to have filled HA_Btn.
  scope->SetFirstSelected(panel->HA_Btn.Get());
  scope->SetCancelButton(panel->returnBtn.Get());
  return *panel;
}
