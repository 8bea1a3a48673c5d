/*
 * Builds a bot's node tree, equips the bot with random gear, and turns an aim direction into timed
 * shots from pooled bullets. BuildRig makes the parts and Link stores references to them;
 * DrawWeapon and DrawArmour come after that, since they reach the sprites and the muzzle through
 * those references and skip the look of a part that is not linked. AimAndFire then paces the
 * shooting with the values DrawWeapon set, and calls Shot, which sends each bullet through
 * FireBullet. The weapon record, the interval left and the count of shots since the last reload
 * are the state these steps share.
 */
#include "combat/ArmedBot.h"

#include <cmath>
#include <string>

#include "combat/Bullet.h"
#include "combat/CharacterWallCheck.h"
#include "combat/ShotAnim.h"
#include "combat/ShotSound.h"
#include "core/ToolsManager.h"
#include "core/items/ItemDicManager.h"
#include "core/pool/ObjectPool.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;

ArmedBot::Rig ArmedBot::BuildRig(platform::Node& parent, std::string_view name,
                                 const RigLook& look) {
  Rig rig;
  platform::Node& root = CharacterRig::BuildRoot(parent, name, look.bodyRadius);
  rig.root = &root;
  rig.body = CharacterRig::BuildBody(root);
  rig.arm = CharacterRig::BuildWeapon(root, "WeaponRot", "", kGunMuzzle);

  // Over the head: the name and the hit-point bar, upright whatever the body does.
  platform::Node& overlay = root.CreateChild("EnemyUI");
  // The overlay hangs from the root and not from the body node, so the x mirroring in FaceAlong
  // never turns the name or the bar back to front.
  overlay.SetLocalPosition({0, 0.9f, 0});
  auto* canvas = overlay.AddComponent<ui::Canvas>();
  canvas->SetRenderMode(ui::RenderMode::World);
  canvas->SetReferenceSize({240, 60});
  canvas->SetSortOrder(40);
  rig.overlay = canvas;
  rig.bar =
      &ui::AddBar(overlay, "EnemySlider", ui::anchor::kBottom, {0, -6}, {100, 12}, look.barColour);
  rig.label =
      &ui::AddText(overlay, "Name", "", ui::anchor::kTop, {0, 2}, {240, 32}, 22, look.nameColour);

  rig.wallCheck = &CharacterRig::BuildWallCheck(root, look.bodyRadius, look.wallReach);
  return rig;
}

// Needs a rig whose shotAnim is set, because it is dereferenced here without a test. The link goes
// both ways: the bot keeps the animator and the animator gets the bot as its character. The helmet
// and body armour sprites are linked twice, once to be dressed by DrawArmour and once to glow in a
// hit flash.
void ArmedBot::Link(const Rig& rig) {
  wallChecker = rig.wallCheck;
  shotAnim = rig.arm.shotAnim;
  rig.arm.shotAnim->character = this;
  dogT = rig.body.dog;
  flashSprite = rig.body.look;
  flashOverlays = {platform::Ref<platform::SpriteRenderer>(rig.body.head),
                   platform::Ref<platform::SpriteRenderer>(rig.body.body)};
  headArmorSprite = rig.body.head;
  bodyArmorSprite = rig.body.body;
  weaponRotT = rig.arm.arm;
  weaponSprite = rig.arm.gun;
  shotT = rig.arm.muzzle;
  enemySlider = rig.bar;
  nameText = rig.label;
}

void ArmedBot::SetHP(int value) {
  hp = value;
  if (platform::ui::Image* bar = enemySlider.Get()) {
    // The maximum comes from the subclass, so it must be up to date before this call. With 30
    // points of 120 the bar fills to 0.25; a maximum of 0 shows an empty bar instead of dividing
    // by zero.
    const int max = CurrentHPMax();
    bar->SetFillAmount(max > 0 ? static_cast<float>(value) / static_cast<float>(max) : 0.0f);
  }
}

void ArmedBot::DrawWeapon(const ItemDicManager* dic, platform::Random& random) {
  useWeapon = dic ? dic->RandomGetGun(random) : std::make_shared<GunItemData>();
  // Sniper rifles are tested first, so their shotSpeed is ignored. For other weapons a shotSpeed
  // of 10 gives 0.1 seconds between shots.
  if (ToInt(useWeapon->itemType) == ToInt(ItemType::狙击枪)) {
    atkInterval = kSniperInterval;
  } else if (useWeapon->shotSpeed > 0) {
    atkInterval = 1.0f / static_cast<float>(useWeapon->shotSpeed);
  } else {
    // A record without a rate of fire (or no weapon table at all) would never fire again.
    platform::Log::Error("数据错误");
    atkInterval = 1;
  }
  // Rounding up keeps this a whole number, which the equality test in AimAndFire relies on. With a
  // ratio of 0.5, a magazine of 30 gives 15 shots and one of 7 gives 4.
  loadIntervalNum = std::ceil(loadIntervalRatio * static_cast<float>(useWeapon->saveBulletsNum));

  platform::Node* muzzle = shotT.Get();
  if (useWeapon->bulletType == BulletType::手枪子弹) {
    gunScaleRatio = 0.5f;
    if (muzzle) muzzle->SetLocalPosition(kHandGunMuzzle);
  } else {
    gunScaleRatio = 1;
    if (muzzle) muzzle->SetLocalPosition(kGunMuzzle);
  }
  if (platform::SpriteRenderer* renderer = weaponSprite.Get()) {
    // Setting all three axes positive also clears a y mirroring left by an earlier AimAndFire,
    // which mirrors the new gun again if its target is on the left.
    renderer->GetNode().SetLocalScale({gunScaleRatio, gunScaleRatio, gunScaleRatio});
    CharacterRig::HoldWeapon(*renderer, muzzle, useWeapon->itemName,
                             dic ? dic->TryToFindItemImg(useWeapon->itemIndex) : nullptr, false);
  }
}

std::pair<ArmorPtr, ArmorPtr> ArmedBot::DrawArmour(const ItemDicManager* dic,
                                                   platform::Random& random, bool worn) {
  // Worn armour: a new record's durability times a random 0.05..0.3.
  auto wear = [&](ArmorPtr armor) {
    // An index of -1 is left unworn. The cast drops the fraction: durability 100 at a factor of
    // 0.25 becomes 25, while 10 at 0.05 becomes 0.
    if (worn && armor && armor->itemIndex != -1)
      armor->durability =
          static_cast<int>(static_cast<float>(armor->durability) * random.Range(0.05f, 0.3f));
    return armor;
  };
  ArmorPtr head = wear(dic ? dic->RandomGetHeadArmor(random) : std::make_shared<ArmorItemData>());
  ArmorPtr body = wear(dic ? dic->RandomGetBodyArmor(random) : std::make_shared<ArmorItemData>());
  auto wearLook = [&](const ArmorPtr& armor, platform::SpriteRenderer* r,
                      CharacterRig::Armor piece) {
    if (!r) return;
    // Indexes -1 and 0 both mean that no piece is drawn, so the sprite gets an empty name and no
    // picture.
    const bool shown = armor->itemIndex != -1 && armor->itemIndex != 0;
    CharacterRig::WearArmor(*r, piece, shown ? armor->itemName : std::string_view{},
                            shown && dic ? dic->TryToFindItemImg(armor->itemIndex) : nullptr);
  };
  wearLook(head, headArmorSprite.Get(), CharacterRig::Armor::Head);
  wearLook(body, bodyArmorSprite.Get(), CharacterRig::Armor::Body);
  defense = head->defendLevel + body->defendLevel;
  return {std::move(head), std::move(body)};
}

void ArmedBot::FaceAlong(float dx) {
  if (platform::Node* dog = dogT.Get()) {
    platform::Vec3 s = dog->LocalScale();
    // Only the sign of x changes, so the body keeps its size. A dx of 0 counts as right, the same
    // way the weapon treats it below.
    if ((s.x < 0 && dx >= 0) || (s.x >= 0 && dx < 0)) {
      s.x = -s.x;
      dog->SetLocalScale(s);
    }
  }
}

void ArmedBot::AimAndFire(platform::Vec3 d, float dx, float interval) {
  // The angle and the mirroring below are updated even during a reload; only the turning of the
  // pivot waits for it to end.
  shotJoyAngle = ToolsManager::JoyPosToRotVector(d.xy()).z;
  if (platform::SpriteRenderer* gun = weaponSprite.Get()) {
    platform::Node& node = gun->GetNode();
    platform::Vec3 s = node.LocalScale();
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

  // This method only tests shotInterval and sets it again after a shot; counting it down is left
  // to the caller.
  if (shotInterval <= 0 && nowState == CharacterState::无) {
    Shot();
    haveShotNum += 1;
    // Both floats hold whole numbers, so comparing them exactly works. Shot has already started
    // the shot animation, so on the last shot of a batch the reload start follows it on the same
    // animator.
    if (haveShotNum == loadIntervalNum) {
      if (ShotAnim* anim = shotAnim.Get()) anim->LoadBulletStart();
      haveShotNum = 0;
    }
    shotInterval = interval;
  }
}

void ArmedBot::FireBullet(platform::Vec2 dir, platform::Vec3 rotation) {
  ObjectPool* pool = ObjectPool::instance.Get();
  platform::Node* muzzle = shotT.Get();
  if (!pool || !muzzle) return;
  auto* bullet = dynamic_cast<Bullet*>(pool->SpawnFromPool(PoolObjType::子弹, *muzzle, false));
  // A reused bullet still has the fields of its last flight, so InitBullet must follow the spawn
  // at once.
  if (!bullet) return;
  bullet->InitBullet(useWeapon.get(), thisType, rotation, {dir, 0}, nullptr, false);
}

void ArmedBot::Shot() {
  platform::Node* muzzle = shotT.Get();
  // Fainter the farther it is from the player (who hears the fight), a new pitch each shot.
  ShotSound::Play(muzzle ? muzzle->GetComponent<platform::AudioSource>() : nullptr,
                  GetNode().Position());
  // One error is drawn for the whole shot, so the pellets of a shotgun shift together. The default
  // width of 36 gives -18 to 18 degrees.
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
      // With the weapon at 90 degrees, an error of 10 and a spread entry of -8, the pellet flies
      // at 92 degrees. The sprite keeps the plain weapon rotation.
      const float angle = rotation.z + e + spread[static_cast<std::size_t>(index)];
      FireBullet(ToolsManager::RotVectorToJoyPos({0, 0, angle}), rotation);
    }
  } else {
    // Without a living target the shot goes along +x, turned by the error. The length of dir does
    // not matter, as InitBullet normalizes it.
    platform::Vec2 dir{1, 0};
    if (platform::Node* target = atkTarget.Get())
      dir = (target->Position() - GetNode().Position()).xy();
    FireBullet(platform::Rotate(dir, e), rotation);
  }
  if (ShotAnim* anim = shotAnim.Get()) anim->GunShotStart();
}
