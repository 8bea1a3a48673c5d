/*
 * Builds a faster or slower copy of interleaved samples by linear interpolation, and turns a pitch
 * into the integer key such copies are cached under.
 */
#include "platform/audio/Resample.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::vector<std::int16_t> ResampleFrames(const std::int16_t* samples, std::size_t frames,
                                         int channels, double rate) {
  std::vector<std::int16_t> out;
  // Written as !(rate > 0) so that NaN is refused too.
  if (!samples || frames == 0 || channels <= 0 || !(rate > 0)) return out;
  const auto ch = static_cast<std::size_t>(channels);
  // Five frames at rate 2 give floor(4 / 2) + 1 = 3, read at positions 0, 2 and 4.
  const auto count =
      static_cast<std::size_t>(std::floor(static_cast<double>(frames - 1) / rate)) + 1;
  out.resize(count * ch);
  for (std::size_t i = 0; i < count; ++i) {
    const double at = static_cast<double>(i) * rate;
    const std::size_t left = std::min(static_cast<std::size_t>(at), frames - 1);
    // On the last input frame there is no right neighbour, so it is blended with itself.
    const std::size_t right = std::min(left + 1, frames - 1);
    const double t = at - static_cast<double>(left);
    for (std::size_t c = 0; c < ch; ++c) {
      const double a = samples[left * ch + c];
      const double b = samples[right * ch + c];
      out[i * ch + c] = static_cast<std::int16_t>(std::lround(a + (b - a) * t));
    }
  }
  return out;
}

// Keys run from 50 to 200; 1.234 becomes 123.
int PitchKey(float pitch) {
  return static_cast<int>(std::lround(std::clamp(pitch, kMinPitch, kMaxPitch) * 100.0f));
}

}  // namespace platform
