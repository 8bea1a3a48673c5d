/*
 * Flies a pooled bullet from the muzzle to a hit, a wall or the end of its lifetime, then hands it
 * back. The template gives each bullet its tuning once; InitBullet sets side, speed, lifetime,
 * damage and look for every new flight. Update moves it and OnTriggerEnter settles contacts, and
 * both end the flight through ReturnToPool. The flag inFlight_, raised on activation, ties these
 * together: once it is down, later contacts and returns in that flight do nothing.
 */
#include "combat/Bullet.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "combat/Character.h"
#include "combat/CombatConfig.h"
#include "combat/CombatLayers.h"
#include "core/items/GunItemData.h"
#include "core/pool/ObjectPool.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Node.h"
#include "platform/scene/Templates.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

BulletTuning BulletTuning::Read(std::string_view name) {
  BulletTuning tuning;
  const CombatConfig config(name);
  config.Read("moveSpeed", tuning.moveSpeed);
  config.Read("defalutMoveSpeed", tuning.defalutMoveSpeed);
  config.Read("snipeMoveSpeed", tuning.snipeMoveSpeed);
  config.Read("shotDisRatio", tuning.shotDisRatio);
  config.Read("maxAliveTime", tuning.maxAliveTime);
  config.Read("radius", tuning.radius);
  // Starts as a copy of the defaults, so a config without this entry passes the length test below,
  // and a list that is too short never replaces the built-in one.
  std::vector<float> spread = tuning.SG_RangeList;
  config.Read("SG_RangeList", spread);
  // The shooters index up to the seventh entry (the secondary slot draws from 0..6).
  if (spread.size() < 7) {
    platform::Log::Error("config/" + std::string(name) +
                         ".json: entry \"SG_RangeList\" needs at least 7 entries; the built-in "
                         "list is kept");
  } else {
    tuning.SG_RangeList = std::move(spread);
  }
  return tuning;
}

const BulletTuning& Bullet::Tuning() {
  // Read on first use and kept for the whole run, so references to it stay valid and later edits
  // of the config file have no effect until a restart.
  static const BulletTuning tuning = BulletTuning::Read();
  return tuning;
}

const std::vector<float>& Bullet::TemplateSpread() {
  return Tuning().SG_RangeList;
}

void Bullet::RegisterTemplate(platform::Templates& templates) {
  templates.Register(std::string(kTemplatePath), [](platform::Node& parent) -> platform::Node& {
    const BulletTuning& tuning = Tuning();
    platform::Node& node = parent.CreateChild("Bullet");
    node.SetLayer(CombatLayers::kBullet);
    auto* renderer = node.AddComponent<platform::SpriteRenderer>();
    renderer->SetSortingOrder(20);
    // A tracer streak ending at the bullet, turned with its flight.
    static const platform::SpritePtr tracer = platform::Sprite::Load("特效/子弹");
    renderer->SetSprite(tracer);
    // The pivot is the middle of the right edge, so the streak trails behind the node along the
    // flight.
    renderer->SetPivot({1, 0.5f});
    auto* collider = node.AddComponent<platform::CircleCollider>(tuning.radius);
    collider->SetTrigger(true);
    collider->SetContinuous(true);
    auto* bullet = node.AddComponent<Bullet>();
    bullet->thisType = PoolObjType::子弹;
    bullet->moveSpeed = tuning.moveSpeed;
    bullet->defalutMoveSpeed = tuning.defalutMoveSpeed;
    bullet->snipeMoveSpeed = tuning.snipeMoveSpeed;
    bullet->shotDisRatio = tuning.shotDisRatio;
    bullet->maxAliveTime = tuning.maxAliveTime;
    // Each bullet gets its own copy of the list, while the shooters read the shared one through
    // TemplateSpread.
    bullet->SG_RangeList = tuning.SG_RangeList;
    bullet->sprite = renderer;
    bullet->hitCollider = collider;
    return node;
  });
}

void Bullet::OnEnable() {
  inFlight_ = true;
}

void Bullet::OnDisable() {
  inFlight_ = false;
}

namespace {
// The tracer of each bullet kind (pistol, pellet, rifle, sniper, SMG); a kind without one shows
// the plain streak of the template.
const platform::SpritePtr& TracerOf(BulletType kind) {
  static const std::array<platform::SpritePtr, 5> tracers = {
      platform::Sprite::Load("特效/子弹_手枪"), platform::Sprite::Load("特效/子弹_霰弹"),
      platform::Sprite::Load("特效/子弹_步枪"), platform::Sprite::Load("特效/子弹_狙击"),
      platform::Sprite::Load("特效/子弹_冲锋")};
  static const platform::SpritePtr plain = platform::Sprite::Load("特效/子弹");
  // Kinds 1 to 5 map to entries 0 to 4. Kind 0 gives -1 and falls back to the plain streak, as
  // does a kind whose picture did not load.
  const int i = static_cast<int>(kind) - 1;
  return i >= 0 && i < 5 && tracers[static_cast<std::size_t>(i)]
             ? tracers[static_cast<std::size_t>(i)]
             : plain;
}
}  // namespace

// Call it after the spawn, once the bullet is active and placed.
void Bullet::InitBullet(const GunItemData* gunData, CharacterType from, platform::Vec3 angle,
                        platform::Vec3 dir, platform::Node* shotT, bool isFade) {
  insFrom = from;
  int damage = 0;
  if (isFade) {
    // This branch leaves moveSpeed alone, so the hit box moves at the speed the object last had.
    // At 18 units per second it covers about 1.8 units in its 0.1 seconds.
    aliveTime = kKnifeAliveTime;
    if (shotT) {
      GetNode().SetParent(shotT, false);
      GetNode().SetLocalPosition(kKnifeLocalPosition);
    }
    damage = kKnifeDamage;
  } else {
    const BulletType kind = gunData ? gunData->bulletType : BulletType::无;
    switch (kind) {
      case BulletType::手枪子弹:
      case BulletType::霰弹枪子弹:
      case BulletType::七点六二子弹:
      case BulletType::五点五六子弹:
        moveSpeed = defalutMoveSpeed;
        // Range becomes time: shotDis 36 at a ratio of 0.5 is 18 units, which takes 1 second at
        // speed 18. A sniper round at speed 36 covers the same range in half the time.
        aliveTime = shotDisRatio * static_cast<float>(gunData->shotDis) / moveSpeed;
        break;
      case BulletType::狙击枪子弹:
        moveSpeed = snipeMoveSpeed;
        aliveTime = shotDisRatio * static_cast<float>(gunData->shotDis) / moveSpeed;
        break;
      default:
        platform::Log::Error("类型错误");
        // Left as it was, a lifetime of 0 would let the bullet fly forever once it has left the
        // map (and the pool would never get it back).
        if (!(aliveTime > 0) || aliveTime > maxAliveTime) aliveTime = maxAliveTime;
        break;
    }
    damage = gunData ? gunData->damage : 0;
    // A speed of 0 in a broken config would give an endless lifetime.
    if (!std::isfinite(aliveTime)) aliveTime = maxAliveTime;
  }
  hitDamage = damage;
  // Set after the hit box has been parented, so the angle holds in the world whatever the muzzle's
  // own rotation is.
  GetNode().SetEuler(angle);
  // A vector this short has no reliable direction to normalize. A longer one keeps its direction
  // only: {3, 4, 0} becomes {0.6, 0.8, 0}.
  if (dir.Length() < 0.1f) dir = {1, 0, 0};
  moveDir = dir.Normalized();
  if (platform::SpriteRenderer* renderer = sprite.Get()) {
    renderer->SetEnabled(!isFade);
    if (!isFade) renderer->SetSprite(TracerOf(gunData ? gunData->bulletType : BulletType::无));
  }
  // The pool moved the bullet from where it last stopped to the muzzle: that jump is no flight.
  if (platform::Collider* collider = hitCollider.Get()) collider->ResetSweep();
}

void Bullet::Update() {
  GetNode().Translate(moveDir * (moveSpeed * GetTime().DeltaTime()));
  // The test comes before the subtraction because a lifetime of 0 or less means no expiry by time.
  if (aliveTime > 0) {
    aliveTime -= GetTime().DeltaTime();
    if (aliveTime <= 0) ReturnToPool();
  }
}

void Bullet::OnTriggerEnter(platform::Collider& other) {
  // One bullet can touch several colliders before its deactivation takes effect; this stops it
  // from hurting a second character.
  if (!inFlight_) return;
  Character* target = other.GetNode().GetComponent<Character>();
  switch (insFrom) {
    case CharacterType::Player:
    case CharacterType::Teammate:
      if (target && target->thisType == CharacterType::Enemy) {
        // Passes insFrom and not a fixed side, so Hurt can tell a player's shot from a teammate's.
        target->Hurt(hitDamage, insFrom);
        ReturnToPool();
      }
      break;
    case CharacterType::Enemy:
      if (target && (target->thisType == CharacterType::Player ||
                     target->thisType == CharacterType::Teammate)) {
        target->Hurt(hitDamage, CharacterType::Enemy);
        ReturnToPool();
      }
      break;
    default:
      platform::Log::Error("类型错误");
      break;
  }
  // Runs for every side. If a hit above has already returned the bullet, this second call does
  // nothing.
  if (other.CompareTag("Wall")) ReturnToPool();
}

void Bullet::RecallAll(platform::World& world) {
  // Bullets that are not in flight are skipped by the test in ReturnToPool.
  for (Bullet* bullet : world.FindAll<Bullet>()) bullet->ReturnToPool();
}

void Bullet::ReturnToPool() {
  // Storing the same object twice could let the pool hand it to two shooters at once.
  if (!inFlight_) return;
  inFlight_ = false;  // also when the pool's deactivation below reaches OnDisable
  if (ObjectPool* pool = ObjectPool::instance.Get()) {
    pool->SaveObjToPool(PoolObjType::子弹, *this);
  } else {
    GetNode().SetActive(false);
  }
}
