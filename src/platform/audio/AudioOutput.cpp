#include "platform/audio/AudioOutput.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <array>

#include "platform/audio/AudioClip.h"
#include "platform/log/Log.h"

namespace platform {

namespace {

constexpr int kChannels = 32;
constexpr int kSilentVoices = 64;
constexpr std::size_t kHistoryLimit = 4096;

// A voice of the silent output: it "sounds" for the clip's length, or until stopped if looping.
struct SilentVoice {
  std::uint64_t generation = 0;
  double start = 0;
  double length = 0;
  bool loop = false;
  bool stopped = true;
};

struct State {
  bool open = false;
  bool reportedMissing = false;
  bool muted = false;
  bool weInitedAudio = false;
  std::uint64_t generation = 0;
  std::array<std::uint64_t, kChannels> channelGeneration{};
  std::array<SilentVoice, kSilentVoices> silent{};
  int nextSilent = 0;
  std::vector<PlayedSound> history;
};

State& S() {
  static State state;
  return state;
}

// Handles: low 8 bits the slot (+1), a high bit tells mixer channels from silent voices, the rest
// the generation, so a stale handle never touches a reused slot.
constexpr std::uint64_t kMixerBit = 1ull << 8;
std::uint64_t MakeHandle(int slot, bool mixer, std::uint64_t generation) {
  return (generation << 9) | (mixer ? kMixerBit : 0) | static_cast<std::uint64_t>(slot + 1);
}
int SlotOf(std::uint64_t h) {
  return static_cast<int>(h & 0xff) - 1;
}
bool IsMixer(std::uint64_t h) {
  return (h & kMixerBit) != 0;
}
std::uint64_t GenerationOf(std::uint64_t h) {
  return h >> 9;
}

}  // namespace

bool AudioOutput::Open() {
  State& s = S();
  if (s.open) return true;
  std::string why;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = SDL_GetError();
    } else {
      s.weInitedAudio = true;
    }
  }
  if (why.empty()) {
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(48000, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      why = Mix_GetError();
    } else {
      Mix_AllocateChannels(kChannels);
      Mix_MasterVolume(s.muted ? 0 : MIX_MAX_VOLUME);
      s.open = true;
      return true;
    }
  }
  if (s.weInitedAudio) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.weInitedAudio = false;
  }
  if (!s.reportedMissing) {
    s.reportedMissing = true;
    Log::Info("audio: no sound device (" + why + "); the game runs silently");
  }
  return false;
}

void AudioOutput::Close() {
  State& s = S();
  if (!s.open) return;
  Mix_HaltChannel(-1);
  AudioClip::FreeChunks();
  Mix_CloseAudio();
  Mix_Quit();
  if (s.weInitedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.weInitedAudio = false;
  s.open = false;
  s.channelGeneration.fill(0);
}

bool AudioOutput::IsOpen() {
  return S().open;
}

void AudioOutput::SetMuted(bool muted) {
  State& s = S();
  s.muted = muted;
  if (s.open) Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

bool AudioOutput::Muted() {
  return S().muted;
}

std::uint64_t AudioOutput::Start(const AudioClip& clip, bool loop, bool oneShot, float volume,
                                 double now) {
  State& s = S();
  if (s.history.size() >= kHistoryLimit) {
    s.history.erase(s.history.begin(),
                    s.history.begin() + static_cast<std::ptrdiff_t>(kHistoryLimit / 2));
  }
  s.history.push_back({clip.Path(), oneShot, loop, now});
  const std::uint64_t generation = ++s.generation;
  if (s.open) {
    if (auto* chunk = static_cast<Mix_Chunk*>(clip.Chunk())) {
      const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
      if (channel < 0 || channel >= kChannels) return 0;  // every channel busy: dropped
      Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
      s.channelGeneration[static_cast<std::size_t>(channel)] = generation;
      return MakeHandle(channel, true, generation);
    }
  }
  const int slot = s.nextSilent;
  s.nextSilent = (s.nextSilent + 1) % kSilentVoices;
  s.silent[static_cast<std::size_t>(slot)] = {generation, now, clip.Length(), loop, false};
  return MakeHandle(slot, false, generation);
}

void AudioOutput::Stop(std::uint64_t voice) {
  if (voice == 0) return;
  State& s = S();
  const int slot = SlotOf(voice);
  if (IsMixer(voice)) {
    if (slot >= 0 && slot < kChannels && s.open &&
        s.channelGeneration[static_cast<std::size_t>(slot)] == GenerationOf(voice)) {
      Mix_HaltChannel(slot);
      s.channelGeneration[static_cast<std::size_t>(slot)] = 0;
    }
    return;
  }
  if (slot >= 0 && slot < kSilentVoices) {
    SilentVoice& v = s.silent[static_cast<std::size_t>(slot)];
    if (v.generation == GenerationOf(voice)) v.stopped = true;
  }
}

bool AudioOutput::Playing(std::uint64_t voice, double now) {
  if (voice == 0) return false;
  State& s = S();
  const int slot = SlotOf(voice);
  if (IsMixer(voice)) {
    return s.open && slot >= 0 && slot < kChannels &&
           s.channelGeneration[static_cast<std::size_t>(slot)] == GenerationOf(voice) &&
           Mix_Playing(slot) != 0;
  }
  if (slot < 0 || slot >= kSilentVoices) return false;
  const SilentVoice& v = s.silent[static_cast<std::size_t>(slot)];
  if (v.generation != GenerationOf(voice) || v.stopped) return false;
  return v.loop || now - v.start < v.length;
}

const std::vector<PlayedSound>& AudioOutput::History() {
  return S().history;
}

void AudioOutput::ClearHistory() {
  S().history.clear();
}

int AudioOutput::CountPlayed(std::string_view path, Kind kind) {
  int n = 0;
  for (const PlayedSound& p : S().history) {
    if (p.path != path) continue;
    if (kind == Kind::OneShot && !p.oneShot) continue;
    if (kind == Kind::NotOneShot && p.oneShot) continue;
    ++n;
  }
  return n;
}

}  // namespace platform
