#pragma once
// A sound emitter on a node. Play() starts its clip (looping if Loop() is set), replacing what the
// clip was playing; PlayOneShot(clip) plays a clip once over whatever the source plays, without
// touching it or the loop flag. Volume and pitch apply to what starts after they are set. A
// disabled source (or one on an inactive node) stays silent whatever is asked: Play and PlayOneShot
// do nothing, and disabling it silences what it played.

#include <array>
#include <cstdint>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

namespace platform {

class AudioOutput;

class AudioSource final : public Component {
 public:
  AudioSource() = default;

  const AudioClipPtr& Clip() const { return clip_; }
  void SetClip(AudioClipPtr clip) { clip_ = std::move(clip); }
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  // 0..1 (clamped).
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  // Playback rate, kMinPitch..kMaxPitch (clamped; 1 as recorded, 2 an octave up in half the
  // time). A shooter varies it a little per shot so that a burst does not sound machine-made.
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);
  // Starts the clip each time the source becomes enabled (off by default).
  bool PlayOnEnable() const { return playOnEnable_; }
  void SetPlayOnEnable(bool play) { playOnEnable_ = play; }

  void Play();
  void PlayOneShot(const AudioClipPtr& clip);
  // Stops the clip and every one-shot of this source.
  void Stop();
  // The clip started by Play is still sounding (one-shots do not count).
  bool IsPlaying() const;
  // Anything of this source is sounding, one-shots included.
  bool IsPlayingAny() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The output of this source's world.
  AudioOutput& Output() const;
  double Now() const;
  AudioClipPtr clip_;
  bool loop_ = false;
  float volume_ = 1;
  float pitch_ = 1;
  bool playOnEnable_ = false;
  std::uint64_t voice_ = 0;
  std::array<std::uint64_t, 8> oneShots_{};
};

}  // namespace platform
