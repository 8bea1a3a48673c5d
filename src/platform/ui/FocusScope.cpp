/*
 * Every way of closing a scope here ends in Cancel(), which clicks the cancel button and then
 * raises onCancel_. Clicks and presses get there only when they fall outside an active window.
 * While enabled, the scope is registered with its world's EventSystem.
 */
#include "platform/ui/FocusScope.h"

#include "platform/scene/World.h"
#include "platform/ui/EventSystem.h"

namespace platform::ui {

bool FocusScope::CanCancel() const {
  const Button* b = cancelButton_.Get();
  return (b && b->IsActiveAndEnabled() && b->Interactable()) || onCancel_.ListenerCount() > 0;
}

bool FocusScope::Cancel() {
  if (!CanCancel()) return false;
  // Tested again after the click, whose listeners may destroy this scope and onCancel_ with it.
  const Ref<FocusScope> self = this;
  if (Button* b = cancelButton_.Get()) b->Click();  // may close (deactivate) this scope
  if (self) onCancel_.Invoke();
  return true;
}

void FocusScope::OnPointerClick(const PointerEventData& e) {
  const RectTransform* window = window_.Get();
  if (!window || !window->GetNode().ActiveInHierarchy()) return;
  // Both ends must be outside, so a drag from the window onto the surroundings does not cancel.
  if (window->ContainsCanvasPoint(e.position) || window->ContainsCanvasPoint(e.pressPosition)) {
    return;  // inside the window: its background, not a tap outside
  }
  Cancel();
}

bool FocusScope::DismissIfOutside(Vec2 canvasPoint) {
  const RectTransform* window = window_.Get();
  if (!passing_ || !IsActiveAndEnabled() || !window || !window->GetNode().ActiveInHierarchy()) {
    return false;
  }
  if (window->ContainsCanvasPoint(canvasPoint)) return false;
  return Cancel();
}

void FocusScope::OnEnable() {
  EventSystem::Of(GetWorld()).AddScope(this);
}

void FocusScope::OnDisable() {
  EventSystem::Of(GetWorld()).RemoveScope(this);
}

}  // namespace platform::ui
