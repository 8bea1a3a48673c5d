// Where the rig puts a weapon: in the hands at the chest, its muzzle at its own barrel's end on
// the aim line, whichever way it points and however the sprite is mirrored; the knife's hit box
// on the blade; a weapon without a held picture still held and still firing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "combat/CharacterRig.h"
#include "combat/CombatTestKit.h"
#include "combat/PlayerFixture.h"
#include "core/items/ItemDicManager.h"
#include "platform/render/SpriteRenderer.h"

using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float kEps = 1e-3f;

// The aim angles every weapon is checked at: right, up-right, up, up-left (mirrored), left, down-
// left, down.
constexpr float kAngles[] = {0, 50, 90, 135, 180, -150, -90};

Vec2 Dir(float degrees) {
  const float r = degrees * 3.14159265f / 180.0f;
  return {std::cos(r), std::sin(r)};
}

// Distance of `p` from the line through `origin` along `dir`, and its signed reach along it.
struct OnLine {
  float off, along;
};
OnLine Measure(Vec3 origin, Vec2 dir, Vec3 p) {
  const Vec2 d{p.x - origin.x, p.y - origin.y};
  return {std::fabs(d.x * dir.y - d.y * dir.x), d.x * dir.x + d.y * dir.y};
}

class RigTest : public PlayerWorld {
 protected:
  void Aim(float degrees, int frames = 2) {
    hud->shotJoyOnDrag = true;
    input().SetGamepadConnected(true);
    input().SetGamepadSticks({}, Dir(degrees));
    Step(frames);
  }
  Vec3 ArmPivot() const { return player->weaponTrans->Position(); }
  Vec3 Muzzle() const { return player->shotT->Position(); }
};

// How far ahead of the hands a held weapon's muzzle is, from its description.
float Reach(const CharacterRig::Held& held) {
  return CharacterRig::kHandReach +
         (held.muzzle.x - held.grip.x) / CharacterRig::HeldPixelsPerUnit();
}

}  // namespace

TEST_F(RigTest, EveryWeaponOfTheTableIsHeldAtTheChestWithItsMuzzleAtItsBarrelsEnd) {
  const ItemDicManager& dic = *ItemDicManager::instance;
  int checked = 0;
  // Every weapon at four of the angles (right-up, up-left mirrored, left, down).
  constexpr float kSome[] = {50, 135, 180, -90};
  for (const auto& entry : dic.gunItemDic) {
    if (entry.key == -1) continue;
    GunPtr gun = dic.GetGunByIndex(entry.key);
    ASSERT_TRUE(gun);
    const CharacterRig::Held* held = CharacterRig::FindHeld(gun->itemName);
    ASSERT_NE(held, nullptr) << gun->itemName << " has no held picture";
    const bool pistol = gun->bulletType == BulletType::手枪子弹;
    player->ChangeGun(pistol ? NowUseWeaponType::手枪 : NowUseWeaponType::主武器, gun);
    ASSERT_TRUE(player->gunSprite->GetSprite()) << gun->itemName;
    EXPECT_EQ(player->gunSprite->GetSprite()->Path(), held->sprite);
    // The slot's muzzle position is kept; the barrel carries the weapon's own length.
    EXPECT_EQ(player->shotT->LocalPosition(), pistol ? Player::kHandGunMuzzle : Player::kGunMuzzle);
    // The picture's world length is its own, whatever scale the slot gives the gun node.
    const float worldLength =
        player->gunSprite->Size().x * std::fabs(player->gunSprite->GetNode().LocalScale().x);
    EXPECT_NEAR(worldLength, held->size.x / CharacterRig::HeldPixelsPerUnit(), kEps)
        << gun->itemName;
    for (float angle : kSome) {
      Aim(angle);
      const Vec2 dir = Dir(angle);
      const OnLine muzzle = Measure(ArmPivot(), dir, Muzzle());
      EXPECT_NEAR(muzzle.off, 0, kEps) << gun->itemName << " at " << angle << "°: off the aim";
      EXPECT_NEAR(muzzle.along, Reach(*held), kEps) << gun->itemName << " at " << angle << "°";
      const Vec3 end = CharacterRig::BarrelEnd(*player->gunSprite);
      EXPECT_NEAR(Vec3::Distance(end, Muzzle()), 0, kEps)
          << gun->itemName << " at " << angle << "°: the muzzle is not where the barrel ends";
      const OnLine hands = Measure(ArmPivot(), dir, player->gunSprite->GetNode().Position());
      EXPECT_NEAR(hands.off, 0, kEps);
      EXPECT_NEAR(hands.along, CharacterRig::kHandReach, kEps) << "the grip is at the hands";
    }
    ++checked;
  }
  EXPECT_GE(checked, 40) << "the whole table";
}

TEST_F(RigTest, TheArmTurnsAtTheChestAndTheGunNeverHangsUpsideDown) {
  player->ChangeGun(NowUseWeaponType::主武器, ItemDicManager::instance->GetGunByIndex(101));
  const Vec3 root = player->GetNode().Position();
  EXPECT_EQ(ArmPivot(), root + CharacterRig::kArmPivot);
  for (float angle : kAngles) {
    Aim(angle);
    // The grip hangs below the bore: below it in the world whichever side the gun points to.
    const Vec3 grip = player->gunSprite->GetNode().TransformPoint({0, -0.1f, 0});
    const Vec3 bore = player->gunSprite->GetNode().Position();
    if (std::fabs(Dir(angle).x) > 0.1f) {
      EXPECT_LT(grip.y, bore.y) << angle << "°";
    }
    // Aimed up and away, the weapon is behind the body; otherwise over it and its armour.
    const int gun = player->gunSprite->SortingOrder();
    if (angle > 30 && angle < 150) {
      EXPECT_LT(gun, player->playerSkin->SortingOrder()) << angle << "°";
    } else {
      EXPECT_GT(gun, player->headSprite->SortingOrder()) << angle << "°";
    }
  }
}

TEST_F(RigTest, TheKnifesHitBoxLandsOnTheBladeAfterMirroring) {
  for (PlayerSkin skin : {PlayerSkin::悟空, PlayerSkin::猫}) {
    gm().nowSkin = skin;
    player->ChangeGun(NowUseWeaponType::近战武器, nullptr);
    for (float angle : {0.0f, 180.0f, -120.0f}) {
      Aim(angle);
      player->Shot();
      std::vector<Bullet*> boxes;
      player->shotT->GetComponentsInChildren<Bullet>(boxes, false);
      ASSERT_FALSE(boxes.empty()) << "the knife's hit box hangs on the muzzle";
      const Vec3 tip = CharacterRig::BarrelEnd(*player->gunSprite);
      EXPECT_NEAR(Vec3::Distance(boxes.back()->GetNode().Position(), tip), 0, kEps)
          << static_cast<int>(skin) << " at " << angle << "°";
      Step(10);  // the hit box goes back to the pool
    }
  }
}

TEST_F(RigTest, AnEnemysMuzzleStaysOnItsAimLineWhenItsGunIsMirrored) {
  int checked = 0;
  for (int i = 0; i < 8; ++i) {
    const Vec3 at = player->GetNode().Position() + Vec3{i % 2 ? 3.0f : -3.0f, 0.5f * i - 2, 0};
    Enemy& enemy = SpawnEnemy(at);
    Step(3);  // finds the player, turns to it
    ASSERT_NEAR(enemy.weaponRotT->LocalEuler().z, enemy.shotJoyAngle, kEps) << "aiming";
    // The line the weapon points along: from its animated pivot (a shot's recoil may be playing)
    // at the arm's angle plus the pivot's own turn.
    const platform::Node& pivot = *enemy.weaponSprite->GetNode().Parent();
    const Vec2 dir = Dir(enemy.shotJoyAngle + pivot.LocalEuler().z);
    const Vec3 end = CharacterRig::BarrelEnd(*enemy.weaponSprite);
    EXPECT_NEAR(Vec3::Distance(end, enemy.shotT->Position()), 0, kEps) << enemy.useWeapon->itemName;
    EXPECT_NEAR(Measure(pivot.Position(), dir, enemy.shotT->Position()).off, 0, kEps)
        << enemy.useWeapon->itemName << ": the bore runs through the arm's pivot";
    const float sy = enemy.weaponSprite->GetNode().LocalScale().y;
    if (Dir(enemy.shotJoyAngle).x < 0) {
      EXPECT_LT(sy, 0) << "mirrored aiming left";
    } else {
      EXPECT_GT(sy, 0);
    }
    ++checked;
    enemy.GetNode().Destroy();
    Step(1);
  }
  EXPECT_EQ(checked, 8);
}

TEST_F(RigTest, AWeaponWithoutAHeldPictureIsHeldByItsIconAndStillFires) {
  GunPtr odd = MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22);  // "TestGun"
  odd->itemIndex = 101;                                                       // shows AKM's icon
  player->ChangeGun(NowUseWeaponType::主武器, odd);
  player->mainWeaponBulletNum = 5;
  ASSERT_TRUE(player->gunSprite->GetSprite());
  EXPECT_NE(player->gunSprite->GetSprite()->Path().rfind("物品Icon/", 0), std::string::npos);
  Aim(180);
  const OnLine muzzle = Measure(ArmPivot(), Dir(180), Muzzle());
  EXPECT_NEAR(muzzle.off, 0, kEps);
  EXPECT_GT(muzzle.along, CharacterRig::kHandReach) << "ahead of the hands";
  const std::size_t before = Flying().size();
  player->Shot();
  EXPECT_GT(Flying().size(), before) << "the fight goes on";
}
TEST_F(RigTest, WornArmourSitsOnTheBodyAndMirrorsWithIt) {
  const ItemDicManager& dic = *ItemDicManager::instance;
  gm().nowUseHeadArmor = dic.GetArmorByIndex(1106);
  gm().nowUseBodyArmor = dic.GetArmorByIndex(1203);
  player->UpdatePlayerEquipImg();
  const platform::SpriteRenderer& look = *player->playerSkin;
  for (platform::SpriteRenderer* piece : {player->headSprite.Get(), player->bodySprite.Get()}) {
    ASSERT_NE(piece, nullptr);
    ASSERT_TRUE(piece->GetSprite());
    EXPECT_EQ(piece->GetNode().Parent(), player->dogT.Get()) << "mirrored with the body";
    // Drawn on the body's own canvas: the same box at the same place as the body picture.
    EXPECT_EQ(piece->GetSprite()->Path().rfind(CharacterRig::kWornFolder, 0), 0u);
    EXPECT_NEAR(piece->Size().x, look.Size().x, kEps);
    EXPECT_NEAR(piece->Size().y, look.Size().y, kEps);
    EXPECT_EQ(piece->GetNode().Position(), look.GetNode().Position());
  }
  gm().nowUseHeadArmor = std::make_shared<ArmorItemData>();  // the placeholder: nothing shown
  player->UpdatePlayerEquipImg();
  EXPECT_FALSE(player->headSprite->GetSprite());
}

TEST_F(RigTest, EverySkinAndTheEnemyHaveARaidBodyOfTheirOwn) {
  std::vector<std::string> seen;
  for (PlayerSkin skin :
       {PlayerSkin::悟空, PlayerSkin::修狗, PlayerSkin::猫, PlayerSkin::卡嘉, PlayerSkin::奥八嘎}) {
    gm().nowSkin = skin;
    player->UpdateSkin();
    ASSERT_TRUE(player->playerSkin->GetSprite());
    const std::string& path = player->playerSkin->GetSprite()->Path();
    EXPECT_EQ(path.rfind(CharacterRig::kBodyFolder, 0), 0u) << path;
    EXPECT_NEAR(player->playerSkin->Size().y, CharacterRig::kBodyBox.y, kEps);
    seen.push_back(path);
  }
  // Raiders: a look of their own, chosen by name, the same for the same name.
  std::vector<std::string> raiders;
  for (const char* name : {"老王", "铁柱", "二狗", "阿强", "小刘", "大壮", "老王"}) {
    Enemy& enemy = SpawnEnemy(player->GetNode().Position() + Vec3{20, 0, 0}, name);
    ASSERT_TRUE(enemy.flashSprite->GetSprite());
    const std::string& path = enemy.flashSprite->GetSprite()->Path();
    EXPECT_EQ(path, CharacterRig::EnemyLook(name));
    EXPECT_EQ(path.rfind(CharacterRig::kEnemyLook, 0), 0u) << path;
    raiders.push_back(path);
    enemy.GetNode().Destroy();
  }
  EXPECT_EQ(raiders.front(), raiders.back()) << "the same name, the same look";
  std::sort(raiders.begin(), raiders.end());
  EXPECT_GE(std::unique(raiders.begin(), raiders.end()) - raiders.begin(), 2) << "more than one";
  for (const std::string& raider : raiders)
    EXPECT_EQ(std::find(seen.begin(), seen.end(), raider), seen.end()) << "a raider in a skin";
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "five different skins";
}

TEST_F(RigTest, EveryBulletKindFliesWithItsOwnTracer) {
  std::vector<std::string> tracers;
  for (BulletType kind : {BulletType::手枪子弹, BulletType::霰弹枪子弹, BulletType::七点六二子弹,
                          BulletType::狙击枪子弹, BulletType::五点五六子弹}) {
    const bool pistol = kind == BulletType::手枪子弹;
    GunPtr gun = MakeGun(pistol ? ItemType::手枪 : ItemType::突击步枪, kind, 5, 20);
    player->ChangeGun(pistol ? NowUseWeaponType::手枪 : NowUseWeaponType::主武器, gun);
    player->mainWeaponBulletNum = player->handGunBulletNum = 10;
    const std::vector<Bullet*> before = Flying();
    player->Shot();
    const std::vector<Bullet*> after = Flying();
    ASSERT_GT(after.size(), before.size());
    const Bullet* fresh = nullptr;
    for (Bullet* b : after)
      if (std::find(before.begin(), before.end(), b) == before.end()) fresh = b;
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(fresh->sprite->GetSprite()) << static_cast<int>(kind);
    tracers.push_back(fresh->sprite->GetSprite()->Path());
    Step(120);  // every bullet lands or expires
  }
  std::sort(tracers.begin(), tracers.end());
  EXPECT_EQ(std::unique(tracers.begin(), tracers.end()), tracers.end()) << "five looks";
}

TEST_F(RigTest, AWalkingBodyBobsAndComesToRestWhenItStops) {
  input().SetGamepadConnected(true);
  float highest = 0, sway = 0;
  for (int f = 0; f < 40; ++f) {
    input().SetGamepadSticks({-1, 0}, {});
    Step(1);
    highest = std::max(highest, player->dogT->LocalPosition().y);
    sway = std::max(sway, std::fabs(player->dogT->LocalEuler().z));
    // Only the picture moves: the weapon arm stays at the chest of the root.
    EXPECT_EQ(player->weaponTrans->LocalPosition(), CharacterRig::kArmPivot);
  }
  EXPECT_GT(highest, 0.02f) << "steps lift the body";
  EXPECT_GT(sway, 1.0f);
  EXPECT_LT(player->dogT->LocalScale().x, 0) << "still facing the way it walks";
  input().SetGamepadSticks({}, {});
  Step(40);
  EXPECT_NEAR(player->dogT->LocalPosition().y, 0, 1e-3f) << "at rest again";
  EXPECT_NEAR(player->dogT->LocalEuler().z, 0, 0.05f);
}
