/*
 * Times how long the living player stands on the leave point and shows the time left as a bar and
 * a text. setOnTarget starts or cancels a count, CountdownStep adds the frame's time to
 * onTargetTime, and UpdateClearSlider carries that time into the widgets. BuildCountdown makes the
 * widgets; the count also runs without them, since they are looked up through their Refs and
 * skipped when gone.
 */
#include "levels/LeavePointLevel.h"

#include <cmath>
#include <string>

#include "combat/Player.h"
#include "core/localization/LocalizationManager.h"
#include "core/panels/PanelManager.h"
#include "platform/scene/Node.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Style.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
namespace style = platform::ui::style;

namespace {

// The countdown's words in the player's language ("撤离倒计时:" in Chinese).
std::string CountdownPrefix() {
  // The constant steps in when the lookup gives no value for the key.
  const auto text = LocalizationManager::GetInstance().GetValue("level.leaveCountdown");
  return std::string(text ? *text : LeavePointLevel::kCountdownPrefix);
}

}  // namespace

void LeavePointLevel::Start() {
  Level::Start();
  if (platform::Node* group = targetSlider.Get()) group->SetActive(false);
}

void LeavePointLevel::setOnTarget(bool value) {
  OnTarget = value;
  // The time is cleared only on leaving, so a repeated true keeps the seconds already stood and
  // UpdateClearSlider puts the bar back to them.
  if (!value) onTargetTime = 0;
  if (platform::Node* group = targetSlider.Get()) group->SetActive(value);
  if (ui::Image* fill = targetSliderValue.Get()) fill->SetFillAmount(0);
  shownSeconds_ = -1;  // written afresh, in the language of the moment
  UpdateClearSlider();
}

void LeavePointLevel::UpdateClearSlider() {
  if (ui::Image* fill = targetSliderValue.Get())
    fill->SetFillAmount(needOnTargetTime > 0 ? onTargetTime / needOnTargetTime : 1.0f);
  // With 5 s needed and 1.2 s stood, 3.8 shows as 4; the text reaches 0 only when the time is up.
  const int seconds = static_cast<int>(std::ceil(needOnTargetTime - onTargetTime));
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  if (ui::Text* text = targetSliderText.Get())
    text->SetText(CountdownPrefix() + std::to_string(seconds) + "s");
}

void LeavePointLevel::CountdownStep() {
  const Player* player = m_player.Get();
  if (OnTarget && player && player->nowState != CharacterState::死亡) {
    onTargetTime += GetTime().DeltaTime();
    UpdateClearSlider();
    if (onTargetTime >= needOnTargetTime) {
      // The count is reset and hidden before LevelClear, so the next frame finds OnTarget false
      // and one stay on the point clears the level once.
      onTargetTime = 0;
      setOnTarget(false);
      LevelClear();
    }
  }
  // The countdown belongs to the raid's screen: it hides under every other panel.
  if (ui::Canvas* canvas = canvas_.Get()) {
    // Only the drawing is switched. The count above does not look at the open panel, and the group
    // keeps the active state setOnTarget gave it.
    const bool hud = PanelManager::HudOpen();
    if (canvas->Enabled() != hud) canvas->SetEnabled(hud);
  }
}

void LeavePointLevel::BuildCountdown() {
  platform::Node& root = GetNode().CreateChild("LevelCanvas");
  auto* canvas = root.AddComponent<ui::Canvas>();
  canvas->SetSortOrder(-1);  // under the first scene's UI for pointers: it takes none anyway
  canvas_ = canvas;

  ui::Image& box = ui::AddPanel(root, "TargetSlider", ui::anchor::kTop, {0, 170}, {560, 120});
  box.SetRaycastTarget(false);
  ui::Text& text = ui::AddText(box.GetNode(), "Text", "", ui::anchor::kTop, {0, 12}, {520, 56},
                               style::kNumberSize, style::kAccent);
  text.SetRaycastTarget(false);
  ui::Image& bar =
      ui::AddBar(box.GetNode(), "Bar", ui::anchor::kBottom, {0, -20}, {500, 22}, style::kAccent);
  bar.SetRaycastTarget(false);

  targetSlider = &box.GetNode();
  targetSliderValue = &bar;
  targetSliderText = &text;
  box.GetNode().SetActive(false);
}
