#pragma once
// A sound loaded from a WAV or OGG resource, shared by every source that plays it. Its length is
// known with or without a sound device; the decoded samples are made when a device is open.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip final {
 public:
  // The clip at resource path `path` (no extension: "Audio/shot"), from the shared cache.
  // nullptr, with the path logged once, when there is no such file or it cannot be read.
  static AudioClipPtr Load(std::string_view path);
  // Drops cached clips nobody holds any more; returns how many were released.
  static int ReleaseUnused();

  const std::string& Path() const { return path_; }
  const std::string& File() const { return file_; }
  // Length in seconds (0 when the file gave no length).
  double Length() const { return length_; }

  // Inside platform/ only: the Mix_Chunk* for the open mixer, decoded on first call; nullptr
  // when no device is open or the file cannot be decoded.
  void* Chunk() const;
  // The same played at `pitch` times its speed (Resample.h): a resampled copy made on the first
  // call for each hundredth of a rate and kept with the clip, so a steady stream of shots at a
  // few pitches allocates nothing after the first of each. The plain chunk for a pitch within
  // half a percent of 1 and for a device format other than 16-bit samples.
  void* Chunk(float pitch) const;

  AudioClip(std::string path, std::string file, double length);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // Frees every decoded chunk (before the mixer closes).
  static void FreeChunks();

 private:
  std::string path_;
  std::string file_;
  double length_;
  struct Pitched {
    int key;                            // PitchKey of the rate
    std::vector<std::int16_t> samples;  // the chunk's sound, owned here
    void* chunk;                        // Mix_Chunk* over `samples`
  };
  void FreeOwnChunks() const;

  mutable void* chunk_ = nullptr;
  mutable bool chunkFailed_ = false;
  mutable std::vector<Pitched> pitched_;
};

// Length in seconds of an Ogg Vorbis stream (last granule position over the sample rate), or 0
// when `bytes` is not one. Exposed for tests.
double OggVorbisLength(std::string_view bytes);

}  // namespace platform
