#include "core/panels/LevelHintPanel.h"

#include "core/localization/LocalizationText.h"
#include "core/localization/LocalizedText.h"
#include "core/panels/PanelManager.h"
#include "platform/scene/Node.h"
#include "platform/time/Time.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;

namespace {

// Between the HUD's top row (and the deathmatch scoreboard) and the player in the middle of the
// screen, whose figure and bar must stay in sight while the goal is told.
constexpr platform::Vec2 kLevelHintBoxSize{1180, 270};
constexpr float kLevelHintCentreY = -230;  // from the screen's centre
constexpr float kIconSide = 180;
// Long enough to read both lines of the deathmatch goal, short enough not to hide the fight.
constexpr float kShowSeconds = 4;

}  // namespace

void LevelHintPanel::OpenHintPanel(MapType mapType) {
  switch (mapType) {
    case MapType::DarkZone:
    case MapType::RougeZone:
      if (hintImg) hintImg->SetSprite(targetHintSprite);
      if (hintText) hintText->SetText(LocalizedText("hint.target", kTargetHint));
      break;
    case MapType::ChickenZone:
      if (hintImg) hintImg->SetSprite(battleHintSprite);
      // Two rows of the language table, as the goal is two lines.
      if (hintText)
        hintText->SetText(LocalizedText("hint.battle", kBattleHint.substr(0, kBattleBreak)) + "\n" +
                          LocalizedText("hint.battleWin", kBattleHint.substr(kBattleBreak + 1)));
      break;
    default:
      break;
  }
  openFor_ = 0;
  GetNode().SetActive(true);
  GetNode().SetAsLastSibling();
  ShowOnlyOverTheHud();
}

void LevelHintPanel::CloseHintPanel() {
  GetNode().SetActive(false);
}

bool LevelHintPanel::IsOpen() const {
  return GetNode().ActiveInHierarchy();
}

bool LevelHintPanel::IsShown() const {
  const platform::Node* box = box_.Get();
  return IsOpen() && box && box->ActiveSelf();
}

void LevelHintPanel::ShowOnlyOverTheHud() {
  const PanelManager* panels = PanelManager::instance.Get();
  // The teaching overlay over the HUD comes first; the goal is told once it is closed.
  const bool overHud =
      !panels || (panels->nowOpenPanel == PanelType::ControllerPanel && !panels->TeachHintOpen());
  if (platform::Node* box = box_.Get(); box && box->ActiveSelf() != overHud)
    box->SetActive(overHud);
}

void LevelHintPanel::Update() {
  // The goal is told over the fight: not over the loading panel (the level opens the banner
  // while it loads), the small map, the backpack or a result panel; and its seconds run only
  // while it is seen, so the player gets the whole time to read it once the HUD is there.
  ShowOnlyOverTheHud();
  if (closeAfterSeconds <= 0 || !IsShown()) return;
  openFor_ += GetTime().UnscaledDeltaTime();
  if (openFor_ >= closeAfterSeconds) CloseHintPanel();
}

LevelHintPanel& LevelHintPanel::Build(platform::Node& uiRoot) {
  // A group the size of the box: the banner lets every touch through to the HUD around it.
  ui::RectTransform& rootRect = ui::AddRect(uiRoot, "LevelHintPanel", ui::anchor::kCenter,
                                            {0, kLevelHintCentreY}, kLevelHintBoxSize);
  platform::Node& root = rootRect.GetNode();
  auto* panel = root.AddComponent<LevelHintPanel>();

  ui::Image& box = ui::AddPanel(root, "Box", ui::anchor::kCenter, {0, 0}, kLevelHintBoxSize);
  box.SetRaycastTarget(false);
  platform::Node& boxNode = box.GetNode();
  ui::AddImage(boxNode, "Accent", ui::anchor::kLeft, {0, 0},
               {10, kLevelHintBoxSize.y - 2 * ui::style::kCorner}, ui::style::kAccent, 5)
      .SetRaycastTarget(false);

  ui::Image& icon = ui::AddImage(boxNode, "HintImg", ui::anchor::kLeft, {50, 0},
                                 {kIconSide, kIconSide}, platform::Color::White());
  icon.SetPreserveAspect(true);
  icon.SetRaycastTarget(false);

  const float textLeft = 50 + kIconSide + 40;
  const float textWidth = kLevelHintBoxSize.x - textLeft - 50;
  ui::Text& title =
      ui::AddText(boxNode, "Title", "", ui::anchor::kTopLeft, {textLeft, 34}, {textWidth, 60},
                  ui::style::kSmallSize, ui::style::kAccent, ui::TextAlign::MiddleLeft);
  title.SetRaycastTarget(false);
  title.GetNode().AddComponent<LocalizationText>("hint.goal");

  ui::Text& text = ui::AddText(boxNode, "HintText", "", ui::anchor::kTopLeft, {textLeft, 100},
                               {textWidth, kLevelHintBoxSize.y - 130}, ui::style::kBodySize,
                               ui::style::kText, ui::TextAlign::UpperLeft);
  text.SetWrap(true);
  text.SetRaycastTarget(false);

  panel->hintText = &text;
  panel->hintImg = &icon;
  panel->box_ = &boxNode;
  panel->targetHintSprite = platform::Sprite::Load("UI/hint_target");
  panel->battleHintSprite = platform::Sprite::Load("UI/hint_battle");
  panel->closeAfterSeconds = kShowSeconds;
  root.SetActive(false);
  return *panel;
}
