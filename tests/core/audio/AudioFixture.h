#pragma once
// A first scene with the real game state, item dictionary and audio manager (wired together as
// the game wires them), the stored switches chosen per test, and a UI canvas for the settings
// window. Sounds go to the headless output, whose record the tests read.

#include <functional>
#include <string>

#include "core/GameManager.h"
#include "core/audio/AudioManager.h"
#include "core/items/ItemDicManager.h"
#include "core/localization/LocalizationManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/backend/Input.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

namespace audio_test {

// The clips' resource paths, as assets/config/audio.json names them.
inline constexpr const char* kClick = "Audio/click";
inline constexpr const char* kShot = "Audio/shot";
inline constexpr const char* kReload = "Audio/reload";
inline constexpr const char* kWalk = "Audio/walk";
inline constexpr const char* kMenuMusic = "Audio/menu_bgm";

class AudioWorld : public TestWorld {
 protected:
  AudioWorld() {
    LocalizationManager::ResetInstance();
    platform::AudioOutput::Of(world()).ClearHistory();
    input().SetScreenSize({1920, 1080});
  }
  ~AudioWorld() override {
    DestroyWorld();
    LocalizationManager::ResetInstance();
  }

  // The managers, started with the stored switches `voice` (music) and `sound` (effects).
  void StartGame(bool voice, bool sound) {
    prefs().SetInt("voiceSwtich", voice ? 1 : 0);
    prefs().SetInt("soundSwtich", sound ? 1 : 0);
    platform::Node& managers = scene().CreateNode("GameManager");
    managers.AddComponent<ItemDicManager>();
    gm = managers.AddComponent<GameManager>();
    audio = scene().CreateNode("AudioManager").AddComponent<AudioManager>();
    AudioManager::ConnectTo(*gm);
    Step(1);
    platform::AudioOutput::Of(world()).ClearHistory();
  }

  // A source on a node of its own (a character's body or muzzle).
  platform::AudioSource& MakeSource(const std::string& name) {
    return *scene().CreateNode(name).AddComponent<platform::AudioSource>();
  }

  int OneShots(const char* path) {
    return platform::AudioOutput::Of(world()).CountPlayed(path,
                                                          platform::AudioOutput::Kind::OneShot);
  }
  int Started(const char* path) {
    return platform::AudioOutput::Of(world()).CountPlayed(path,
                                                          platform::AudioOutput::Kind::NotOneShot);
  }

  platform::Input& input() { return world().Service<platform::Input>(); }

  // A canvas at the top of the first scene for windows under test.
  platform::ui::Canvas& MakeCanvas() {
    platform::Node& node = scene().CreateNode("Canvas");
    canvas = node.AddComponent<platform::ui::Canvas>();
    return *canvas;
  }

  // A tap at the centre of `node`'s rectangle through the pointer path (press, then lift, one
  // frame each).
  void Tap(platform::Node& node) {
    auto* rect = node.GetComponent<platform::ui::RectTransform>();
    ASSERT_NE(rect, nullptr) << node.Name();
    ASSERT_NE(canvas, nullptr);
    canvas->UpdateLayout();
    const platform::Vec2 at = canvas->CanvasToScreen(rect->WorldRect().Center());
    for (platform::PointerPhase phase :
         {platform::PointerPhase::Down, platform::PointerPhase::Up}) {
      input().BeginFrame();
      platform::PointerEvent e;
      e.id = 1;
      e.phase = phase;
      e.position = at;
      input().PushPointer(e);
      Step(1);
    }
    input().BeginFrame();  // nothing of the tap is left for later frames
  }

  GameManager* gm = nullptr;
  AudioManager* audio = nullptr;
  platform::ui::Canvas* canvas = nullptr;
};

}  // namespace audio_test
