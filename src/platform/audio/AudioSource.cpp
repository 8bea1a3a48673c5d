/*
 * Keeps the voice handles of one source: a single main voice and eight one-shot slots, with 0 for
 * an empty one. Requests go to the world's AudioOutput with the current volume, pitch and unscaled
 * time, and the handles it returns are later used to stop or query. Enabling may start the main
 * voice, while disabling and destroying stop every voice held here.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/Resample.h"
#include "platform/scene/World.h"

namespace platform {

AudioOutput& AudioSource::Output() const {
  return AudioOutput::Of(GetWorld());
}

double AudioSource::Now() const {
  return GetTime().UnscaledTime();
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) return;
  Output().Stop(voice_);
  voice_ = 0;
  if (clip_) voice_ = Output().Start(*clip_, loop_, false, volume_, Now(), pitch_);
}

// An empty slot holds 0, which Playing reports as not sounding, so it is taken like a finished
// one.
void AudioSource::PlayOneShot(const AudioClipPtr& clip) {
  if (!IsActiveAndEnabled() || !clip) return;
  const double now = Now();
  // Reuse a finished slot; when all are sounding, the oldest started gives way.
  auto slot = std::find_if(oneShots_.begin(), oneShots_.end(),
                           [&](std::uint64_t v) { return !Output().Playing(v, now); });
  if (slot == oneShots_.end()) {
    // The generation sits in the high bits of a handle, so the smallest handle is the earliest
    // start.
    slot = std::min_element(oneShots_.begin(), oneShots_.end());
    Output().Stop(*slot);
  }
  *slot = Output().Start(*clip, false, true, volume_, now, pitch_);
}

// Has no check for being enabled, so it works from OnDisable and OnDestroy whatever the
// component's state is by then.
void AudioSource::Stop() {
  Output().Stop(voice_);
  voice_ = 0;
  for (auto& v : oneShots_) {
    Output().Stop(v);
    v = 0;
  }
}

bool AudioSource::IsPlaying() const {
  return voice_ != 0 && IsActiveAndEnabled() && Output().Playing(voice_, Now());
}

bool AudioSource::IsPlayingAny() const {
  if (IsPlaying()) return true;
  if (!IsActiveAndEnabled()) return false;
  const double now = Now();
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [&](std::uint64_t v) { return Output().Playing(v, now); });
}

void AudioSource::OnEnable() {
  if (playOnEnable_) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  Stop();
}

}  // namespace platform
