#pragma once
// The sound output of one World, behind every AudioSource of that world: SDL_mixer on a real
// device, or, when none is open (headless, tests, a machine without sound), a silent output that
// keeps time with the clips' lengths. Either way every start is recorded, so tests can ask what
// played in their own world. Main thread only.
//
// A per-world service: AudioOutput::Of(world) makes it on first use. The SDL backend opens the
// device for the world it runs (Backend::Attach) and closes it when it lets the world go. The
// sound device itself is one per process (SDL_mixer's): one output holds it at a time, and an
// output of another world asking for it meanwhile stays silent, as without a device.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AudioClip;
class World;

struct PlayedSound {
  std::string path;  // resource path of the clip
  bool oneShot;      // PlayOneShot rather than Play
  bool loop;         // started looping
  double time;       // seconds of the world's unscaled time when it started
  float volume = 1;  // 0..1, as started
  float pitch = 1;   // playback rate, as started (Resample.h)
};

class AudioOutput final {
 public:
  static AudioOutput& Of(World& world);
  // Whether some output of this process holds the sound device (clips decode only then).
  static bool DeviceOpen();

  // Made by World::Service; closes the device if it holds it.
  explicit AudioOutput(World& world);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the sound device through SDL_mixer. Without one (or while another world's output
  // holds it), says so in ONE log line however often it is called, and stays silent; returns
  // whether this output holds a device.
  bool Open();
  void Close();
  bool IsOpen() const { return open_; }

  // Silences everything (master volume 0) without stopping it; the app mutes in the background.
  void SetMuted(bool muted);
  bool Muted() const { return muted_; }

  // A voice handle is >= 1; 0 means nothing started.
  // Starts `clip` at `volume` (0..1) and `pitch` (playback rate, kMinPitch..kMaxPitch: 2 is an
  // octave up and lasts half as long); `now` is the caller's clock in seconds (world unscaled
  // time). The silent output keeps the pitched length too.
  std::uint64_t Start(const AudioClip& clip, bool loop, bool oneShot, float volume, double now,
                      float pitch = 1);
  void Stop(std::uint64_t voice);
  bool Playing(std::uint64_t voice, double now) const;

  // --- the record ---
  const std::vector<PlayedSound>& History() const { return history_; }
  void ClearHistory() { history_.clear(); }
  // How many starts of the clip at `path` are in the record (one-shots, others, or both).
  enum class Kind { Any, OneShot, NotOneShot };
  int CountPlayed(std::string_view path, Kind kind = Kind::Any) const;

 private:
  static constexpr int kChannels = 32;
  static constexpr int kSilentVoices = 64;
  // A voice of the silent output: it "sounds" for the clip's length, or until stopped if looping.
  struct SilentVoice {
    std::uint64_t generation = 0;
    double start = 0;
    double length = 0;
    bool loop = false;
    bool stopped = true;
  };

  bool open_ = false;
  bool reportedMissing_ = false;
  bool muted_ = false;
  bool weInitedAudio_ = false;
  std::uint64_t generation_ = 0;
  std::array<std::uint64_t, kChannels> channelGeneration_{};
  std::array<SilentVoice, kSilentVoices> silent_{};
  int nextSilent_ = 0;
  std::vector<PlayedSound> history_;
};

}  // namespace platform
