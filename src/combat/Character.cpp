/*
 * Keeps a character's death event ready to raise and runs its red hit flash. HitFlash starts the
 * flash, and FlashStep must then be called with each frame's time to end it and restore the
 * colour.
 */
#include "combat/Character.h"

#include "platform/render/SpriteRenderer.h"

namespace {
struct Nothing {
  void Do() {}
};
// Lives as long as the program, so the shared subscriber bound to it never loses its target.
Nothing nothing;
}  // namespace

const ActionEvent& Character::NoAction() {
  static const ActionEvent none = ActionEvent::Bind(nothing, &Nothing::Do);
  return none;
}

void Character::DieEventClear() {
  DieEvent.Clear();
  DieEvent.Subscribe(NoAction());
}

void Character::Die() {
  DieEvent.Raise();
}

namespace {
constexpr platform::Color kFlashTint = platform::Color::Rgba(0xff, 0x40, 0x30);
constexpr platform::Color kFlashGlow{1.0f, 0.35f, 0.25f, 1.0f};
}  // namespace

void Character::SetGlow(bool on) {
  auto glow = [on](const platform::Ref<platform::SpriteRenderer>& part) {
    if (platform::SpriteRenderer* r = part.Get())
      r->SetFlash(on ? kFlashGlow : platform::SpriteRenderer::kNoFlash);
  };
  glow(flashSprite);
  for (const auto& part : flashOverlays) glow(part);
}

void Character::HitFlash() {
  platform::SpriteRenderer* body = flashSprite.Get();
  if (!body) return;
  // Saved only when no flash is running; a second hit within 0.1 seconds would otherwise store the
  // red tint as the colour to restore.
  if (flashLeft_ <= 0) flashRestore_ = body->GetColor();
  flashLeft_ = kHitFlashTime;
  body->SetColor(kFlashTint);
  SetGlow(true);
}

void Character::FlashStep(float dt) {
  if (flashLeft_ <= 0) return;
  flashLeft_ -= dt;
  if (flashLeft_ > 0) return;
  if (platform::SpriteRenderer* body = flashSprite.Get()) body->SetColor(flashRestore_);
  SetGlow(false);
}
