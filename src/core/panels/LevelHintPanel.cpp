#include "core/panels/LevelHintPanel.h"

#include "core/localization/LocalizationText.h"
#include "platform/scene/Node.h"
#include "platform/time/Time.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;

namespace {

constexpr platform::Vec2 kBoxSize{1180, 300};
constexpr float kIconSide = 200;
// Long enough to read both lines of the deathmatch goal, short enough not to hide the fight.
constexpr float kShowSeconds = 4;

}  // namespace

void LevelHintPanel::OpenHintPanel(MapType mapType) {
  switch (mapType) {
    case MapType::DarkZone:
    case MapType::RougeZone:
      if (hintImg) hintImg->SetSprite(targetHintSprite);
      if (hintText) hintText->SetText(kTargetHint);
      break;
    case MapType::ChickenZone:
      if (hintImg) hintImg->SetSprite(battleHintSprite);
      if (hintText) hintText->SetText(kBattleHint);
      break;
    default:
      break;
  }
  openFor_ = 0;
  GetNode().SetActive(true);
  GetNode().SetAsLastSibling();
}

void LevelHintPanel::CloseHintPanel() {
  GetNode().SetActive(false);
}

bool LevelHintPanel::IsOpen() const {
  return GetNode().ActiveInHierarchy();
}

void LevelHintPanel::Update() {
  if (closeAfterSeconds <= 0) return;
  openFor_ += GetTime().UnscaledDeltaTime();
  if (openFor_ >= closeAfterSeconds) CloseHintPanel();
}

LevelHintPanel& LevelHintPanel::Build(platform::Node& uiRoot) {
  // A group the size of the box: the banner lets every touch through to the HUD around it.
  ui::RectTransform& rootRect =
      ui::AddRect(uiRoot, "LevelHintPanel", ui::anchor::kCenter, {0, -160}, kBoxSize);
  platform::Node& root = rootRect.GetNode();
  auto* panel = root.AddComponent<LevelHintPanel>();

  ui::Image& box = ui::AddPanel(root, "Box", ui::anchor::kCenter, {0, 0}, kBoxSize);
  box.SetRaycastTarget(false);
  platform::Node& boxNode = box.GetNode();
  ui::AddImage(boxNode, "Accent", ui::anchor::kLeft, {0, 0},
               {10, kBoxSize.y - 2 * ui::style::kCorner}, ui::style::kAccent, 5)
      .SetRaycastTarget(false);

  ui::Image& icon = ui::AddImage(boxNode, "HintImg", ui::anchor::kLeft, {50, 0},
                                 {kIconSide, kIconSide}, platform::Color::White());
  icon.SetPreserveAspect(true);
  icon.SetRaycastTarget(false);

  const float textLeft = 50 + kIconSide + 40;
  const float textWidth = kBoxSize.x - textLeft - 50;
  ui::Text& title =
      ui::AddText(boxNode, "Title", "", ui::anchor::kTopLeft, {textLeft, 34}, {textWidth, 60},
                  ui::style::kSmallSize, ui::style::kAccent, ui::TextAlign::MiddleLeft);
  title.SetRaycastTarget(false);
  title.GetNode().AddComponent<LocalizationText>("hint.goal");

  ui::Text& text = ui::AddText(boxNode, "HintText", "", ui::anchor::kTopLeft, {textLeft, 100},
                               {textWidth, kBoxSize.y - 130}, ui::style::kBodySize,
                               ui::style::kText, ui::TextAlign::UpperLeft);
  text.SetWrap(true);
  text.SetRaycastTarget(false);

  panel->hintText = &text;
  panel->hintImg = &icon;
  panel->targetHintSprite = platform::Sprite::Load("UI/hint_target");
  panel->battleHintSprite = platform::Sprite::Load("UI/hint_battle");
  panel->closeAfterSeconds = kShowSeconds;
  root.SetActive(false);
  return *panel;
}
