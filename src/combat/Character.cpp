#include "combat/Character.h"

#include "platform/render/SpriteRenderer.h"

namespace {
struct Nothing {
  void Do() {}
};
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

void Character::HitFlash() {
  platform::SpriteRenderer* body = flashSprite.Get();
  if (!body) return;
  if (flashLeft_ <= 0) flashRestore_ = body->GetColor();
  flashLeft_ = kHitFlashTime;
  body->SetColor(platform::Color::Rgba(0xff, 0x40, 0x30));
}

void Character::FlashStep(float dt) {
  if (flashLeft_ <= 0) return;
  flashLeft_ -= dt;
  if (flashLeft_ > 0) return;
  if (platform::SpriteRenderer* body = flashSprite.Get()) body->SetColor(flashRestore_);
}
