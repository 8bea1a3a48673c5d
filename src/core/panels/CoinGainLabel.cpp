/*
 * Flashes a coin gain: Show starts the countdown and activates the node, Update runs it down and
 * deactivates the node again.
 */
#include "core/panels/CoinGainLabel.h"

#include <string>

#include "platform/scene/Node.h"
#include "platform/scene/World.h"
#include "platform/ui/Style.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;

void CoinGainLabel::Show(int num) {
  // A zero or negative gain leaves a label already showing untouched.
  if (num <= 0) return;
  if (text_) text_->SetText("+" + std::to_string(num));
  // Set afresh, not added: a second gain after 1 second shows for 1.5 seconds more, not 2.
  left_ = kSeconds;
  GetNode().SetActive(true);
}

bool CoinGainLabel::Showing() const {
  return GetNode().ActiveInHierarchy();
}

void CoinGainLabel::Update() {
  left_ -= GetWorld().GetTime().UnscaledDeltaTime();
  if (left_ <= 0) GetNode().SetActive(false);
}

CoinGainLabel& CoinGainLabel::Build(platform::Node& counter) {
  ui::Text& text =
      ui::AddText(counter, "CoinGain", "", ui::anchor::kBottom, {0, 44}, {320, 64},
                  ui::style::kNumberSize, ui::style::kGold, ui::TextAlign::MiddleRight);
  text.SetRaycastTarget(false);
  text.SetShadow(true);
  auto* label = text.GetNode().AddComponent<CoinGainLabel>();
  label->text_ = &text;
  text.GetNode().SetActive(false);
  return *label;
}
