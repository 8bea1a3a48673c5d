#pragma once
// The process's sound output behind every AudioSource: SDL_mixer on a real device, or, when none
// is open (headless, tests, a machine without sound), a silent output that keeps time with the
// clips' lengths. Either way every start is recorded, so tests can ask what played.
// Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AudioClip;

struct PlayedSound {
  std::string path;  // resource path of the clip
  bool oneShot;      // PlayOneShot rather than Play
  bool loop;         // started looping
  double time;       // seconds of the world's unscaled time when it started
};

class AudioOutput final {
 public:
  // Opens the sound device through SDL_mixer. Without one, says so in ONE log line (however often
  // it is called) and stays silent; returns whether a device is open.
  static bool Open();
  static void Close();
  static bool IsOpen();

  // Silences everything (master volume 0) without stopping it; the app mutes in the background.
  static void SetMuted(bool muted);
  static bool Muted();

  // A voice handle is >= 1; 0 means nothing started.
  // Starts `clip` at `volume` (0..1); `now` is the caller's clock in seconds (world unscaled time).
  static std::uint64_t Start(const AudioClip& clip, bool loop, bool oneShot, float volume,
                             double now);
  static void Stop(std::uint64_t voice);
  static bool Playing(std::uint64_t voice, double now);

  // --- the record ---
  static const std::vector<PlayedSound>& History();
  static void ClearHistory();
  // How many starts of the clip at `path` are in the record (one-shots, others, or both).
  enum class Kind { Any, OneShot, NotOneShot };
  static int CountPlayed(std::string_view path, Kind kind = Kind::Any);
};

}  // namespace platform
