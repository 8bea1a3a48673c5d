#include "levels/DarkLevelChoosePanel.h"

#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "core/GameManager.h"
#include "core/localization/LocalizationText.h"
#include "core/panels/PanelManager.h"
#include "core/panels/PanelWidgets.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
namespace style = platform::ui::style;
using panel_widgets::AddLabel;
using panel_widgets::AddStyledButton;
using platform::Color;
using platform::Vec2;

namespace {

// The three maps in the order of their cards, with their shown names and table keys.
struct MapEntry {
  MapName map;
  const char* card;  // node name of the card
  const char* shownName;
  const char* key;  // language table
};
constexpr MapEntry kMaps[] = {
    {MapName::Frontier, "FrontierBtn", "对峙前线", "mapChoice.frontier"},
    {MapName::Arena, "ArenaBtn", "死斗竞技场", "mapChoice.arena"},
    {MapName::ForbiddenZone, "ForbiddenZoneBtn", "冰河禁区", "mapChoice.forbiddenZone"},
};

constexpr float kCardSlice = 40;  // nine-slice border of the card sprites

int IndexOf(MapName map) {
  for (int i = 0; i < 3; ++i)
    if (kMaps[i].map == map) return i;
  return -1;
}

// The map choice's buttons keep their labels a little further from the sides than the shared
// default.
constexpr ui::Insets kChoiceLabelInsets{16, 6, 16, 14};

// A map card: the map's picture on the left, its name beside it.
ui::Button& AddMapCard(platform::Node& parent, const MapEntry& entry, Vec2 offset, Vec2 size,
                       const platform::SpritePtr& look) {
  ui::Button& button = ui::AddButton(parent, entry.card, "", ui::anchor::kTopLeft, offset, size,
                                     style::kSecondaryButton);
  platform::Node& node = button.GetNode();
  auto* image = node.GetComponent<ui::Image>();
  image->SetSprite(look);
  image->SetSliceBorder(kCardSlice);
  image->SetColor(Color::White());
  image->SetOutline(Color::White(), 0);
  if (ui::Text* label = ui::LabelOf(button)) label->GetNode().SetActive(false);

  const float inset = 14;
  const float pictureH = size.y - 2 * inset;
  const float pictureW = std::round(pictureH * 16.0f / 9.0f);
  ui::Image& picture = ui::AddImage(node, "Picture", ui::anchor::kLeft, {inset, 0},
                                    {pictureW, pictureH}, Color::White(), 10);
  picture.SetSprite(platform::Sprite::Load(DarkLevelChoosePanel::PicturePath(entry.map)));
  picture.SetRaycastTarget(false);

  const float textX = inset + pictureW + 24;
  ui::Text& name = AddLabel(node, "Name", entry.key, ui::anchor::kLeft, {textX, 0},
                            {size.x - textX - 20, pictureH}, style::kBodySize, style::kText,
                            ui::TextAlign::MiddleLeft);
  name.SetWrap(true);
  return button;
}

// An arrow beside the picture (the main menu's skin arrows).
ui::Button& AddArrow(platform::Node& parent, std::string name, std::string_view sprite, Vec2 point,
                     Vec2 offset) {
  ui::Button& b = ui::AddButton(parent, std::move(name), "", point, offset, {120, 170},
                                style::kSecondaryButton);
  auto* image = b.GetNode().GetComponent<ui::Image>();
  image->SetColor(Color{0.04f, 0.06f, 0.08f, 0.45f});
  image->SetCornerRadius(style::kCorner);
  image->SetOutline(Color::White(), 0);
  if (ui::Text* label = ui::LabelOf(b)) label->GetNode().SetActive(false);
  ui::Image& glyph =
      ui::AddImage(b.GetNode(), "Icon", ui::anchor::kCenter, {0, 0}, {96, 128}, Color::White());
  glyph.SetSprite(platform::Sprite::Load(sprite));
  glyph.SetRaycastTarget(false);
  return b;
}

}  // namespace

std::string DarkLevelChoosePanel::PicturePath(MapName map) {
  return "关卡Icon/" + std::string(EnumName(map));
}

void DarkLevelChoosePanel::Awake() {
  if (registered_) return;
  registered_ = true;
  auto on = [](const platform::Ref<ui::Button>& button, std::function<void()> action) {
    if (button) button->OnClick().AddListener(std::move(action));
  };
  on(frontierBtn, [this] { ChooseMap(MapName::Frontier); });
  on(arenaBtn, [this] { ChooseMap(MapName::Arena); });
  on(forbiddenZoneBtn, [this] { ChooseMap(MapName::ForbiddenZone); });
  on(startBtn, [this] { StartMap(); });
  on(homeBtn, [] {
    if (PanelManager* panels = PanelManager::instance.Get())
      panels->OpenPanel(PanelType::MainMenuPanel);
  });
  on(lastMapBtn, [this] { StepMap(-1); });
  on(nextMapBtn, [this] { StepMap(+1); });
}

void DarkLevelChoosePanel::Init() {
  PanelBase::Init();
  // Keys and the pad start on the start button again: a card left focused from the last
  // opening would otherwise choose its map at once.
  if (auto* scope = GetNode().GetComponent<ui::FocusScope>()) {
    ui::EventSystem& events = ui::EventSystem::Of(GetWorld());
    if (events.ActiveScope() == scope && startBtn) {
      events.SetFocus(startBtn.Get());
    } else {
      scope->SetLastFocused(startBtn.Get());
    }
  }
  if (frontierBtn) frontierBtn->OnClick().Invoke();
}

void DarkLevelChoosePanel::ClearBtnSeleted() {
  for (const platform::Ref<ui::Button>* b : {&frontierBtn, &arenaBtn, &forbiddenZoneBtn})
    if (ui::Button* button = b->Get()) BtnDefault(*button);
}

void DarkLevelChoosePanel::BtnSelect(ui::Button& button) {
  if (auto* image = button.GetNode().GetComponent<ui::Image>()) image->SetSprite(selectBtnSprite);
}

void DarkLevelChoosePanel::BtnDefault(ui::Button& button) {
  if (auto* image = button.GetNode().GetComponent<ui::Image>()) image->SetSprite(defaultBtnSprite);
}

ui::Button* DarkLevelChoosePanel::CardOf(MapName map) const {
  switch (map) {
    case MapName::Frontier:
      return frontierBtn.Get();
    case MapName::Arena:
      return arenaBtn.Get();
    case MapName::ForbiddenZone:
      return forbiddenZoneBtn.Get();
    default:
      return nullptr;
  }
}

void DarkLevelChoosePanel::ChooseMap(MapName mapName) {
  ClearBtnSeleted();
  nowChoose = mapName;
  if (ui::Image* picture = nowChooseImg.Get())
    picture->SetSprite(platform::Sprite::Load(PicturePath(mapName)));
  const int i = IndexOf(mapName);
  if (i < 0) {
    platform::Log::Error("类型错误");
    return;
  }
  if (ui::Text* text = nowChooseText.Get()) {
    text->SetText(kMaps[i].shownName);
    // The name in the player's language (the table's Chinese is the same text).
    if (auto* localized = text->GetNode().GetComponent<LocalizationText>())
      localized->key = kMaps[i].key;
  }
  if (ui::Button* card = CardOf(mapName)) BtnSelect(*card);
}

void DarkLevelChoosePanel::StepMap(int direction) {
  const int i = IndexOf(nowChoose);
  const int next = ((i < 0 ? 0 : i) + direction + 3) % 3;
  ChooseMap(kMaps[next].map);
}

void DarkLevelChoosePanel::StartMap() {
  if (GameManager* gm = GameManager::instance.Get()) gm->InsLevel(nowChoose);
}

void DarkLevelChoosePanel::Update() {
  // A card reached with the keys or the pad is chosen as a tap would choose it; a card under
  // the mouse is not (hovering must not change the map).
  const ui::EventSystem& events = ui::EventSystem::Of(GetWorld());
  if (!events.FocusVisible()) return;
  ui::Button* focused = events.Focused();
  if (!focused || focused == CardOf(nowChoose)) return;
  for (const MapEntry& entry : kMaps) {
    if (focused == CardOf(entry.map)) {
      focused->OnClick().Invoke();
      return;
    }
  }
}

// ------------------------------------------------------------------ layout

DarkLevelChoosePanel& DarkLevelChoosePanel::Build(platform::Node& uiRoot) {
  platform::Node& node = ui::AddStretch(uiRoot, "DarkLevelChoosePanel").GetNode();
  // Built inactive: the panel manager shows it, and its first activation registers the buttons.
  node.SetActive(false);
  auto* panel = node.AddComponent<DarkLevelChoosePanel>();
  panel->thisType = PanelType::DarkLevelChoosePanel;
  panel->defaultBtnSprite = platform::Sprite::Load("UI/map_card");
  panel->selectBtnSprite = platform::Sprite::Load("UI/map_card_selected");

  // The menu's harbour at night, dimmed, so the map pictures stand out.
  ui::Image& bg =
      ui::AddImage(node, "Background", ui::anchor::kCenter, {0, 0}, {0, 0}, Color::White());
  bg.GetRectTransform()->Stretch();
  bg.SetSprite(platform::Sprite::Load("UI/menu_bg"));
  // Swallows presses that miss every button, as a full-screen panel's own background does.
  ui::Image& dim = ui::AddImage(node, "Dim", ui::anchor::kCenter, {0, 0}, {0, 0},
                                Color{0.03f, 0.05f, 0.07f, 0.72f});
  dim.GetRectTransform()->Stretch();

  const float m = style::kSafeMargin;
  // --- title and the way back ---------------------------------------------------------------
  ui::Image& mark = ui::AddImage(node, "TitleMark", ui::anchor::kTopLeft, {m + 8, m + 27}, {10, 76},
                                 style::kAccent, 5);
  mark.SetRaycastTarget(false);
  ui::Text& title =
      AddLabel(node, "Title", "mapChoice.title", ui::anchor::kTopLeft, {m + 38, m + 10}, {800, 110},
               68, style::kText, ui::TextAlign::MiddleLeft);
  title.SetShadow(true);
  panel->homeBtn = &AddStyledButton(node, "HomeBtn", "mapChoice.home", ui::anchor::kTopRight,
                                    {-m, m + 10}, {260, 110}, false, 0, kChoiceLabelInsets);

  // --- the three cards ----------------------------------------------------------------------
  const float top = 186, cardW = 640, cardH = 236;
  ui::Button* cards[3] = {};
  for (int i = 0; i < 3; ++i) {
    cards[i] = &AddMapCard(node, kMaps[i], {m, top + i * (cardH + style::kGap)}, {cardW, cardH},
                           panel->defaultBtnSprite);
  }
  panel->frontierBtn = cards[0];
  panel->arenaBtn = cards[1];
  panel->forbiddenZoneBtn = cards[2];

  // --- the chosen map: picture, name, arrows, start -------------------------------------------
  const float rightX = m + cardW + 48;
  const float rightW = 1920 - m - rightX;                                         // 1168
  const float pictureW = rightW, pictureH = std::round(pictureW * 9.0f / 16.0f);  // 657
  ui::Image& frame = ui::AddImage(node, "PictureFrame", ui::anchor::kTopLeft, {rightX - 6, top - 6},
                                  {pictureW + 12, pictureH + 12}, style::kOutline, 16);
  frame.SetRaycastTarget(false);
  ui::Image& picture = ui::AddImage(node, "NowChooseImg", ui::anchor::kTopLeft, {rightX, top},
                                    {pictureW, pictureH}, Color::White(), 12);
  picture.SetRaycastTarget(false);
  panel->nowChooseImg = &picture;
  panel->lastMapBtn = &AddArrow(node, "LastMapBtn", "UI/arrow_left", ui::anchor::kTopLeft,
                                {rightX + 16, top + pictureH / 2 - 85});
  panel->nextMapBtn = &AddArrow(node, "NextMapBtn", "UI/arrow_right", ui::anchor::kTopLeft,
                                {rightX + pictureW - 136, top + pictureH / 2 - 85});

  const float rowY = top + pictureH + 40;
  ui::Image& nameMark = ui::AddImage(node, "NameMark", ui::anchor::kTopLeft, {rightX, rowY + 22},
                                     {8, 96}, style::kAccent, 4);
  nameMark.SetRaycastTarget(false);
  ui::Text& name = AddLabel(node, "NowChooseText", "mapChoice.frontier", ui::anchor::kTopLeft,
                            {rightX + 30, rowY}, {rightW - 520, 140}, style::kTitleSize,
                            style::kText, ui::TextAlign::MiddleLeft);
  name.SetShadow(true);
  panel->nowChooseText = &name;
  panel->startBtn =
      &AddStyledButton(node, "StartBtn", "mapChoice.start", ui::anchor::kTopLeft,
                       {1920 - m - 460, rowY}, {460, 140}, true, 0, kChoiceLabelInsets);
  if (ui::Text* label = ui::LabelOf(*panel->startBtn)) label->SetFontSize(style::kTitleSize * 0.8f);

  // Keys and the pad: the focus starts on the start button; Escape / B go back to the menu.
  auto* scope = node.AddComponent<ui::FocusScope>();
  scope->SetFirstSelected(panel->startBtn.Get());
  scope->SetCancelButton(panel->homeBtn.Get());
  return *panel;
}
