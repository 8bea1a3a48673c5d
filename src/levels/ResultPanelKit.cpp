/*
 * Builds the card of a result panel and carries out the choices its buttons offer. BuildCard makes
 * the nodes, AddButton fills the column, and FinishCard sets the focus and arranges it; at each
 * opening SetModeHeading, Show and Arrange fit the same card to the raid just played. The ways out
 * share Leave, which saves and starts the unload before the next map or panel is asked for. No
 * state is held here: everything is read from the live level, the managers and the nodes.
 */
#include "levels/ResultPanelKit.h"

#include <algorithm>
#include <string>
#include <utility>

#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "core/audio/AudioManager.h"
#include "core/localization/LocalizationManager.h"
#include "core/localization/LocalizationText.h"
#include "core/localization/LocalizedText.h"
#include "core/panels/PanelManager.h"
#include "levels/Chicken_Level.h"
#include "levels/rouge/RougeManager.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
namespace style = platform::ui::style;

namespace ResultPanelKit {

namespace {
constexpr float kCardWidth = 760;
constexpr float kCardHeight = 900;  // before the first Arrange
// (760 - 640) / 2 = 60, the gap left and right of a button, which Arrange also leaves under the
// last one.
constexpr float kCardMargin = (kCardWidth - kButtonSize.x) / 2;
constexpr float kColumnTop = 240;  // from the card's top
}  // namespace

namespace {

// The steps every way out begins with.
void Leave() {
  // Each step looks up its own object, so a missing player skips the return of the rounds but not
  // the save or the unload.
  if (Player* player = LivePlayer()) player->ReturnAllBullet();
  Save();
  if (GameManager* game = GameManager::instance.Get()) game->UnLoadLiveLevel();
}

void LoadMap(MapName map) {
  if (GameManager* game = GameManager::instance.Get()) game->InsLevel(map);
}

// An entry with an empty value counts as absent, the same as no entry at all.
bool PanelPresent(PanelType type) {
  const PanelManager* panels = PanelManager::instance.Get();
  if (!panels) return false;
  const auto it = panels->panelDic.find(type);
  return it != panels->panelDic.end() && it->second;
}

}  // namespace

void Save() {
  if (GameManager* game = GameManager::instance.Get()) game->SaveData();
}

void OpenPanel(PanelType type) {
  if (PanelManager* panels = PanelManager::instance.Get()) panels->OpenPanel(type);
}

void PlayAgain() {
  const LevelBase* level = LiveLevel();
  if (!level) return;
  // Read before Leave, which starts unloading the level this value belongs to.
  const MapName map = level->thisMapName;
  Leave();
  LoadMap(map);
}

void BackToMenu() {
  Leave();
  OpenPanel(PanelType::MainMenuPanel);
}

void ToDeathmatch() {
  Leave();
  LoadMap(MapName::ChickenZone);
}

void ToDarkZoneChoice() {
  // Checked before Leave: once the save and the unload have begun, a refusal could no longer keep
  // the player on the result panel.
  if (!PanelPresent(PanelType::DarkLevelChoosePanel)) {
    platform::Log::Info("结算: 面板 " + std::string(EnumName(PanelType::DarkLevelChoosePanel)) +
                        " 尚未加入游戏, 无法选择暗区地图");
    return;
  }
  Leave();
  OpenPanel(PanelType::DarkLevelChoosePanel);
}

void ToRogueRun() {
  // Asked first for the same reason as in ToDarkZoneChoice, so a refusal has no effect beyond the
  // log line.
  if (!RougeManager::RunReady()) {
    platform::Log::Info("结算: 无尽突围尚未加入游戏, 无法开始无尽突围");
    return;
  }
  Leave();
  RougeManager::StartRun();
}

void OnClick(const platform::Ref<ui::Button>& button, std::function<void()> action) {
  if (!button) return;
  // The listener owns the action, so the caller's copy need not outlive this call.
  button->OnClick().AddListener([action = std::move(action)] {
    AudioManager::Click();
    action();
  });
}

Card BuildCard(platform::Node& uiRoot, std::string_view name, std::string_view titleKey,
               std::string_view subtitleKey, platform::Color accent) {
  Card card;
  platform::Node& root = ui::AddStretch(uiRoot, std::string(name)).GetNode();
  card.panel = &root;
  // The level stays in view behind a dimmed screen that takes every touch.
  ui::Image& scrim =
      ui::AddImage(root, "Scrim", ui::anchor::kCenter, {0, 0}, {0, 0}, style::kScrim);
  // Replaces the zero size given above: the scrim follows the size of the panel's root.
  scrim.GetRectTransform()->Stretch();

  ui::Image& box =
      ui::AddPanel(root, "Card", ui::anchor::kCenter, {0, 0}, {kCardWidth, kCardHeight});
  // The card and its texts stay out of the raycasts, so a touch beside a button goes through them
  // to the scrim.
  box.SetRaycastTarget(false);
  platform::Node& boxNode = box.GetNode();
  ui::Image& stripe =
      ui::AddImage(boxNode, "Stripe", ui::anchor::kTop, {0, 0}, {kCardWidth, 14}, accent, 7);
  stripe.SetRaycastTarget(false);

  // The text starts empty; its LocalizationText holds the key it is filled from. The width of 760
  // - 80 = 680 leaves 40 free on each side.
  auto label = [&](const char* child, std::string_view key, float y, float height, float size,
                   platform::Color color) -> ui::Text& {
    ui::Text& text = ui::AddText(boxNode, child, "", ui::anchor::kTop, {0, y},
                                 {kCardWidth - 80, height}, size, color);
    text.SetRaycastTarget(false);
    text.GetNode().AddComponent<LocalizationText>(std::string(key));
    return text;
  };
  // SetModeHeading finds these two as "Card/Title" and "Card/Subtitle", so a renamed child would
  // keep its first heading without any error.
  label("Title", titleKey, 46, 100, style::kTitleSize * 1.15f, accent).SetShadow(true);
  label("Subtitle", subtitleKey, 150, 60, style::kSmallSize, style::kTextDim);

  // A provisional height, 900 - 240 - 30 = 630, until Arrange fits the column to its buttons.
  card.buttons = &ui::AddRect(boxNode, "Buttons", ui::anchor::kTop, {0, kColumnTop},
                              {kButtonSize.x, kCardHeight - kColumnTop - 30})
                      .GetNode();
  root.SetActive(false);
  return card;
}

ui::Button& AddButton(const Card& card, std::string_view name, std::string_view labelKey,
                      bool primary) {
  // Each button is made at the top of the column, over the ones before it; Arrange spreads them
  // out.
  ui::Button& button =
      ui::AddButton(*card.buttons, std::string(name), "", ui::anchor::kTop, {0, 0}, kButtonSize,
                    primary ? style::kPrimaryButton : style::kSecondaryButton);
  if (ui::Text* text = ui::LabelOf(button))
    text->GetNode().AddComponent<LocalizationText>(std::string(labelKey));
  return button;
}

void FinishCard(const Card& card, ui::Button* first) {
  // Call this after the last AddButton, since a button added later stays at the top of the column
  // until the next Arrange.
  card.panel->AddComponent<ui::FocusScope>()->SetFirstSelected(first);
  Arrange(*card.buttons);
}

void Arrange(platform::Node& column) {
  float y = 0;
  for (const auto& child : column.Children()) {
    // A hidden button takes no place, so the ones after it move up and leave no gap.
    if (!child->ActiveSelf()) continue;
    if (auto* rect = child->GetComponent<ui::RectTransform>()) {
      rect->Place(ui::anchor::kTop, {0, y}, kButtonSize);
      y += kButtonSize.y + kButtonGap;
    }
  }
  // The card holds what is shown, with the same margin under the last button as at its sides.
  const float height = kColumnTop + std::max(0.0f, y - kButtonGap) + kCardMargin;
  // With three buttons shown, y ends at 3 * (118 + 22) = 420; less the last gap that is 398, so
  // the card is 240 + 398 + 60 = 698 high and the column 458. With none shown, max keeps the
  // middle part at 0 and the card is 300 high.
  if (auto* rect = column.GetComponent<ui::RectTransform>())
    rect->Place(ui::anchor::kTop, {0, kColumnTop}, {kButtonSize.x, height - kColumnTop});
  if (platform::Node* card = column.Parent()) {
    if (auto* rect = card->GetComponent<ui::RectTransform>())
      rect->Place(ui::anchor::kCenter, {0, 0}, {kCardWidth, height});
  }
}

void Show(const platform::Ref<ui::Button>& button, bool shown) {
  if (ui::Button* b = button.Get()) b->GetNode().SetActive(shown);
}

void SetModeHeading(platform::Node& panel, std::string_view panelKey) {
  const std::string key(panelKey);
  const LevelBase* played = LiveLevel();
  const bool deathmatch = played && played->thisMapType == MapType::ChickenZone;
  // The cast of a null level gives null, so no separate check is needed. A deathmatch map whose
  // level is of another class still gets the deathmatch title, but the usual subtitle.
  const auto* chicken = dynamic_cast<const Chicken_Level*>(played);
  const std::string titleKey = key + (deathmatch ? ".chickenTitle" : ".title");
  const std::string subtitleKey = key + ".subtitle";
  const std::string line = deathmatch && chicken
                               ? LocalizedText("result.chickenScore", "比分　我方 %1 : %2 敌方",
                                               {std::to_string(chicken->playerScore),
                                                std::to_string(chicken->enemyScore)})
                               : std::string();
  // A key the table lacks gives an empty text.
  auto table = [](std::string_view k) {
    return std::string(LocalizationManager::GetInstance().GetValue(k).value_or(""));
  };
  // Each text is written at once too, so that the very frame of the opening shows it.
  if (platform::Node* title = panel.Find("Card/Title")) {
    // The key is changed along with the text, otherwise the component would put the former heading
    // back.
    if (auto* localized = title->GetComponent<LocalizationText>()) localized->key = titleKey;
    if (auto* text = title->GetComponent<ui::Text>()) text->SetText(table(titleKey));
  }
  if (platform::Node* subtitle = panel.Find("Card/Subtitle")) {
    // Set on every opening, so a score line from one raid does not keep the table's subtitle
    // switched off after the next.
    if (auto* localized = subtitle->GetComponent<LocalizationText>()) {
      localized->key = subtitleKey;
      // A line of the panel's own stays as written; the table's would overwrite it every frame.
      localized->SetEnabled(line.empty());
    }
    if (auto* text = subtitle->GetComponent<ui::Text>())
      text->SetText(line.empty() ? table(subtitleKey) : line);
  }
}

}  // namespace ResultPanelKit
