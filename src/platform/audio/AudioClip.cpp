/*
 * Loads audio clips by resource path, measures their length without needing an open audio device,
 * and decodes them for the mixer when first asked. Load looks in the shared cache, finds the file,
 * reads its length and stores the clip; Chunk decodes the file once the device is open, and
 * Chunk(pitch) derives resampled copies from that. FreeChunks drops the decoded sound but keeps
 * the clips, so a later Chunk decodes again.
 */
#include "platform/audio/AudioClip.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>

#include "platform/assets/LoadedCache.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Resample.h"
#include "platform/log/Log.h"

namespace platform {

namespace {

struct ClipCache {
  LoadedByPath<AudioClip> loaded;
  std::set<std::string, std::less<>> reported;
};

ClipCache& Cache() {
  static ClipCache cache;
  static const int releaser = Resources::AddReleaser(
      [] { return AudioClip::ReleaseUnused(); },
      [](std::vector<std::string>& held) { ListEntries(Cache().loaded, "audio", held); });
  (void)releaser;
  return cache;
}

// Starts at the highest byte: 44 AC 00 00 (hex) gives 0xAC44, which is 44100. The caller must
// ensure that at + bytes lies within b.
std::uint64_t ReadLe(std::string_view b, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) {
    v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  }
  return v;
}

double WavLength(const std::string& file) {
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &length)) return -1;
  SDL_FreeWAV(buffer);
  // For 16-bit stereo a frame is 4 bytes, so 176400 bytes at 44100 Hz last 1 second.
  const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
  if (frameBytes <= 0 || spec.freq <= 0) return -1;
  return static_cast<double>(length) / frameBytes / spec.freq;
}

}  // namespace

double OggVorbisLength(std::string_view b) {
  constexpr std::size_t kHeader = 27;
  if (b.size() < kHeader || b.substr(0, 4) != "OggS") return 0;
  const std::size_t segments = static_cast<unsigned char>(b[26]);
  // The segment table has one byte per segment and lies between header and packet: with one
  // segment the packet starts at 28 and the rate at 40.
  const std::size_t packet = kHeader + segments;
  // Identification header: 0x01 "vorbis", version (4), channels (1), sample rate (4).
  if (b.size() < packet + 16 || b.substr(packet, 7) != std::string_view("\x01vorbis", 7)) return 0;
  const std::uint64_t rate = ReadLe(b, packet + 12, 4);
  if (rate == 0) return 0;
  // The granule position of the last page is the stream's length in samples.
  for (std::size_t at = b.size() - kHeader + 1; at-- > 0;) {
    // The scan begins at size minus 27, so the eight bytes read from at + 6 lie within b: for 100
    // bytes, at is first 73 and bytes 79 to 86 are read.
    if (b[at] == 'O' && b.substr(at, 4) == "OggS") {
      const auto granule = static_cast<std::int64_t>(ReadLe(b, at + 6, 8));
      if (granule <= 0) return 0;
      return static_cast<double>(granule) / static_cast<double>(rate);
    }
  }
  return 0;
}

AudioClip::AudioClip(std::string path, std::string file, double length)
    : path_(std::move(path)), file_(std::move(file)), length_(length) {}

// With the device closed the chunks are left alone, so FreeChunks has to run before closing.
AudioClip::~AudioClip() {
  if (AudioOutput::DeviceOpen()) FreeOwnChunks();
}

void AudioClip::FreeOwnChunks() const {
  // The pitched chunks point into their own samples (Mix_QuickLoad_RAW does not copy them).
  for (Pitched& p : pitched_)
    if (p.chunk) Mix_FreeChunk(static_cast<Mix_Chunk*>(p.chunk));
  // Follows the loop because Mix_FreeChunk stops channels still playing a chunk; its samples may
  // go only after that.
  pitched_.clear();
  if (chunk_) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk_));
  chunk_ = nullptr;
  chunkFailed_ = false;
}

// Keys are hundredths, so 150 resamples by 1.5 and 100 is the plain chunk. If a pitched version
// cannot be made, the plain one is returned and the sound plays at its normal pitch.
void* AudioClip::Chunk(float pitch) const {
  auto* plain = static_cast<Mix_Chunk*>(Chunk());
  const int key = PitchKey(pitch);
  if (!plain || key == 100) return plain;
  for (const Pitched& p : pitched_)
    if (p.key == key) return p.chunk;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&frequency, &format, &channels) || channels <= 0 || (format != AUDIO_S16SYS))
    return plain;
  const std::size_t frames =
      plain->alen / (sizeof(std::int16_t) * static_cast<std::size_t>(channels));
  Pitched p{key,
            ResampleFrames(reinterpret_cast<const std::int16_t*>(plain->abuf), frames, channels,
                           static_cast<double>(key) / 100.0),
            nullptr};
  if (p.samples.empty()) return plain;
  p.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(p.samples.data()),
                              static_cast<Uint32>(p.samples.size() * sizeof(std::int16_t)));
  if (!p.chunk) return plain;
  Mix_VolumeChunk(static_cast<Mix_Chunk*>(p.chunk), plain->volume);
  // Moved, not copied: the chunk points into p.samples, and a copy would leave it pointing at a
  // freed buffer.
  pitched_.push_back(std::move(p));
  return pitched_.back().chunk;
}

void* AudioClip::Chunk() const {
  if (!AudioOutput::DeviceOpen()) return nullptr;
  // A failed decode is remembered, and logged once, until FreeOwnChunks clears the flag; a closed
  // device is not counted as a failure, so a later call can still decode.
  if (!chunk_ && !chunkFailed_) {
    chunk_ = Mix_LoadWAV(file_.c_str());
    if (!chunk_) {
      chunkFailed_ = true;
      Log::Error("audio clip \"" + path_ + "\": cannot decode " + file_ + ": " + Mix_GetError());
    }
  }
  return chunk_;
}

void AudioClip::FreeChunks() {
  for (auto& [path, clip] : Cache().loaded) clip->FreeOwnChunks();
}

AudioClipPtr AudioClip::Load(std::string_view path) {
  ClipCache& cache = Cache();
  if (auto it = cache.loaded.find(path); it != cache.loaded.end()) return it->second;
  if (cache.reported.contains(path)) return nullptr;
  auto report = [&](const std::string& what) {
    cache.reported.emplace(path);
    Log::Error("audio clip \"" + std::string(path) + "\": " + what);
    return nullptr;
  };
  const auto file = Resources::FindAudio(path);
  if (!file) {
    cache.reported.emplace(path);  // Resources has already said which file it looked for
    return nullptr;
  }
  double length = -1;
  if (file->extension() == ".ogg") {
    if (auto bytes = Resources::ReadFile(*file)) {
      length = OggVorbisLength(*bytes);
      if (length <= 0) length = -1;
    }
  } else {
    length = WavLength(file->string());
  }
  if (length < 0) return report("cannot read " + file->string());
  auto clip = std::make_shared<const AudioClip>(std::string(path), file->string(), length);
  cache.loaded.emplace(std::string(path), clip);
  return clip;
}

int AudioClip::ReleaseUnused() {
  return ReleaseUnusedEntries(Cache().loaded);
}

}  // namespace platform
