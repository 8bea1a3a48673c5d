/*
 * Plays a short series of pictures once on a pooled node, then hands the node back. The registered
 * template builds the node and copies the configured pictures and duration into it. InitObj starts
 * a run by showing the first picture and arming a countdown, and Update moves on one picture
 * whenever that countdown runs out.
 */
#include "combat/AnimEffect.h"

#include <string>

#include "combat/CombatConfig.h"
#include "core/pool/ObjectPool.h"
#include "platform/log/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Node.h"
#include "platform/scene/Templates.h"
#include "platform/time/Time.h"

namespace {
struct FlashTuning {
  float aliveTime = 0.12f;
  std::vector<platform::SpritePtr> frames;
};

// The config and pictures are loaded once, on the first call, which comes when the first node is
// built and not at registration; later calls return the same values.
const FlashTuning& Tuning() {
  static const FlashTuning tuning = [] {
    FlashTuning t;
    const CombatConfig config(AnimEffect::kConfigName);
    config.Read("aliveTime", t.aliveTime);
    std::vector<std::string> paths;
    config.Read("frames", paths);
    for (const std::string& path : paths) {
      // A missing picture is logged by the loader; its frame shows nothing.
      t.frames.push_back(platform::Sprite::Load(path));
    }
    if (t.frames.empty())
      platform::Log::Error("config/fire_effect.json: \"frames\" is empty; the flash shows nothing");
    return t;
  }();
  return tuning;
}
}  // namespace

void AnimEffect::RegisterTemplate(platform::Templates& templates) {
  templates.Register(std::string(kTemplatePath), [](platform::Node& parent) -> platform::Node& {
    const FlashTuning& t = Tuning();
    platform::Node& node = parent.CreateChild("FireEffect");
    auto* renderer = node.AddComponent<platform::SpriteRenderer>();
    renderer->SetSortingOrder(30);
    renderer->SetPivot({0, 0.5f});  // the flame starts at the muzzle and points along the barrel
    auto* effect = node.AddComponent<AnimEffect>();
    effect->thisRender = renderer;
    effect->frameSprite = t.frames;
    effect->aliveTime = t.aliveTime;
    return node;
  });
}

// With 0.12 s and three pictures each step lasts 0.12 / 4 = 0.03 s. The + 1 also keeps the divisor
// above zero when there are no pictures.
float AnimEffect::FrameTime() const {
  return aliveTime / static_cast<float>(frameSprite.size() + 1);
}

// An index outside the list clears the picture, which covers an empty list too.
void AnimEffect::Show(int index) {
  platform::SpriteRenderer* renderer = thisRender.Get();
  if (!renderer) return;
  renderer->SetSprite(index >= 0 && static_cast<std::size_t>(index) < frameSprite.size()
                          ? frameSprite[static_cast<std::size_t>(index)]
                          : nullptr);
}

// A reused node still holds the index and countdown of its last run, so both are reset here.
void AnimEffect::InitObj() {
  GetNode().SetLocalScale({0.8f, 0.8f, 0.8f});
  stateIndex = 0;
  changeTime = FrameTime();
  Show(0);
}

void AnimEffect::Update() {
  // A countdown at zero or below means nothing is running, so aliveTime must be positive for the
  // pictures to advance.
  if (!(changeTime > 0)) return;
  changeTime -= GetTime().DeltaTime();
  if (changeTime > 0) return;
  // Starts a full step again and drops any overshoot, so a long frame advances one picture at
  // most.
  changeTime = FrameTime();
  stateIndex += 1;
  if (stateIndex >= static_cast<int>(frameSprite.size())) {
    if (ObjectPool* pool = ObjectPool::instance.Get()) {
      pool->SaveObjToPool(PoolObjType::开火特效, *this);
    } else {
      GetNode().SetActive(false);
    }
    // Returns before Show, as the node has already been given up.
    return;
  }
  Show(stateIndex);
}
