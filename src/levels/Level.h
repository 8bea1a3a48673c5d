#pragma once
// The level at the root of every level scene: it populates the map when a raid begins (the
// player at its start point, the named enemies at random free spawn points, ten loot containers
// at random container points), keeps the free and used spawn points, replaces dead enemies as
// the mode wants, leaves a container with the dead enemy's items where it fell, chooses the
// target of every enemy and teammate that asks, and ends the level when its goal is met.
// The base of the mode levels (Dark_Level for the extraction maps).
//
// Lifecycle: the level scene is built (LevelScenes sets the authoring fields from the map), the
// level starts (Start: it becomes GameManager::nowPlayLevel and the level hint shows), the
// loading panel calls InitLevel once, and the unload of the scene destroys the level with
// everything spawned under it (the pending enemy replacements too: they are delayed calls
// owned by the level).
//
// Limits of the data: enemyInsNum enemies each need a free spawn point and a free name (at most
// 44 names), the ten containers each a free container point. Past them a spawn is skipped with
// a log line: "生成点不够" (no free spawn point), "没有空闲的名字" (no free name),
// "没有空闲的箱子点" (no free container point). The scene loader refuses a map with fewer points
// than its counts before any of this runs (see LevelScenes.h), so these lines mean a rule of the
// mode ran out.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/LevelBase.h"
#include "platform/scene/Ref.h"

namespace platform {
class Camera;
class Node;
}  // namespace platform
class Character;
class Enemy;
class Player;
class Teammate;

class Level : public LevelBase {
 public:
  // The bot names, in the order InitLevel lists them.
  static constexpr std::array<std::string_view, 44> kEnemyNames = {
      "幸运",   "Nessa",  "阿拉拉",  "Bridget",  "Can",      "Pilar",     "波波",     "Corbyn",
      "熊大大", "熊老二", "熊花花",  "Braelynn", "Steef",    "Burroughs", "啊啊啊",   "Valiant",
      "Verlin", "柯丽丽", "Brielle", "Triska",   "莫得莫得", "Xael",      "大力",     "Shahnaz",
      "波妮妮", "Honon",  "盖亚~",   "Caoilte",  "芜湖",     "Moon",      "Whitby",   "白白白",
      "小青龙", "玄武",   "六重罪",  "卡布奇洛", "79号",     "Cana",      "努力工作", "Sachiye",
      "Souma",  "泊林",   "滴滴滴",  "无敌"};
  // Containers InitLevel spawns, in this order of kinds.
  static constexpr std::array<BoxType, 10> kBoxOrder = {
      BoxType::KeyBox,     BoxType::KeyBox,    BoxType::HealBox,   BoxType::HealBox,
      BoxType::KeyBox2,    BoxType::KeyBox2,   BoxType::BulletBox, BoxType::BulletBox,
      BoxType::SupportBox, BoxType::SupportBox};
  // Seconds of game time after which a dead enemy of an extraction map is replaced.
  static constexpr float kEnemyReplaceTime = 15;

  // --- authoring (set by the scene's builder before the level starts) ---
  std::vector<platform::Ref<platform::Node>> emptyEnemyPoints;  // free enemy spawn points
  int enemyInsNum = 0;                                          // enemies InitLevel spawns
  std::vector<platform::Ref<platform::Node>> emptyBoxPoints;    // free container points
  platform::Ref<platform::Node> originalPointer;                // the player's start point
  platform::Ref<platform::Node> enemyInsT, boxInsT;             // parents of enemies and containers
  std::string boxPrefab = "Prefabs/GameCore/RewardBox";  // the container template (RewardBox)

  // --- state ---
  std::vector<platform::Ref<platform::Node>> insEnemyPoints;  // held by a live enemy
  std::vector<platform::Ref<platform::Node>> insBoxPoints;    // used (never freed)
  std::vector<std::string> waitEnemyNames;                    // names no live enemy holds
  platform::Ref<Player> m_player;
  std::string enemyPrefab;                       // the enemy template, found when the level starts
  std::vector<platform::Ref<Enemy>> enemysList;  // live enemies; rogue maps and deathmatch
  std::vector<platform::Ref<Teammate>> teammatesList;  // live teammates (rogue maps only)

  // Populates the map: the player, the enemies, the ten containers; ends any invincibility and
  // shows the wave counter on rogue maps only. Called once by the loading panel.
  void InitLevel() override;
  // Makes the player from its template under the level (or, on a later rogue map, keeps the one
  // carried over), full hit points, at originalPointer, its camera made the raid's camera.
  void PlayerInit();
  // A teammate; only the rogue level makes one ("类型错误" here).
  void InsTeammate() override;
  void DeleteEnmeyData(Enemy& dieEnemy) override;
  std::size_t TeammateCount() const override { return teammatesList.size(); }
  // Drops `tm` from teammatesList and destroys it (no container, no score).
  void DeleteTeammateData(Teammate& tm) override;
  // Distances are between world positions. A tie goes to the later teammate / enemy.
  platform::Node* EnemyHateCheck(const platform::Node& enemyTrans, float checkDis) override;
  platform::Node* TeammateHateCheck(const platform::Node& tmTrans, float disMin) override;
  // Every live teammate's hit points += gain(its HPMax), uncapped (saturating).
  void AddTeammatesHP(const std::function<int(int hpMax)>& gain) override;
  // The goal is met: the player becomes invincible, then the rogue cards or the game state's
  // clear (the clear panel on an extraction map).
  virtual void LevelClear();
  // The player entered (true) or left the leave point: the mode's countdown (none in a
  // deathmatch).
  void TryToSetOnTarget(bool on) override;

  std::optional<MagazineCounts> PlayerMagazines() const override;
  platform::Node* PlayerNode() const override;
  platform::Vec3 OriginalPointerPosition() const override;

  // The enemy replacements waiting (extraction maps), for the curious and for tests.
  int PendingReplacements() const { return pendingReplacements_; }

 protected:
  // Finds the enemy template, registers as the live level, opens the level hint.
  void Start() override;
  void OnDestroy() override;
  // The mode's leave-point countdown; the base has none.
  virtual void SetOnTarget(bool /*on*/) {}
  // A container of `type` from boxPrefab under boxInsT at `position` (world); nullptr, logged,
  // when the template or the parent is missing.
  platform::Node* SpawnBox(BoxType type, platform::Vec3 position);

 private:
  void InsEnemy();
  void InsBox(BoxType type);
  // Makes the player's camera the one that draws the raid (the first scene's camera rests until
  // the level is gone).
  void TakeCamera();

  platform::Ref<platform::Camera> restCamera_;  // the camera that drew before the raid
  int pendingReplacements_ = 0;
};
