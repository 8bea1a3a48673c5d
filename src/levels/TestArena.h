#pragma once
// A fight to look at and play before the real levels exist: a walled yard with the player in
// the middle and five named enemies around, the HUD open and the player's own camera (with the
// long guns' zoom) in place of the first scene's. The app opens it with --test-arena; the level's
// rules here are only what a fight needs (targets, removing the dead).

#include <optional>

#include "core/LevelBase.h"
#include "platform/scene/Ref.h"

namespace platform {
class World;
}
class Player;

class TestArena final : public LevelBase {
 public:
  platform::Ref<Player> player;

  std::optional<MagazineCounts> PlayerMagazines() const override;
  platform::Node* PlayerNode() const override;
  // The player, when within `radius`.
  platform::Node* EnemyHateCheck(const platform::Node& enemy, float radius) override;
  void DeleteEnmeyData(Enemy& enemy) override;

  // Builds the arena scene beside the first one (after the first scene has started).
  static TestArena& Build(platform::World& world);
};
