#pragma once
// Changing a sound's playback rate by resampling: the pitch of a voice. A rate of 2 plays the
// sound an octave higher in half the time, 0.5 an octave lower in twice the time.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Playback rates a source accepts: an octave down to an octave up.
inline constexpr float kMinPitch = 0.5f;
inline constexpr float kMaxPitch = 2.0f;

// `frames` frames of `channels` interleaved 16-bit samples played at `rate` times their speed,
// as new frames at the original sample rate: frame i of the result is the input at position
// i * rate, linearly interpolated between its two neighbours. The result has
// floor((frames - 1) / rate) + 1 frames (none for no input); the first frame is the input's
// first. A rate of 1 gives the input back unchanged. `rate` must be above 0.
std::vector<std::int16_t> ResampleFrames(const std::int16_t* samples, std::size_t frames,
                                         int channels, double rate);

// The key a pitch is cached under: hundredths of the rate, so voices within 1% of each other
// share one resampled copy of a clip.
int PitchKey(float pitch);

}  // namespace platform
