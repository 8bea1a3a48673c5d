#pragma once
// A button: runs its click actions when a pointer pressed on it is lifted over it. While held it
// takes the pressed look (tint and a slight shrink of its rectangle); when not interactable it is
// greyed and swallows presses. The look is applied to the Image on the same node, if any.
// While the mouse is over it (not pressed) it is hovered, and the canvas rings it (Style.h); the
// ring of the keyboard and gamepad focus is the EventSystem's.
// Give it a rectangle of at least style::kMinTouch on each side.

#include "platform/scene/Component.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Style.h"
#include "platform/ui/UiEvent.h"

namespace platform::ui {

class Button final : public Component, public PointerHandler {
 public:
  Button() { onClick_.SetOwner(this); }

  UiEvent& OnClick() { return onClick_; }

  bool Interactable() const override { return interactable_; }
  void SetInteractable(bool interactable);
  bool IsPressed() const { return pressed_; }
  // The mouse is over the button and no pointer holds it.
  bool IsHovered() const { return hovered_ && !pressed_ && interactable_; }

  // Tints and scale of the pressed and disabled looks (from a style::ButtonLook).
  void SetLook(const style::ButtonLook& look);

  // Runs the click actions as a tap would: only when the button is active, enabled and
  // interactable. Returns whether it did. For scripted play and tests.
  bool Click();

  bool HandlesPress() const override { return true; }
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;
  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ApplyLook();

  UiEvent onClick_;
  bool interactable_ = true;
  bool pressed_ = false;
  bool inside_ = false;
  bool hovered_ = false;
  int pointerId_ = 0;
  Color pressedTint_ = style::kSecondaryButton.pressedTint;
  float pressedScale_ = style::kSecondaryButton.pressedScale;
  Color disabledTint_ = style::kSecondaryButton.disabledTint;
};

}  // namespace platform::ui
