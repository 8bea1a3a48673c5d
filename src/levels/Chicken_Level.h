#pragma once
// The level of the team deathmatch (MapType ChickenZone, the map ChickenZone): every enemy killed
// scores a point for the player's side, every death of the player one for the enemies, and the
// first side to fullScore ends the match: the clear panel for the player's side, the game-over
// panel for the enemies'. Nothing is lost on the way: the player respawns at once at
// originalPointer with two seconds of invincibility (the player's own death handler), and a dead
// enemy is replaced at once and leaves its container (the base level).
//
// The enemies are kept in enemysList in this mode too (as on the rogue maps), so that the
// respawn's ResetEnemyHate really makes every enemy choose its target again, instead of some
// firing at the respawn point's old target until their own periodic check.
//
// The scores are shown on the HUD (UpdateChickenScore(enemy, player)) from InitLevel on and after
// every point.

#include "levels/Level.h"

class Chicken_Level final : public Level {
 public:
  // The winning score that the level hint promises.
  static constexpr int kFullScore = 10;

  int playerScore = 0;         // points of the player's side: enemies killed
  int enemyScore = 0;          // points of the enemies: deaths of the player
  int fullScore = kFullScore;  // authoring: the winning score

  // The base population, then both scores 0 on the HUD.
  void InitLevel() override;
  // After the player's own death handler (which has respawned it): a point for the enemies; at
  // fullScore the game-over panel.
  void PlayerDieEvent() override;
  // After the enemy's own death handler (which has replaced it): a point for the player's side;
  // at fullScore the clear panel.
  void EnemyDieEvent() override;
  // Every live enemy forgets its target and chooses again.
  void ResetEnemyHate() override;

 private:
  void ShowScores() const;
};
