#pragma once
// The animation files of one World, loaded once and shared: clips and controllers by path.
//
// It is a per-world service: `AnimLibrary::Of(world)` (the same as
// `world.Service<AnimLibrary>()`) creates it on first use.
//
// Paths are resource paths under assets/anim/, without the extension:
//   Clip("weapon/reload")          reads assets/anim/weapon/reload.clip.json
//   Controller("weapon/weapon")    reads assets/anim/weapon/weapon.controller.json
// (See AnimReader.h for the two formats.) Loading a controller loads the clips its states name.
//
// What goes wrong is logged at error level, once per file, and never stops the game:
//   - a missing or unreadable file, or one the reader refuses (the message names the file and
//     the place in it): Clip / Controller return nullptr, and keep returning it without reading
//     the file again;
//   - a controller state whose clip cannot be loaded: the controller still loads, that state
//     plays an empty clip of length 0 (the message names the controller file, the state and the
//     clip path);
//   - a sprite key whose sprite, sprite sheet or sheet frame cannot be found: the clip still
//     loads, that frame draws nothing (the message names the clip file, the key and what is
//     missing).
//
// A loaded clip or controller is immutable and held by shared pointers; it stays alive as long
// as someone holds it. ReleaseUnused (also run by Resources::UnloadUnusedAssets) drops the
// cached ones nobody else holds. Main thread only; nothing here runs in a frame step.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/Animation.h"
#include "platform/render/SpriteSheet.h"

namespace platform {

class World;

class AnimLibrary final {
 public:
  explicit AnimLibrary(World& world);
  ~AnimLibrary();
  AnimLibrary(const AnimLibrary&) = delete;
  AnimLibrary& operator=(const AnimLibrary&) = delete;

  static AnimLibrary& Of(World& world);

  // Cached; nullptr when the file is missing or refused (logged once).
  AnimClipPtr Clip(std::string_view path);
  AnimControllerPtr Controller(std::string_view path);

  // Reads text held in memory (not cached), resolving sprites and clip paths as files do;
  // `file` names it in messages. nullptr when refused (logged).
  AnimClipPtr ClipFromText(std::string_view json, std::string file);
  AnimControllerPtr ControllerFromText(std::string_view json, std::string file);

  // How a sprite key's "sprite" and "sheet" are found: Sprite::Load and SpriteSheet::Load
  // unless replaced (tests make their own). Apply to files loaded from then on.
  using SpriteLoader = std::function<SpritePtr(std::string_view sprite)>;
  using SheetLoader = std::function<SpriteSheetPtr(std::string_view sheet)>;
  void SetSpriteLoader(SpriteLoader loader);
  void SetSheetLoader(SheetLoader loader);

  // Drops cached clips and controllers nobody else holds, and forgets failures (a file fixed
  // since is read again). Returns how many loaded ones went.
  int ReleaseUnused();

 private:
  AnimClipPtr Finish(AnimClip clip);
  AnimControllerPtr Finish(AnimController controller);

  // The frame of `key`, or nullptr with the reason in `missing`.
  SpritePtr FindFrame(const SpriteKey& key, std::string& missing);

  SpriteLoader spriteLoader_;
  SheetLoader sheetLoader_;
  // A null entry remembers a failure.
  std::map<std::string, AnimClipPtr, std::less<>> clips_;
  std::map<std::string, AnimControllerPtr, std::less<>> controllers_;
  int releaser_ = 0;
};

}  // namespace platform
