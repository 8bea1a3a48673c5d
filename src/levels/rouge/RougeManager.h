#pragma once
// The rogue run's manager: it holds the run's values (the buffs taken so far and the maps
// cleared) for the whole run and makes them the values combat reads (RougeRunValues::Current)
// while it lives. It also deals the buff cards offered after each cleared map and applies the
// chosen ones. The values live only in memory: every way into the rogue mode resets them first.
//
// One live instance, in the first scene; a second one logs "双重管理器" and destroys its node.

#include <string>
#include <vector>

#include "core/Enums.h"
#include "core/RougeRunValues.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

// One card of the buff choice: its kind, its amount and the text shown on it.
struct RougeRewardCard {
  RougeRewardType rewardType = RougeRewardType::角色生命上限提升;
  float rewardNum = 0;
  std::string buffName;  // empty when the kind or the skin is unknown

  RougeRewardCard() = default;
  // The text follows the kind and the chosen skin: with the first skin the teammates are clones
  // (分身), with the others teammates (队友).
  RougeRewardCard(RougeRewardType type, float upNum);
};

class RougeManager final : public platform::Component, public RougeRunValues {
 public:
  // The number of card kinds; a draw asks for fewer.
  static constexpr int kCardKinds = 9;

  inline static platform::Ref<RougeManager> instance;

  // Every run value back to its start: no bonus, ratios 1, the first map.
  void ResetRougeData();
  // Whether a new run can start: the manager lives and the run's first map (RougeMap1) is a
  // registered level scene.
  static bool RunReady();
  // A new run, as every way into the rogue mode starts one: the run values reset, then a raid on
  // RougeMap1 (the loading panel). Nothing without a game state.
  static void StartRun();
  // `num` cards of distinct kinds in a random order, drawn from all nine kinds; nine or more
  // logs "引用超出" and gives none. Draws through the game's shared random source.
  std::vector<RougeRewardCard> RandomCards(int num) const;
  // A new card of `type` with its amount (an unknown kind logs "类型错误", amount 0).
  static RougeRewardCard GetRougeCardByType(RougeRewardType type);
  // The card's picture: "卡片Icon/" and the kind's enumerator name.
  static platform::SpritePtr GetCardSprite(RougeRewardType type);
  static std::string CardSpritePath(RougeRewardType type);
  // The card's text in the player's language (the card's own Chinese text in Chinese).
  static std::string CardText(const RougeRewardCard& card);
  // Applies a chosen card to the run values and, through the live level, to the player and the
  // teammates (hit points are not capped: a heal card can lift them above the maximum).
  void UseBuffCard(const RougeRewardCard& card);

 protected:
  void Awake() override;
  void OnDestroy() override;
};
