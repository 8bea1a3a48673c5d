/*
 * Drives a bot through repeated raids with a visit home after each one. Act runs once a frame: it
 * hands the input to the raid bot until that reports an outcome, then taps from the result panel
 * through a warehouse visit, a market visit and a second warehouse visit. FinishTurn then writes a
 * summary line and either starts a fresh raid or ends the run. At home the open panel decides the
 * next tap, while phase_ and visited_ record how far the round has got.
 */
#include "bot/CareerBot.h"

#include "bot/BotPanels.h"
#include "core/GameManager.h"
#include "core/panels/PanelManager.h"
#include "inventory/BackPackPanel.h"
#include "inventory/MainMenuPanel.h"
#include "inventory/MarketPanel.h"
#include "levels/GameClearPanel.h"
#include "levels/GameOverPanel.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"

namespace {

constexpr int kCareerTouchId = 6;
constexpr int kPause = 8;                    // frames between two taps at home
// 60 * 300 is 18000 frames, counted afresh in each home phase; raids are not held to it.
constexpr long long kPhaseLimit = 60 * 300;  // frames a phase at home may take before it is stuck

std::string Rounds(const GameManager& gm) {
  return "rounds: handgun " + std::to_string(gm.HGBulletNum) + ", 7.62 " +
         std::to_string(gm.ARBulletNum) + ", 5.56 " + std::to_string(gm.SMGBulletNum) +
         ", shotgun " + std::to_string(gm.SGBulletNum) + ", sniper " +
         std::to_string(gm.RFBulletNum);
}

}  // namespace

CareerBot::CareerBot(platform::World& world, MapName map, int raids)
    : world_(world), map_(map), raids_(raids), hands_(kCareerTouchId) {
  raid_.emplace(world_, map_);
}

// Swapping empties lines_, so a line is handed out only once.
std::vector<std::string> CareerBot::TakeLines() {
  std::vector<std::string> out;
  out.swap(lines_);
  return out;
}

// Setting finished_ makes Act return early from the next frame on, so the turn in progress gets no
// summary line.
void CareerBot::Fail(const std::string& why) {
  failure_ = why;
  finished_ = true;
}

// Relies on Act having checked GameManager::instance first.
void CareerBot::FinishTurn() {
  GameManager& gm = *GameManager::instance;
  ++turn_;
  // Covers both warehouse visits: a count of 9 on reaching the main menu and 14 now gives 5 sold.
  const int sold = looter_.Sold() - soldBefore_;
  std::string line =
      "career turn " + std::to_string(turn_) + "/" + std::to_string(raids_) + ": " + raidLine_ +
      "; at home sold " + std::to_string(sold) + ", bought " +
      (bought_.empty() ? std::string("nothing") : bought_) + " for " + std::to_string(coinsSpent_) +
      " coins; coins " + std::to_string(coinsBeforeHome_) + " -> " + std::to_string(gm.coinNum) +
      "; equipment " + gm.nowUseMainWeapon->itemName + " / " + gm.nowUseSupWeapon->itemName +
      " / " + gm.nowUseHandGun->itemName + " / " + gm.nowUseHeadArmor->itemName + " / " +
      gm.nowUseBodyArmor->itemName + "; backpack " + std::to_string(gm.backpackItems.size()) +
      ", warehouse " + std::to_string(gm.wareHourseItems.size()) + "; " + Rounds(gm);
  lines_.push_back(line);
  // With raids_ at 3, turns 1 and 2 start another raid and turn 3 ends the run.
  if (turn_ >= raids_) {
    finished_ = true;
    return;
  }
  raid_.emplace(world_, map_);
  phase_ = Phase::Raid;
}

void CareerBot::Act(platform::Input& input) {
  ++frame_;
  if (finished_) return;
  GameManager* gm = GameManager::instance.Get();
  PanelManager* panels = PanelManager::instance.Get();
  if (!gm || !panels) return;
  // A negative value means the starting coins have not been read yet.
  if (coinsAtStart_ < 0) coinsAtStart_ = gm->coinNum;
  if (phase_ == Phase::Raid) {
    raid_->Act(input);
    if (raid_->GetOutcome() != RaidBot::Outcome::Playing) {
      if (raid_->GetOutcome() == RaidBot::Outcome::Extracted) ++extractions_;
      raidLine_ = raid_->Report() + " (items: " + raid_->Items().Counts() + ")";
      phase_ = Phase::Result;
      phaseSince_ = frame_;
      next_ = frame_ + 30;
    }
    return;
  }
  // Begin must run even during a pause, so it comes before the next_ test.
  const bool busy = hands_.Begin(input);
  if (busy || frame_ < next_) return;
  if (frame_ - phaseSince_ > kPhaseLimit) {
    Fail("stuck at home with the panel " + std::string(EnumName(panels->nowOpenPanel)) + " open");
    return;
  }
  const PanelType open = panels->nowOpenPanel;
  auto* menu = PanelOf<MainMenuPanel>(*panels, PanelType::MainMenuPanel);
  auto tap = [&](const platform::Ref<platform::ui::Button>& b) {
    // The pause starts only if the tap went through; otherwise the next frame tries again. A tap
    // on frame 100 holds the next action until frame 108.
    if (Hands::CanPress(b.Get()) && hands_.TapInSight(input, b->GetNode())) next_ = frame_ + kPause;
  };
  auto enter = [&](Phase phase) {
    phase_ = phase;
    phaseSince_ = frame_;
    visited_ = false;
    lootStarted_ = false;
  };
  switch (phase_) {
    case Phase::Raid:
      break;
    case Phase::Result:
      if (open == PanelType::GameClearPanel) {
        if (auto* clear = PanelOf<GameClearPanel>(*panels, open)) tap(clear->backToMenuBtn);
      } else if (open == PanelType::GameOverPanel) {
        if (auto* over = PanelOf<GameOverPanel>(*panels, open)) tap(over->backToMenuBtn);
      } else if (open == PanelType::MainMenuPanel) {
        // These are the baselines for the turn's summary, so they are taken before anything is
        // sold or bought.
        coinsBeforeHome_ = gm->coinNum;
        soldBefore_ = looter_.Sold();
        coinsSpent_ = 0;
        bought_.clear();
        enter(Phase::Warehouse);
      }
      break;
    case Phase::Warehouse:
    case Phase::Packing:
      if (open == PanelType::MainMenuPanel && menu) {
        // The main menu shows both before and after a visit. visited_ tells them apart: false
        // means open the panel, true means move on.
        if (!visited_) {
          tap(menu->wareHourseBtn);
        } else if (phase_ == Phase::Warehouse) {
          enter(Phase::Market);
        } else {
          FinishTurn();
        }
      } else if (open == PanelType::BackpackPanel) {
        auto* bag = PanelOf<BackPackPanel>(*panels, open);
        if (!bag) break;
        visited_ = true;
        // Resets the looter once per visit; later frames continue the same pass until Act returns
        // false, and then the bag is closed.
        if (!lootStarted_) {
          looter_.Reset();
          lootStarted_ = true;
        }
        if (looter_.Act(input, *bag, Looter::Mode::Home, nullptr)) {
          next_ = frame_ + kPause;
        } else {
          tap(bag->returnBtn);
        }
      }
      break;
    case Phase::Market:
      if (open == PanelType::MainMenuPanel && menu) {
        if (!visited_) {
          tap(menu->marketBtn);
        } else {
          enter(Phase::Packing);
        }
      } else if (open == PanelType::MarketPanel) {
        auto* market = PanelOf<MarketPanel>(*panels, open);
        if (!market) break;
        if (!visited_) {
          visited_ = true;
          // The shopping list is fixed on the first frame of the visit and worked through in
          // order.
          shopping_ = worth::Shopping(*gm, Shopper::Goods(*market));
          nextPurchase_ = 0;
          shopping_begun_ = false;
        }
        if (nextPurchase_ < shopping_.size()) {
          if (!shopping_begun_) {
            shopper_.Begin(shopping_[nextPurchase_]);
            shopping_begun_ = true;
          }
          const Shopper::State state = shopper_.Act(input, *market);
          next_ = frame_ + kPause;
          // Working keeps the same purchase for the next call; any state but Working or Failed
          // moves on to the next entry.
          if (state == Shopper::State::Working) break;
          if (state == Shopper::State::Failed) {
            Fail("a purchase went wrong: " + shopper_.Why());
            break;
          }
          if (state == Shopper::State::Bought) {
            const worth::Purchase& p = shopper_.Current();
            if (!bought_.empty()) bought_ += ", ";
            bought_ += std::to_string(p.index) + " x" + std::to_string(p.count);
            // Three pieces at 40 coins add 120 here and "x3" to the text above.
            coinsSpent_ += p.count * p.unitPrice;
          }
          ++nextPurchase_;
          shopping_begun_ = false;
        } else {
          tap(market->returnBtn);
        }
      }
      break;
  }
}
