/*
 * Starts, stops and queries voices either on SDL_mixer channels or in a table of timed silent
 * voices. Open claims the process-wide device through gDeviceHolder, and Close gives it back.
 * Start records the request, then picks the mixer if a chunk can be had and the silent table
 * otherwise. The handle it returns carries that choice, so Stop and Playing go to the right table
 * and compare generations before they act.
 */
#include "platform/audio/AudioOutput.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Resample.h"
#include "platform/log/Log.h"
#include "platform/scene/World.h"

namespace platform {

namespace {

// At the limit Start drops the older half in one go, so the cost of shifting the vector is paid
// once per 2048 starts rather than on each one. Counts therefore cover recent starts, not the
// whole run.
constexpr std::size_t kHistoryLimit = 4096;

// The output holding SDL_mixer's device: the device is the process's, whichever world uses it.
AudioOutput* gDeviceHolder = nullptr;

// Handles: low 8 bits the slot (+1), a high bit tells mixer channels from silent voices, the rest
// the generation, so a stale handle never touches a reused slot.
constexpr std::uint64_t kMixerBit = 1ull << 8;
// Slot 3 on the mixer with generation 5 gives 2560 + 256 + 4 = 2820; the slot is stored plus one.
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

AudioOutput& AudioOutput::Of(World& world) {
  return world.Service<AudioOutput>();
}

bool AudioOutput::DeviceOpen() {
  return gDeviceHolder != nullptr;
}

AudioOutput::AudioOutput(World& /*world*/) {
  history_.reserve(256);
}

AudioOutput::~AudioOutput() {
  Close();
}

// Each failure fills `why`, and the shared tail undoes an audio subsystem this call started. A
// later call may try again, since only the log line is limited to once.
bool AudioOutput::Open() {
  if (open_) return true;
  std::string why;
  if (gDeviceHolder != nullptr) {
    why = "the device is in use by another world";
  } else if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = SDL_GetError();
    } else {
      // Remembered so that Close shuts down the subsystem only if this output started it.
      weInitedAudio_ = true;
    }
  }
  if (why.empty()) {
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(48000, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      why = Mix_GetError();
    } else {
      Mix_AllocateChannels(kChannels);
      Mix_MasterVolume(muted_ ? 0 : MIX_MAX_VOLUME);
      open_ = true;
      gDeviceHolder = this;
      return true;
    }
  }
  if (weInitedAudio_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    weInitedAudio_ = false;
  }
  if (!reportedMissing_) {
    reportedMissing_ = true;
    Log::Info("audio: no sound device (" + why + "); the game runs silently");
  }
  return false;
}

// The order matters: channels halt before the chunks they read are freed, and the chunks go before
// the mixer closes. Zeroing the generations makes old mixer handles fail even after a reopen,
// because generation_ keeps counting and is never 0 for a started voice.
void AudioOutput::Close() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  AudioClip::FreeChunks();
  Mix_CloseAudio();
  Mix_Quit();
  if (weInitedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  weInitedAudio_ = false;
  open_ = false;
  gDeviceHolder = nullptr;
  channelGeneration_.fill(0);
}

void AudioOutput::SetMuted(bool muted) {
  muted_ = muted;
  if (open_) Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

// A start is recorded before a voice is sought, so one dropped for lack of a channel still counts
// in the history. With the device open but no chunk for the clip, the voice falls through to the
// silent table and keeps time there.
std::uint64_t AudioOutput::Start(const AudioClip& clip, bool loop, bool oneShot, float volume,
                                 double now, float pitch) {
  pitch = std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
  volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  if (history_.size() >= kHistoryLimit) {
    history_.erase(history_.begin(),
                   history_.begin() + static_cast<std::ptrdiff_t>(kHistoryLimit / 2));
  }
  history_.push_back({clip.Path(), oneShot, loop, now, volume, pitch});
  const std::uint64_t generation = ++generation_;
  if (open_) {
    if (auto* chunk = static_cast<Mix_Chunk*>(clip.Chunk(pitch))) {
      const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
      if (channel < 0 || channel >= kChannels) return 0;  // every channel busy: dropped
      Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME));
      channelGeneration_[static_cast<std::size_t>(channel)] = generation;
      return MakeHandle(channel, true, generation);
    }
  }
  // Slots are handed out in a ring: the 65th silent start overwrites the first, whose handle then
  // no longer matches and reads as finished. A 3 second clip at pitch 2 is stored with length 1.5.
  const int slot = nextSilent_;
  nextSilent_ = (nextSilent_ + 1) % kSilentVoices;
  silent_[static_cast<std::size_t>(slot)] = {generation, now, clip.Length() / pitch, loop, false};
  return MakeHandle(slot, false, generation);
}

void AudioOutput::Stop(std::uint64_t voice) {
  if (voice == 0) return;
  const int slot = SlotOf(voice);
  if (IsMixer(voice)) {
    if (slot >= 0 && slot < kChannels && open_ &&
        channelGeneration_[static_cast<std::size_t>(slot)] == GenerationOf(voice)) {
      Mix_HaltChannel(slot);
      channelGeneration_[static_cast<std::size_t>(slot)] = 0;
    }
    return;
  }
  if (slot >= 0 && slot < kSilentVoices) {
    SilentVoice& v = silent_[static_cast<std::size_t>(slot)];
    if (v.generation == GenerationOf(voice)) v.stopped = true;
  }
}

// A silent voice needs no update per frame; its end is worked out from `now`, which must come from
// the same clock as the one given to Start.
bool AudioOutput::Playing(std::uint64_t voice, double now) const {
  if (voice == 0) return false;
  const int slot = SlotOf(voice);
  if (IsMixer(voice)) {
    return open_ && slot >= 0 && slot < kChannels &&
           channelGeneration_[static_cast<std::size_t>(slot)] == GenerationOf(voice) &&
           Mix_Playing(slot) != 0;
  }
  if (slot < 0 || slot >= kSilentVoices) return false;
  const SilentVoice& v = silent_[static_cast<std::size_t>(slot)];
  if (v.generation != GenerationOf(voice) || v.stopped) return false;
  return v.loop || now - v.start < v.length;
}

int AudioOutput::CountPlayed(std::string_view path, Kind kind) const {
  int n = 0;
  for (const PlayedSound& p : history_) {
    if (p.path != path) continue;
    if (kind == Kind::OneShot && !p.oneShot) continue;
    if (kind == Kind::NotOneShot && p.oneShot) continue;
    ++n;
  }
  return n;
}

}  // namespace platform
