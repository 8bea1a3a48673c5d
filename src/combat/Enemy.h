#pragma once
// A computer-controlled opponent. At spawn it draws a weapon and worn armour from the item
// dictionary; the same items, with one ammunition record and one valuable, are the loot it
// leaves. Each frame it keeps or looks for a target through the level, walks toward it, holds
// its distance or backs away, and within attack range turns its weapon and fires at the
// weapon's rate with a random aim error, pausing for a reload animation every so many shots.
// Its ammunition is unlimited. It acts only while the HUD is the open panel (timers included).
//
// Template "Prefabs/GameCore/Enemy" (RegisterTemplate), tuning from assets/config/enemy.json:
//   Dog (dogT, body sprite, mirrored in x toward the target) / Head, Body (armour sprites)
//   WeaponRot (weaponRotT, turned to the aim) / AnimPivot (the weapon's Animator and ShotAnim)
//     / Gun (weaponSprite, mirrored in y), ShotT (muzzle)
//   LeftCheck, RightCheck, UpCheck, DownCheck (wall sensors)
//   EnemyUI (a world-space canvas over the head) / Name (nameText), EnemySlider (bar)

#include <string>
#include <string_view>
#include <vector>

#include "combat/ArmedBot.h"
#include "core/items/ItemDataBase.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

namespace platform {
class Node;
class Templates;
}  // namespace platform

// The template's tuning values (assets/config/enemy.json; the defaults below when absent).
struct EnemyTuning {
  float hateCheckDis = 8;     // world units: radius of the target search
  float atkCheckDis = 4.8f;   // world units: attack range
  float playerDismin = 3.5f;  // world units: preferred distance to the target
  float moveSpeedRatio = 0.6f;
  float atkDeviation = 36;    // degrees: full width of the aim error
  float thinkingTime = 1.5f;  // seconds between two retreat decisions
  // An enemy with a sniper rifle notices, fires and keeps its distance farther out: these three
  // replace hateCheckDis, atkCheckDis and playerDismin for it (world units).
  float snipeHateCheckDis = 11;
  float snipeAtkCheckDis = 10;
  float snipePlayerDismin = 8;
  float bodyRadius = 0.35f;
  float wallReach = 0.12f;

  static EnemyTuning Read(std::string_view name = kConfigName);
  static constexpr std::string_view kConfigName = "enemy";
};

class Enemy final : public ArmedBot {
 public:
  static constexpr std::string_view kTemplatePath = "Prefabs/GameCore/Enemy";

  Enemy() { thisType = CharacterType::Enemy; }

  platform::Ref<platform::Node> insPointT;  // its spawn point (the level's slot key)
  std::vector<ItemPtr> backpackForDie;  // loot: weapon, helmet, body armour, ammunition, valuable
  std::string enemyName;                // shown by nameText over the head
  int HPmax = 1000;
  float hateCheckDis = 8, atkCheckDis = 4.8f, playerDismin = 3.5f, moveSpeedRatio = 0.6f;
  float thinkingTime = 1.5f, thinkTimeMark = 0;  // seconds
  bool runAway = false;
  float disToTarget = 0;
  float enemyFindCD = 0, enemyFindCDFull = 2;  // seconds

  // The bar shows hit points against HPmax (so a rogue bonus shows a full bar at first).
  int CurrentHPMax() const override { return HPmax; }

  // Called by the level right after it made the enemy from the template.
  void InitEnemy(platform::Node& point, std::string rdName, MapType mapType);
  void Hurt(int hurtNum, CharacterType from) override;
  void EnemyDie();

  static const EnemyTuning& Tuning();
  static void RegisterTemplate(platform::Templates& templates);

 protected:
  void Update() override;
};
