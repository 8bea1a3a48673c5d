#pragma once
// The tweener: moves a float toward a target over a duration.

#include <functional>
#include <vector>

#include "platform/scene/Ref.h"

namespace platform {

class Component;
class World;

enum class Ease { Linear, OutQuad, InOutQuad };

class Tweener final {
 public:
  explicit Tweener(World& world);
  Tweener(const Tweener&) = delete;
  Tweener& operator=(const Tweener&) = delete;

  // Calls `apply` every frame (step 5) with a value moving from `from` to `to` over `duration`
  // seconds (game time, or unscaled when `unscaled`), the last call with exactly `to`. The tween
  // stops when `owner` is destroyed. A tween started on the same owner and id replaces it.
  // The default ease is OutQuad.
  void To(Component& owner, int id, float from, float to, float duration,
          std::function<void(float)> apply, Ease ease = Ease::OutQuad, bool unscaled = false);
  void Kill(const Component& owner, int id);
  // Drops every tween of `owner` (called when it is destroyed).
  void KillAll(const Component& owner);
  // Frame step 5: advances every tween by the frame's (scaled or unscaled) time. Tweens run
  // whether or not their owner is active; they stop only with it.
  void Step();
  // Running tweens.
  std::size_t Count() const;

 private:
  struct Active {
    Ref<Component> owner;
    const Component* ownerKey;
    int id;
    float from, to, duration;
    double elapsed;  // seconds; double so that many frame times add up exactly enough
    std::function<void(float)> apply;
    Ease ease;
    bool unscaled;
    bool dead = false;
  };
  void Sweep();
  World& world_;
  std::vector<Active> tweens_;
  bool stepping_ = false;
};

// The eased value of t in [0, 1] (0 at 0, 1 at 1).
float ApplyEase(Ease ease, float t);

}  // namespace platform
