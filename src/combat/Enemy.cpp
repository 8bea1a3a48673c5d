/*
 * Runs a raider from its template to its death. Tuning is read once and copied into the template's
 * component; InitEnemy then turns a new copy into one particular raider with its name, looks, hit
 * points, equipment and loot. Update steps the timers, takes a target from the level, moves and
 * fires, while Hurt can hand it a target from outside. Hurt marks the death before it calls Die,
 * and EnemyDie, which InitEnemy puts on DieEvent, removes the enemy, so InitEnemy has to come
 * first.
 */
#include "combat/Enemy.h"

#include <utility>

#include "combat/CharacterRig.h"
#include "combat/CharacterWallCheck.h"
#include "combat/CombatConfig.h"
#include "combat/CombatLayers.h"
#include "combat/HitShake.h"
#include "combat/Player.h"
#include "combat/SpriteFit.h"
#include "core/GameManager.h"
#include "core/RougeRunValues.h"
#include "core/items/ItemDicManager.h"
#include "core/panels/PanelManager.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/random/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Node.h"
#include "platform/scene/Templates.h"
#include "platform/time/Time.h"
#include "platform/ui/Style.h"
#include "platform/ui/Text.h"

namespace ui = platform::ui;

namespace {
constexpr platform::Vec2 kBodyBox = CharacterRig::kBodyBox;
}  // namespace

EnemyTuning EnemyTuning::Read(std::string_view name) {
  EnemyTuning t;
  const CombatConfig config(name);
  config.Read("hateCheckDis", t.hateCheckDis);
  config.Read("atkCheckDis", t.atkCheckDis);
  config.Read("playerDismin", t.playerDismin);
  config.Read("moveSpeedRatio", t.moveSpeedRatio);
  config.Read("atkDeviation", t.atkDeviation);
  config.Read("thinkingTime", t.thinkingTime);
  config.Read("snipeHateCheckDis", t.snipeHateCheckDis);
  config.Read("snipeAtkCheckDis", t.snipeAtkCheckDis);
  config.Read("snipePlayerDismin", t.snipePlayerDismin);
  config.Read("bodyRadius", t.bodyRadius);
  config.Read("wallReach", t.wallReach);
  return t;
}

const EnemyTuning& Enemy::Tuning() {
  static const EnemyTuning tuning = EnemyTuning::Read();
  return tuning;
}

void Enemy::RegisterTemplate(platform::Templates& templates) {
  templates.Register(std::string(kTemplatePath), [](platform::Node& parent) -> platform::Node& {
    const EnemyTuning& t = Tuning();
    const Rig rig =
        BuildRig(parent, "Enemy", {t.bodyRadius, t.wallReach, ui::style::kBad, ui::style::kText});
    // A missing enemy picture is logged by the loader; a skin then stands in, never nothing.
    platform::SpritePtr raider = platform::Sprite::Load(CharacterRig::kEnemyLook);
    FitSprite(*rig.body.look, raider ? raider : platform::Sprite::Load("PlayerSkin/狗"), kBodyBox);

    auto* enemy = rig.root->AddComponent<Enemy>();
    enemy->hateCheckDis = t.hateCheckDis;
    enemy->atkCheckDis = t.atkCheckDis;
    enemy->playerDismin = t.playerDismin;
    enemy->moveSpeedRatio = t.moveSpeedRatio;
    enemy->atkDeviation = t.atkDeviation;
    enemy->thinkingTime = t.thinkingTime;
    enemy->Link(rig);
    return *rig.root;
  });
}

void Enemy::InitEnemy(platform::Node& point, std::string rdName, MapType mapType) {
  DieEventClear();
  DieEvent.Subscribe(ActionEvent::Bind(*this, &Enemy::EnemyDie));
  if (mapType == MapType::ChickenZone) {
    if (LevelBase* level = LiveLevel())
      DieEvent.Subscribe(ActionEvent::Bind(*level, &LevelBase::EnemyDieEvent));
  }
  insPointT = &point;
  enemyName = std::move(rdName);
  if (platform::ui::Text* label = nameText.Get()) label->SetText(enemyName);
  // Raiders differ by name; a missing picture (logged by the loader) keeps the template's.
  if (platform::SpriteRenderer* look = flashSprite.Get())
    if (platform::SpritePtr raider = platform::Sprite::Load(CharacterRig::EnemyLook(enemyName)))
      FitSprite(*look, std::move(raider), kBodyBox);
  // Based on the player's tuned speed, so a change there moves enemies too: a ratio of 0.6 makes
  // them walk at 60 percent of it.
  moveSpeed = Player::Tuning().moveSpeed * moveSpeedRatio;
  const RougeRunValues& rouge = RougeRunValues::Current();
  const bool rogueMap = mapType == MapType::RougeZone;
  // At mapLevel 3 a rogue enemy starts with 1000 + 90 hit points.
  SetHP(HPmax + (rogueMap ? 30 * rouge.mapLevel : 0));
  GetNode().SetPosition(point.Position());

  const ItemDicManager* dic = ItemDicManager::instance.Get();
  platform::Random& random = platform::Random::Shared();
  DrawWeapon(dic, random);
  backpackForDie.clear();
  // DrawWeapon has to come first: useWeapon is read from here on for the loot, the sniper
  // distances and the ammunition.
  backpackForDie.push_back(useWeapon);
  if (ToInt(useWeapon->itemType) == ToInt(ItemType::狙击枪)) {
    // The one enemy that may fire from beyond the screen's edge, and hangs back to do it.
    const EnemyTuning& t = Tuning();
    hateCheckDis = t.snipeHateCheckDis;
    atkCheckDis = t.snipeAtkCheckDis;
    playerDismin = t.snipePlayerDismin;
  }
  // Dividing shortens the pause between shots: at mapLevel 10 the divisor is 1.5, so the interval
  // falls to two thirds.
  if (rogueMap) atkInterval /= 1.0f + 0.05f * static_cast<float>(rouge.mapLevel);

  auto [head, body] = DrawArmour(dic, random, true);
  backpackForDie.push_back(head);
  backpackForDie.push_back(body);
  // Ammunition and valuable are added only when found, so the loot holds three to five entries and
  // a position does not tell the kind.
  if (dic) {
    if (BulletPtr ammo = dic->TryToFindBullet(useWeapon->bulletType))
      backpackForDie.push_back(ammo);
    if (SellPtr valuable = dic->RandomGetSell(random)) backpackForDie.push_back(valuable);
  }
}

void Enemy::Update() {
  if (!PanelManager::HudOpen()) return;
  const float dt = GetTime().DeltaTime();
  FlashStep(dt);
  LevelBase* level = LiveLevel();

  thinkTimeMark -= dt;
  if (thinkTimeMark <= 0) {
    // About an even chance; the answer then holds for thinkingTime seconds.
    runAway = platform::Random::Shared().Range(0.0f, 2.0f) > 1;
    thinkTimeMark = thinkingTime;
  }
  // Stands before the return for a missing target, so the weapon's pause also runs out while the
  // enemy is idle.
  if (shotInterval > 0) shotInterval -= dt;

  platform::Node* target = atkTarget.Get();
  if (!target) {
    atkTarget = level ? level->EnemyHateCheck(GetNode(), hateCheckDis) : nullptr;
    if (atkTarget) enemyFindCD = enemyFindCDFull;
    // A target found now is acted on from the next frame.
    return;
  }

  const platform::Vec3 own = GetNode().Position();
  const platform::Vec3 to = target->Position() - own;
  const platform::Vec3 flat{to.x, to.y, 0};
  disToTarget = flat.Length();
  const platform::Vec3 d = flat.Normalized();

  FaceAlong(d.x);

  platform::Vec3 step{};
  // With 3.5 it approaches beyond 3.5 and retreats below 3.15, and then only while runAway holds;
  // the band between keeps it from rocking back and forth.
  if (disToTarget > playerDismin) {
    step = platform::Vec3{d.x, d.y, 0} * (moveSpeed * dt);
  } else if (disToTarget < 0.9f * playerDismin && runAway) {
    step = platform::Vec3{-d.x, -d.y, 0} * (moveSpeed * dt);
  }
  if (step.x != 0 || step.y != 0) {
    if (const CharacterWallCheck* walls = wallChecker.Get()) step = walls->OverWriteMoveDir(step);
    GetNode().Translate(step);
  }

  // Out of range the target is kept and enemyFindCD stands still, so a new search happens only
  // within attack range.
  if (disToTarget >= atkCheckDis) return;

  AimAndFire(d, target->Position().x - own.x, atkInterval);

  enemyFindCD -= dt;
  if (enemyFindCD < 0) {
    // The result replaces the old target even when it is empty, so the enemy can switch or lose
    // interest here.
    atkTarget = level ? level->EnemyHateCheck(GetNode(), hateCheckDis) : nullptr;
    enemyFindCD = enemyFindCDFull;
  }
}

void Enemy::Hurt(int hurtNum, CharacterType from) {
  if (nowState == CharacterState::死亡) return;
  // Only the player's own hits turn an idle enemy on the player, not a teammate's.
  if (from == CharacterType::Player && !atkTarget) {
    if (LevelBase* level = LiveLevel()) atkTarget = level->PlayerNode();
  }
  SetHP(hp - GameManager::DamageCompute(hurtNum, defense, from));
  HitFlash();
  if (from == CharacterType::Player) HitShake::PlayerHit(GetWorld());
  if (hp <= 0) {
    SetHP(0);
    // Set before Die, so a further hit returns at the top and cannot kill it twice.
    nowState = CharacterState::死亡;
    Die();
  }
}

void Enemy::EnemyDie() {
  if (LevelBase* level = LiveLevel()) {
    level->DeleteEnmeyData(*this);
  } else {
    GetNode().Destroy();
  }
}
