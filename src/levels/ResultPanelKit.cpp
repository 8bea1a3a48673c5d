#include "levels/ResultPanelKit.h"

#include <algorithm>
#include <string>

#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "core/localization/LocalizationManager.h"
#include "core/localization/LocalizationText.h"
#include "core/localization/LocalizedText.h"
#include "core/panels/PanelManager.h"
#include "levels/Chicken_Level.h"
#include "levels/rouge/RougeManager.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
namespace style = platform::ui::style;

namespace ResultPanelKit {

namespace {
constexpr float kCardWidth = 760;
constexpr float kCardHeight = 900;  // before the first Arrange
constexpr float kCardMargin = (kCardWidth - kButtonSize.x) / 2;
constexpr float kColumnTop = 240;  // from the card's top
}  // namespace

void ReturnRounds() {
  if (Player* player = LivePlayer()) player->ReturnAllBullet();
}

void Save() {
  if (GameManager* game = GameManager::instance.Get()) game->SaveData();
}

void UnloadLevel() {
  if (GameManager* game = GameManager::instance.Get()) game->UnLoadLiveLevel();
}

bool PanelPresent(PanelType type, std::string_view what) {
  const PanelManager* panels = PanelManager::instance.Get();
  if (panels) {
    auto it = panels->panelDic.find(type);
    if (it != panels->panelDic.end() && it->second) return true;
  }
  platform::Log::Info("结算: 面板 " + std::string(EnumName(type)) + " 尚未加入游戏, 无法" +
                      std::string(what));
  return false;
}

void LoadMap(MapName map) {
  if (GameManager* game = GameManager::instance.Get()) game->InsLevel(map);
}

bool RogueRunPresent(std::string_view what) {
  if (RougeManager::RunReady()) return true;
  platform::Log::Info("结算: 无尽突围尚未加入游戏, 无法" + std::string(what));
  return false;
}

void StartRogueRun() {
  RougeManager::StartRun();
}

void OpenPanel(PanelType type) {
  if (PanelManager* panels = PanelManager::instance.Get()) panels->OpenPanel(type);
}

Card BuildCard(platform::Node& uiRoot, std::string_view name, std::string_view titleKey,
               std::string_view subtitleKey, platform::Color accent) {
  Card card;
  platform::Node& root = ui::AddStretch(uiRoot, std::string(name)).GetNode();
  card.panel = &root;
  // The level stays in view behind a dimmed screen that takes every touch.
  ui::Image& scrim =
      ui::AddImage(root, "Scrim", ui::anchor::kCenter, {0, 0}, {0, 0}, style::kScrim);
  scrim.GetRectTransform()->Stretch();

  ui::Image& box =
      ui::AddPanel(root, "Card", ui::anchor::kCenter, {0, 0}, {kCardWidth, kCardHeight});
  box.SetRaycastTarget(false);
  platform::Node& boxNode = box.GetNode();
  ui::Image& stripe =
      ui::AddImage(boxNode, "Stripe", ui::anchor::kTop, {0, 0}, {kCardWidth, 14}, accent, 7);
  stripe.SetRaycastTarget(false);

  auto label = [&](const char* child, std::string_view key, float y, float height, float size,
                   platform::Color color) -> ui::Text& {
    ui::Text& text = ui::AddText(boxNode, child, "", ui::anchor::kTop, {0, y},
                                 {kCardWidth - 80, height}, size, color);
    text.SetRaycastTarget(false);
    text.GetNode().AddComponent<LocalizationText>(std::string(key));
    return text;
  };
  label("Title", titleKey, 46, 100, style::kTitleSize * 1.15f, accent).SetShadow(true);
  label("Subtitle", subtitleKey, 150, 60, style::kSmallSize, style::kTextDim);

  card.buttons = &ui::AddRect(boxNode, "Buttons", ui::anchor::kTop, {0, kColumnTop},
                              {kButtonSize.x, kCardHeight - kColumnTop - 30})
                      .GetNode();
  root.SetActive(false);
  return card;
}

ui::Button& AddButton(const Card& card, std::string_view name, std::string_view labelKey,
                      bool primary) {
  ui::Button& button =
      ui::AddButton(*card.buttons, std::string(name), "", ui::anchor::kTop, {0, 0}, kButtonSize,
                    primary ? style::kPrimaryButton : style::kSecondaryButton);
  if (ui::Text* text = ui::LabelOf(button))
    text->GetNode().AddComponent<LocalizationText>(std::string(labelKey));
  return button;
}

void Arrange(platform::Node& column) {
  float y = 0;
  for (const auto& child : column.Children()) {
    if (!child->ActiveSelf()) continue;
    if (auto* rect = child->GetComponent<ui::RectTransform>()) {
      rect->Place(ui::anchor::kTop, {0, y}, kButtonSize);
      y += kButtonSize.y + kButtonGap;
    }
  }
  // The card holds what is shown, with the same margin under the last button as at its sides.
  const float height = kColumnTop + std::max(0.0f, y - kButtonGap) + kCardMargin;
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

void SetHeading(platform::Node& panel, std::string_view titleKey, std::string_view subtitleKey,
                const std::string& line) {
  auto table = [](std::string_view key) {
    return std::string(LocalizationManager::GetInstance().GetValue(key).value_or(""));
  };
  // Each text is written at once too, so that the very frame of the opening shows it.
  if (platform::Node* title = panel.Find("Card/Title")) {
    if (auto* localized = title->GetComponent<LocalizationText>()) localized->key = titleKey;
    if (auto* text = title->GetComponent<ui::Text>()) text->SetText(table(titleKey));
  }
  if (platform::Node* subtitle = panel.Find("Card/Subtitle")) {
    if (auto* localized = subtitle->GetComponent<LocalizationText>()) {
      localized->key = subtitleKey;
      // A line of the panel's own stays as written; the table's would overwrite it every frame.
      localized->SetEnabled(line.empty());
    }
    if (auto* text = subtitle->GetComponent<ui::Text>())
      text->SetText(line.empty() ? table(subtitleKey) : line);
  }
}

std::string ChickenScoreLine() {
  const auto* level = dynamic_cast<const Chicken_Level*>(LiveLevel());
  if (!level) return {};
  return LocalizedText("result.chickenScore", "比分　我方 %1 : %2 敌方",
                       {std::to_string(level->playerScore), std::to_string(level->enemyScore)});
}

}  // namespace ResultPanelKit
