/*
 * Moves float values over time and hands each one to a callback. To() adds an entry to tweens_ or
 * restarts the matching one, and Step() advances the entries once a frame. Ended or cancelled
 * entries are only marked dead, so indices stay valid while callbacks run, and Sweep() erases them
 * once no step is under way.
 */
#include "platform/time/Tween.h"

#include <algorithm>
#include <utility>

#include "platform/scene/Component.h"
#include "platform/scene/World.h"

namespace platform {

float ApplyEase(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      // The halves meet at 0.5; at t = 0.75 this one gives 1 - 0.5 * 0.5 / 2 = 0.875.
      return t < 0.5f ? 2.0f * t * t : 1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t) / 2.0f;
  }
  return t;
}

Tweener::Tweener(World& world) : world_(world) {
  tweens_.reserve(64);
}

void Tweener::To(Component& owner, int id, float from, float to, float duration,
                 std::function<void(float)> apply, Ease ease, bool unscaled) {
  if (!owner.Alive() || !apply) return;
  for (Active& a : tweens_) {
    if (a.dead || a.ownerKey != &owner || a.id != id) continue;
    if (stepping_) {
      a.dead = true;  // its function may be the one running; replaced by the new entry below
      break;
    }
    a.from = from;
    a.to = to;
    a.duration = duration;
    a.elapsed = 0;
    a.apply = std::move(apply);
    a.ease = ease;
    a.unscaled = unscaled;
    return;
  }
  tweens_.push_back({Ref<Component>(&owner), &owner, id, from, to, duration, 0.0, std::move(apply),
                     ease, unscaled});
}

void Tweener::Kill(const Component& owner, int id) {
  for (Active& a : tweens_) {
    if (a.ownerKey == &owner && a.id == id) a.dead = true;
  }
  Sweep();
}

void Tweener::KillAll(const Component& owner) {
  for (Active& a : tweens_) {
    if (a.ownerKey == &owner) a.dead = true;
  }
  Sweep();
}

void Tweener::Step() {
  stepping_ = true;
  const Time& time = world_.GetTime();
  // Taken before the loop, so a tween started by a callback first advances in the next step.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Active& a = tweens_[i];
    if (a.dead) continue;
    if (!a.owner) {
      a.dead = true;
      continue;
    }
    a.elapsed += a.unscaled ? time.UnscaledDeltaTime() : time.DeltaTime();
    // A duration of 0 or less ends on the first step and never reaches the division below.
    const bool finished = a.duration <= 0 || a.elapsed + kTimeEpsilon >= a.duration;
    const float t = finished ? 1.0f : static_cast<float>(a.elapsed / a.duration);
    const float value = finished ? a.to : a.from + (a.to - a.from) * ApplyEase(a.ease, t);
    if (finished) a.dead = true;
    // Moved out while it runs: it may start tweens and so move the vector.
    std::function<void(float)> apply = std::move(a.apply);
    apply(value);
    // Indexed afresh because `a` may dangle once the callback has grown the vector. An entry that
    // finished, was killed or was replaced does not get its function back.
    if (!tweens_[i].dead) tweens_[i].apply = std::move(apply);
  }
  stepping_ = false;
  Sweep();
}

void Tweener::Sweep() {
  if (stepping_) return;
  std::erase_if(tweens_, [](const Active& a) { return a.dead; });
}

std::size_t Tweener::Count() const {
  std::size_t n = 0;
  for (const Active& a : tweens_) n += a.dead ? 0 : 1;
  return n;
}

}  // namespace platform
