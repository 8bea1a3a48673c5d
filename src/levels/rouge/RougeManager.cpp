/*
 * Keeps the run's buff values, deals cards and applies the chosen ones. RandomCards picks distinct
 * kinds and has GetRougeCardByType turn each into a card, with amount and text from the kKinds
 * table. UseBuffCard goes the other way: it switches on the card's kind, changes the inherited run
 * values and, where a player or level is live, the hit points or the number of teammates at once.
 * Awake must have run before the values are visible to combat, and StartRun clears them before it
 * asks for the first map.
 */
#include "levels/rouge/RougeManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "core/localization/LocalizedText.h"
#include "platform/assets/SceneLoader.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/Math.h"
#include "platform/scene/Node.h"

namespace {

// A non-null playerText marks a player's card; otherwise both teammate texts are set. The unit of
// `amount` depends on the kind: points for hit points and damage, an addition to a ratio for shot
// speed, a share of the maximum for healing, a head count for summoning.
struct CardKind {
  float amount;
  const char* playerText;  // the player's cards have one text
  const char* cloneText;   // teammate cards with the first skin
  const char* mateText;    // teammate cards with the other skins
};
// By kind, 0 to 8. The player's cards have no teammate texts.
constexpr CardKind kKinds[RougeManager::kCardKinds] = {
    {100, "玩家生命上限提升", nullptr, nullptr},
    {100, nullptr, "分身生命上限提升", "队友生命上限提升"},
    {0.05f, "玩家武器射速提高", nullptr, nullptr},
    {0.05f, nullptr, "分身武器射速提高", "队友武器射速提高"},
    {10, "玩家武器伤害提升", nullptr, nullptr},
    {10, nullptr, "分身武器伤害提升", "队友武器伤害提升"},
    {0.2f, "玩家生命恢复20%", nullptr, nullptr},
    {0.2f, nullptr, "分身生命恢复20%", "队友生命恢复20%"},
    {3, nullptr, "召唤3个分身", "召唤3个队友"},
};

// The enumerator's value is the table index, so the rows of kKinds must stay in the order of
// RougeRewardType. Values outside the table give nullptr, which callers must check.
const CardKind* KindOf(RougeRewardType type) {
  const int i = ToInt(type);
  return i >= 0 && i < RougeManager::kCardKinds ? &kKinds[i] : nullptr;
}

// To the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4), held in int range.
int RoundHalfEven(double value) {
  // Casting a NaN or an infinity to int is undefined, and the clamp below would let a NaN through,
  // so both become 0.
  if (!std::isfinite(value)) return 0;
  const double r = std::nearbyint(value);  // the default rounding mode is to nearest, ties even
  constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp(r, lo, hi));
}

}  // namespace

RougeRewardCard::RougeRewardCard(RougeRewardType type, float upNum)
    : rewardType(type), rewardNum(upNum) {
  const CardKind* kind = KindOf(type);
  if (!kind) return;
  if (kind->playerText) {
    buffName = kind->playerText;
    return;
  }
  const GameManager* game = GameManager::instance.Get();
  // Without a game state the first skin is assumed, which gives the clone wording.
  const int skin = game ? ToInt(game->nowSkin) : 0;
  if (skin < 0 || skin > 4) {
    platform::Log::Error("类型错误");
    return;
  }
  buffName = skin == 0 ? kind->cloneText : kind->mateText;
}

void RougeManager::Awake() {
  // A duplicate returns before it touches `instance` or the current run values, so the first
  // manager stays in charge.
  if (instance && instance.Get() != this) {
    platform::Log::Error("双重管理器");
    GetNode().Destroy();
    return;
  }
  instance = this;
  RougeRunValues::SetCurrent(this);
}

void RougeManager::OnDestroy() {
  // A destroyed duplicate also comes through here and must not clear what the live manager has
  // set.
  if (instance.Get() != this) return;
  RougeRunValues::SetCurrent(nullptr);
  instance = nullptr;
}

void RougeManager::ResetRougeData() {
  // Assigns only the RougeRunValues part of this object. The component part is untouched, and the
  // pointer given to SetCurrent stays valid because the values are overwritten in place.
  static_cast<RougeRunValues&>(*this) = RougeRunValues{};
}

std::vector<RougeRewardCard> RougeManager::RandomCards(int num) const {
  std::vector<RougeRewardCard> cards;
  if (num >= kCardKinds) {
    platform::Log::Error("引用超出");
    return cards;
  }
  if (num <= 0) return cards;
  // A fresh generator per draw, seeded from the shared source so a seeded run deals the same
  // cards. Every kind gets an independent key; the order of the keys is the order of the kinds.
  platform::Random random(static_cast<std::uint64_t>(platform::Random::Shared().Next()));
  std::array<int, kCardKinds> keys{};
  std::array<int, kCardKinds> order{};
  for (int& key : keys) key = random.Next();
  std::iota(order.begin(), order.end(), 0);
  // Sorts the kinds by their keys, equal keys keeping the lower kind first. With keys 50, 10, 40,
  // 20, 90, 60, 70, 80, 30 the order starts 1, 3, 8, and a draw of three deals those kinds. As
  // `order` holds each kind once, no kind can repeat.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
  cards.reserve(num);
  for (int i = 0; i < num; ++i)
    cards.push_back(GetRougeCardByType(static_cast<RougeRewardType>(order[i])));
  return cards;
}

RougeRewardCard RougeManager::GetRougeCardByType(RougeRewardType type) {
  const CardKind* kind = KindOf(type);
  if (!kind) platform::Log::Error("类型错误");
  return RougeRewardCard(type, kind ? kind->amount : 0);
}

std::string RougeManager::CardSpritePath(RougeRewardType type) {
  // The enumerator's name is part of the asset path, so renaming one means renaming its picture
  // too.
  return "卡片Icon/" + std::string(EnumName(type));
}

platform::SpritePtr RougeManager::GetCardSprite(RougeRewardType type) {
  return platform::Sprite::Load(CardSpritePath(type));
}

std::string RougeManager::CardText(const RougeRewardCard& card) {
  if (card.buffName.empty()) return {};
  const CardKind* kind = KindOf(card.rewardType);
  if (!kind) return card.buffName;
  // The language table has one line per shown text; the Chinese is the card's own text.
  std::string key = "rouge.card" + std::to_string(ToInt(card.rewardType));
  // The suffix comes from the card's own text, not the current skin, so a dealt card keeps its
  // wording. Kind 2 gives "rouge.card2", kind 3 with the clone text "rouge.card3.clone". The
  // playerText test must come first: a player's card has a null cloneText, which cannot be
  // compared with a string.
  if (!kind->playerText) key += card.buffName == kind->cloneText ? ".clone" : ".mate";
  return LocalizedText(key, card.buffName);
}

void RougeManager::UseBuffCard(const RougeRewardCard& card) {
  const float n = card.rewardNum;
  // Only whole-number kinds may use `rounded`; a ratio of 0.05 or 0.2 would round to 0, so those
  // cases use `n`.
  const int rounded = RoundHalfEven(n);
  switch (card.rewardType) {
    case RougeRewardType::角色生命上限提升:
      // The bonus is kept apart from the player's HPMax, and current hit points rise by the same
      // amount so the new room is not empty.
      playerHPMaxUp = platform::SaturatedAdd(playerHPMaxUp, rounded);
      if (Player* player = LivePlayer())
        player->SetHP(platform::SaturatedAdd(player->HP(), rounded));
      return;
    case RougeRewardType::队友生命上限提升:
      teammateHPMaxUp = platform::SaturatedAdd(teammateHPMaxUp, rounded);
      if (LevelBase* level = LiveLevel()) level->AddTeammatesHP([rounded](int) { return rounded; });
      return;
    case RougeRewardType::角色武器射速提高:
      playerShotSpeedRatio += n;
      return;
    case RougeRewardType::队友武器射速提高:
      teammateShotSpeedRatio += n;
      return;
    case RougeRewardType::角色武器伤害提升:
      playerFinalDamageUp = platform::SaturatedAdd(playerFinalDamageUp, rounded);
      return;
    case RougeRewardType::队友武器伤害提升:
      teammateFinalDamageUp = platform::SaturatedAdd(teammateFinalDamageUp, rounded);
      return;
    case RougeRewardType::角色生命回复:
      if (Player* player = LivePlayer()) {
        // The base and the run's bonus are added as doubles, so the sum cannot overflow int. With
        // HPMax 500, a bonus of 300 and n = 0.2 the heal is 160.
        const double max = static_cast<double>(player->HPMax) + playerHPMaxUp;
        player->SetHP(platform::SaturatedAdd(player->HP(), RoundHalfEven(n * max)));
      }
      return;
    case RougeRewardType::队友生命回复:
      if (LevelBase* level = LiveLevel()) {
        const int up = teammateHPMaxUp;
        level->AddTeammatesHP(
            [n, up](int hpMax) { return RoundHalfEven(n * (static_cast<double>(hpMax) + up)); });
      }
      return;
    case RougeRewardType::召唤队友:
      if (LevelBase* level = LiveLevel())
        for (int i = 0; i < rounded; ++i) level->InsTeammate();
      return;
  }
  platform::Log::Error("类型错误");
}

bool RougeManager::RunReady() {
  const GameManager* game = GameManager::instance.Get();
  return instance && game &&
         platform::SceneLoader::Of(game->GetWorld()).IsRegistered(EnumName(MapName::RougeMap1));
}

void RougeManager::StartRun() {
  // Reset comes before InsLevel so that the new map does not start with the last run's buffs.
  if (RougeManager* rogue = instance.Get()) rogue->ResetRougeData();
  if (GameManager* game = GameManager::instance.Get()) game->InsLevel(MapName::RougeMap1);
}
