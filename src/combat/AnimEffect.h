#pragma once
// The muzzle flash: a pooled object (PoolObjType 开火特效) that steps through its frames and
// goes back to the pool. Each frame shows for aliveTime / (n + 1) seconds and the flash is gone
// after n such periods (n frames). Taken from the pool attached to the muzzle, so it follows the
// weapon while it plays.
//
// Template "Prefabs/GameCore/FireEffect" (RegisterTemplate): the frames and aliveTime from
// assets/config/fire_effect.json.

#include <string_view>
#include <vector>

#include "core/pool/PoolObjBase.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Ref.h"

namespace platform {
class SpriteRenderer;
class Templates;
}  // namespace platform

class AnimEffect final : public FlashAnimBase {
 public:
  static constexpr std::string_view kTemplatePath = "Prefabs/GameCore/FireEffect";
  static constexpr std::string_view kConfigName = "fire_effect";

  platform::Ref<platform::SpriteRenderer> thisRender;
  std::vector<platform::SpritePtr> frameSprite;  // in order (template); at least one
  float aliveTime = 0.12f;                       // seconds (template)
  float changeTime = 0;                          // seconds left on the current frame
  int stateIndex = 0;

  // Restarts at frame 0 with scale 0.8; run by the pool each time the flash is taken out.
  void InitObj() override;

  static void RegisterTemplate(platform::Templates& templates);

 protected:
  void Update() override;

 private:
  float FrameTime() const;
  void Show(int index);
};
