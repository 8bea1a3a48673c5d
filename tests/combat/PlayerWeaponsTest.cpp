/*
 * Runs the player's reload, weapon change and firing code on a real Player in a test world and
 * checks the results on its public fields, the ammunition stocks, the HUD recorder, the log and
 * the sound counts. LoadBullet and the return methods move rounds between the game manager's
 * stocks and the player's three magazines. ChangeGun then picks the slot, handling and muzzle that
 * Shot fires with, so the firing tests call it first and fill the magazine by hand. The shotgun
 * test fixes the global tick and the language test switches the global language, and both put the
 * shared value back at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "combat/CombatTestKit.h"
#include "combat/PlayerFixture.h"
#include "core/ToolsManager.h"
#include "core/localization/LocalizationManager.h"
#include "platform/random/Random.h"
#include "platform/render/SpriteRenderer.h"

using platform::LogLevel;
using platform::Vec3;

namespace {

class PlayerWeapons : public PlayerWorld {
 protected:
  // Both counters are running totals for the test's world, so a second reload in the same test
  // reads 2, not 1.
  int ReloadSounds() { return platform::AudioOutput::Of(world()).CountPlayed("Audio/reload"); }
  int ShotSounds() { return platform::AudioOutput::Of(world()).CountPlayed("Audio/shot"); }
};

// ------------------------------------------------------------------------------- LoadBullet

struct ReloadCase {
  const char* name;
  BulletType bullet;
  NowUseWeaponType slot;
  // Rounds before the reload, then the expected values after it. In each row magazine + stock
  // equals magazineAfter + stockAfter, so no round appears or vanishes.
  int capacity, magazine, stock;
  int magazineAfter, stockAfter;
};

class ReloadTable : public PlayerWeapons, public ::testing::WithParamInterface<ReloadCase> {};

// Picks the magazine a reload should change. The bullet kind is tested before the slot because
// handgun rounds go to the handgun magazine even when the slot is the main one. The result is a
// reference, so callers can write through it and compare its address with the other magazines.
int& MagazineOf(Player& p, const ReloadCase& c) {
  if (c.bullet == BulletType::手枪子弹) return p.handGunBulletNum;
  return c.slot == NowUseWeaponType::副武器 ? p.supWeaponBulletNum : p.mainWeaponBulletNum;
}

// Runs one row: set stock and magazine, reload once as if the player had asked for it, then
// compare both. The two magazines not involved are given 3 rounds beforehand and must still hold
// 3, which catches a reload that writes to the wrong slot.
TEST_P(ReloadTable, MovesRoundsBetweenStockAndMagazineWithoutLosingAny) {
  const ReloadCase& c = GetParam();
  ASSERT_NE(player, nullptr);
  GunPtr gun = MakeGun(ItemType::突击步枪, c.bullet, 6, 22, 5, c.capacity);
  int* stock = gm().BulletStock(c.bullet);
  // BulletStock returns a pointer that is written through next, so a kind without a stock has to
  // end the test here.
  ASSERT_NE(stock, nullptr);
  *stock = c.stock;
  MagazineOf(*player, c) = c.magazine;
  // The other magazines hold something that must stay where it is.
  int* others[] = {&player->mainWeaponBulletNum, &player->supWeaponBulletNum,
                   &player->handGunBulletNum};
  // Compares addresses, not values: a magazine that happens to hold 3 rounds is still told apart
  // from the one under test.
  for (int* m : others)
    if (m != &MagazineOf(*player, c)) *m = 3;

  player->LoadBullet(c.slot, gun, false);
  EXPECT_EQ(MagazineOf(*player, c), c.magazineAfter) << c.name;
  EXPECT_EQ(*stock, c.stockAfter) << c.name;
  for (int* m : others) {
    if (m != &MagazineOf(*player, c)) {
      EXPECT_EQ(*m, 3) << c.name;
    }
  }
  // One sound is expected in every row, including those where no round moves, such as the full
  // magazine or the empty stock.
  EXPECT_EQ(ReloadSounds(), 1) << c.name;
}

constexpr auto kMain = NowUseWeaponType::主武器;
constexpr auto kSup = NowUseWeaponType::副武器;
constexpr auto kHand = NowUseWeaponType::手枪;

// The rows follow one rule: the rounds moved are the smaller of the room left and the stock. With
// capacity 30 and 10 loaded the room is 20, so a stock of 5 gives 15 and 0, while a stock of 100
// gives 30 and 80. The secondary rows repeat 7 + 3 = 10 and 20 - 3 = 17 for four bullet kinds, so
// each kind must find its own stock.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReloadTable,
    ::testing::Values(
        ReloadCase{"stock below the room left", BulletType::七点六二子弹, kMain, 30, 10, 5, 15, 0},
        ReloadCase{"plenty in stock", BulletType::七点六二子弹, kMain, 30, 10, 100, 30, 80},
        ReloadCase{"secondary, shells", BulletType::霰弹枪子弹, kSup, 10, 7, 20, 10, 17},
        ReloadCase{"secondary, 7.62", BulletType::七点六二子弹, kSup, 10, 7, 20, 10, 17},
        ReloadCase{"secondary, sniper", BulletType::狙击枪子弹, kSup, 10, 7, 20, 10, 17},
        ReloadCase{"secondary, 5.56", BulletType::五点五六子弹, kSup, 10, 7, 20, 10, 17},
        ReloadCase{"a full magazine stays full", BulletType::五点五六子弹, kMain, 30, 30, 40, 30,
                   40},
        ReloadCase{"exactly one magazine left", BulletType::五点五六子弹, kMain, 30, 0, 30, 30, 0},
        ReloadCase{"the magazine alone refills itself", BulletType::五点五六子弹, kMain, 30, 12, 0,
                   12, 0},
        ReloadCase{"handgun rounds use the handgun magazine from any slot", BulletType::手枪子弹,
                   kMain, 15, 2, 40, 15, 27},
        ReloadCase{"handgun slot", BulletType::手枪子弹, kHand, 7, 0, 3, 3, 0}));

// The third argument of LoadBullet marks an automatic reload. With magazine and stock both at
// zero, the automatic call leaves the hint timer unset, while the manual one shows the text and
// starts the timer at its full hintWaitTime.
TEST_F(PlayerWeapons, NoRoundsAtAllHintsOnlyWhenThePlayerPressedReload) {
  GunPtr gun = MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22, 5, 30);
  gm().ARBulletNum = 0;
  player->mainWeaponBulletNum = 0;
  player->LoadBullet(kMain, gun, true);
  EXPECT_LE(player->hintTime, 0) << "an automatic reload says nothing";
  EXPECT_EQ(ReloadSounds(), 1);
  player->LoadBullet(kMain, gun, false);
  EXPECT_EQ(hintText->GetText(), "   弹药不足！");
  EXPECT_FLOAT_EQ(player->hintTime, player->hintWaitTime);
  EXPECT_TRUE(hintText->GetNode().ActiveSelf());
  EXPECT_EQ(ReloadSounds(), 2) << "the sound plays either way";
}

// Covers two refusals: a bullet kind that does not fit the slot, and a kind value that LoadBullet
// does not accept. Each logs one error and returns before any magazine or stock is touched.
TEST_F(PlayerWeapons, ARefusedReloadLeavesMagazineAndStock) {
  gm().SGBulletNum = 20;
  player->mainWeaponBulletNum = 4;
  GunPtr shotgun = MakeGun(ItemType::霰弹枪, BulletType::霰弹枪子弹, 5, 8, 2, 6);
  player->LoadBullet(kHand, shotgun, false);  // shells cannot go in the handgun slot
  // The cast builds a kind the reload must reject, although the slot and the weapon kind are fine.
  GunPtr odd = MakeGun(ItemType::突击步枪, static_cast<BulletType>(8), 6, 22, 5, 30);
  player->LoadBullet(kMain, odd, false);
  EXPECT_EQ(log().Count(LogLevel::Error, "类型错误"), 2);
  EXPECT_EQ(player->mainWeaponBulletNum, 4);
  EXPECT_EQ(player->handGunBulletNum, 0);
  EXPECT_EQ(gm().SGBulletNum, 20);
}

// A default-made GunItemData stands for an empty slot, so the pointer is not null but there is no
// weapon behind it. LoadBullet then has the HUD close that slot's text and stops before the reload
// sound, unlike a real weapon that has merely run out of rounds.
TEST_F(PlayerWeapons, ReloadingAnEmptySlotHidesItsAmmunitionText) {
  player->LoadBullet(kSup, std::make_shared<GunItemData>(), true);
  EXPECT_EQ(hud->closedTexts, std::vector<NowUseWeaponType>{kSup});
  EXPECT_EQ(ReloadSounds(), 0);
}

// Each magazine goes back to the stock for its weapon's bullet kind and is then zeroed: 1 + 10 =
// 11 for the 5.56 rounds, 2 + 4 = 6 for the shells, 3 + 6 = 9 for the handgun.
TEST_F(PlayerWeapons, ReturningMagazinesFillsTheStocksOfTheEquippedWeapons) {
  gm().nowUseMainWeapon = MakeGun(ItemType::突击步枪, BulletType::五点五六子弹, 6, 22);
  gm().nowUseSupWeapon = MakeGun(ItemType::霰弹枪, BulletType::霰弹枪子弹, 5, 8);
  gm().SMGBulletNum = 1;
  gm().SGBulletNum = 2;
  gm().HGBulletNum = 3;
  player->mainWeaponBulletNum = 10;
  player->supWeaponBulletNum = 4;
  player->handGunBulletNum = 6;
  player->ReturnAllBullet();
  EXPECT_EQ(gm().SMGBulletNum, 11);
  EXPECT_EQ(gm().SGBulletNum, 6);
  EXPECT_EQ(gm().HGBulletNum, 9);
  EXPECT_EQ(player->mainWeaponBulletNum + player->supWeaponBulletNum + player->handGunBulletNum, 0);

  // A main weapon whose bullet kind has no stock: logged, the magazine is emptied.
  gm().nowUseMainWeapon = MakeGun(ItemType::突击步枪, BulletType::手枪子弹, 6, 22);
  player->mainWeaponBulletNum = 5;
  player->ReturnMainWeaponBullet();
  EXPECT_TRUE(log().Contains(LogLevel::Error, "类型错误"));
  EXPECT_EQ(player->mainWeaponBulletNum, 0);
  // The 5 rounds are dropped rather than credited: the handgun stock stays at 9 and does not
  // become 14, even though the record names handgun rounds.
  EXPECT_EQ(gm().HGBulletNum, 9);
}

// ---------------------------------------------------------------------------------- ChangeGun

struct KindCase {
  ItemType item;
  GunType gun;
  float scale;
};

class KindTable : public PlayerWeapons, public ::testing::WithParamInterface<KindCase> {};

// Equips one weapon of each kind and checks what ChangeGun derives from the record. The fifth
// MakeGun argument is the rate of fire, here 4 shots a second, so atkSpeed is the time between
// shots: 1 / 4 = 0.25 s.
TEST_P(KindTable, EachWeaponKindSetsItsHandlingAndSpriteScale) {
  const KindCase& c = GetParam();
  // The record has to suit its slot, otherwise ChangeGun would log an error and the kind would
  // never be applied.
  const BulletType bullet =
      c.item == ItemType::手枪 ? BulletType::手枪子弹 : BulletType::七点六二子弹;
  GunPtr gun = MakeGun(c.item, bullet, 6, 30, 4, 30);
  player->ChangeGun(c.item == ItemType::手枪 ? kHand : kMain, gun);
  EXPECT_EQ(player->nowUseGunType, c.gun);
  EXPECT_EQ(player->nowUseGun, gun);
  EXPECT_FLOAT_EQ(player->atkSpeed, 0.25f);
  EXPECT_EQ(player->gunSprite->GetNode().LocalScale(), (Vec3{c.scale, c.scale, c.scale}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindTable,
                         ::testing::Values(KindCase{ItemType::突击步枪, GunType::突击步枪, 1},
                                           KindCase{ItemType::霰弹枪, GunType::霰弹枪, 1},
                                           KindCase{ItemType::手枪, GunType::手枪, 0.5f},
                                           KindCase{ItemType::狙击枪, GunType::狙击枪, 1},
                                           KindCase{ItemType::卡宾枪, GunType::卡宾枪, 1},
                                           KindCase{ItemType::冲锋枪, GunType::冲锋枪, 1},
                                           KindCase{ItemType::轻机枪, GunType::轻机枪, 1},
                                           KindCase{ItemType::射手步枪, GunType::射手步枪, 1}));

// Switches through three slots on one player, so each muzzle position must replace the previous
// one. The knife needs no record: null is the normal argument for the melee slot, whereas for the
// main slot it is an error. Its type, interval and scale are therefore fixed values instead of
// coming from a gun.
TEST_F(PlayerWeapons, TheMuzzleMovesBySlotAndTheKnifeHasItsOwnHandling) {
  player->ChangeGun(kMain, MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22));
  EXPECT_EQ(player->shotT->LocalPosition(), Player::kGunMuzzle);
  player->ChangeGun(kHand, MakeGun(ItemType::手枪, BulletType::手枪子弹, 3, 12));
  EXPECT_EQ(player->shotT->LocalPosition(), Player::kHandGunMuzzle);
  player->ChangeGun(NowUseWeaponType::近战武器, nullptr);
  EXPECT_EQ(player->shotT->LocalPosition(), Player::kKnifeMuzzle);
  EXPECT_EQ(player->nowUseGun, nullptr);
  EXPECT_EQ(player->nowUseGunType, GunType::刀);
  EXPECT_FLOAT_EQ(player->atkSpeed, 0.5f);
  EXPECT_EQ(player->gunSprite->GetNode().LocalScale(), (Vec3{1.2f, 1.2f, 1.2f}));
  ASSERT_TRUE(player->gunSprite->GetSprite()) << "the knife of skin 0";
}

// Switching to an empty slot updates the slot and the current record and clears the sprite, but
// nowUseGunType and atkSpeed stay as the sniper rifle left them. Code that reads those two fields
// must not assume that they describe nowUseGun.
TEST_F(PlayerWeapons, AnEmptySlotKeepsThePreviousHandling) {
  player->ChangeGun(kMain, MakeGun(ItemType::狙击枪, BulletType::狙击枪子弹, 20, 50, 1, 5));
  GunPtr placeholder = std::make_shared<GunItemData>();
  player->ChangeGun(kSup, placeholder);
  EXPECT_EQ(player->nowUseWeaponType, kSup);
  EXPECT_EQ(player->nowUseGun, placeholder);
  EXPECT_EQ(player->nowUseGunType, GunType::狙击枪);
  EXPECT_FLOAT_EQ(player->atkSpeed, 1.0f);
  EXPECT_EQ(player->gunSprite->GetSprite(), nullptr) << "an empty hand shows no weapon";
}

// The flag is set while a carbine is held, so what matters is the weapon switched to, not the one
// left. A marksman rifle does not count as a sniper rifle and clears it.
TEST_F(PlayerWeapons, SnipeReadySurvivesOnlyASwitchToASniperRifle) {
  player->ChangeGun(kMain, MakeGun(ItemType::卡宾枪, BulletType::七点六二子弹, 9, 30, 3, 20));
  player->SetSnipeReady(true);
  player->ChangeGun(kSup, MakeGun(ItemType::狙击枪, BulletType::狙击枪子弹, 20, 50, 1, 5));
  EXPECT_TRUE(player->snipeReady());
  player->ChangeGun(kMain, MakeGun(ItemType::射手步枪, BulletType::七点六二子弹, 11, 36, 3, 20));
  EXPECT_FALSE(player->snipeReady());
}

// Feeds ChangeGun four bad records in turn: a handgun in the secondary slot, a shotgun in the
// handgun slot, null in the main slot and an armour item in the main slot. The slot number is
// stored before the record is checked, so after a refusal nowUseWeaponType and nowUseGun can
// belong to different slots.
TEST_F(PlayerWeapons, WrongRecordsForASlotAreLoggedAndChangeNothingElse) {
  GunPtr rifle = MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22);
  player->ChangeGun(kMain, rifle);
  player->ChangeGun(kSup, MakeGun(ItemType::手枪, BulletType::手枪子弹, 3, 12));
  EXPECT_EQ(player->nowUseWeaponType, kSup) << "the slot number has changed";
  EXPECT_EQ(player->nowUseGun, rifle) << "but not the weapon";
  player->ChangeGun(kHand, MakeGun(ItemType::霰弹枪, BulletType::霰弹枪子弹, 5, 8));
  player->ChangeGun(kMain, nullptr);
  // An armour kind in a weapon record (a damaged save): logged, handling kept.
  player->ChangeGun(kMain, MakeGun(ItemType::防弹衣, BulletType::七点六二子弹, 6, 22));
  EXPECT_EQ(player->nowUseGunType, GunType::突击步枪);
  EXPECT_EQ(log().Count(LogLevel::Error, "类型错误"), 4);
}

// The interval is the inverse of the rate, so a rate of 0 has no usable result. ChangeGun logs the
// bad data and falls back to 1 second.
TEST_F(PlayerWeapons, AWeaponWithoutARateOfFireStillFiresOncePerSecond) {
  player->ChangeGun(kMain, MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22, 0));
  EXPECT_FLOAT_EQ(player->atkSpeed, 1.0f);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "数据错误"));
}

// Here the refusal comes before anything is written: slot and weapon both stay, unlike a wrong
// record, which still moves the slot number.
TEST_F(PlayerWeapons, NoChangeWhileReloadingOrDead) {
  GunPtr rifle = MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22);
  player->ChangeGun(kMain, rifle);
  for (CharacterState state : {CharacterState::换弹, CharacterState::死亡}) {
    player->nowState = state;
    player->ChangeGun(NowUseWeaponType::近战武器, nullptr);
    EXPECT_EQ(player->nowUseWeaponType, kMain);
    EXPECT_EQ(player->nowUseGun, rifle);
  }
}

// The slot is written directly, without ChangeGun, so the handgun can only reach nowUseGun if
// PlayerUpdate looks up the equipped record for the current slot.
TEST_F(PlayerWeapons, PlayerUpdateReappliesTheCurrentSlotFromTheEquipment) {
  gm().nowUseHandGun = MakeGun(ItemType::手枪, BulletType::手枪子弹, 3, 12, 4, 15);
  player->nowUseWeaponType = kHand;
  player->PlayerUpdate();
  EXPECT_EQ(player->nowUseGun, gm().nowUseHandGun);
  EXPECT_EQ(player->nowUseGunType, GunType::手枪);
}

// -------------------------------------------------------------------------------------- Shot

class PlayerShot : public PlayerWeapons {
 protected:
  void Aim(float degrees) { player->weaponTrans->SetLocalEuler({0, 0, degrees}); }
  // The spread offset of a bullet fired at aim `aim` (degrees).
  static float Offset(const Bullet& b, float aim) {
    // atan2 gives an angle within -180 to 180, and subtracting the aim can leave that range, so
    // the loops bring it back. With aim 170 and a bullet flying at -175 the difference is -345,
    // which becomes 15.
    float a = std::atan2(b.moveDir.y, b.moveDir.x) * platform::kRadToDeg - aim;
    while (a > 180) a -= 360;
    while (a <= -180) a += 360;
    return a;
  }
};

// The expected damage of 6 is the third MakeGun argument, carried over to the bullet. The HUD must
// be asked exactly once to refresh the ammunition text, and only for the slot that fired.
TEST_F(PlayerShot, OneBulletAlongTheWeaponWithSoundFlashAndOneRoundLess) {
  gm().nowUseMainWeapon = MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22);
  player->ChangeGun(kMain, gm().nowUseMainWeapon);
  player->mainWeaponBulletNum = 3;
  Aim(30);
  player->Shot();
  const auto flying = Flying();
  ASSERT_EQ(flying.size(), 1u);
  EXPECT_NEAR(Offset(*flying[0], 30), 0, 1e-3);
  EXPECT_EQ(flying[0]->insFrom, CharacterType::Player);
  EXPECT_EQ(flying[0]->hitDamage, 6);
  EXPECT_EQ(flying[0]->GetNode().Position(), player->shotT->Position());
  EXPECT_EQ(player->mainWeaponBulletNum, 2);
  EXPECT_EQ(ShotSounds(), 1);
  EXPECT_EQ(hud->checkedTexts, std::vector<NowUseWeaponType>{kMain});
}

TEST_F(PlayerShot, AnEmptyMagazineHintsAndFiresNothing) {
  player->ChangeGun(kMain, MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22));
  player->mainWeaponBulletNum = 0;
  player->Shot();
  EXPECT_TRUE(Flying().empty());
  // The texts are compared exactly: this hint ends in a half-width exclamation mark, while the one
  // from LoadBullet ends in a full-width one.
  EXPECT_EQ(hintText->GetText(), "   弹匣子弹不足!");
  EXPECT_EQ(ShotSounds(), 0);
}

TEST_F(PlayerShot, TheAmmunitionHintsAreInThePlayersLanguage) {
  LocalizationManager::GetInstance().setLang(LocalizationManager::english);
  GunPtr gun = MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22);
  player->ChangeGun(kMain, gun);
  player->mainWeaponBulletNum = 0;
  player->Shot();
  EXPECT_EQ(hintText->GetText(), "   Magazine empty!");
  gm().ARBulletNum = 0;
  player->LoadBullet(kMain, gun, false);
  EXPECT_EQ(hintText->GetText(), "   Out of ammo!");
  // The language lives in a singleton that outlasts this test, so leaving it on English would
  // break later tests that compare Chinese text.
  LocalizationManager::GetInstance().setLang(LocalizationManager::chinese);
}

// A positive atkTime on the HUD means the last shot's interval is still running. Shot must then
// return before it spends a round or takes a bullet.
TEST_F(PlayerShot, TheAttackTimerRefusesAShot) {
  player->ChangeGun(kMain, MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22));
  player->mainWeaponBulletNum = 5;
  hud->atkTime = 0.1f;
  player->Shot();
  EXPECT_TRUE(Flying().empty());
  EXPECT_EQ(player->mainWeaponBulletNum, 5);
}

// Fires 40 times with a new tick each time, from 1000 up to 1273, so the spread list is shuffled
// differently per shot. Every pellet is traced back to the list entry it used, to prove that the
// five entries differ and that the last one is never chosen.
TEST_F(PlayerShot, AShotgunFiresFiveDistinctPelletsNeverFromTheLastSpreadEntry) {
  const std::vector<float>& spread = Bullet::TemplateSpread();
  ASSERT_GE(spread.size(), 8u) << "the shipped list";
  std::set<float> everUsed;
  for (int shot = 0; shot < 40; ++shot) {
    platform::Ticks::Fix(1000 + shot * 7);  // each shot a different tick, so a new order
    gm().nowUseMainWeapon = MakeGun(ItemType::霰弹枪, BulletType::霰弹枪子弹, 5, 8, 2, 6);
    player->ChangeGun(kMain, gm().nowUseMainWeapon);
    player->mainWeaponBulletNum = 1;
    Aim(-40);
    player->Shot();
    const auto pellets = Flying();
    ASSERT_EQ(pellets.size(), 5u);
    std::set<std::size_t> entries;
    for (const Bullet* p : pellets) {
      const float offset = Offset(*p, -40);
      // size() stands for "not found". It fails the check below just as the last index does, so
      // one comparison covers both cases.
      std::size_t found = spread.size();
      for (std::size_t i = 0; i < spread.size(); ++i)
        if (std::abs(spread[i] - offset) < 1e-3f) found = i;
      ASSERT_LT(found, spread.size() - 1)
          << "offset " << offset << " is not an entry before the last";
      entries.insert(found);
      everUsed.insert(spread[found]);
      EXPECT_NEAR(p->GetNode().Euler().z, -40, 1e-3) << "the sprite keeps the unspread angle";
    }
    EXPECT_EQ(entries.size(), 5u) << "five different entries";
    // Flying() would count these pellets again after the next shot, so they go back to the pool
    // first.
    for (Bullet* p : pellets) p->ReturnToPool();
    EXPECT_EQ(player->mainWeaponBulletNum, 0) << "one shell for five pellets";
  }
  // The set holds spread values, not indices, so this also needs the entries before the last to
  // differ from each other.
  EXPECT_EQ(everUsed.size(), spread.size() - 1) << "every other entry is used over 40 shots";
  platform::Ticks::Fix(TestWorld::kTicks);
}

// The knife uses the same Bullet type, but its box hangs under the muzzle instead of the pool and
// its sprite is switched off. It is therefore looked up below shotT, since Flying() does not list
// it.
TEST_F(PlayerShot, TheKnifeThrustsAnInvisibleBoxWithoutSoundFlashOrRounds) {
  player->ChangeGun(NowUseWeaponType::近战武器, nullptr);
  player->mainWeaponBulletNum = 4;
  player->Shot();
  EXPECT_TRUE(Flying().empty()) << "the box is not left under the pool";
  std::vector<Bullet*> boxes;
  player->shotT->GetComponentsInChildren<Bullet>(boxes);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->hitDamage, 30);
  EXPECT_FALSE(boxes[0]->sprite->Enabled());
  EXPECT_EQ(ShotSounds(), 0);
  EXPECT_EQ(player->mainWeaponBulletNum, 4);
  EXPECT_TRUE(hud->checkedTexts.empty());
}

// The player stands 1.3 units left of the enemy and aims right, so only the box's reach can
// connect them. Eight frames let the contact be reported, and still there must be just one hit per
// thrust.
TEST_F(PlayerShot, TheKnifeBoxHurtsAnEnemyInReachByTheFormula) {
  auto& enemy = RecordingCharacter::Make(*levelScene, CharacterType::Enemy, {0, 0, 0});
  player->ChangeGun(NowUseWeaponType::近战武器, nullptr);
  player->GetNode().SetPosition({-1.3f, 0, 0});
  Aim(0);
  player->Shot();
  Step(8);
  ASSERT_EQ(enemy.hits.size(), 1u);
  EXPECT_EQ(enemy.hits[0].damage, 30);
}

}  // namespace
