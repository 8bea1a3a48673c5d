#include "bot/SoakBot.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "combat/Enemy.h"
#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/panels/PanelManager.h"
#include "levels/RewardBox.h"
#include "levels/RewardProp.h"
#include "platform/backend/Backend.h"
#include "platform/backend/Input.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {

constexpr int kTouchId = 8;
constexpr long long kStuckFrames = 90 * 60;

template <class T>
std::vector<T*> Live(platform::World& world) {
  std::vector<T*> found;
  for (const auto& scene : world.Scenes()) scene->Root().GetComponentsInChildren<T>(found);
  return found;
}

}  // namespace

SoakBot::SoakBot(platform::World& world, platform::Backend& backend, std::uint64_t seed)
    : world_(world), backend_(backend), random_(seed ^ 0x50a4b07ull) {}

std::optional<std::string> SoakBot::Check() {
  if (auto broken = CheckItemsAndStocks(world_)) return broken;
  // No panel stuck.
  if (PanelManager* panels = PanelManager::instance.Get()) {
    const int open = ToInt(panels->nowOpenPanel);
    if (open != lastPanel_) {
      lastPanel_ = open;
      panelSince_ = frame_;
      escapes_ = 0;
    } else if (panels->nowOpenPanel != PanelType::ControllerPanel &&
               panels->nowOpenPanel != PanelType::MainMenuPanel &&
               frame_ - panelSince_ > kStuckFrames) {
      return "the panel " + std::string(EnumName(panels->nowOpenPanel)) +
             " stayed open through 90 s of taps and three presses of Escape";
    }
  }
  return std::nullopt;
}

std::optional<std::string> SoakBot::CheckItemsAndStocks(platform::World& world) {
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return std::nullopt;
  if (gm->coinNum < 0) return "coins are negative (" + std::to_string(gm->coinNum) + ")";
  const int stocks[] = {gm->HGBulletNum, gm->ARBulletNum, gm->SMGBulletNum, gm->SGBulletNum,
                        gm->RFBulletNum};
  for (int s : stocks) {
    if (s < 0) return "an ammunition stock is negative (" + std::to_string(s) + ")";
  }
  // Every record in one place only.
  std::unordered_map<const ItemDataBase*, std::string> where;
  std::optional<std::string> twice;
  auto put = [&](const ItemPtr& item, const std::string& place) {
    if (twice) return;
    if (!item) {
      twice = "an empty entry in " + place;
      return;
    }
    if (item->itemIndex == -1) return;  // an empty slot's placeholder
    auto [it, fresh] = where.emplace(item.get(), place);
    if (!fresh) {
      twice = "the item record \"" + item->itemName + "\" is both in " + it->second + " and in " +
              place;
    }
  };
  put(gm->nowUseMainWeapon, "the main weapon slot");
  put(gm->nowUseSupWeapon, "the secondary weapon slot");
  put(gm->nowUseHandGun, "the handgun slot");
  put(gm->nowUseBodyArmor, "the body armour slot");
  put(gm->nowUseHeadArmor, "the helmet slot");
  for (const ItemPtr& i : gm->backpackItems) put(i, "the backpack");
  for (const ItemPtr& i : gm->wareHourseItems) put(i, "the warehouse");
  for (RewardBox* b : Live<RewardBox>(world)) {
    for (const ItemPtr& i : b->saveItems) put(i, "a container");
  }
  for (RewardProp* r : Live<RewardProp>(world)) {
    if (r->saveProp) put(r->saveProp, "an item on the ground");
  }
  for (Enemy* e : Live<Enemy>(world)) {
    for (const ItemPtr& i : e->backpackForDie) put(i, "enemy " + e->enemyName + "'s loot");
  }
  return twice;
}

void SoakBot::Act(platform::Input& input) {
  ++frame_;
  if (broken_) return;
  if (tapHeld_) {
    input.PushPointer({kTouchId, platform::PointerPhase::Up, tapAt_, false});
    tapHeld_ = false;
  }
  if (padRelease_ >= 0) {
    input.SetPadButton(static_cast<platform::PadButton>(padRelease_), false);
    padRelease_ = -1;
  }
  if (keyRelease_) {
    input.SetKey(platform::Key::Escape, false);
    keyRelease_ = false;
  }
  if (resumeAt_ >= 0) {
    if (frame_ >= resumeAt_) {
      backend_.OnFocusChanged(true);
      resumeAt_ = -1;
    }
    return;
  }
  if (frame_ % 60 == 0) {
    broken_ = Check();
    if (broken_) return;
  }
  if (frame_ >= modeUntil_) {
    // A while of raiding (as a player going for extraction) or of poking at everything.
    raidMode_ = std::uniform_int_distribution<int>(0, 2)(random_) != 0;
    modeUntil_ = frame_ + std::uniform_int_distribution<long long>(5 * 60, 40 * 60)(random_);
    if (raidMode_) {
      raid_.reset();
      const MapName maps[] = {MapName::Frontier, MapName::Arena, MapName::ForbiddenZone};
      raid_.emplace(world_, maps[std::uniform_int_distribution<int>(0, 2)(random_)]);
      ++raids_;
    }
  }
  if (frame_ < nextAction_ && raidMode_) {
    Raid(input);
    return;
  }
  if (frame_ < nextAction_) return;
  nextAction_ = frame_ + std::uniform_int_distribution<long long>(raidMode_ ? 60 : 10,
                                                                  raidMode_ ? 600 : 90)(random_);
  const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
  if (roll < 3) {
    // The app goes to the background for a moment and comes back.
    backend_.OnFocusChanged(false);
    resumeAt_ = frame_ + std::uniform_int_distribution<long long>(1, 120)(random_);
    ++suspends_;
    return;
  }
  PanelManager* panels = PanelManager::instance.Get();
  const bool inRaid = panels && panels->nowOpenPanel == PanelType::ControllerPanel;
  // A menu panel open for a while: Escape, as a player who wants out presses it (a window over
  // the panel may take the first one). Three of them before the panel counts as stuck.
  if (!inRaid && panels && panels->nowOpenPanel != PanelType::MainMenuPanel &&
      lastPanel_ == ToInt(panels->nowOpenPanel) && frame_ - panelSince_ > 20 * 60 &&
      (frame_ - panelSince_) / (20 * 60) != escapes_) {
    escapes_ = (frame_ - panelSince_) / (20 * 60);
    input.SetKey(platform::Key::Escape, true);
    keyRelease_ = true;
    return;
  }
  if (inRaid && roll < 20) {
    // A raid key at an odd moment: home, the small map, the backpack, reload, a slot.
    const platform::PadButton keys[] = {platform::PadButton::Start, platform::PadButton::Back,
                                        platform::PadButton::Y, platform::PadButton::X,
                                        platform::PadButton::LeftShoulder};
    const auto b = keys[std::uniform_int_distribution<int>(0, 4)(random_)];
    input.SetPadButton(b, true);
    padRelease_ = static_cast<int>(b);
    return;
  }
  if (raidMode_ && roll < 85) {
    Raid(input);
    return;
  }
  RandomTap(input);
}

void SoakBot::Raid(platform::Input& input) {
  if (!raid_) return;
  raid_->Act(input);
  if (raid_->GetOutcome() != RaidBot::Outcome::Playing) {
    // A raid that ended: the result panel is left by tapping about.
    raid_.reset();
    raidMode_ = false;
  }
  if (GameManager* gm = GameManager::instance.Get()) {
    LevelBase* level = gm->nowPlayLevel.Get();
    platform::Node* p = level ? level->PlayerNode() : nullptr;
    if (p) {
      const platform::Vec2 at{p->Position().x, p->Position().y};
      if (platform::Vec2::Distance(at, lastPlayerAt_) > 0.5f) {
        lastPlayerAt_ = at;
        playerStillSince_ = frame_;
      } else if (frame_ - playerStillSince_ > kStuckFrames && !broken_) {
        broken_ = "the player has not moved for 90 s of a raid the bot plays";
      }
    } else {
      playerStillSince_ = frame_;
    }
  }
}

void SoakBot::RandomTap(platform::Input& input) {
  PanelManager* panels = PanelManager::instance.Get();
  if (!panels || !panels->canvas) return;
  std::vector<platform::ui::Button*> buttons;
  // Every button on screen: the open panel's, an overlay's (a window, a hint), the HUD's.
  for (const auto& scene : world_.Scenes()) {
    scene->Root().GetComponentsInChildren<platform::ui::Button>(buttons);
  }
  buttons.erase(std::remove_if(buttons.begin(), buttons.end(),
                               [](platform::ui::Button* b) {
                                 return !b->Interactable() || !b->Enabled() ||
                                        !b->GetNode().ActiveInHierarchy();
                               }),
                buttons.end());
  if (buttons.empty()) return;
  platform::ui::Button* b =
      buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(random_)];
  auto* rect = b->GetNode().GetComponent<platform::ui::RectTransform>();
  platform::ui::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
  if (!canvas) return;
  const platform::ui::Rect r = rect->WorldRect();
  tapAt_ = canvas->CanvasToScreen({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
  input.PushPointer({kTouchId, platform::PointerPhase::Down, tapAt_, false});
  tapHeld_ = true;
  ++taps_;
}
