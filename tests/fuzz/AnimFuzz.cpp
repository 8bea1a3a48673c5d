// Reads any bytes as an animation clip and as an animation controller. Invariants: the reader
// never crashes or throws; a refusal always names the file; what it accepts holds what the
// Animator relies on (keys and events in order inside the clip, indices in range); and an
// Animator playing an accepted controller through long and short frames, with its switches
// flipped, never crashes and keeps its clip time inside the clip.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/AnimReader.h"
#include "platform/anim/Animator.h"
#include "platform/log/Log.h"
#include "platform/scene/World.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckClip(const platform::AnimClip& clip) {
  Check(std::isfinite(clip.length) && clip.length >= 0);
  Check(!clip.loop || clip.length > 0);
  for (const platform::AnimTrack& t : clip.tracks) {
    const bool sprite = t.property == platform::AnimProperty::Sprite;
    Check(sprite ? !t.sprites.empty() && t.keys.empty() : !t.keys.empty() && t.sprites.empty());
    Check(t.components >= 1 && t.components <= 3);
    float previous = 0;
    for (const platform::TransformKey& k : t.keys) {
      Check(k.time >= previous && k.time <= clip.length);
      previous = k.time;
      (void)t.Sample(k.time);
    }
    for (const platform::SpriteKey& k : t.sprites) {
      Check(k.time >= previous && k.time <= clip.length);
      // A whole sprite, or a sheet frame by exactly one of name and index.
      Check(k.FromSheet() ? k.sprite.empty() && (k.frameIndex >= 0) == k.frameName.empty()
                          : !k.sprite.empty());
      previous = k.time;
      Check(t.SpriteIndexAt(k.time) < t.sprites.size());
    }
  }
  float previous = 0;
  for (const platform::AnimEvent& e : clip.events) {
    Check(e.time >= previous && e.time <= clip.length && !e.call.empty());
    previous = e.time;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Log::SetSink([](platform::LogLevel, std::string_view) {});
  platform::Log::SetEcho(false);
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto clip = platform::AnimReader::ParseClip(text, "fuzz.clip.json");
  if (clip) {
    Check(clip.error().empty());
    CheckClip(clip.value());
  } else {
    Check(clip.error().starts_with("fuzz.clip.json: "));
  }

  auto read = platform::AnimReader::ParseController(text, "fuzz.controller.json");
  if (!read) {
    Check(read.error().starts_with("fuzz.controller.json: "));
    return 0;
  }
  platform::AnimController controller = std::move(read).value();
  const int states = static_cast<int>(controller.states.size());
  const int params = static_cast<int>(controller.parameters.size());
  Check(states > 0 && controller.defaultState >= 0 && controller.defaultState < states);
  for (const platform::AnimTransition& t : controller.transitions) {
    Check(t.from == platform::AnimTransition::kAnyState || (t.from >= 0 && t.from < states));
    Check(t.to >= 0 && t.to < states);
    Check(t.atEnd || !t.conditions.empty());
    for (const platform::AnimCondition& c : t.conditions)
      Check(c.parameter >= 0 && c.parameter < params);
  }
  for (platform::AnimState& s : controller.states) {
    Check(s.speed >= 0 && std::isfinite(s.speed));
    Check((s.clip == nullptr) != s.clipPath.empty());
    if (s.clip)
      CheckClip(*s.clip);
    else
      s.clip =
          std::make_shared<const platform::AnimClip>();  // what the library gives a missing clip
  }

  // Play it, the input's bytes choosing the switches frame by frame.
  platform::World world;
  platform::Node& node = world.FirstScene().CreateNode("Rig");
  node.CreateChild("Gun").CreateChild("Flash");
  auto* animator = node.AddComponent<platform::Animator>();
  animator->SetController(std::make_shared<const platform::AnimController>(std::move(controller)));
  const float steps[] = {1.0f / 60, 0.0f, 0.5f, 1.0f / 60, 7.0f, 1e-4f};
  for (int frame = 0; frame < 24; ++frame) {
    const std::uint8_t bits = size ? data[static_cast<std::size_t>(frame) % size] : 0;
    for (int p = 0; p < params && p < 8; ++p) animator->SetBool(p, (bits >> p) & 1);
    world.Frame(steps[frame % 6]);
    const auto& current = animator->Controller()->states[static_cast<std::size_t>(
        animator->Controller()->FindState(animator->CurrentState()))];
    Check(animator->StateTime() >= 0 && animator->StateTime() <= current.clip->length);
  }
  return 0;
}
