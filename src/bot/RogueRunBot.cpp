#include "bot/RogueRunBot.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "bot/BotPanels.h"
#include "combat/Teammate.h"
#include "core/GameManager.h"
#include "core/panels/PanelManager.h"
#include "levels/Level.h"
#include "levels/rouge/RougeRewardPanel.h"
#include "levels/rouge/VedioPrefab.h"
#include "platform/backend/Input.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "platform/services/DemoPublisher.h"
#include "platform/services/Publisher.h"
#include "platform/ui/Button.h"

namespace {

constexpr int kCardTouchId = 9;     // the finger of the buff cards (the raid bot has its own)
constexpr int kCardPause = 20;      // frames between two taps on the cards (the panel settles)
constexpr float kVideoDetour = 14;  // world units: pick-ups nearer than this are fetched
constexpr long long kVideoGiveUp = 60 * 15;  // frames spent on one before it is given up

// How much the bot wants a card's kind: lower first. The player's own survival first, since a
// run ends with the player; then its fire; the teammates' cards last.
int Want(RougeRewardType type) {
  switch (type) {
    case RougeRewardType::角色生命上限提升:
      return 0;
    case RougeRewardType::角色生命回复:
      return 1;
    case RougeRewardType::角色武器伤害提升:
      return 2;
    case RougeRewardType::角色武器射速提高:
      return 3;
    case RougeRewardType::召唤队友:
      return 4;
    case RougeRewardType::队友生命上限提升:
      return 5;
    case RougeRewardType::队友武器伤害提升:
      return 6;
    case RougeRewardType::队友武器射速提高:
      return 7;
    case RougeRewardType::队友生命回复:
      return 8;
  }
  return 9;
}

bool Shown(const platform::Node* node) {
  return node && node->ActiveInHierarchy();
}

}  // namespace

RogueRunBot::RogueRunBot(platform::World& world, int maps)
    : world_(world), maps_(maps), raid_(world, MapName::RougeMap1), hands_(kCardTouchId) {
  raid_.SetDetour([this](platform::Vec2 at) { return VideoDetour(at); });
}

std::optional<platform::Vec2> RogueRunBot::VideoDetour(platform::Vec2 at) {
  auto flat = [](const platform::Node& n) {
    return platform::Vec2{n.Position().x, n.Position().y};
  };
  if (platform::Node* current = videoTarget_.Get()) {
    if (frame_ - videoSince_ <= kVideoGiveUp) return flat(*current);
    givenUp_.emplace_back(current);
    videoTarget_ = nullptr;
  }
  // Taken pick-ups are gone (their Refs empty).
  std::erase_if(givenUp_, [](const platform::Ref<platform::Node>& n) { return !n; });
  const std::vector<VedioPrefab*> videos = world_.FindAll<VedioPrefab>();
  platform::Node* best = nullptr;
  float bestDistance = kVideoDetour;
  for (VedioPrefab* v : videos) {
    platform::Node& node = v->GetNode();
    if (!node.ActiveInHierarchy()) continue;
    if (std::any_of(givenUp_.begin(), givenUp_.end(),
                    [&node](const platform::Ref<platform::Node>& n) { return n.Get() == &node; }))
      continue;
    const float d = platform::Vec2::Distance(at, flat(node));
    if (d < bestDistance) {
      bestDistance = d;
      best = &node;
    }
  }
  if (!best) return std::nullopt;
  videoTarget_ = best;
  videoSince_ = frame_;
  return flat(*best);
}

std::string RogueRunBot::Report() const {
  char what[64];
  if (outcome_ == Outcome::Reached) {
    std::snprintf(what, sizeof what, "reached %d maps", cleared_);
  } else {
    std::snprintf(what, sizeof what, "%s on map %d",
                  outcome_ == Outcome::Died ? "died" : "still playing", cleared_ + 1);
  }
  char line[320];
  std::snprintf(line, sizeof line,
                "rogue run: %s, maps cleared %d, kills %d, teammates alive %d (at most %d, %d "
                "lost), cards %d (%d by video), damage taken %d, %.1f s of game time",
                what, cleared_, raid_.Kills(), teammatesAlive_, mostTeammates_, TeammatesLost(),
                cardsTaken_, videoCards_, raid_.DamageTaken(), raid_.RaidTime());
  return line;
}

void RogueRunBot::Act(platform::Input& input) {
  ++frame_;
  hands_.Begin(input);
  if (outcome_ != Outcome::Playing) return;
  // A rewarded video on screen (a demonstration one: --demo-videos) holds the game until it is
  // closed: once its countdown has run, its claim button.
  if (Video(input)) return;
  // The raid bot plays every panel but the cards: the menu, the map, the loading (nothing to
  // do), the item window.
  raid_.Act(input);
  CountSquad();
  if (raid_.GetOutcome() == RaidBot::Outcome::Died) {
    outcome_ = Outcome::Died;
    return;
  }
  PanelManager* panels = PanelManager::instance.Get();
  if (!panels) return;
  const PanelType open = panels->nowOpenPanel;
  GameManager* gm = GameManager::instance.Get();
  LevelBase* level = gm ? gm->nowPlayLevel.Get() : nullptr;
  if (open == PanelType::RougeRewardPanel) {
    if (!onCards_) {
      // The countdown at the leave point ended: one map cleared.
      onCards_ = true;
      ++cleared_;
      clearedScene_ = level ? &level->GetNode().GetScene() : nullptr;
      nextTap_ = frame_ + kCardPause;
    }
    Cards(input);
    return;
  }
  onCards_ = false;
  // The count reached, once the next map is up with the player in it.
  if (cleared_ >= maps_ && open == PanelType::ControllerPanel && level && level->PlayerNode() &&
      &level->GetNode().GetScene() != clearedScene_.Get()) {
    outcome_ = Outcome::Reached;
    input.SetGamepadSticks({}, {});
  }
}

void RogueRunBot::CountSquad() {
  GameManager* gm = GameManager::instance.Get();
  auto* level = gm ? dynamic_cast<Level*>(gm->nowPlayLevel.Get()) : nullptr;
  if (!level) return;
  int alive = 0;
  for (const auto& mate : level->teammatesList) {
    if (!mate || mate->nowState == CharacterState::死亡) continue;
    ++alive;
    if (std::none_of(squad_.begin(), squad_.end(),
                     [&mate](const platform::Ref<Teammate>& r) { return r.Get() == mate.Get(); }))
      squad_.emplace_back(mate.Get());
  }
  teammatesAlive_ = alive;
  if (alive > mostTeammates_) mostTeammates_ = alive;
}

bool RogueRunBot::Video(platform::Input& input) {
  auto* demo = dynamic_cast<platform::DemoPublisher*>(&platform::Publisher::Get());
  platform::Node* overlay = demo ? demo->Overlay() : nullptr;
  if (!overlay) return false;
  input.SetGamepadSticks({}, {});
  platform::Node* close = overlay->Find("Close");
  if (close && close->ActiveInHierarchy() && frame_ >= nextTap_ && !hands_.Busy())
    TapOnce(input, *close);
  return true;
}

int RogueRunBot::TeammatesLost() const {
  return static_cast<int>(std::count_if(squad_.begin(), squad_.end(), [](const auto& r) {
    return !r || r->nowState == CharacterState::死亡;
  }));
}

bool RogueRunBot::TapOnce(platform::Input& input, const platform::Node& widget) {
  if (!hands_.Tap(input, widget)) return false;
  nextTap_ = frame_ + kCardPause;
  return true;
}

void RogueRunBot::Cards(platform::Input& input) {
  if (frame_ < nextTap_ || hands_.Busy()) return;
  auto* panel = PanelOf<RougeRewardPanel>(*PanelManager::instance, PanelType::RougeRewardPanel);
  if (!panel) return;
  const std::array<BuffCardItem*, 3> cards{panel->leftCard.Get(), panel->midCard.Get(),
                                           panel->rightCard.Get()};
  bool anyChosen = false;
  for (BuffCardItem* c : cards) anyChosen = anyChosen || (c && c->isSelect());
  if (!anyChosen) {
    // The free card: the one it wants most among those not behind a mask.
    BuffCardItem* best = nullptr;
    for (BuffCardItem* c : cards) {
      if (!c || !c->clickBtn || Shown(c->vedioMask.Get())) continue;
      if (!best || Want(c->saveBuff.rewardType) < Want(best->saveBuff.rewardType)) best = c;
    }
    if (best) TapOnce(input, best->clickBtn->GetNode());
    return;
  }
  // Then every masked card through its video (a tap on the mask's button; the card joins the
  // choice when the video pays out).
  for (BuffCardItem* c : cards) {
    if (c && !c->isSelect() && Shown(c->vedioMask.Get()) && c->vedioBtn &&
        Shown(&c->vedioBtn->GetNode())) {
      TapOnce(input, c->vedioBtn->GetNode());
      return;
    }
  }
  if (panel->confrimBtn && Shown(&panel->confrimBtn->GetNode())) {
    int chosen = 0;
    for (BuffCardItem* c : cards) chosen += c && c->isSelect() ? 1 : 0;
    if (TapOnce(input, panel->confrimBtn->GetNode())) {
      cardsTaken_ += chosen;
      videoCards_ += chosen - 1;
    }
  }
}
