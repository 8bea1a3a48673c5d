#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioOutput.h"
#include "platform/scene/World.h"

namespace platform {

double AudioSource::Now() const {
  return GetTime().UnscaledTime();
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) return;
  AudioOutput::Stop(voice_);
  voice_ = 0;
  if (clip_) voice_ = AudioOutput::Start(*clip_, loop_, false, volume_, Now());
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip) {
  if (!IsActiveAndEnabled() || !clip) return;
  const double now = Now();
  // Reuse a finished slot; when all are sounding, the oldest started gives way.
  auto slot = std::find_if(oneShots_.begin(), oneShots_.end(),
                           [&](std::uint64_t v) { return !AudioOutput::Playing(v, now); });
  if (slot == oneShots_.end()) {
    slot = std::min_element(oneShots_.begin(), oneShots_.end());
    AudioOutput::Stop(*slot);
  }
  *slot = AudioOutput::Start(*clip, false, true, volume_, now);
}

void AudioSource::Stop() {
  AudioOutput::Stop(voice_);
  voice_ = 0;
  for (auto& v : oneShots_) {
    AudioOutput::Stop(v);
    v = 0;
  }
}

bool AudioSource::IsPlaying() const {
  return voice_ != 0 && IsActiveAndEnabled() && AudioOutput::Playing(voice_, Now());
}

bool AudioSource::IsPlayingAny() const {
  if (IsPlaying()) return true;
  if (!IsActiveAndEnabled()) return false;
  const double now = Now();
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [&](std::uint64_t v) { return AudioOutput::Playing(v, now); });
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
