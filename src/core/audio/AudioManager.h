#pragma once
// Plays the game's sound effects and music by type, under the two switches of the game state:
// music ("voice", GameManager::voiceSwtich) and sound effects (GameManager::soundSwtich). Every
// play and stop first checks its switch and does nothing at all while it is off. When a switch
// changes, the sources listed for it are enabled or disabled (a disabled source is silent,
// whatever is asked of it). One live instance, in the first scene; a second one destroys its
// node without a message.
//
// The clips are read at creation by the resource paths of assets/config/audio.json (keys
// "click", "shot", "reload", "walk", "menu_bgm"). The manager's own source (`thisSource`) is
// added at creation and listed for the sound-effect switch.
//
// Wiring: AudioManager::ConnectTo(gameManager) makes the game state's switch changes reach
// CheckVoiceSwtich / CheckSoundSwtich. Sources that play music (the panel manager's) go into
// voiceSourceList through AddVoiceSource, effect sources through AddSoundSource, so that
// switching off silences them even while they play.
//
// Without a GameManager both switches count as on (the stored default). Main thread only.

#include <map>
#include <string_view>
#include <vector>

#include "core/Enums.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class GameManager;

class AudioManager final : public platform::Component {
 public:
  // The config file naming the clips (assets/config/<name>.json).
  static constexpr std::string_view kConfigName = "audio";

  // The one instance; tests false before the first manager is created and after it is gone.
  inline static platform::Ref<AudioManager> instance;

  std::map<SE_Type, platform::AudioClipPtr> SE_Dic;
  std::map<BGM_Type, platform::AudioClipPtr> BGM_Dic;
  // The sources each switch enables and disables.
  std::vector<platform::Ref<platform::AudioSource>> soundSourceList;
  std::vector<platform::Ref<platform::AudioSource>> voiceSourceList;
  platform::AudioClipPtr Click_SE;       // SE_Type 0
  platform::AudioClipPtr Shot_SE;        // SE_Type 1
  platform::AudioClipPtr mainMenu_BGM;   // BGM_Type 0
  platform::AudioClipPtr loadBullet_SE;  // SE_Type 2
  platform::AudioClipPtr walk_SE;        // SE_Type 3
  platform::Ref<platform::AudioSource> thisSource;

  // An effect once on the manager's own source, over whatever it plays (sets its loop flag to
  // `isLoop`, which a one-shot ignores).
  void PlaySoundByType(SE_Type type, bool isLoop);
  // An effect on the caller's source: once over what it plays when `isLoop` is false; as the
  // source's own clip, repeating until stopped, when true. A null source does nothing.
  void PlaySoundByType(SE_Type type, platform::AudioSource* playSource, bool isLoop);
  // Music as the caller's source's own clip, started (looping when `isLoop`).
  void PlayVoiceByType(BGM_Type type, platform::AudioSource* playSource, bool isLoop);
  // Stop a source (only while the matching switch is on).
  void StopSound(platform::AudioSource* playSource);
  void StopVoice(platform::AudioSource* playSource);
  // Enable or disable the listed sources by the switch.
  void CheckSoundSwtich();
  void CheckVoiceSwtich();
  // The click of every button: PlaySoundByType(点击音效, false).
  void ButtonClickSoundInvoke();

  // Lists a source for a switch (once; the switch's current state is applied to it at once).
  void AddSoundSource(platform::AudioSource& source);
  void AddVoiceSource(platform::AudioSource& source);

  // The click through the live manager, if there is one (for button actions).
  static void Click();
  // Makes `gameManager`'s switch changes apply to the live audio manager's sources.
  static void ConnectTo(GameManager& gameManager);

  // The switches as the game state holds them (on without a game state).
  static bool SoundOn();
  static bool VoiceOn();

 protected:
  // Registers (or destroys this node when a manager exists), reads the clips, fills the two
  // dictionaries and adds thisSource.
  void Awake() override;
  // Applies the sound-effect switch.
  void Start() override;

 private:
  void LoadClips();
  const platform::AudioClipPtr* FindSound(SE_Type type) const;
};
