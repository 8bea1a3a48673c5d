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
  explicit Tweener(World& world) : world_(world) {}

  // Calls `apply` every frame (step 5) with a value moving from `from` to `to` over `duration`
  // seconds (game time, or unscaled when `unscaled`), the last call with exactly `to`. The tween
  // stops when `owner` is destroyed. A tween started on the same owner and id replaces it.
  // The default ease is OutQuad.
  void To(Component& owner, int id, float from, float to, float duration,
          std::function<void(float)> apply, Ease ease = Ease::OutQuad, bool unscaled = false);
  void Kill(const Component& owner, int id);
  void Step();
  std::size_t Count() const { return tweens_.size(); }

 private:
  struct Active {
    Ref<Component> owner;
    const Component* ownerKey;
    int id;
    float from, to, duration, elapsed;
    std::function<void(float)> apply;
    Ease ease;
    bool unscaled;
  };
  World& world_;
  std::vector<Active> tweens_;
};

float ApplyEase(Ease ease, float t);

}  // namespace platform
