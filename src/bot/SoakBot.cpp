#include "bot/SoakBot.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "bot/BotPanels.h"
#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/items/ItemDicManager.h"
#include "core/items/ItemKinds.h"
#include "core/panels/PanelManager.h"
#include "inventory/BackPackPanel.h"
#include "inventory/ItemGrid.h"
#include "inventory/ItemShowPanel.h"
#include "inventory/MainMenuPanel.h"
#include "inventory/MarketPanel.h"
#include "inventory/NowUsePropItem.h"
#include "inventory/PropBuyPanel.h"
#include "inventory/PropItem.h"
#include "levels/ControllerPanel.h"
#include "platform/backend/Backend.h"
#include "platform/backend/Input.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "platform/services/DemoPublisher.h"
#include "platform/services/Publisher.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FocusScope.h"

namespace {

constexpr int kSoakTouchId = 8;
constexpr long long kStuckFrames = 90 * 60;

bool Holds(const std::vector<ItemPtr>& list, const ItemPtr& r) {
  return std::find(list.begin(), list.end(), r) != list.end();
}

// The unit price of the goods `index` in the item table (0 when it lacks it).
int PriceOf(int index) {
  const ItemDicManager* dic = ItemDicManager::instance.Get();
  const ItemType* kind = dic ? dic->itemTypeDic.Find(index) : nullptr;
  if (!kind) return 0;
  ItemPtr item;
  switch (GroupOf(*kind)) {
    case ItemGroup::Weapon:
      item = dic->GetGunByIndex(index);
      break;
    case ItemGroup::Armor:
      item = dic->GetArmorByIndex(index);
      break;
    case ItemGroup::Bullet:
      item = dic->GetBulletByIndex(index);
      break;
    case ItemGroup::Heal:
      item = dic->GetHealByIndex(index);
      break;
    case ItemGroup::Sell:
      item = dic->GetSellByIndex(index);
      break;
    case ItemGroup::None:
      break;
  }
  return item ? item->price : 0;
}

}  // namespace

SoakBot::SoakBot(platform::World& world, platform::Backend& backend, std::uint64_t seed)
    : world_(world),
      backend_(backend),
      random_(seed ^ 0x50a4b07ull),
      hands_(kSoakTouchId),
      logWatch_([this](platform::LogLevel level, std::string_view line) {
        if (level != platform::LogLevel::Error || broken_ || ExpectedError(line)) return;
        broken_ = "the game logged the error \"" + std::string(line) + "\" at frame " +
                  std::to_string(frame_);
      }) {}

bool SoakBot::ExpectedError(std::string_view line) {
  // Whole lines, each with why ordinary play logs it. Keep it short: a line that is here is
  // a fault the soak no longer sees.
  static constexpr std::string_view kExpected[] = {
      // A reload's end arriving for a character that stopped reloading because it died meanwhile
      // (an enemy shot dead, or the player killed and brought back by the deathmatch's respawn or
      // a revive): logged, and the character left as it is, not made to reload again.
      "状态错误",
  };
  return std::find(std::begin(kExpected), std::end(kExpected), line) != std::end(kExpected);
}

std::optional<std::string> SoakBot::Check() {
  if (auto broken = ItemLedger::CheckPlaces(world_)) return broken;
  GameManager* gm = GameManager::instance.Get();
  if (gm && ItemDicManager::instance) {
    if (auto broken = ItemLedger::SaveRoundTrip(*gm, *ItemDicManager::instance)) return broken;
  }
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
  return ItemLedger::CheckPlaces(world);
}

std::optional<std::string> SoakBot::SaleRule(const ItemDataBase& sold, int coinsBefore,
                                             int coinsAfter) {
  const int price = ItemShowPanel::SellPrice(sold).value_or(0);
  if (static_cast<long long>(coinsAfter) == static_cast<long long>(coinsBefore) + price)
    return std::nullopt;
  return "selling \"" + sold.itemName + "\" paid " +
         std::to_string(static_cast<long long>(coinsAfter) - coinsBefore) + " coins instead of " +
         std::to_string(price);
}

std::optional<std::string> SoakBot::RefusalRule(const worth::Purchase& p, int coinsBefore) {
  const long long total = static_cast<long long>(p.count) * p.unitPrice;
  if (total > coinsBefore) return std::nullopt;
  return "the market refused " + std::to_string(p.count) + " of " + std::to_string(p.index) +
         " for " + std::to_string(total) + " coins with " + std::to_string(coinsBefore) + " coins";
}

void SoakBot::CheckSale() {
  if (!saleRecord_ || broken_) return;
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return;
  const bool there =
      Holds(gm->backpackItems, saleRecord_) || Holds(gm->wareHourseItems, saleRecord_);
  if (!there) {
    broken_ = SaleRule(*saleRecord_, saleCoins_, gm->coinNum);
    ++sales_;
    saleRecord_.reset();
  } else if (frame_ - saleSince_ > 30) {
    ledger_.NotSold(saleRecord_);  // nothing was sold after all
    saleRecord_.reset();
  }
}

void SoakBot::Act(platform::Input& input) {
  ++frame_;
  if (broken_) return;
  const bool busy = hands_.Begin(input);
  if (padRelease_ >= 0) {
    input.SetPadButton(static_cast<platform::PadButton>(padRelease_), false);
    padRelease_ = -1;
  }
  if (keyRelease_) {
    input.SetKey(platform::Key::Escape, false);
    keyRelease_ = false;
  }
  // The rogue run's rules judge each frame against the one before.
  if (auto broken = rogueRules_.Observe(world_, frame_ % 60 == 0)) {
    broken_ = std::move(broken);
    return;
  }
  PanelManager* panels = PanelManager::instance.Get();
  const bool shopOpen = panels && panels->nowOpenPanel == PanelType::ShopPanel;
  // The ledger starts once the saved state is in (the main menu shows it).
  if (!ledgerOn_) ledgerOn_ = panels && panels->nowOpenPanel == PanelType::MainMenuPanel;
  if (ledgerOn_) broken_ = ledger_.Look(world_, shopOpen);
  if (broken_) return;
  CheckSale();
  if (broken_) return;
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
  // A rewarded video over everything (--demo-videos): watched to its end and claimed, as a player
  // who asked for it does; nothing under it can be reached meanwhile.
  if (WatchVideo(input, busy)) return;
  if (frame_ >= modeUntil_ && !shopping_ && !saleRecord_) {
    // A while of raiding (as a player going for extraction), of moving items about, of shopping,
    // or of poking at everything.
    const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
    mode_ = roll < 50   ? Mode::Raid
            : roll < 65 ? Mode::Items
            : roll < 80 ? Mode::Market
                        : Mode::Poke;
    modeUntil_ = frame_ + std::uniform_int_distribution<long long>(5 * 60, 40 * 60)(random_);
    if (mode_ == Mode::Raid) {
      raid_.reset();
      rogue_.reset();
      const MapName maps[] = {MapName::Frontier, MapName::Arena, MapName::ForbiddenZone,
                              MapName::ChickenZone, MapName::RougeMap1};
      const MapName map = maps[std::uniform_int_distribution<int>(0, 4)(random_)];
      if (map == MapName::RougeMap1) {
        rogue_.emplace(world_, 1000);  // a run for as long as the turn lasts
      } else {
        raid_.emplace(world_, map);
      }
      ++raids_;
    }
  }
  const bool raidMode = mode_ == Mode::Raid;
  if (frame_ < nextAction_ && raidMode) {
    Raid(input);
    return;
  }
  if (frame_ < nextAction_ || busy) return;
  nextAction_ = frame_ + std::uniform_int_distribution<long long>(raidMode ? 60 : 10,
                                                                  raidMode ? 600 : 90)(random_);
  if (shopping_ || saleRecord_) {
    // A purchase or a sale under way is finished before anything else.
    if (shopping_) MarketStep(input);
    nextAction_ = frame_ + 6;
    return;
  }
  const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
  if (roll < 3) {
    // The app goes to the background for a moment and comes back.
    backend_.OnFocusChanged(false);
    resumeAt_ = frame_ + std::uniform_int_distribution<long long>(1, 120)(random_);
    ++suspends_;
    return;
  }
  const bool inRaid = panels && panels->nowOpenPanel == PanelType::ControllerPanel;
  // A menu panel open for a while: Escape, as a player who wants out presses it. Three of them
  // before the panel counts as stuck; a press that a window over the panel takes (a purchase
  // window a tap opened) only closes the window, so it is pressed again at the next action.
  if (!inRaid && panels && panels->nowOpenPanel != PanelType::MainMenuPanel &&
      lastPanel_ == ToInt(panels->nowOpenPanel) && frame_ - panelSince_ > 20 * 60 &&
      (frame_ - panelSince_) / (20 * 60) != escapes_) {
    const platform::ui::FocusScope* scope = platform::ui::EventSystem::Of(world_).ActiveScope();
    if (!scope || !scope->Modal()) escapes_ = (frame_ - panelSince_) / (20 * 60);
    input.SetKey(platform::Key::Escape, true);
    keyRelease_ = true;
    return;
  }
  if (inRaid && roll < 20 && mode_ != Mode::Items) {
    // A raid key at an odd moment: home, the small map, the backpack, reload, a slot.
    const platform::PadButton keys[] = {platform::PadButton::Start, platform::PadButton::Back,
                                        platform::PadButton::Y, platform::PadButton::X,
                                        platform::PadButton::LeftShoulder};
    const auto b = keys[std::uniform_int_distribution<int>(0, 4)(random_)];
    input.SetPadButton(b, true);
    padRelease_ = static_cast<int>(b);
    return;
  }
  if (raidMode && roll < 85) {
    Raid(input);
    return;
  }
  if ((mode_ == Mode::Items && roll < 90 && ItemStep(input)) ||
      (mode_ == Mode::Market && roll < 90 && MarketStep(input))) {
    nextAction_ = frame_ + std::uniform_int_distribution<long long>(4, 20)(random_);
    // Working in a panel on purpose is not being stuck in it: the clock starts again.
    panelSince_ = frame_;
    escapes_ = 0;
    return;
  }
  RandomTap(input);
}

void SoakBot::Raid(platform::Input& input) {
  if (!raid_ && !rogue_) return;
  // The player's stillness counts only over the bot's own play, not from before it took over.
  if (frame_ - lastRaidFrame_ > 1) playerStillSince_ = frame_;
  lastRaidFrame_ = frame_;
  // A raid turn that comes to a rogue run's buff cards (a run an earlier turn left going) goes on
  // as a rogue run, whose bot takes them: the raid bot knows no cards.
  if (raid_ && PanelManager::instance &&
      PanelManager::instance->nowOpenPanel == PanelType::RougeRewardPanel) {
    raid_.reset();
    rogue_.emplace(world_, 1000);
  }
  if (rogue_) {
    rogue_->Act(input);
    if (rogue_->GetOutcome() != RogueRunBot::Outcome::Playing) {
      rogue_.reset();
      mode_ = Mode::Poke;
    }
  } else {
    raid_->Act(input);
    if (raid_->GetOutcome() != RaidBot::Outcome::Playing) {
      // A raid that ended: the result panel is left by tapping about.
      raid_.reset();
      mode_ = Mode::Poke;
    }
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

bool SoakBot::ItemStep(platform::Input& input) {
  PanelManager* panels = PanelManager::instance.Get();
  GameManager* gm = GameManager::instance.Get();
  if (!panels || !gm) return false;
  const PanelType open = panels->nowOpenPanel;
  if (open == PanelType::MainMenuPanel) {
    auto* menu = PanelOf<MainMenuPanel>(*panels, open);
    return menu && Hands::CanPress(menu->wareHourseBtn.Get()) &&
           hands_.Tap(input, menu->wareHourseBtn->GetNode());
  }
  if (open == PanelType::ControllerPanel) {
    auto* hud = dynamic_cast<ControllerPanel*>(panels->controllerPanel.Get());
    return hud && Hands::CanPress(hud->backpackBtn.Get()) &&
           hands_.Tap(input, hud->backpackBtn->GetNode());
  }
  if (open != PanelType::BackpackPanel) return false;
  auto* bag = PanelOf<BackPackPanel>(*panels, open);
  ItemShowPanel* window = bag ? bag->itemShowPanel.Get() : nullptr;
  if (!window) return false;
  std::uniform_int_distribution<int> percent(0, 99);
  if (window->IsOpen()) {
    // One of the window's buttons that are shown, at random (now and then its close button).
    using B = Looter::Button;
    std::vector<B> shown;
    for (B b : Looter::kButtons) {
      if (Hands::CanPress(Looter::ButtonOf(*window, b))) shown.push_back(b);
    }
    if (shown.empty() || percent(random_) < 10) {
      return window->closeBtn && hands_.Tap(input, window->closeBtn->GetNode());
    }
    const B b = shown[std::uniform_int_distribution<std::size_t>(0, shown.size() - 1)(random_)];
    PropItem* chosen = window->nowChoose.Get();
    if (b == B::Sell && chosen && chosen->thisData) {
      saleRecord_ = chosen->thisData;
      saleCoins_ = gm->coinNum;
      saleSince_ = frame_;
      ledger_.Sold(saleRecord_);
    }
    ++itemMoves_;
    return hands_.TapInSight(input, Looter::ButtonOf(*window, b)->GetNode());
  }
  if (percent(random_) < 5)
    return Hands::CanPress(bag->returnBtn.Get()) && hands_.Tap(input, bag->returnBtn->GetNode());
  // A tile at random: a slot, or an item of one of the lists shown (scrolled to when needed).
  std::vector<std::pair<ItemGrid*, int>> cells;
  for (ItemGrid* grid :
       {bag->backpackGrid.Get(), bag->wareHourseGrid.Get(), bag->enemyGrid.Get()}) {
    if (!grid || !grid->GetNode().ActiveInHierarchy() || !grid->List()) continue;
    for (int i = 0; i < static_cast<int>(grid->List()->size()); ++i) cells.push_back({grid, i});
  }
  std::vector<NowUsePropItem*> slots;
  for (NowEquipType t : {NowEquipType::主武器, NowEquipType::副武器, NowEquipType::手枪,
                         NowEquipType::头盔, NowEquipType::防弹衣}) {
    NowUsePropItem* slot = bag->SlotTile(t);
    if (slot && slot->thisData && slot->thisData->itemIndex != -1) slots.push_back(slot);
  }
  const std::size_t n = cells.size() + slots.size();
  if (n == 0) return false;
  const std::size_t pick = std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  if (pick >= cells.size()) return hands_.TapInSight(input, slots[pick - cells.size()]->GetNode());
  auto [grid, index] = cells[pick];
  if (!hands_.BringIntoSight(input, *grid, index)) return true;
  PropItem* tile = grid->TileOf((*grid->List())[static_cast<std::size_t>(index)].get());
  return tile && hands_.TapInSight(input, tile->GetNode());
}

bool SoakBot::MarketStep(platform::Input& input) {
  PanelManager* panels = PanelManager::instance.Get();
  GameManager* gm = GameManager::instance.Get();
  if (!panels || !gm) return false;
  const PanelType open = panels->nowOpenPanel;
  if (!shopping_ && open == PanelType::MainMenuPanel) {
    auto* menu = PanelOf<MainMenuPanel>(*panels, open);
    return menu && Hands::CanPress(menu->marketBtn.Get()) &&
           hands_.Tap(input, menu->marketBtn->GetNode());
  }
  auto* market = open == PanelType::MarketPanel ? PanelOf<MarketPanel>(*panels, open) : nullptr;
  if (!market) {
    if (shopping_) {
      // The market was left under the purchase (Escape, a tap about): nothing may have arrived.
      ledger_.Expect(shopper_.Current().index, -shopper_.Current().count);
      shopping_ = false;
    }
    return false;
  }
  if (!shopping_) {
    std::uniform_int_distribution<int> percent(0, 99);
    if (percent(random_) < 8)
      return Hands::CanPress(market->returnBtn.Get()) &&
             hands_.Tap(input, market->returnBtn->GetNode());
    // Short of coins: the market's coin video, as a player who wants to buy watches one.
    if (gm->coinNum < 5000 && percent(random_) < 50 && Hands::CanPress(market->addCoinBtn.Get()))
      return hands_.Tap(input, market->addCoinBtn->GetNode());
    // Goods at random: a category, one of its goods, a count of 1 to 3.
    const int c = std::uniform_int_distribution<int>(
        0, static_cast<int>(MarketPanel::kCategories.size()) - 1)(random_);
    const std::vector<int>& list =
        market->*MarketPanel::kCategories[static_cast<std::size_t>(c)].list;
    if (list.empty()) return false;
    const int index = list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random_)];
    const int price = PriceOf(index);
    if (price <= 0) return false;  // left out of the market, so not for sale
    const int count = std::uniform_int_distribution<int>(1, 3)(random_);
    shopper_.Begin({c, index, count, price});
    ledger_.Expect(index, count);
    shopping_ = true;
  }
  const int coinsBefore = gm->coinNum;
  switch (shopper_.Act(input, *market)) {
    case Shopper::State::Working:
      return true;
    case Shopper::State::Bought:
      ++purchases_;
      shopping_ = false;
      if (auto wrong = ItemLedger::SavedAsNow(*gm, platform::PrefStore::Shared())) {
        broken_ = "after a purchase, " + *wrong;
      }
      return true;
    case Shopper::State::Refused: {
      ++refusals_;
      shopping_ = false;
      const worth::Purchase& p = shopper_.Current();
      ledger_.Expect(p.index, -p.count);
      broken_ = RefusalRule(p, coinsBefore);
      return true;
    }
    case Shopper::State::Failed:
      shopping_ = false;
      ledger_.Expect(shopper_.Current().index, -shopper_.Current().count);
      broken_ = "a purchase went wrong: " + shopper_.Why();
      return true;
  }
  return true;
}

bool SoakBot::WatchVideo(platform::Input& input, bool busy) {
  auto* demo = dynamic_cast<platform::DemoPublisher*>(&platform::Publisher::Get());
  platform::Node* overlay = demo ? demo->Overlay() : nullptr;
  if (!overlay) return false;
  // The frame the claim is lifted the video closes, after this look: a second tap now would
  // land on what lies under it.
  if (busy || hands_.JustLifted()) return true;
  platform::Node* claim = overlay->Find("Close");
  auto* button = claim ? claim->GetComponent<platform::ui::Button>() : nullptr;
  if (Hands::CanPress(button)) hands_.Tap(input, button->GetNode());
  return true;
}

void SoakBot::RandomTap(platform::Input& input) {
  PanelManager* panels = PanelManager::instance.Get();
  if (!panels || !panels->canvas) return;
  // Every button on screen: the open panel's, an overlay's (a window, a hint), the HUD's.
  std::vector<platform::ui::Button*> buttons = world_.FindAll<platform::ui::Button>();
  // But not the buttons that sell, move or buy: those are pressed by the item and market steps,
  // which check what each press did; and only buttons that a tap at their centre reaches (not
  // a tile under the item window, where the tap would press the window's button instead).
  std::vector<const platform::ui::Button*> checked;
  for (ItemShowPanel* w : world_.FindAll<ItemShowPanel>()) {
    for (Looter::Button b : Looter::kButtons) checked.push_back(Looter::ButtonOf(*w, b));
  }
  for (PropBuyPanel* w : world_.FindAll<PropBuyPanel>()) checked.push_back(w->buyBtn.Get());
  buttons.erase(std::remove_if(buttons.begin(), buttons.end(),
                               [&](platform::ui::Button* b) {
                                 return !Hands::CanPress(b) ||
                                        std::find(checked.begin(), checked.end(), b) !=
                                            checked.end() ||
                                        !Hands::Reaches(world_, b->GetNode());
                               }),
                buttons.end());
  if (buttons.empty()) return;
  platform::ui::Button* b =
      buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(random_)];
  if (hands_.Tap(input, b->GetNode())) ++taps_;
}
