/*
 * Plays effects and background music, and enables or disables their sources by the player's two
 * switches, read from the game manager at each use. Awake loads the clips named in a JSON config
 * and copies them into two dictionaries, which the play calls search by type. Sources are
 * registered in an effect list or a music list, and the hooks set by ConnectTo run through the
 * matching list when a switch changes. The play calls check the switch too, so they start nothing
 * while it is off.
 */
#include "core/audio/AudioManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/GameManager.h"
#include "platform/assets/Resources.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"

namespace {

// The clip named under `key` in the audio config; nullptr (logged) when it is not there.
platform::AudioClipPtr ClipOf(const nlohmann::json& doc, const char* key, const std::string& file) {
  // The contains test must come before doc[key]: doc is const, and reading a missing key of a
  // const json object through operator[] is undefined.
  if (!doc.is_object() || !doc.contains(key) || !doc[key].is_string()) {
    platform::Log::Error(file + ": \"" + key +
                         "\" must name a sound resource; that sound stays silent");
    return nullptr;
  }
  return platform::AudioClip::Load(doc[key].get<std::string>());
}

// A reference whose source is gone yields nullptr and is skipped; it stays in the list.
void Apply(const std::vector<platform::Ref<platform::AudioSource>>& list, bool on) {
  for (const auto& ref : list) {
    if (platform::AudioSource* source = ref.Get()) source->SetEnabled(on);
  }
}

// Compares by address, so registering the same source twice leaves one entry.
void AddOnce(std::vector<platform::Ref<platform::AudioSource>>& list,
             platform::AudioSource& source) {
  const bool listed =
      std::any_of(list.begin(), list.end(), [&](const auto& ref) { return ref.Get() == &source; });
  if (!listed) list.emplace_back(&source);
}

}  // namespace

// Without a game manager the effects count as on.
bool AudioManager::SoundOn() {
  const GameManager* gm = GameManager::instance.Get();
  return gm ? gm->soundSwtich : true;
}

bool AudioManager::VoiceOn() {
  const GameManager* gm = GameManager::instance.Get();
  return gm ? gm->voiceSwtich : true;
}

void AudioManager::Awake() {
  // A second manager leaves before loading clips or taking over the instance, so the first one
  // stays in charge.
  if (instance && instance.Get() != this) {
    GetNode().Destroy();
    return;
  }
  instance = this;
  // Must run before the dictionaries are filled, because they take copies of the clip pointers; a
  // clip field changed later would not reach them.
  LoadClips();
  SE_Dic.clear();
  SE_Dic[SE_Type::点击音效] = Click_SE;
  SE_Dic[SE_Type::射击音效] = Shot_SE;
  BGM_Dic[BGM_Type::主界面背景音] = mainMenu_BGM;
  SE_Dic[SE_Type::换弹音效] = loadBullet_SE;
  SE_Dic[SE_Type::脚步音效] = walk_SE;
  auto* source = GetNode().AddComponent<platform::AudioSource>();
  source->SetPlayOnEnable(false);
  source->SetLoop(false);
  thisSource = source;
  // The manager's own source plays effects (the clicks), so the effect switch governs it.
  AddOnce(soundSourceList, *source);
}

void AudioManager::LoadClips() {
  const std::string file = "config/" + std::string(kConfigName) + ".json";
  std::optional<std::string> text = platform::Resources::LoadConfig(kConfigName);
  if (!text) {
    platform::Log::Error(file + ": missing; the game stays silent");
    return;
  }
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    platform::Log::Error(file + ": not a JSON object; the game stays silent");
    return;
  }
  // Clips given before creation (on a node activated later) are kept.
  if (!Click_SE) Click_SE = ClipOf(doc, "click", file);
  if (!Shot_SE) Shot_SE = ClipOf(doc, "shot", file);
  if (!mainMenu_BGM) mainMenu_BGM = ClipOf(doc, "menu_bgm", file);
  if (!loadBullet_SE) loadBullet_SE = ClipOf(doc, "reload", file);
  if (!walk_SE) walk_SE = ClipOf(doc, "walk", file);
}

void AudioManager::Start() {
  // A duplicate must not apply the switch, since it never became the instance.
  if (instance.Get() != this) return;
  CheckSoundSwtich();
}

// Returns nullptr only for a type that is not in the dictionary. A listed type whose clip failed
// to load still gives a valid pointer, to an empty clip pointer.
const platform::AudioClipPtr* AudioManager::FindSound(SE_Type type) const {
  auto it = SE_Dic.find(type);
  if (it == SE_Dic.end()) {
    platform::Log::Error("没找到对应类型");
    return nullptr;
  }
  return &it->second;
}

void AudioManager::PlaySoundByType(SE_Type type, bool isLoop) {
  if (!SoundOn()) return;
  platform::AudioSource* source = thisSource.Get();
  if (!source) return;
  source->SetLoop(isLoop);
  if (const platform::AudioClipPtr* clip = FindSound(type)) source->PlayOneShot(*clip);
}

void AudioManager::PlaySoundByType(SE_Type type, platform::AudioSource* playSource, bool isLoop) {
  if (!SoundOn() || !playSource) return;
  playSource->SetLoop(isLoop);
  const platform::AudioClipPtr* clip = FindSound(type);
  if (!clip) return;
  // A one-shot is handed straight to the source, while a looping sound becomes the source's own
  // clip and replaces the one set before.
  if (!isLoop) {
    playSource->PlayOneShot(*clip);
  } else {
    playSource->SetClip(*clip);
    playSource->Play();
  }
}

void AudioManager::PlayVoiceByType(BGM_Type type, platform::AudioSource* playSource, bool isLoop) {
  if (!VoiceOn() || !playSource) return;
  playSource->SetLoop(isLoop);
  auto it = BGM_Dic.find(type);
  if (it == BGM_Dic.end()) {
    platform::Log::Error("没找到对应类型");
    return;
  }
  playSource->SetClip(it->second);
  playSource->Play();
}

void AudioManager::StopSound(platform::AudioSource* playSource) {
  if (!SoundOn() || !playSource) return;
  playSource->Stop();
}

void AudioManager::StopVoice(platform::AudioSource* playSource) {
  if (!VoiceOn() || !playSource) return;
  playSource->Stop();
}

// Reads the stored switch instead of taking a parameter, so the field must be updated before this
// is called.
void AudioManager::CheckSoundSwtich() {
  Apply(soundSourceList, SoundOn());
}

void AudioManager::CheckVoiceSwtich() {
  Apply(voiceSourceList, VoiceOn());
}

void AudioManager::ButtonClickSoundInvoke() {
  PlaySoundByType(SE_Type::点击音效, false);
}

void AudioManager::AddSoundSource(platform::AudioSource& source) {
  AddOnce(soundSourceList, source);
  // Applied at once, so a source added while effects are off does not stay enabled until the next
  // switch change.
  source.SetEnabled(SoundOn());
}

void AudioManager::AddVoiceSource(platform::AudioSource& source) {
  AddOnce(voiceSourceList, source);
  source.SetEnabled(VoiceOn());
}

void AudioManager::Click() {
  if (AudioManager* manager = instance.Get()) manager->ButtonClickSoundInvoke();
}

// Both hooks ignore their argument, because the Check methods read the switch from the game
// manager themselves.
void AudioManager::ConnectTo(GameManager& gameManager) {
  // Looked up at each change, so a manager created later (or replaced) is the one reached.
  gameManager.hooks.applyVoiceSwitch = [](bool) {
    if (AudioManager* manager = instance.Get()) manager->CheckVoiceSwtich();
  };
  gameManager.hooks.applySoundSwitch = [](bool) {
    if (AudioManager* manager = instance.Get()) manager->CheckSoundSwtich();
  };
}
