#pragma once
// A group of buttons that the keyboard and the gamepad move between: a menu, or a modal window
// over it. The EventSystem drives focus (see EventSystem.h): of the enabled scopes whose nodes
// are active, the topmost modal one is the active scope (else the topmost one); modal scopes on a
// canvas with a higher sort order are over those of a lower one, and within a canvas a scope
// drawn later is over one drawn earlier. Its buttons are every active, enabled, interactable
// Button under the scope's node that is not under a nested FocusScope.
//
// Keys: the arrows and the gamepad's d-pad move the focus to the nearest button in that
// direction, Tab / Shift+Tab to the next / previous one in the order of the tree; Enter, Space
// and the gamepad's A press the focused button; Escape and the gamepad's B cancel the active
// scope (a modal window closes). The focus ring is drawn once a key or pad button has navigated,
// and hidden again by a touch or a mouse press.
//
// Cancelling runs OnCancel(); a scope made with a cancel button (its close button) presses it.
// A scope with a cancel button and a window rectangle also closes when a press and lift land in
// the scope but outside the window (a tap on the dimmed screen around it); presses inside the
// window that no widget takes are swallowed, as the window's own background would.
//
// A scope that holds the game (a teaching screen over the fight) takes every key and button
// while it is the active scope: the game gets no action then (ActionMap::HoldBack), and any key,
// pad button or trigger that goes down cancels it, as Escape would.
//
// A passing scope (a message, a notice) with a window does not hold the player up: the press
// of a pointer anywhere outside its window cancels it, and that same press then goes on to
// whatever is under it, so the tap that dismisses the notice is not lost. Its dimmed screen,
// if it has one, must then take no presses (no raycast target).

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"

namespace platform::ui {

class FocusScope final : public Component, public PointerHandler {
 public:
  FocusScope() { onCancel_.SetOwner(this); }

  bool Modal() const { return modal_; }
  void SetModal(bool modal) { modal_ = modal; }

  // Escape / B while this scope is active (after the cancel button's click, if there is one).
  UiEvent& OnCancel() { return onCancel_; }
  Button* CancelButton() const { return cancelButton_.Get(); }
  void SetCancelButton(Button* button) { cancelButton_ = button; }
  // The window inside the scope (taps outside it cancel when there is a cancel button).
  void SetWindow(RectTransform* window) { window_ = window; }
  RectTransform* Window() const { return window_.Get(); }
  // A passing scope: a press outside its window cancels it and still reaches what is beneath.
  bool Passing() const { return passing_; }
  void SetPassing(bool passing) { passing_ = passing; }
  // Holds the game while active and cancels on any key, pad button or trigger.
  bool HoldsGame() const { return holdsGame_; }
  void SetHoldsGame(bool holds) { holdsGame_ = holds; }
  // Cancels it when it is a passing one, usable, and `canvasPoint` (on its canvas) is outside
  // its window; returns whether it did.
  bool DismissIfOutside(Vec2 canvasPoint);

  // The button focused when the scope becomes active for the first time (or when the one it
  // last had is gone); the first button in the order of the tree when unset or not usable.
  Button* FirstSelected() const { return firstSelected_.Get(); }
  void SetFirstSelected(Button* button) { firstSelected_ = button; }
  // The button this scope had focused last (restored when the scope becomes active again).
  Button* LastFocused() const { return lastFocused_.Get(); }
  void SetLastFocused(Button* button) { lastFocused_ = button; }

  // Presses the cancel button (when it is usable) and raises OnCancel. Returns whether there was
  // anything to run.
  bool Cancel();
  bool CanCancel() const;

  bool HandlesPress() const override { return window_ && cancelButton_; }
  void OnPointerClick(const PointerEventData& e) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool modal_ = false;
  bool passing_ = false;
  bool holdsGame_ = false;
  UiEvent onCancel_;
  Ref<Button> cancelButton_;
  Ref<RectTransform> window_;
  Ref<Button> firstSelected_;
  Ref<Button> lastFocused_;
};

}  // namespace platform::ui
