/*
 * Loads animation clips and controllers, resolves what they refer to and shares the results. Clip
 * and Controller look in their cache first, then read the file and pass its text to ClipFromText
 * or ControllerFromText, which parse it and call Finish. Finish fills in a clip's sprite frames,
 * or fetches a controller's clips through Clip, so these land in the same cache. A failed load is
 * cached as a null entry until ReleaseUnused clears it. Resources can call ReleaseUnused through
 * the releaser that the constructor registers.
 */
#include "platform/anim/AnimLibrary.h"
#include "platform/assets/Diagnostics.h"

#include <utility>

#include "platform/anim/AnimReader.h"
#include "platform/assets/LoadedCache.h"
#include "platform/assets/Resources.h"
#include "platform/log/Log.h"
#include "platform/scene/World.h"

namespace platform {
namespace {

constexpr std::string_view kClipExtension = ".clip.json";
constexpr std::string_view kControllerExtension = ".controller.json";

// The file's text, or nullopt (Resources has logged why).
std::optional<std::pair<std::string, std::string>> ReadAnimFile(std::string_view path,
                                                                std::string_view extension) {
  // Either step can fail, finding the file or reading it. On success the pair holds the file's
  // name, used in messages, and then its text.
  const auto file = Resources::FindAnimation(path, extension);
  if (!file) return std::nullopt;
  auto text = Resources::ReadFile(*file);
  if (!text) return std::nullopt;
  return std::make_pair(file->string(), std::move(*text));
}

}  // namespace

// Both functions given to Resources capture this: one releases unused entries, the other lists
// what the caches hold. The object must therefore stay at its address for as long as they are
// registered.
AnimLibrary::AnimLibrary(World& /*world*/)
    : spriteLoader_([](std::string_view sprite) { return Sprite::Load(sprite); }),
      sheetLoader_([](std::string_view sheet) { return SpriteSheet::Load(sheet); }),
      releaser_(Resources::AddReleaser([this] { return ReleaseUnused(); },
                                       [this](std::vector<std::string>& held) {
                                         ListEntries(clips_, "clip", held);
                                         ListEntries(controllers_, "controller", held);
                                       })) {}

AnimLibrary::~AnimLibrary() {
  // Without this, Resources would keep functions pointing at a destroyed library.
  Resources::RemoveReleaser(releaser_);
}

AnimLibrary& AnimLibrary::Of(World& world) {
  return world.Service<AnimLibrary>();
}

void AnimLibrary::SetSpriteLoader(SpriteLoader loader) {
  spriteLoader_ = std::move(loader);
}

void AnimLibrary::SetSheetLoader(SheetLoader loader) {
  sheetLoader_ = std::move(loader);
}

// Writes to missing only on failure, and leaves the logging to Finish, which knows the clip, track
// and key.
SpritePtr AnimLibrary::FindFrame(const SpriteKey& key, std::string& missing) {
  if (!key.FromSheet()) {
    // A loader replaced by an empty function counts as "cannot be loaded"; calling an empty
    // std::function would throw.
    SpritePtr sprite = spriteLoader_ ? spriteLoader_(key.sprite) : nullptr;
    if (!sprite) missing = "sprite " + Quoted(key.sprite) + " cannot be loaded";
    return sprite;
  }
  const SpriteSheetPtr sheet = sheetLoader_ ? sheetLoader_(key.sheet) : nullptr;
  if (!sheet) {
    missing = "sprite sheet " + Quoted(key.sheet) + " cannot be loaded";
    return nullptr;
  }
  // A frame name takes precedence over the index, which is used only when the name is empty.
  SpritePtr frame =
      key.frameName.empty() ? sheet->Frame(key.frameIndex) : sheet->Find(key.frameName);
  if (!frame) {
    // By index the message also gives the sheet's size, as in "has no frame 12 (it has 8)"; by
    // name it quotes the name.
    missing = "sprite sheet " + Quoted(key.sheet) + " has no frame " +
              (key.frameName.empty() ? std::to_string(key.frameIndex) + " (it has " +
                                           std::to_string(sheet->Count()) + ")"
                                     : Quoted(key.frameName));
  }
  return frame;
}

// Takes the clip by value, because the frames must be written before it is shared as const. A key
// whose frame is missing stays in its track with a null frame, so the other keys keep their
// places.
AnimClipPtr AnimLibrary::Finish(AnimClip clip) {
  for (std::size_t t = 0; t < clip.tracks.size(); ++t) {
    for (std::size_t k = 0; k < clip.tracks[t].sprites.size(); ++k) {
      SpriteKey& key = clip.tracks[t].sprites[k];
      std::string missing;
      key.frame = FindFrame(key, missing);
      if (!key.frame) {
        Log::Error(clip.file + ": tracks[" + std::to_string(t) + "].keys[" + std::to_string(k) +
                   "]: " + missing + "; that frame draws nothing");
      }
    }
  }
  return std::make_shared<const AnimClip>(std::move(clip));
}

// Leaves each state with a non-null clip, whether inline, loaded or empty.
AnimControllerPtr AnimLibrary::Finish(AnimController controller) {
  for (std::size_t i = 0; i < controller.states.size(); ++i) {
    AnimState& state = controller.states[i];
    // The inline clip is const behind its pointer, so a copy is finished and put in its place. It
    // belongs to this controller and does not enter clips_.
    if (state.clip) {
      // An inline clip: its sprites still need loading.
      state.clip = Finish(AnimClip(*state.clip));
      continue;
    }
    // Going through the cache lets states that name the same path share one clip. A path that
    // failed before is not read again, but each state naming it still logs its own error.
    state.clip = Clip(state.clipPath);
    if (!state.clip) {
      Log::Error(controller.file + ": states[" + std::to_string(i) + "] " + Quoted(state.name) +
                 ": clip " + Quoted(state.clipPath) +
                 " cannot be loaded (see above); the state plays an empty clip");
      auto empty = std::make_shared<AnimClip>();
      empty->file = state.clipPath;
      state.clip = std::move(empty);
    }
  }
  return std::make_shared<const AnimController>(std::move(controller));
}

// Null only when the parser refuses the text; a missing sprite is logged in Finish and the clip is
// still returned.
AnimClipPtr AnimLibrary::ClipFromText(std::string_view json, std::string file) {
  AnimRead<AnimClip> read = AnimReader::ParseClip(json, std::move(file));
  if (!read) {
    Log::Error(read.error());
    return nullptr;
  }
  return Finish(std::move(read).value());
}

AnimControllerPtr AnimLibrary::ControllerFromText(std::string_view json, std::string file) {
  AnimRead<AnimController> read = AnimReader::ParseController(json, std::move(file));
  if (!read) {
    Log::Error(read.error());
    return nullptr;
  }
  return Finish(std::move(read).value());
}

AnimClipPtr AnimLibrary::Clip(std::string_view path) {
  // A hit can be a null entry, which returns the remembered failure without touching the file.
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  AnimClipPtr clip;
  if (auto file = ReadAnimFile(path, kClipExtension)) {
    clip = ClipFromText(file->second, std::move(file->first));
  }
  // Stored whether or not loading worked. The key is a copy of the path, since the caller's view
  // may not outlive the call.
  clips_.emplace(std::string(path), clip);
  return clip;
}

AnimControllerPtr AnimLibrary::Controller(std::string_view path) {
  if (auto it = controllers_.find(path); it != controllers_.end()) return it->second;
  AnimControllerPtr controller;
  if (auto file = ReadAnimFile(path, kControllerExtension)) {
    controller = ControllerFromText(file->second, std::move(file->first));
  }
  // Entered only after Finish has run, so the clips its states name are already in clips_ by now.
  controllers_.emplace(std::string(path), controller);
  return controller;
}

int AnimLibrary::ReleaseUnused() {
  // Null entries go first and are left out of the returned count, which covers loaded ones only.
  std::erase_if(clips_, [](const auto& entry) { return entry.second == nullptr; });
  std::erase_if(controllers_, [](const auto& entry) { return entry.second == nullptr; });
  // Controllers first: the clips they held may be free after them.
  const int controllers = ReleaseUnusedEntries(controllers_);
  // If an unused controller was the last outside holder of three cached clips, this pass frees
  // them too and the result is 4. In the reverse order the clips would still be held and stay
  // until the next call.
  return controllers + ReleaseUnusedEntries(clips_);
}

}  // namespace platform
