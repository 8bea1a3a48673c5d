/*
 * Scores a match in which each death gives the other side a point. Both death events follow the
 * same path: raise one score, redraw the HUD, then open the end panel if that score has reached
 * fullScore.
 */
#include "levels/Chicken_Level.h"

#include "combat/Enemy.h"
#include "core/panels/PanelManager.h"
#include "levels/ControllerPanel.h"

namespace {

void Open(PanelType type) {
  if (PanelManager* panels = PanelManager::instance.Get()) panels->OpenPanel(type);
}

}  // namespace

void Chicken_Level::InitLevel() {
  Level::InitLevel();
  playerScore = 0;
  enemyScore = 0;
  ShowScores();
}

void Chicken_Level::ShowScores() const {
  if (ControllerPanel* hud = Hud()) {
    hud->ShowChickenGoal(fullScore);
    hud->UpdateChickenScore(enemyScore, playerScore);
  }
}

void Chicken_Level::PlayerDieEvent() {
  ++enemyScore;
  ShowScores();
  // Equality opens the panel on the winning point alone: with fullScore 10, an eleventh death
  // opens nothing.
  if (enemyScore == fullScore) Open(PanelType::GameOverPanel);
}

void Chicken_Level::EnemyDieEvent() {
  ++playerScore;
  ShowScores();
  if (playerScore == fullScore) Open(PanelType::GameClearPanel);
}

void Chicken_Level::ResetEnemyHate() {
  // References to enemies already gone give null and are passed over.
  for (const platform::Ref<Enemy>& enemy : enemysList) {
    if (Enemy* e = enemy.Get()) e->atkTarget = nullptr;
  }
}
