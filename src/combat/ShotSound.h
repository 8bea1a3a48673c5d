#pragma once
// The sound of a shot, as the player hears it: full up close and fainter the farther the shooter
// is from the live player (down to a floor at the edge of hearing, about two screens away), and a
// slightly different pitch every shot, so that a burst does not sound like one sample repeated.
// The pitch is drawn from the game's shared random source on every shot, whether the sound
// plays or not (sound off, no device), so the switches never change what a fight draws.

#include "platform/scene/Math.h"

namespace platform {
class AudioSource;
}

namespace ShotSound {

inline constexpr float kHearing = 20;         // world units: beyond this a shot is at its faintest
inline constexpr float kFaintest = 0.2f;      // volume at and beyond kHearing
inline constexpr float kPitchSpread = 0.06f;  // the pitch lies in 1 ± this

// Volume 0..1 of a shot `distance` world units from the player.
float VolumeAt(float distance);

// Plays the shot sound once on `source` (the shooter's muzzle; may be null) for a shooter at
// `shooter` (world position), through the audio manager and its sound switch.
void Play(platform::AudioSource* source, platform::Vec3 shooter);

}  // namespace ShotSound
