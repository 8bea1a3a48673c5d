#pragma once
// The loading panel (PanelType 6): loads a level scene beside the first scene and shows its
// progress, then hands over to the level and the HUD.
//
// The load task (InsLevelScene), one step a frame:
//   1. the scene loader starts the scene with its activation held; the game time is noted;
//   2. while the progress p is below 0.9 the bar shows p and the text p × 100, truncated;
//   3. at 0.9 the activation is allowed and the bar is tweened to full over 2.2 s less the time
//      spent so far, or over 0.2 s when 2 s or more have passed (so it is never full before
//      2.2 s and always takes at least 0.2 s);
//   4. the text follows the bar until it reads "100" (never more);
//   5. the new level's InitLevel, the save, 0.2 s of game time;
//   6. the three weapon slots are marked as changed (the HUD loads every weapon) and the HUD
//      opens, with the teaching overlay over it on the first raid of its map kind
//      (PanelManager::TryOpenTeachHint; not after a rogue map change).
// The rogue map change (InsRougeLevelScene, after a cleared rogue map's buff cards):
//   1. the next map is the rogue map (RougeMapName order) other than the current one, drawn
//      from the shared random source (with two maps they alternate);
//   2. the teammates of the live level, in list order, then the player are re-parented under
//      the game manager's node (first scene), keeping their world positions;
//   3. the old scene starts unloading (not waited for);
//   4. each teammate's offset from the player is recorded;
//   5-6. the next map loads as in the load task, steps 1-4;
//   7. the new level takes the kept player under its node and places it (PlayerInit); each kept
//      teammate is put at its offset in the player's frame under the level's teammate root and
//      restarts (StartReset); the level takes the kept list; InitLevel, the save, 0.2 s;
//   8. the HUD opens, the weapons NOT marked: they keep the rounds in their magazines.
// A teammate destroyed during the change is logged and left out; the run goes on. A current
// map that is not a rogue map is logged and both rogue maps are candidates. A failed load of the
// next map destroys the carried player and teammates (the run cannot go on) and fails as below.
//
// A load that fails (a map that cannot be read, or that lacks what its level needs; a scene
// that does not register a level) never reaches step 5: nothing is saved, a scene already
// built is unloaded, the main menu opens and the main hint panel tells the player that the map
// could not be loaded; the log has the scene loader's message naming the map and what is wrong.
//
// Layout (built by Build under the UI root): the map's picture dimmed behind, the title, the
// bar "LoadSlider" (loadSlider is its fill), the number "LoadValue" with a "%" beside it, and a
// tip "Band/Tip" in the player's language that fits the mode of the map being loaded (what its
// leave point does, or that the deathmatch has none).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/panels/PanelBase.h"
#include "platform/assets/SceneLoader.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

namespace platform {
class Node;
class Task;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace platform
class LocalizationText;
class Teammate;
class LevelBase;
class Player;

class LoadingPanel final : public PanelBase {
 public:
  static constexpr float kMinLoadTime = 2.2f;  // seconds from the start to a full bar
  static constexpr float kLateAfter = 2.0f;    // seconds: past this, the bar fills in kMinFill
  static constexpr float kMinFill = 0.2f;      // seconds the last part of the bar takes
  static constexpr float kHudDelay = 0.2f;     // seconds from InitLevel to the HUD
  static constexpr float kActivationProgress = 0.9f;
  // The main hint panel's text key when a map could not be loaded.
  static constexpr std::string_view kLoadFailedKey = "hint.mapLoadFailed";

  platform::SceneOperationPtr waitLoad;           // the load in progress
  platform::Ref<platform::ui::Image> loadSlider;  // the bar's fill, 0..1
  platform::Ref<platform::ui::Text> loadValue;    // percent, digits only
  platform::Ref<platform::ui::Image> mapImage;    // the map's picture behind
  platform::Ref<LocalizationText> tip;            // the tip's text, by the map's mode

  // Called when a level is ready (its InitLevel done), with the scene's name and the level's
  // own work in milliseconds: the scene's preparation and build plus InitLevel, without the
  // frames waited in between or the bar's floor (the app prints it with --timing).
  std::function<void(std::string_view scene, double workMs)> levelReady;

  // Starts the load task for the scene `levelName` (a running load task is dropped first).
  void InsLevelScene(std::string levelName);
  // Starts the rogue map change from the scene `nowLevelName` (see above); a running load task is
  // dropped first.
  void InsRougeLevelScene(std::string nowLevelName);
  // The rogue map the change from `nowLevelName` loads (step 1).
  static std::string NextRougeMap(std::string_view nowLevelName);
  // True while a load task runs.
  bool Loading() const { return loading_; }

  static LoadingPanel& Build(platform::Node& uiRoot);

 private:
  // What the rogue map change carries to the next map.
  struct Carried {
    platform::Ref<Player> player;
    std::vector<platform::Ref<Teammate>> teammates;
    std::vector<platform::Vec3> offsets;  // each teammate's offset from the player (world)
  };
  // The load task; with `carried`, the rogue change's steps 7-8 instead of the load's 5-6.
  platform::Task LoadTask(std::string levelName, std::shared_ptr<Carried> carried);
  // Step 7's hand-over of the carried player and teammates to the new level.
  void HandOver(LevelBase& level, Carried& carried);
  // What a failed load leaves: the menu and the message; a built scene goes again.
  void LoadFailed(const std::string& levelName, const platform::SceneOperationPtr& op,
                  const std::string& why, Carried* carried = nullptr);
  void ShowProgress(float fill);

  bool loading_ = false;
};
