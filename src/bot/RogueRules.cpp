/*
 * Judges a rogue run by comparing what one frame shows with what the frame before left behind.
 * Observe is the entry: it runs the checks on the run values, the map change and, on request, the
 * squad list, stops at the first broken rule, then stores the panel and values for the next call.
 * An empty result means either that the rules hold or that there was nothing to judge. The checks
 * share the mapLevel and the squad noted when the buff cards open, so skipped frames can hide a
 * transition.
 */
#include "bot/RogueRules.h"

#include <algorithm>
#include <cstdio>

#include "combat/Teammate.h"
#include "core/GameManager.h"
#include "core/panels/PanelManager.h"
#include "levels/Level.h"
#include "levels/rouge/RougeManager.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

namespace {

// Compares field by field, so a value added to RougeRunValues has to be added here too, or its
// changes go unnoticed.
bool Same(const RougeRunValues& a, const RougeRunValues& b) {
  return a.mapLevel == b.mapLevel && a.playerFinalDamageUp == b.playerFinalDamageUp &&
         a.teammateFinalDamageUp == b.teammateFinalDamageUp && a.playerHPMaxUp == b.playerHPMaxUp &&
         a.teammateHPMaxUp == b.teammateHPMaxUp &&
         a.playerShotSpeedRatio == b.playerShotSpeedRatio &&
         a.teammateShotSpeedRatio == b.teammateShotSpeedRatio &&
         a.playerMoveSpeedRatio == b.playerMoveSpeedRatio &&
         a.teammateMoveSpeedRatio == b.teammateMoveSpeedRatio;
}

// The places a new run starts from: the main menu's rogue entry, a result panel's new-run
// button.
bool RunStartsFrom(PanelType panel) {
  return panel == PanelType::MainMenuPanel || panel == PanelType::GameOverPanel ||
         panel == PanelType::GameClearPanel;
}

// Null when there is no game manager, no current level, or a level of a type other than Level;
// callers treat all three alike.
Level* LiveRaidLevel() {
  GameManager* gm = GameManager::instance.Get();
  return gm ? dynamic_cast<Level*>(gm->nowPlayLevel.Get()) : nullptr;
}

// Climbs the parents from the node's own parent, so a node does not count as under itself, and a
// null root matches nothing.
bool Under(const platform::Node& node, const platform::Node* root) {
  for (const platform::Node* n = node.Parent(); n; n = n->Parent())
    if (n == root) return true;
  return false;
}

// Turns the zero-based index into a count for people: index 0 of 3 gives "teammate 1 of 3".
std::string Nth(std::size_t i, std::size_t of) {
  return "teammate " + std::to_string(i + 1) + " of " + std::to_string(of);
}

}  // namespace

std::optional<std::string> RogueRules::CheckSquad(platform::World& world) {
  Level* level = LiveRaidLevel();
  // During a load or a map change the squad is in transit (the loading panel holds it).
  if (!level || !PanelManager::HudOpen()) return std::nullopt;
  std::vector<Teammate*> nodes;
  for (const auto& scene : world.Scenes()) scene->Root().GetComponentsInChildren(nodes, true);
  const platform::Node* root = level->TeammateRoot();
  const auto& list = level->teammatesList;
  const std::string map(EnumName(level->thisMapName));
  // First direction: each entry of the list must be a sound teammate found in some scene. The
  // empty entry is ruled out first because the later tests dereference it.
  for (std::size_t i = 0; i < list.size(); ++i) {
    Teammate* mate = list[i].Get();
    if (!mate) return "an empty entry in the teammate list of " + map;
    for (std::size_t j = 0; j < i; ++j) {
      if (list[j].Get() == mate)
        return Nth(i, list.size()) + " is in the teammate list of " + map + " twice";
    }
    if (mate->nowState == CharacterState::死亡)
      return Nth(i, list.size()) + " is dead but still in the teammate list of " + map;
    if (!root || !Under(mate->GetNode(), root))
      return Nth(i, list.size()) + " is not under the teammate root of " + map;
    if (std::find(nodes.begin(), nodes.end(), mate) == nodes.end())
      return Nth(i, list.size()) + " of the teammate list of " + map + " is in no scene";
  }
  // Second direction: with the list known to hold no duplicates and no strangers, this leaves list
  // and scenes with exactly the same teammates.
  for (Teammate* mate : nodes) {
    if (std::none_of(list.begin(), list.end(),
                     [mate](const platform::Ref<Teammate>& r) { return r.Get() == mate; })) {
      return "a teammate in the scene is not in the teammate list of " + map + " (" +
             std::to_string(list.size()) + " listed, " + std::to_string(nodes.size()) +
             " in the scenes)";
    }
  }
  return std::nullopt;
}

std::optional<std::string> RogueRules::Observe(platform::World& world, bool full) {
  PanelManager* panels = PanelManager::instance.Get();
  RougeManager* rogue = RougeManager::instance.Get();
  if (!panels || !rogue) return std::nullopt;
  const PanelType open = panels->nowOpenPanel;
  std::optional<std::string> broken;
  // The first observation has no predecessor; compared with the default lastValues_, a run already
  // under way would look like a forbidden change.
  if (seen_) broken = CheckValues(open);
  // Must come after CheckValues: when the cards open, this overwrites mapLevelOnCards_.
  if (!broken) broken = CheckChange(world, open);
  if (!broken && full) broken = CheckSquad(world);
  // Recorded even when a rule broke, so one bad change of values is reported once and not again on
  // each later frame.
  seen_ = true;
  lastPanel_ = open;
  lastValues_ = *rogue;
  return broken;
}

// Blames a change on lastPanel_, not on the panel open now, because the values moved since the
// last look and the panel may have switched in the same frame.
std::optional<std::string> RogueRules::CheckValues(PanelType open) {
  const RougeRunValues& now = *RougeManager::instance;
  const RougeRunValues start{};
  const std::string from(EnumName(lastPanel_));
  if (!Same(now, lastValues_)) {
    // Reached only if the values differ from the last look, so a new run begun with values still
    // at their start is not counted as a reset.
    if (Same(now, start)) {
      ++resetsSeen_;
      if (!RunStartsFrom(lastPanel_))
        return "the run values went back to their start on the " + from +
               " (only a new run from the main menu or a result panel resets them)";
    } else if (lastPanel_ != PanelType::RougeRewardPanel) {
      return "the run values changed on the " + from + " (mapLevel " +
             std::to_string(lastValues_.mapLevel) + " -> " + std::to_string(now.mapLevel) +
             "): only the buff cards change them";
    } else if (now.mapLevel != lastValues_.mapLevel && now.mapLevel != mapLevelOnCards_ + 1) {
      return "mapLevel went from " + std::to_string(mapLevelOnCards_) + " to " +
             std::to_string(now.mapLevel) + " on one map's buff cards";
    }
  }
  // Tested even when no value moved, which catches cards that close without raising mapLevel.
  // Opened at 2, they must close at 3; both 2 and 4 are reported.
  if (lastPanel_ == PanelType::RougeRewardPanel && open != PanelType::RougeRewardPanel &&
      now.mapLevel != mapLevelOnCards_ + 1) {
    return "the buff cards closed with mapLevel " + std::to_string(now.mapLevel) +
           " after a map cleared at mapLevel " + std::to_string(mapLevelOnCards_);
  }
  return std::nullopt;
}

std::optional<std::string> RogueRules::CheckChange(platform::World& world, PanelType open) {
  (void)world;
  Level* level = LiveRaidLevel();
  if (open == PanelType::RougeRewardPanel && lastPanel_ != PanelType::RougeRewardPanel) {
    // A map cleared: the squad that goes through the change.
    mapLevelOnCards_ = RougeManager::instance->mapLevel;
    carried_.clear();
    changePending_ = level != nullptr;
    if (level) {
      // Held as Refs, which turn empty when a teammate is destroyed, so a loss during the load
      // shows up later as a null. A teammate who joins after this point is not in carried_; only
      // CheckSquad covers it.
      for (const auto& mate : level->teammatesList)
        if (mate && mate->nowState != CharacterState::死亡) carried_.emplace_back(mate.Get());
      fromScene_ = &level->GetNode().GetScene();
      fromMap_ = std::string(EnumName(level->thisMapName));
    }
    return std::nullopt;
  }
  // A run that ended on the way (a load that failed opens the main menu) carries nobody.
  if (open == PanelType::MainMenuPanel) changePending_ = false;
  // Keeps waiting through the load. The scene is compared rather than the map's name, so a next
  // level with the same name still counts as a new one.
  if (!changePending_ || open != PanelType::ControllerPanel || !level ||
      &level->GetNode().GetScene() == fromScene_.Get())
    return std::nullopt;
  // Cleared before the tests, so each map change is counted and judged once, whatever the result.
  changePending_ = false;
  ++changesSeen_;
  const std::string to(EnumName(level->thisMapName));
  const std::string change = " in the map change from " + fromMap_ + " to " + to;
  const platform::Node* root = level->TeammateRoot();
  const auto& list = level->teammatesList;
  for (std::size_t i = 0; i < carried_.size(); ++i) {
    Teammate* mate = carried_[i].Get();
    if (!mate || mate->nowState == CharacterState::死亡)
      return Nth(i, carried_.size()) + " alive before was lost" + change;
    const auto times =
        std::count_if(list.begin(), list.end(), [mate](const auto& r) { return r.Get() == mate; });
    if (times == 0) return Nth(i, carried_.size()) + " is missing from the new list" + change;
    if (times > 1) return Nth(i, carried_.size()) + " is in the new list twice" + change;
    if (!root || !Under(mate->GetNode(), root))
      return Nth(i, carried_.size()) + " is not under the new level's teammate root" + change;
  }
  carried_.clear();
  return std::nullopt;
}
