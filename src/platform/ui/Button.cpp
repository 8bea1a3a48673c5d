#include "platform/ui/Button.h"

#include "platform/scene/Node.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

void Button::SetInteractable(bool interactable) {
  interactable_ = interactable;
  if (!interactable_) pressed_ = false;
  ApplyLook();
}

void Button::SetLook(const style::ButtonLook& look) {
  pressedTint_ = look.pressedTint;
  pressedScale_ = look.pressedScale;
  disabledTint_ = look.disabledTint;
  ApplyLook();
}

bool Button::Click() {
  if (!IsActiveAndEnabled() || !interactable_) return false;
  onClick_.Invoke();
  return true;
}

void Button::OnPointerDown(const PointerEventData& e) {
  if (pressed_ || !interactable_) return;  // one finger at a time
  pressed_ = true;
  inside_ = true;
  pointerId_ = e.pointerId;
  ApplyLook();
}

void Button::OnPointerUp(const PointerEventData& e) {
  if (!pressed_ || e.pointerId != pointerId_) return;
  pressed_ = false;
  ApplyLook();
}

void Button::OnPointerClick(const PointerEventData& e) {
  if (e.pointerId != pointerId_) return;
  Click();  // may destroy this button: nothing after it
}

void Button::OnPointerEnter(const PointerEventData& e) {
  if (e.fromMouse) hovered_ = true;
  if (pressed_ && e.pointerId == pointerId_) {
    inside_ = true;
    ApplyLook();
  }
}

void Button::OnPointerExit(const PointerEventData& e) {
  if (e.fromMouse) hovered_ = false;
  if (pressed_ && e.pointerId == pointerId_) {
    inside_ = false;
    ApplyLook();
  }
}

void Button::OnEnable() {
  ApplyLook();
}

void Button::OnDisable() {
  // A button hidden while held (its panel closed) must not come back pressed (or hovered).
  pressed_ = false;
  hovered_ = false;
  ApplyLook();
}

namespace {
// The look covers the button's own image and its label and icons under it.
void TintTree(const Node& node, Color tint) {
  for (const auto& c : node.Components()) {
    if (auto* g = dynamic_cast<Graphic*>(c.get())) g->SetTint(tint);
  }
  for (const auto& child : node.Children()) {
    if (!child->GetComponent<Button>()) TintTree(*child, tint);  // nested buttons keep theirs
  }
}
}  // namespace

void Button::ApplyLook() {
  const bool down = pressed_ && inside_;
  TintTree(GetNode(), !interactable_ ? disabledTint_ : (down ? pressedTint_ : Color::White()));
  if (RectTransform* rt = GetNode().GetComponent<RectTransform>()) {
    rt->SetFeedbackScale(down ? Vec2{pressedScale_, pressedScale_} : Vec2{1, 1});
  }
}

}  // namespace platform::ui
