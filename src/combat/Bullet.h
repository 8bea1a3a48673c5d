#pragma once
// One shot in flight, taken from the object pool (PoolObjType 子弹): a bullet of a firearm, one
// pellet of a shotgun, or the knife's short invisible hit box. It flies straight at the speed of
// its bullet kind for the time its weapon's range gives, hurts the first character of the
// opposing side it touches (Character::Hurt), stops at walls (tag "Wall") and goes back to the
// pool. Its collider is continuous, so a fast bullet never passes through a thin wall between
// two frames.
//
// Template "Prefabs/GameCore/Bullet" (RegisterTemplate): the bullet, its sprite and a small
// trigger circle on CombatLayers::kBullet. Tuning values from assets/config/bullet.json.
// A reused bullet keeps the fields it last had until InitBullet overwrites them.

#include <string_view>
#include <vector>

#include "core/Enums.h"
#include "core/pool/PoolObjBase.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

namespace platform {
class Collider;
class Node;
class SpriteRenderer;
class Templates;
class World;
}  // namespace platform
class GunItemData;

// The template's tuning values (assets/config/bullet.json; the defaults below when absent).
struct BulletTuning {
  float moveSpeed = 18;         // units per second of a new bullet (the knife box reuses it)
  float defalutMoveSpeed = 18;  // units per second, every bullet kind but sniper rounds
  float snipeMoveSpeed = 36;    // units per second, sniper rounds
  float shotDisRatio = 0.5f;    // world units of flight per unit of a weapon's shotDis
  float maxAliveTime = 5;       // seconds; the longest any bullet flies (see InitBullet)
  float radius = 0.06f;         // world units, the hit circle
  std::vector<float> SG_RangeList{-12, -8, -4, 0, 4, 8, 12};  // degrees, shotgun spread

  // Reads `name` (assets/config/<name>.json) over the defaults.
  static BulletTuning Read(std::string_view name = kConfigName);
  static constexpr std::string_view kConfigName = "bullet";
};

class Bullet final : public PoolObjBase {
 public:
  static constexpr std::string_view kTemplatePath = "Prefabs/GameCore/Bullet";
  // The knife's hit box: its local place under the muzzle, its life and its raw damage.
  static constexpr platform::Vec3 kKnifeLocalPosition{-1.445f, -0.243f, 0};
  static constexpr float kKnifeAliveTime = 0.1f;
  static constexpr int kKnifeDamage = 30;

  CharacterType insFrom = CharacterType::Player;  // the side that fired it
  float moveSpeed = 0;                            // units per second, current
  float defalutMoveSpeed = 0;                     // units per second (template)
  float snipeMoveSpeed = 0;                       // units per second (template)
  platform::Vec3 moveDir{1, 0, 0};                // unit flight direction
  int hitDamage = 0;                              // the weapon's damage, before the formula
  float aliveTime = 0;                            // seconds left; 0 or less: no expiry by time
  float shotDisRatio = 0;                         // world units per unit of shotDis (template)
  std::vector<float> SG_RangeList;                // degrees (template)
  // Seconds: the lifetime a bullet gets when its weapon's bullet kind is unknown (outside
  // 1..5) and it would otherwise never expire, so it cannot fly forever outside the map and
  // be lost to the pool. Template.
  float maxAliveTime = 5;

  platform::Ref<platform::SpriteRenderer> sprite;  // shown unless it is a hit box (template)
  platform::Ref<platform::Collider> hitCollider;   // the trigger circle (template)

  // Starts a bullet just taken from the pool (which placed it at the muzzle). `gunData` may be
  // null only for the knife. `angle`: the world rotation the sprite shows (degrees); `dir`: the
  // flight direction, any length (below 0.1 it fires along +x); `shotT`: the node a hit box
  // follows; `isFade`: a knife hit box (0.1 s, 30 damage, child of shotT, invisible).
  // Bullet kinds 1, 2, 3, 5 fly at defalutMoveSpeed, 4 at snipeMoveSpeed, for shotDisRatio *
  // shotDis units. Any other kind logs "类型错误" and keeps the old speed and lifetime, except
  // that a lifetime of 0 or less, or above maxAliveTime, becomes maxAliveTime.
  void InitBullet(const GunItemData* gunData, CharacterType from, platform::Vec3 angle,
                  platform::Vec3 dir, platform::Node* shotT, bool isFade);

  // Back to the pool (once per flight; later calls in the same flight do nothing). Without a
  // pool the bullet is only deactivated.
  void ReturnToPool();
  // Taken from the pool and not given back yet.
  bool InFlight() const { return inFlight_; }
  // Gives every bullet in flight in `world` back to the pool: the shots of a map that is left
  // (the pool's objects outlive the map's scene), so they hit nobody carried over from it.
  static void RecallAll(platform::World& world);

  // The template's spread list as the shooters read it (the same for every bullet).
  static const std::vector<float>& TemplateSpread();
  // The tuning every new bullet gets (read once from the config file).
  static const BulletTuning& Tuning();
  // Registers the bullet template.
  static void RegisterTemplate(platform::Templates& templates);

 protected:
  // Flight: position += moveDir * moveSpeed * dt; then the lifetime runs down, and at 0 or
  // below the bullet goes back to the pool.
  void Update() override;
  // A hit: player or teammate bullets hurt enemies, enemy bullets hurt the player and
  // teammates (the bullet is spent even if the target ignores the hit); a wall stops any
  // bullet; everything else is passed through.
  void OnTriggerEnter(platform::Collider& other) override;
  // In flight from being taken out (activated) until given back or deactivated.
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool inFlight_ = false;
};
