#pragma once
// What must always hold in a rogue run, watched by the soak (SoakBot) frame by frame:
//   - the squad: the level's teammate list holds every teammate of the world once, each one
//     live and under the level's teammate root, and nothing else (no empty entry, none twice,
//     no teammate left out of the list or outside a level);
//   - the map change: every teammate alive when the buff cards opened is, when the next map's
//     HUD opens, alive in the new level's list (once) and under its teammate root: none lost,
//     none duplicated;
//   - the run values (the rogue manager's): they go back to their start only from the main
//     menu (its rogue entry) or a result panel (its new-run button), and otherwise change only
//     on the buff cards; mapLevel goes up by exactly one each time the cards close.
// The rules read the game's state only; they are fed one observation a frame, before the soak
// acts (the game's frame in between is what they judge).

#include <optional>
#include <string>
#include <vector>

#include "core/Enums.h"
#include "core/RougeRunValues.h"
#include "platform/scene/Ref.h"

namespace platform {
class Node;
class Scene;
class World;
}  // namespace platform
class Teammate;

class RogueRules final {
 public:
  // One frame's look: the transition rules every frame, the squad list's rule every frame too
  // when `full` (the soak asks once a second). The sentence of the first rule broken.
  std::optional<std::string> Observe(platform::World& world, bool full = true);

  // The squad list's rule alone, for any world: nothing while no level is live in its HUD.
  static std::optional<std::string> CheckSquad(platform::World& world);

  int MapChangesSeen() const { return changesSeen_; }
  int ResetsSeen() const { return resetsSeen_; }

 private:
  std::optional<std::string> CheckValues(PanelType open);
  std::optional<std::string> CheckChange(platform::World& world, PanelType open);

  bool seen_ = false;  // a first observation was made
  PanelType lastPanel_ = PanelType::MainMenuPanel;
  RougeRunValues lastValues_;
  int mapLevelOnCards_ = 0;  // mapLevel when the buff cards opened
  // The squad that goes through a map change: noted when the cards open, checked when the next
  // map's HUD opens.
  bool changePending_ = false;
  std::vector<platform::Ref<Teammate>> carried_;
  std::vector<std::string> carriedNames_;  // for the sentence when one is gone
  platform::Ref<platform::Scene> fromScene_;
  std::string fromMap_;
  int changesSeen_ = 0;
  int resetsSeen_ = 0;
};
