/*
 * Lays out the main menu, wires its buttons and redraws the character from the game state. Build
 * makes the widget tree inactive and stores each widget in the panel's references; Start attaches
 * the click actions; Init rereads equipment and skin from GameManager at an opening, so neither is
 * cached here. Button actions pass control on: to the panel manager after a presence check, to
 * GameManager for levels, skins and coins, or to RougeManager for a run. The skin arrows redraw
 * the portrait and its dots at once, while the equipment overlays are refreshed by Init.
 */
#include "inventory/MainMenuPanel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "combat/CharacterRig.h"
#include "core/GameManager.h"
#include "core/audio/AudioManager.h"
#include "core/audio/SettingPanel.h"
#include "core/items/ItemDicManager.h"
#include "core/panels/PanelManager.h"
#include "core/panels/PanelWidgets.h"
#include "levels/rouge/RougeManager.h"
#include "platform/log/Log.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Node.h"
#include "platform/services/Publisher.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
namespace style = platform::ui::style;
using panel_widgets::AddIconButton;
using panel_widgets::AddLabel;
using panel_widgets::AddStyledButton;
using platform::Color;
using platform::Vec2;

namespace {

// Shows `icon` on `image` and activates it; without an icon (an index missing from the table)
// the image is hidden instead of showing a blank rectangle over the portrait.
void ShowIcon(ui::Image* image, platform::SpritePtr icon) {
  // A panel made without Build may lack this image; a null pointer is skipped here, so callers
  // pass their references unchecked.
  if (!image) return;
  if (!icon) {
    image->GetNode().SetActive(false);
    return;
  }
  image->SetSprite(std::move(icon));
  image->GetNode().SetActive(true);
}

void Hide(ui::Image* image) {
  if (image) image->GetNode().SetActive(false);
}

platform::SpritePtr ItemIcon(int itemIndex) {
  // Without the item table the answer is null, which ShowIcon turns into a hidden image, the same
  // result as for an index the table does not know.
  if (!ItemDicManager::instance) return nullptr;
  return ItemDicManager::instance->TryToFindItemImg(itemIndex);
}

// The menu's buttons keep their labels a little further from the sides than the shared default.
constexpr ui::Insets kMenuLabelInsets{16, 6, 16, 14};

// An image over the portrait, fitted into one of its overlay squares (portrait pixels from its
// top-left corner), hidden until DogEquipInit shows it.
ui::Image& AddOverlay(platform::Node& portrait, std::string name,
                      const MainMenuPanel::OverlaySquare& square) {
  // The squares are given by centre but placed by their top-left corner, so half the side is taken
  // off. kWeaponSquare, centre (300, 560) and side 400, lands at (100, 360).
  const float half = square.side * 0.5f;
  ui::Image& image = ui::AddImage(portrait, std::move(name), ui::anchor::kTopLeft,
                                  {square.centre.x - half, square.centre.y - half},
                                  {square.side, square.side}, platform::Color::White());
  // Icons differ in shape; keeping the aspect fits each into the square without stretching it.
  image.SetPreserveAspect(true);
  image.SetRaycastTarget(false);
  image.GetNode().SetActive(false);
  return image;
}

// One row of the card table in Build. The title and description are text keys handed to AddLabel,
// the picture is a sprite path, and highlight swaps the outline for a thicker accent one.
struct ModeCard {
  const char* name;
  const char* titleKey;
  const char* descKey;
  const char* picture;
  bool highlight;
};

// A big entry card: picture on the left, title and a short description, a chevron on the right.
ui::Button& AddModeCard(platform::Node& parent, const ModeCard& card, Vec2 offset, Vec2 size) {
  ui::Button& button = ui::AddButton(parent, card.name, "", ui::anchor::kTopLeft, offset, size,
                                     style::kSecondaryButton);
  platform::Node& node = button.GetNode();
  auto* frame = node.GetComponent<ui::Image>();
  frame->SetColor(style::kPanel);
  frame->SetCornerRadius(style::kCorner);
  frame->SetOutline(card.highlight ? style::kAccent : style::kOutline, card.highlight ? 4 : 3);
  // The button was made with an empty caption; its label is switched off because the card draws
  // its own title and description.
  if (ui::Text* label = ui::LabelOf(button)) label->GetNode().SetActive(false);

  const float inset = 12;
  // For the 936 x 196 cards of Build the picture is 172 high, and 172 * 16 / 9 = 305.8 rounds to
  // 306 wide.
  const float pictureH = size.y - 2 * inset;
  // Whole pixels: pieces placed at fractions of a pixel can leave hairline seams.
  const float pictureW = std::round(pictureH * 16.0f / 9.0f);
  ui::Image& picture = ui::AddImage(node, "Picture", ui::anchor::kLeft, {inset, 0},
                                    {pictureW, pictureH}, platform::Color::White());
  picture.SetSprite(platform::Sprite::Load(card.picture));
  // The picture and the stripe take no raycasts, so a tap on them is left to the card's button
  // underneath.
  picture.SetRaycastTarget(false);

  // An accent stripe between picture and text.
  ui::Image& stripe = ui::AddImage(node, "Stripe", ui::anchor::kLeft, {inset + pictureW + 22, 0},
                                   {6, pictureH - 40}, style::kAccent, 3);
  stripe.SetRaycastTarget(false);

  const float textX = inset + pictureW + 50;
  // The 110 keeps the text clear of the chevron, which takes 28 + 54 = 82 at the right edge. On a
  // 936 wide card the text starts at 12 + 306 + 50 = 368 and is 458 wide.
  const float textW = size.x - textX - 110;
  AddLabel(node, "Title", card.titleKey, ui::anchor::kTopLeft, {textX, 26}, {textW, 70},
           style::kTitleSize * 0.85f, style::kText, ui::TextAlign::MiddleLeft);
  ui::Text& desc =
      AddLabel(node, "Desc", card.descKey, ui::anchor::kTopLeft, {textX, 100},
               {textW, size.y - 118}, style::kSmallSize, style::kTextDim, ui::TextAlign::UpperLeft);
  desc.SetWrap(true);

  ui::AddIcon(node, "Chevron", "UI/arrow_right", ui::anchor::kRight, {-28, 0}, {54, 72});
  return button;
}

}  // namespace

// An armour whose index is not in this list is drawn with the first shape, so a new armour of the
// second shape has to be added here.
MainMenuPanel::MainMenuPanel() : body400List{1204, 1207, 1209} {}

const char* MainMenuPanel::SkinPath(PlayerSkin skin) {
  // A null picture becomes an empty string because UpdateSkin builds a string_view from the
  // result, which must not be done from a null pointer.
  const char* picture = CharacterRig::SkinPicture(skin);
  return picture ? picture : "";
}

void MainMenuPanel::Init() {
  PanelBase::Init();
  DogEquipInit();
  // The settings window is a child of the menu, so one left open would come back together with the
  // menu at the next opening.
  if (settingPanel) settingPanel->CloseSettingPanel();
  UpdateSkin();
}

void MainMenuPanel::DogEquipInit() {
  GameManager* gm = GameManager::instance.Get();
  // Without a GameManager the overlays stay as they were; after Build that means hidden.
  if (!gm) return;

  // An empty slot is a record whose itemIndex is -1, not a null pointer; the same holds for the
  // body and head slots below.
  const int weapon = gm->nowUseMainWeapon->itemIndex;
  if (weapon != -1) {
    ShowIcon(dogMainWeapon.Get(), ItemIcon(weapon));
  } else {
    Hide(dogMainWeapon.Get());
  }

  const int body = gm->nowUseBodyArmor->itemIndex;
  // Two images share the body slot and at most one may show, so every branch sets both. Index 1207
  // is in body400List: the first image is hidden and the second gets the icon. Changing to an
  // unlisted armour reverses that, and -1 hides both.
  if (body == -1) {
    Hide(dogBodyArmor300.Get());
    Hide(dogBodyArmor400.Get());
  } else if (std::find(body400List.begin(), body400List.end(), body) != body400List.end()) {
    Hide(dogBodyArmor300.Get());
    ShowIcon(dogBodyArmor400.Get(), ItemIcon(body));
  } else {
    ShowIcon(dogBodyArmor300.Get(), ItemIcon(body));
    Hide(dogBodyArmor400.Get());
  }

  const int head = gm->nowUseHeadArmor->itemIndex;
  if (head != -1) {
    ShowIcon(dogHeadArmor.Get(), ItemIcon(head));
  } else {
    Hide(dogHeadArmor.Get());
  }
}

void MainMenuPanel::UpdateSkin() {
  ui::Image* portrait = playerSkin.Get();
  if (!portrait) return;
  if (GameManager* gm = GameManager::instance.Get()) {
    const std::string_view path = SkinPath(gm->nowSkin);
    // An unknown skin or a picture that fails to load keeps the portrait already shown instead of
    // blanking it.
    if (!path.empty()) {
      if (platform::SpritePtr sprite = platform::Sprite::Load(path)) portrait->SetSprite(sprite);
    }
    for (std::size_t i = 0; i < skinDots_.size(); ++i) {
      if (ui::Image* dot = skinDots_[i].Get()) {
        // Dots are matched by the numeric value of the skin, not by its position in allSkin: dot 2
        // lights for the skin whose value is 2. A value without a dot lights none.
        const bool current = static_cast<int>(i) == static_cast<int>(gm->nowSkin);
        dot->SetColor(current ? style::kAccent : style::kOutline);
      }
    }
  }
  // Comes after the sprite change so that the size is that of the new picture. The overlays are
  // placed in the portrait's own pixels, so at another scale they would no longer sit on the body.
  portrait->SetNativeSize();
}

void MainMenuPanel::LastSkin() {
  GameManager* gm = GameManager::instance.Get();
  // The empty list has to be turned away here: with no elements the wrap below would leave k at 0,
  // and k - 1 would index far outside the list.
  if (!gm || gm->allSkin.empty()) return;
  const auto& all = gm->allSkin;
  auto it = std::find(all.begin(), all.end(), gm->nowSkin);
  // k is the position of the current skin, and a skin missing from the list counts as position 0.
  // With five skins, position 3 steps to 2, while position 0 becomes 5 and so steps to 4, the last
  // one.
  std::size_t k = it == all.end() ? 0 : static_cast<std::size_t>(it - all.begin());
  if (k == 0) k = all.size();
  gm->ChangeSkin(all[k - 1]);
  UpdateSkin();
}

void MainMenuPanel::NextSkin() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm || gm->allSkin.empty()) return;
  const auto& all = gm->allSkin;
  auto it = std::find(all.begin(), all.end(), gm->nowSkin);
  // Here k is already the position to go to. With five skins, position 4 gives 5, which wraps to
  // 0; a skin missing from the list starts at 0 as well.
  std::size_t k = it == all.end() ? 0 : static_cast<std::size_t>(it - all.begin()) + 1;
  if (k == all.size()) k = 0;
  gm->ChangeSkin(all[k]);
  UpdateSkin();
}

void MainMenuPanel::Click() {
  AudioManager::Click();
}

void MainMenuPanel::Start() {
  // Wraps each action so that the click sound comes before it, and skips buttons that are not set.
  // The action is moved into the listener because `on` and its parameters are gone by the time of
  // a click.
  auto on = [](const platform::Ref<ui::Button>& button, std::function<void()> action) {
    if (!button) return;
    button->OnClick().AddListener([action = std::move(action)] {
      Click();
      action();
    });
  };
  on(settingBtn, [this] {
    if (settingPanel) settingPanel->OpenSettingPanel();
    platform::Publisher::Get().ReportState(4);
  });
  on(addCoinBtn, [] {
    // The reward is paid inside the callback, not when the button is pressed. The callback
    // captures nothing and looks GameManager up when it runs, so it does not depend on this panel
    // still being there.
    platform::Publisher::Get().RequestRewardedVideo([] {
      if (GameManager::instance) GameManager::instance->RewardCoins(10000);
    });
  });
  on(darkZoneEnter, [this] { OpenPanelIfPresent(PanelType::DarkLevelChoosePanel); });
  on(chickenZoneEnter, [this] { EnterLevel(MapName::ChickenZone); });
  on(rougeZoneEnter, [this] { EnterRogue(); });
  on(shopBtn, [this] { OpenPanelIfPresent(PanelType::ShopPanel); });
  on(marketBtn, [this] { OpenPanelIfPresent(PanelType::MarketPanel); });
  on(wareHourseBtn, [this] { OpenWarehouse(); });
  on(leftChangeSkinBtn, [this] { LastSkin(); });
  on(RightChangeSkinBtn, [this] { NextSkin(); });
}

bool MainMenuPanel::PanelPresent(PanelType type) {
  PanelManager* pm = PanelManager::instance.Get();
  if (!pm) {
    platform::Log::Info("主菜单: 没有面板管理器(PanelManager), 无法打开 " +
                        std::string(EnumName(type)));
    return false;
  }
  // An entry with an empty reference counts as missing too. Looking up with find leaves the
  // dictionary unchanged.
  auto it = pm->panelDic.find(type);
  if (it == pm->panelDic.end() || !it->second) {
    platform::Log::Info("主菜单: 面板 " + std::string(EnumName(type)) +
                        " 尚未加入游戏, 按钮暂不可用");
    return false;
  }
  return true;
}

void MainMenuPanel::OpenPanelIfPresent(PanelType type) {
  // A true answer also proves that the panel manager exists, which is why its instance is used
  // here without another test.
  if (PanelPresent(type)) PanelManager::instance->OpenPanel(type);
}

void MainMenuPanel::OpenWarehouse() {
  // The warehouse is a view of the backpack panel, so the check is for that panel, and it is
  // opened through the overload that also takes the view.
  if (PanelPresent(PanelType::BackpackPanel)) {
    PanelManager::instance->OpenPanel(BP_PanelType::背包和仓库, PanelType::BackpackPanel);
  }
}

void MainMenuPanel::EnterLevel(MapName map) {
  // Levels are started by GameManager directly, without the panel check; with no GameManager the
  // click does nothing more.
  if (GameManager* gm = GameManager::instance.Get()) gm->InsLevel(map);
}

void MainMenuPanel::EnterRogue() {
  // A new run: the run's values reset, then its first map. While the run's manager or its first
  // map is not in the game nothing is touched.
  if (!RougeManager::RunReady()) {
    platform::Log::Info("主菜单: 无尽突围尚未加入游戏, 无法进入 " +
                        std::string(EnumName(MapName::RougeMap1)));
    return;
  }
  RougeManager::StartRun();
}

// ------------------------------------------------------------------ layout

MainMenuPanel& MainMenuPanel::Build(platform::Node& parent) {
  ui::RectTransform& root = ui::AddStretch(parent, "MainMenuPanel");
  platform::Node& node = root.GetNode();
  // Built inactive: the panel manager shows it (and its Start registers the buttons then).
  node.SetActive(false);
  // The component is added before the widgets so that each can be stored in its reference as it is
  // made. Later children lie over earlier ones, which puts the background first and the settings
  // window last.
  auto* panel = node.AddComponent<MainMenuPanel>();
  panel->thisType = PanelType::MainMenuPanel;

  // Background: the night harbour, a little darker on the left behind the character and on the
  // right behind the cards so that texts read well.
  ui::Image& bg = ui::AddImage(node, "Background", ui::anchor::kCenter, {0, 0}, {0, 0},
                               platform::Color::White());
  bg.GetRectTransform()->Stretch();
  bg.SetSprite(platform::Sprite::Load("UI/menu_bg"));
  bg.SetRaycastTarget(false);

  // --- top bar -------------------------------------------------------------------------
  const float m = style::kSafeMargin;
  ui::RectTransform& top = ui::AddRect(node, "TopBar", ui::anchor::kTop, {0, m}, {0, 130});
  top.SetAnchors({0, 0}, {1, 0});
  // With anchors at both side edges the width is relative to the parent: -2 * m leaves one safe
  // margin on either side, whatever the parent's width.
  top.SetSizeDelta({-2 * m, 130});
  platform::Node& topNode = top.GetNode();

  ui::Image& titleMark =
      ui::AddImage(topNode, "TitleMark", ui::anchor::kLeft, {8, 0}, {10, 76}, style::kAccent, 5);
  titleMark.SetRaycastTarget(false);
  ui::Text& title = AddLabel(topNode, "Title", "menu.title", ui::anchor::kLeft, {38, 0}, {640, 110},
                             76, style::kText, ui::TextAlign::MiddleLeft);
  title.SetShadow(true);

  // Settings at the right edge, the coins left of it.
  ui::Button& settings =
      AddIconButton(topNode, "SettingBtn", "UI/icon_settings", ui::anchor::kRight, {0, 0}, 120);
  panel->settingBtn = &settings;

  // Offsets in this row count from the right edge and add up what lies further right. With the gap
  // of 24 that the 296 wide buttons below imply, this button ends 160 from the edge and the coin
  // box 292.
  ui::Button& addCoin = AddIconButton(topNode, "AddCoinBtn", "UI/icon_video", ui::anchor::kRight,
                                      {-120 - style::kGap - 16, 0}, 120);
  panel->addCoinBtn = &addCoin;

  const float coinW = 360;
  ui::Image& coinBox = ui::AddPanel(topNode, "CoinBox", ui::anchor::kRight,
                                    {-120 - style::kGap - 16 - 120 - 12, 0}, {coinW, 96});
  coinBox.SetColor(style::kBarTrack);
  coinBox.SetCornerRadius(48);
  coinBox.SetRaycastTarget(false);
  ui::AddIcon(coinBox.GetNode(), "CoinIcon", "UI/icon_coin", ui::anchor::kLeft, {10, 0}, {76, 76});
  // The text is 240 wide and ends 30 from the right, so it starts at 90, just past the icon, which
  // ends at 86. The zero is a placeholder until the coin count is written from outside the panel.
  ui::Text& coins = ui::AddText(coinBox.GetNode(), "CoinText", "0", ui::anchor::kRight, {-30, 0},
                                {coinW - 120, 90}, style::kNumberSize * 1.15f, style::kGold,
                                ui::TextAlign::MiddleRight);
  coins.SetRaycastTarget(false);
  panel->coinText = &coins;

  // --- the character: portrait with its equipment, arrows beside it ----------------------
  ui::RectTransform& stage =
      ui::AddRect(node, "SkinStage", ui::anchor::kTopLeft, {m, 176}, {880, 872});
  platform::Node& stageNode = stage.GetNode();
  ui::Image& plate = ui::AddImage(stageNode, "Backdrop", ui::anchor::kCenter, {0, 0}, {0, 0},
                                  Color{0.04f, 0.06f, 0.08f, 0.55f}, 28);
  // The side insets of 120 leave the plate 640 wide, a little more than the 600 of the portrait,
  // and keep the edges of the stage for the arrows.
  plate.GetRectTransform()->Stretch({120, 8, 120, 8});
  plate.SetRaycastTarget(false);
  AddLabel(stageNode, "SkinLabel", "menu.skin", ui::anchor::kTopLeft, {150, 20}, {300, 56},
           style::kBodySize, style::kTextDim, ui::TextAlign::MiddleLeft);

  // The portrait hangs from the top centre of the stage, so that taking the native size of
  // each skin keeps it centred; the overlays are placed in its pixels from its top-left corner.
  ui::RectTransform& portraitRect =
      ui::AddRect(stageNode, "PlayerSkin", ui::anchor::kTop, {0, 30}, {600, 800});
  auto* portrait = portraitRect.GetNode().AddComponent<ui::Image>();
  portrait->SetRaycastTarget(false);
  panel->playerSkin = portrait;
  // The weapon overlay is made last so that it lies over the body armour, whose square it
  // overlaps.
  panel->dogBodyArmor300 = &AddOverlay(portraitRect.GetNode(), "DogBodyArmor300", kBody300Square);
  panel->dogBodyArmor400 = &AddOverlay(portraitRect.GetNode(), "DogBodyArmor400", kBody400Square);
  panel->dogHeadArmor = &AddOverlay(portraitRect.GetNode(), "DogHeadArmor", kHelmetSquare);
  panel->dogMainWeapon = &AddOverlay(portraitRect.GetNode(), "DogMainWeapon", kWeaponSquare);

  auto arrow = [&](std::string name, std::string_view sprite, Vec2 point) -> ui::Button& {
    ui::Button& b = ui::AddButton(stageNode, std::move(name), "", point, {0, -20}, {130, 170},
                                  style::kSecondaryButton);
    auto* image = b.GetNode().GetComponent<ui::Image>();
    // The frame is made transparent instead of being switched off, so the button keeps its 130 x
    // 170 area while the glyph alone is visible.
    image->SetColor(Color{0, 0, 0, 0});
    image->SetOutline(platform::Color::White(), 0);
    if (ui::Text* label = ui::LabelOf(b)) label->GetNode().SetActive(false);
    ui::Image& glyph = ui::AddImage(b.GetNode(), "Icon", ui::anchor::kCenter, {0, 0}, {120, 160},
                                    platform::Color::White());
    glyph.SetSprite(platform::Sprite::Load(sprite));
    glyph.SetRaycastTarget(false);
    return b;
  };
  panel->leftChangeSkinBtn = &arrow("LeftChangeSkinBtn", "UI/arrow_left", ui::anchor::kLeft);
  panel->RightChangeSkinBtn = &arrow("RightChangeSkinBtn", "UI/arrow_right", ui::anchor::kRight);

  // One dot per skin under the portrait; the current one lit.
  ui::RectTransform& dots =
      ui::AddRect(stageNode, "SkinDots", ui::anchor::kBottom, {0, -8}, {5 * 36.0f, 24});
  // The order of creation matters: UpdateSkin takes the index in skinDots_ as the skin's value. A
  // skin with a value above 4 needs a further dot and a wider row. The dots start unlit and get
  // their colours from UpdateSkin.
  for (int i = 0; i < 5; ++i) {
    ui::Image& dot = ui::AddImage(dots.GetNode(), "Dot" + std::to_string(i), ui::anchor::kLeft,
                                  {i * 36.0f + 6, 0}, {22, 22}, style::kOutline, 11);
    dot.SetRaycastTarget(false);
    panel->skinDots_.push_back(&dot);
  }

  // --- the three modes, then shop / market / warehouse -------------------------------------
  // Widths in whole pixels (three buttons of 296 with two gaps): a nine-slice button placed at a
  // fraction of a pixel can show a hairline seam.
  const float rightW = 936;
  ui::RectTransform& modes =
      ui::AddRect(node, "Modes", ui::anchor::kTopRight, {-m, 190}, {rightW, 848});
  platform::Node& modesNode = modes.GetNode();
  const ModeCard cards[] = {
      {"DarkZoneEnter", "menu.darkZone", "menu.darkZoneDesc", "关卡Icon/Frontier", true},
      {"ChickenZoneEnter", "menu.chickenZone", "menu.chickenZoneDesc", "关卡Icon/Arena", false},
      {"RougeZoneEnter", "menu.rougeZone", "menu.rougeZoneDesc", "关卡Icon/ForbiddenZone", false},
  };
  const float cardH = 196;
  // Filled in the order of the table above; the three assignments after the loop rely on that
  // order, so moving a card means moving its assignment too.
  ui::Button* cardButtons[3] = {};
  for (int i = 0; i < 3; ++i) {
    cardButtons[i] =
        &AddModeCard(modesNode, cards[i], {0, i * (cardH + style::kGap)}, {rightW, cardH});
  }
  panel->darkZoneEnter = cardButtons[0];
  panel->chickenZoneEnter = cardButtons[1];
  panel->rougeZoneEnter = cardButtons[2];

  // With a gap of 24 the row starts at 3 * 220 + 8 = 668 and ends at 808, inside the 848 high
  // column. Higher cards would push it towards the lower edge.
  const float rowY = 3 * (cardH + style::kGap) + 8;
  const float btnW = (rightW - 2 * style::kGap) / 3;
  panel->shopBtn = &AddStyledButton(modesNode, "ShopBtn", "menu.shop", ui::anchor::kTopLeft,
                                    {0, rowY}, {btnW, 140}, false, 0, kMenuLabelInsets);
  panel->marketBtn =
      &AddStyledButton(modesNode, "MarketBtn", "menu.market", ui::anchor::kTopLeft,
                       {btnW + style::kGap, rowY}, {btnW, 140}, false, 0, kMenuLabelInsets);
  panel->wareHourseBtn =
      &AddStyledButton(modesNode, "WareHourseBtn", "menu.warehouse", ui::anchor::kTopLeft,
                       {2 * (btnW + style::kGap), rowY}, {btnW, 140}, true, 0, kMenuLabelInsets);

  // Keys and the gamepad move between the menu's buttons, starting on the first mode.
  node.AddComponent<ui::FocusScope>()->SetFirstSelected(cardButtons[0]);

  // The settings window over everything else of the menu.
  panel->settingPanel = &SettingPanel::Build(node);
  return *panel;
}
