#include "combat/Enemy.h"

#include <cmath>
#include <utility>

#include "combat/Bullet.h"
#include "combat/CharacterRig.h"
#include "combat/CharacterWallCheck.h"
#include "combat/CombatConfig.h"
#include "combat/CombatLayers.h"
#include "combat/HitShake.h"
#include "combat/Player.h"
#include "combat/ShotAnim.h"
#include "combat/ShotSound.h"
#include "combat/SpriteFit.h"
#include "core/GameManager.h"
#include "core/RougeRunValues.h"
#include "core/ToolsManager.h"
#include "core/items/ItemDicManager.h"
#include "core/panels/PanelManager.h"
#include "core/pool/ObjectPool.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/random/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Node.h"
#include "platform/scene/Templates.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;

namespace {
constexpr platform::Vec2 kBodyBox = CharacterRig::kBodyBox;
// Until enemies have art of their own they wear the dog's body in a hostile red.

LevelBase* Level() {
  GameManager* game = GameManager::instance.Get();
  return game ? game->nowPlayLevel.Get() : nullptr;
}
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
    platform::Node& root = CharacterRig::BuildRoot(parent, "Enemy", t.bodyRadius);
    const CharacterRig::Body look = CharacterRig::BuildBody(root);
    // A missing enemy picture is logged by the loader; a skin then stands in, never nothing.
    platform::SpritePtr raider = platform::Sprite::Load(CharacterRig::kEnemyLook);
    FitSprite(*look.look, raider ? raider : platform::Sprite::Load("PlayerSkin/狗"), kBodyBox);
    const CharacterRig::Weapon arm = CharacterRig::BuildWeapon(root, "WeaponRot", "", kGunMuzzle);

    // Over the head: the name and the hit-point bar, upright whatever the body does.
    platform::Node& overlay = root.CreateChild("EnemyUI");
    overlay.SetLocalPosition({0, 0.9f, 0});
    auto* canvas = overlay.AddComponent<ui::Canvas>();
    canvas->SetRenderMode(ui::RenderMode::World);
    canvas->SetReferenceSize({240, 60});
    canvas->SetSortOrder(40);
    ui::Image& bar = ui::AddBar(overlay, "EnemySlider", ui::anchor::kBottom, {0, -6}, {100, 12},
                                ui::style::kBad);
    ui::Text& label =
        ui::AddText(overlay, "Name", "", ui::anchor::kTop, {0, 2}, {240, 32}, 22, ui::style::kText);

    CharacterWallCheck& wallCheck = CharacterRig::BuildWallCheck(root, t.bodyRadius, t.wallReach);

    auto* enemy = root.AddComponent<Enemy>();
    enemy->hateCheckDis = t.hateCheckDis;
    enemy->atkCheckDis = t.atkCheckDis;
    enemy->playerDismin = t.playerDismin;
    enemy->moveSpeedRatio = t.moveSpeedRatio;
    enemy->atkDeviation = t.atkDeviation;
    enemy->thinkingTime = t.thinkingTime;
    enemy->wallChecker = &wallCheck;
    enemy->shotAnim = arm.shotAnim;
    arm.shotAnim->character = enemy;
    enemy->dogT = look.dog;
    enemy->flashSprite = look.look;
    enemy->flashOverlays = {platform::Ref<platform::SpriteRenderer>(look.head),
                            platform::Ref<platform::SpriteRenderer>(look.body)};
    enemy->headArmorSprite = look.head;
    enemy->bodyArmorSprite = look.body;
    enemy->weaponRotT = arm.arm;
    enemy->weaponSprite = arm.gun;
    enemy->shotT = arm.muzzle;
    enemy->enemySlider = &bar;
    enemy->nameText = &label;
    return root;
  });
}

void Enemy::SetHP(int value) {
  hp = value;
  if (platform::ui::Image* bar = enemySlider.Get())
    bar->SetFillAmount(HPmax > 0 ? static_cast<float>(value) / static_cast<float>(HPmax) : 0.0f);
}

void Enemy::InitEnemy(platform::Node& point, std::string rdName, MapType mapType) {
  DieEventClear();
  DieEvent.Subscribe(ActionEvent::Bind(*this, &Enemy::EnemyDie));
  if (mapType == MapType::ChickenZone) {
    if (LevelBase* level = Level())
      DieEvent.Subscribe(ActionEvent::Bind(*level, &LevelBase::EnemyDieEvent));
  }
  insPointT = &point;
  enemyName = std::move(rdName);
  if (platform::ui::Text* label = nameText.Get()) label->SetText(enemyName);
  // Raiders differ by name; a missing picture (logged by the loader) keeps the template's.
  if (platform::SpriteRenderer* look = flashSprite.Get())
    if (platform::SpritePtr raider = platform::Sprite::Load(CharacterRig::EnemyLook(enemyName)))
      FitSprite(*look, std::move(raider), kBodyBox);
  moveSpeed = Player::Tuning().moveSpeed * moveSpeedRatio;
  const RougeRunValues& rouge = RougeRunValues::Current();
  const bool rogueMap = mapType == MapType::RougeZone;
  SetHP(HPmax + (rogueMap ? 30 * rouge.mapLevel : 0));
  GetNode().SetPosition(point.Position());

  const ItemDicManager* dic = ItemDicManager::instance.Get();
  platform::Random& random = platform::Random::Shared();
  useWeapon = dic ? dic->RandomGetGun(random) : std::make_shared<GunItemData>();
  backpackForDie.clear();
  backpackForDie.push_back(useWeapon);

  if (ToInt(useWeapon->itemType) == ToInt(ItemType::狙击枪)) {
    atkInterval = kSniperInterval;
    // The one enemy that may fire from beyond the screen's edge, and hangs back to do it.
    const EnemyTuning& t = Tuning();
    hateCheckDis = t.snipeHateCheckDis;
    atkCheckDis = t.snipeAtkCheckDis;
    playerDismin = t.snipePlayerDismin;
  } else if (useWeapon->shotSpeed > 0) {
    atkInterval = 1.0f / static_cast<float>(useWeapon->shotSpeed);
  } else {
    // A record without a rate of fire (or no weapon table at all) would never fire again.
    platform::Log::Error("数据错误");
    atkInterval = 1;
  }
  loadIntervalNum = std::ceil(loadIntervalRatio * static_cast<float>(useWeapon->saveBulletsNum));
  if (rogueMap) atkInterval /= 1.0f + 0.05f * static_cast<float>(rouge.mapLevel);

  platform::Node* muzzle = shotT.Get();
  if (useWeapon->bulletType == BulletType::手枪子弹) {
    gunScaleRatio = 0.5f;
    if (muzzle) muzzle->SetLocalPosition(kHandGunMuzzle);
  } else {
    gunScaleRatio = 1;
    if (muzzle) muzzle->SetLocalPosition(kGunMuzzle);
  }
  if (platform::SpriteRenderer* renderer = weaponSprite.Get()) {
    renderer->GetNode().SetLocalScale({gunScaleRatio, gunScaleRatio, gunScaleRatio});
    CharacterRig::HoldWeapon(*renderer, muzzle, useWeapon->itemName,
                             dic ? dic->TryToFindItemImg(useWeapon->itemIndex) : nullptr, false);
  }

  // Worn armour: a new record's durability times a random 0.05..0.3.
  auto wear = [&](ArmorPtr armor) {
    if (armor && armor->itemIndex != -1)
      armor->durability =
          static_cast<int>(static_cast<float>(armor->durability) * random.Range(0.05f, 0.3f));
    return armor;
  };
  ArmorPtr head = wear(dic ? dic->RandomGetHeadArmor(random) : std::make_shared<ArmorItemData>());
  ArmorPtr body = wear(dic ? dic->RandomGetBodyArmor(random) : std::make_shared<ArmorItemData>());
  auto wearLook = [&](const ArmorPtr& armor, platform::SpriteRenderer* r,
                      CharacterRig::Armor piece) {
    if (!r) return;
    const bool worn = armor->itemIndex != -1 && armor->itemIndex != 0;
    CharacterRig::WearArmor(*r, piece, worn ? armor->itemName : std::string_view{},
                            worn && dic ? dic->TryToFindItemImg(armor->itemIndex) : nullptr);
  };
  wearLook(head, headArmorSprite.Get(), CharacterRig::Armor::Head);
  wearLook(body, bodyArmorSprite.Get(), CharacterRig::Armor::Body);
  defense = head->defendLevel + body->defendLevel;
  backpackForDie.push_back(head);
  backpackForDie.push_back(body);
  if (dic) {
    if (BulletPtr ammo = dic->TryToFindBullet(useWeapon->bulletType))
      backpackForDie.push_back(ammo);
    if (SellPtr valuable = dic->RandomGetSell(random)) backpackForDie.push_back(valuable);
  }
}

void Enemy::Update() {
  const PanelManager* panels = PanelManager::instance.Get();
  if (!panels || panels->nowOpenPanel != PanelType::ControllerPanel) return;
  const float dt = GetTime().DeltaTime();
  FlashStep(dt);
  LevelBase* level = Level();

  thinkTimeMark -= dt;
  if (thinkTimeMark <= 0) {
    runAway = platform::Random::Shared().Range(0.0f, 2.0f) > 1;
    thinkTimeMark = thinkingTime;
  }
  if (shotInterval > 0) shotInterval -= dt;

  platform::Node* target = atkTarget.Get();
  if (!target) {
    atkTarget = level ? level->EnemyHateCheck(GetNode(), hateCheckDis) : nullptr;
    if (atkTarget) enemyFindCD = enemyFindCDFull;
    return;
  }

  const platform::Vec3 own = GetNode().Position();
  const platform::Vec3 to = target->Position() - own;
  const platform::Vec3 flat{to.x, to.y, 0};
  disToTarget = flat.Length();
  const platform::Vec3 d = flat.Normalized();

  if (platform::Node* dog = dogT.Get()) {
    platform::Vec3 s = dog->LocalScale();
    if ((s.x < 0 && d.x >= 0) || (s.x >= 0 && d.x < 0)) {
      s.x = -s.x;
      dog->SetLocalScale(s);
    }
  }

  platform::Vec3 step{};
  if (disToTarget > playerDismin) {
    step = platform::Vec3{d.x, d.y, 0} * (moveSpeed * dt);
  } else if (disToTarget < 0.9f * playerDismin && runAway) {
    step = platform::Vec3{-d.x, -d.y, 0} * (moveSpeed * dt);
  }
  if (step.x != 0 || step.y != 0) {
    if (const CharacterWallCheck* walls = wallChecker.Get()) step = walls->OverWriteMoveDir(step);
    GetNode().Translate(step);
  }

  if (disToTarget >= atkCheckDis) return;

  shotJoyAngle = ToolsManager::JoyPosToRotVector(d.xy()).z;
  if (platform::SpriteRenderer* gun = weaponSprite.Get()) {
    platform::Node& node = gun->GetNode();
    platform::Vec3 s = node.LocalScale();
    const float dx = target->Position().x - own.x;
    if ((dx >= 0 && s.y <= 0) || (dx < 0 && s.y > 0)) {
      s.y = -s.y;
      node.SetLocalScale(s);
    }
  }
  if (nowState != CharacterState::换弹) {
    if (platform::Node* rot = weaponRotT.Get()) rot->SetLocalEuler({0, 0, shotJoyAngle});
    if (platform::SpriteRenderer* gun = weaponSprite.Get())
      CharacterRig::SortWeapon(*gun, shotJoyAngle);
  }

  if (shotInterval <= 0 && nowState == CharacterState::无) {
    Shot();
    haveShotNum += 1;
    if (haveShotNum == loadIntervalNum) {
      if (ShotAnim* anim = shotAnim.Get()) anim->LoadBulletStart();
      haveShotNum = 0;
    }
    shotInterval = atkInterval;
  }

  enemyFindCD -= dt;
  if (enemyFindCD < 0) {
    atkTarget = level ? level->EnemyHateCheck(GetNode(), hateCheckDis) : nullptr;
    enemyFindCD = enemyFindCDFull;
  }
}

void Enemy::FireBullet(platform::Vec2 dir, platform::Vec3 rotation) {
  ObjectPool* pool = ObjectPool::instance.Get();
  platform::Node* muzzle = shotT.Get();
  if (!pool || !muzzle) return;
  auto* bullet = dynamic_cast<Bullet*>(pool->SpawnFromPool(PoolObjType::子弹, *muzzle, false));
  if (!bullet) return;
  bullet->InitBullet(useWeapon.get(), CharacterType::Enemy, rotation, {dir, 0}, nullptr, false);
}

void Enemy::Shot() {
  platform::Node* muzzle = shotT.Get();
  // Fainter the farther it is from the player (who hears the fight), a new pitch each shot.
  ShotSound::Play(muzzle ? muzzle->GetComponent<platform::AudioSource>() : nullptr,
                  GetNode().Position());
  const float e = atkDeviation > 0
                      ? platform::Random::Shared().Range(-atkDeviation / 2, atkDeviation / 2)
                      : 0.0f;
  ObjectPool* pool = ObjectPool::instance.Get();
  if (pool && muzzle) pool->SpawnFromPool(PoolObjType::开火特效, *muzzle, true);

  const platform::Vec3 rotation = weaponRotT ? weaponRotT->Euler() : GetNode().Euler();
  if (useWeapon && useWeapon->itemType == ItemType::霰弹枪) {
    const std::vector<float>& spread = Bullet::TemplateSpread();
    ToolsManager::RandomListIndexs(static_cast<int>(spread.size()) - 1, 5, pelletIndexes_);
    for (int index : pelletIndexes_) {
      const float angle = rotation.z + e + spread[static_cast<std::size_t>(index)];
      FireBullet(ToolsManager::RotVectorToJoyPos({0, 0, angle}), rotation);
    }
  } else {
    platform::Vec2 dir{1, 0};
    if (platform::Node* target = atkTarget.Get())
      dir = (target->Position() - GetNode().Position()).xy();
    FireBullet(platform::Rotate(dir, e), rotation);
  }
  if (ShotAnim* anim = shotAnim.Get()) anim->GunShotStart();
}

void Enemy::Hurt(int hurtNum, CharacterType from) {
  if (nowState == CharacterState::死亡) return;
  // Only the player's own hits turn an idle enemy on the player, not a teammate's.
  if (from == CharacterType::Player && !atkTarget) {
    if (LevelBase* level = Level()) atkTarget = level->PlayerNode();
  }
  SetHP(hp - GameManager::DamageCompute(hurtNum, defense, from));
  HitFlash();
  if (from == CharacterType::Player) HitShake::PlayerHit(GetWorld());
  if (hp <= 0) {
    SetHP(0);
    nowState = CharacterState::死亡;
    Die();
  }
}

void Enemy::EnemyDie() {
  if (LevelBase* level = Level()) {
    level->DeleteEnmeyData(*this);
  } else {
    GetNode().Destroy();
  }
}
