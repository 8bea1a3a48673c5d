/*
 * Play finds the live player through the game and its level, turns the distance to the shooter
 * into a volume with VolumeAt, and passes the source to the audio manager.
 */
#include "combat/ShotSound.h"

#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "core/audio/AudioManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/random/Random.h"
#include "platform/scene/Node.h"

namespace ShotSound {

float VolumeAt(float distance) {
  // Linear falloff: 5 units away gives 0.75, and 16 units already gives 0.2, the floor.
  const float v = 1 - distance / kHearing;
  return v < kFaintest ? kFaintest : (v > 1 ? 1 : v);
}

void Play(platform::AudioSource* source, platform::Vec3 shooter) {
  const float pitch = platform::Random::Shared().Range(1 - kPitchSpread, 1 + kPitchSpread);
  AudioManager* audio = AudioManager::instance.Get();
  if (!source || !audio) return;
  const GameManager* game = GameManager::instance.Get();
  const LevelBase* level = game ? game->nowPlayLevel.Get() : nullptr;
  const platform::Node* player = level ? level->PlayerNode() : nullptr;
  // Without a live player to measure from, the shot plays at full volume.
  source->SetVolume(player ? VolumeAt(platform::Vec3::Distance(player->Position(), shooter)) : 1);
  source->SetPitch(pitch);
  audio->PlaySoundByType(SE_Type::射击音效, source, false);
}

}  // namespace ShotSound
