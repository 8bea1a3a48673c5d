// Teammates through the real objects: the teammate and enemy templates, the real level's target
// checks and removal (a rogue level's InsTeammate written as the rogue mode writes it), the
// real bullets from the pool and the player made from its template.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "combat/CharacterWallCheck.h"
#include "combat/CombatTestKit.h"
#include "combat/PlayerFixture.h"
#include "combat/Teammate.h"
#include "core/RougeRunValues.h"
#include "core/localization/LocalizationManager.h"
#include "levels/Level.h"
#include "levels/RewardBox.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Style.h"
#include "platform/ui/Text.h"

using platform::Vec3;

namespace {

// A rogue level as the rogue mode builds it: teammates are made under its teammate root, placed
// by InitTeammate and listed. It counts the scoring hooks a death could reach.
class SquadLevel final : public Level {
 public:
  platform::Ref<platform::Node> teammateInsT;
  int scoreEvents = 0;
  platform::Node* TeammateRoot() override { return teammateInsT.Get(); }
  void PlayerDieEvent() override { ++scoreEvents; }
  void EnemyDieEvent() override { ++scoreEvents; }
  Vec3 offset{2, 2, 0};  // where the next InsTeammate puts its teammate
  void InsTeammate() override {
    platform::Node* node =
        GetWorld().GetTemplates().Instantiate(Teammate::kTemplatePath, *teammateInsT);
    Teammate* tm = node ? node->GetComponent<Teammate>() : nullptr;
    if (!tm) return;
    tm->InitTeammate(offset);
    teammatesList.push_back(tm);
  }
};

class TeammateTest : public PlayerWorld {
 protected:
  TeammateTest() {
    squad = levelScene->CreateNode("SquadLevel").AddComponent<SquadLevel>();
    squad->thisMapType = MapType::RougeZone;
    squad->teammateInsT = &squad->GetNode().CreateChild("Teammates");
    squad->enemyInsT = &squad->GetNode().CreateChild("Enemies");
    squad->boxInsT = &squad->GetNode().CreateChild("Boxes");
    squad->m_player = player;
    GameManager::instance->nowPlayLevel = squad;
    player->GetNode().SetPosition({0, 0, 0});
    Step(1);  // the level starts
  }
  ~TeammateTest() override { RougeRunValues::SetCurrent(nullptr); }

  // A teammate at the player's position + `offset`, after its first frame (it has started).
  Teammate& Mate(Vec3 offset = {2, 2, 0}) {
    squad->offset = offset;
    squad->InsTeammate();
    Teammate* tm = squad->teammatesList.back().Get();
    Step(1);
    return *tm;
  }
  // A listed enemy at `at` that stands still and never fires back.
  Enemy& Dummy(Vec3 at) {
    platform::Node& point = levelScene->CreateNode("SpawnPoint");
    point.SetPosition(at);
    platform::Node* node =
        world().GetTemplates().Instantiate(Enemy::kTemplatePath, *squad->enemyInsT);
    Enemy* e = node->GetComponent<Enemy>();
    e->InitEnemy(point, "敌人", MapType::RougeZone);
    e->moveSpeed = 0;
    e->atkCheckDis = -1;
    squad->insEnemyPoints.push_back(&point);
    squad->enemysList.push_back(e);
    return *e;
  }
  // A bullet of `from` fired from `at` along `dir` with `gun`.
  Bullet& Fire(const GunItemData& gun, CharacterType from, Vec3 at, Vec3 dir) {
    platform::Node& muzzle = levelScene->CreateNode("Muzzle");
    muzzle.SetPosition(at);
    auto* b = dynamic_cast<Bullet*>(
        ObjectPool::instance->SpawnFromPool(PoolObjType::子弹, muzzle, false));
    b->InitBullet(&gun, from, {}, dir, nullptr, false);
    return *b;
  }
  static bool Empty(const CharacterWallCheck& w) {
    return w.leftTouched->empty() && w.rightTouched->empty() && w.upTouched->empty() &&
           w.downTouched->empty();
  }
  // Runs frames until `done` (at most `seconds`); the frames it took.
  template <class F>
  int Until(F done, double seconds) {
    int frames = 0;
    while (!done() && frames < seconds * 60) {
      Step(1);
      ++frames;
    }
    return frames;
  }

  SquadLevel* squad = nullptr;
};

TEST_F(TeammateTest, InitTeammateArmsItAndPlacesItBesideThePlayer) {
  // Late in a run, where an enemy's interval would be shortened by the map level.
  RougeRunValues run;
  run.mapLevel = 4;
  RougeRunValues::SetCurrent(&run);
  player->GetNode().SetPosition({5, -3, 0});
  std::set<int> defenses;
  for (int i = 0; i < 30; ++i) {
    squad->offset = {2, -4, 0};
    squad->InsTeammate();
    Teammate& tm = *squad->teammatesList.back();
    EXPECT_EQ(tm.GetNode().Position(), (Vec3{7, -7, 0}));
    EXPECT_EQ(tm.GetNode().Parent(), squad->teammateInsT.Get());
    EXPECT_EQ(tm.HP(), 1000);
    ASSERT_TRUE(tm.useWeapon);
    EXPECT_NE(tm.useWeapon->bulletType, BulletType::无);
    const float rate = tm.useWeapon->itemType == ItemType::狙击枪
                           ? 1.2f
                           : 1.0f / static_cast<float>(tm.useWeapon->shotSpeed);
    EXPECT_FLOAT_EQ(tm.atkInterval, rate) << "no rogue factor on the interval itself";
    EXPECT_FLOAT_EQ(tm.loadIntervalNum,
                    std::ceil(0.5f * static_cast<float>(tm.useWeapon->saveBulletsNum)));
    const bool handgunRounds = tm.useWeapon->bulletType == BulletType::手枪子弹;
    EXPECT_FLOAT_EQ(tm.gunScaleRatio, handgunRounds ? 0.5f : 1.0f);
    EXPECT_EQ(tm.shotT->LocalPosition(),
              handgunRounds ? Teammate::kHandGunMuzzle : Teammate::kGunMuzzle);
    defenses.insert(tm.defense);
    // Started: it follows the live player at the player's speed times its ratio.
    Step(1);
    EXPECT_EQ(tm.followTarget.Get(), &player->GetNode());
    EXPECT_FALSE(tm.atkTarget);
    EXPECT_FLOAT_EQ(tm.moveSpeed, player->moveSpeed * tm.moveSpeedRatio);
  }
  EXPECT_GT(defenses.size(), 1u) << "random armour";
}

TEST_F(TeammateTest, HitPointsAndTheBarCountTheRunsBonusOnARogueMapOnly) {
  RougeRunValues run;
  run.teammateHPMaxUp = 500;
  RougeRunValues::SetCurrent(&run);
  Teammate& tm = Mate();
  EXPECT_EQ(tm.HP(), 1500);
  EXPECT_EQ(tm.HPMax, 1000) << "the base stays";
  tm.SetHP(750);
  EXPECT_FLOAT_EQ(tm.enemySlider->FillAmount(), 0.5f);
  tm.SetHP(3000);
  EXPECT_FLOAT_EQ(tm.enemySlider->FillAmount(), 1.0f) << "the bar clamps, the value does not";
  EXPECT_EQ(tm.HP(), 3000);

  squad->thisMapType = MapType::DarkZone;
  tm.SetHP(750);
  EXPECT_FLOAT_EQ(tm.enemySlider->FillAmount(), 0.75f);
  EXPECT_EQ(tm.CurrentHPMax(), 1000);
}

TEST_F(TeammateTest, TheLevelAddsHitPointsToEveryLiveTeammateByItsOwnMaximum) {
  Teammate& a = Mate();
  Teammate& b = Mate();
  a.SetHP(100);
  b.HPMax = 2000;
  b.SetHP(200);
  squad->AddTeammatesHP([](int hpMax) { return hpMax / 10; });
  EXPECT_EQ(a.HP(), 200);
  EXPECT_EQ(b.HP(), 400);
  a.SetHP(2147483000);
  squad->AddTeammatesHP([](int) { return 100000; });
  EXPECT_EQ(a.HP(), 2147483647) << "saturates instead of wrapping";
}

TEST_F(TeammateTest, FarBeyondItsLeashItIsCalledBackNextToThePlayerWithEmptySensors) {
  // A wall beside the teammate, so that its sensors have something listed.
  MakeWall(*levelScene, {2.6f, 0}, {0.4f, 4});
  std::set<int> quadrants;
  for (int i = 0; i < 24; ++i) {
    player->GetNode().SetPosition({0, 0, 0});
    Teammate& tm = Mate({2, 0, 0});  // within playerDismin: it stands
    Step(2);
    ASSERT_FALSE(tm.wallChecker->rightTouched->empty()) << "touching the wall before";
    player->GetNode().SetPosition({-tm.playerDismax - 10, 20, 0});
    Step(1);
    const Vec3 p = player->GetNode().Position();
    const Vec3 d = tm.GetNode().Position() - p;
    // After the call-back the same frame still walks one step along the old direction.
    const float slack = tm.moveSpeed * kStep * 1.01f;
    for (float axis : {d.x, d.y}) {
      EXPECT_GE(std::abs(axis), Teammate::kCallBackMin - slack) << i;
      EXPECT_LE(std::abs(axis), Teammate::kCallBackMax + slack) << i;
    }
    EXPECT_TRUE(Empty(*tm.wallChecker)) << "its sensors start empty at the new place";
    EXPECT_EQ(tm.GetNode().Parent(), squad->teammateInsT.Get()) << "back under the root";
    quadrants.insert((d.x > 0 ? 1 : 0) + (d.y > 0 ? 2 : 0));
    squad->DeleteTeammateData(tm);
    Step(1);
  }
  EXPECT_EQ(quadrants.size(), 4u) << "each quadrant comes up";
}

TEST_F(TeammateTest, ACallBackNeverLandsBehindOrInAWall) {
  // The player in a closed room far from the teammate; a wall to the right of the room's middle
  // leaves only some draws clear, and the room is smaller than most draws.
  const Vec3 centre{-30, 0, 0};
  MakeWall(*levelScene, {-30, 2.6f}, {5.6f, 0.4f});
  MakeWall(*levelScene, {-30, -2.6f}, {5.6f, 0.4f});
  MakeWall(*levelScene, {-32.6f, 0}, {0.4f, 5.6f});
  MakeWall(*levelScene, {-27.4f, 0}, {0.4f, 5.6f});
  auto& physics = platform::Physics::Of(world());
  for (int i = 0; i < 12; ++i) {
    player->GetNode().SetPosition({0, 0, 0});
    Teammate& tm = Mate({2, 0, 0});
    player->GetNode().SetPosition(centre);
    Step(1);
    const Vec3 at = tm.GetNode().Position();
    EXPECT_LT(std::abs(at.x - centre.x), 2.4f) << i;
    EXPECT_LT(std::abs(at.y - centre.y), 2.4f) << i;
    EXPECT_FALSE(
        physics.OverlapCircle(at.xy(), Teammate::Tuning().bodyRadius, 1u << CombatLayers::kWall))
        << "not in a wall " << i;
    squad->DeleteTeammateData(tm);
    Step(1);
  }
}

TEST_F(TeammateTest, WalledOffFromThePlayerItIsCalledBackAfterAWhile) {
  Teammate& tm = Mate({-5, 0, 0});  // at (-5, 0)
  MakeWall(*levelScene, {-3, 0}, {0.4f, 6});
  StepSeconds(0.6);  // it walks up to the wall (0.3 s) and stays there
  ASSERT_FALSE(tm.wallChecker->rightTouched->empty()) << "the wall stops it";
  const Vec3 start = tm.GetNode().Position();
  StepSeconds(Teammate::kStuckTime - 0.6);
  EXPECT_EQ(tm.GetNode().Position(), start) << "still waiting";
  StepSeconds(0.6);
  EXPECT_GT(tm.GetNode().Position().x, -2.7f) << "on the player's side of the wall now";
  EXPECT_EQ(tm.GetNode().Parent(), squad->teammateInsT.Get());
}

TEST_F(TeammateTest, WithoutARootOfItsOwnTheLevelTakesTheCalledBackTeammate) {
  Teammate& tm = Mate({3, 0, 0});
  squad->teammateInsT = nullptr;
  player->GetNode().SetPosition({40, 0, 0});
  Step(1);
  EXPECT_EQ(tm.GetNode().Parent(), &squad->GetNode());
  EXPECT_LT(Vec3::Distance(tm.GetNode().Position(), player->GetNode().Position()), 7.2f);
}

TEST_F(TeammateTest, WithNoEnemiesItOnlyFollowsAndStopsWithinItsDistance) {
  Teammate& tm = Mate({4, 3, 0});
  player->GetNode().SetPosition({-3, -1, 0});  // 8 units away: within the leash, beyond dismin
  const float dismin = tm.playerDismin;
  auto distance = [&] {
    return Vec3::Distance(tm.GetNode().Position(), player->GetNode().Position());
  };
  Until([&] { return distance() <= dismin; }, 5);
  EXPECT_LE(distance(), dismin);
  EXPECT_GT(distance(), dismin - tm.moveSpeed * kStep * 1.01f) << "stops at once";
  const Vec3 at = tm.GetNode().Position();
  Step(60);
  EXPECT_EQ(tm.GetNode().Position(), at) << "stands";
  EXPECT_FALSE(tm.atkTarget);
  EXPECT_EQ(tm.haveShotNum, 0);
  EXPECT_LT(tm.dogT->LocalScale().x, 0) << "faces the player, to its left";
}

TEST_F(TeammateTest, ItKeepsUpWithThePlayerWalkingAway) {
  Teammate& tm = Mate({-1.5f, -1.5f, 0});
  // The player walks right at full speed for four seconds; the teammate walks after it and
  // never falls so far behind that it has to be called back.
  float farthest = 0;
  for (int f = 0; f < 240; ++f) {
    player->GetNode().Translate({player->moveSpeed * kStep, 0, 0});
    Step(1);
    farthest =
        std::max(farthest, Vec3::Distance(tm.GetNode().Position(), player->GetNode().Position()));
  }
  EXPECT_LT(farthest, tm.playerDismin + 1);
  EXPECT_GT(tm.GetNode().Position().x, 16 - tm.playerDismin - 1) << "it walked along";
}

TEST_F(TeammateTest, ItTakesTheNearestEnemyWithinItsRadiusAndFiresAtIt) {
  Enemy& far = Dummy({0, 9, 0});
  Enemy& near = Dummy({4.5f, 2, 0});
  Teammate& tm = Mate({2, 2, 0});  // its first frame looks for a target and does no more
  EXPECT_EQ(tm.atkTarget.Get(), &near.GetNode());
  EXPECT_FLOAT_EQ(tm.findEnemyCD, tm.findEnemyCDFull);
  EXPECT_EQ(tm.shotInterval, 0);
  tm.atkDeviation = 0;
  const int before = near.HP();
  StepSeconds(1.5);
  EXPECT_LT(near.HP(), before) << "its bullets hit";
  EXPECT_EQ(far.HP(), far.HPmax);
  EXPECT_GE(tm.weaponSprite->GetNode().LocalScale().y, 0) << "held the right way up";
  EXPECT_GE(tm.dogT->LocalScale().x, 0) << "faces its target, to its right";
}

TEST_F(TeammateTest, ItKeepsFiringAtATargetGoneOutOfRangeUntilTheNextCheck) {
  player->moveSpeed = 0;  // the teammate stands where it is put
  Teammate& tm = Mate({1, 1, 0});
  Enemy& e = Dummy({4, 1, 0});
  Until([&] { return tm.atkTarget.Get() != nullptr; }, 1);
  ASSERT_EQ(tm.atkTarget.Get(), &e.GetNode());
  tm.loadIntervalNum = 0;  // no reload pauses in the count
  e.GetNode().SetPosition({1 + tm.atkCheckDis + 3, 1, 0});
  const float shotsBefore = tm.haveShotNum;
  const float left = tm.findEnemyCD;
  StepSeconds(left * 0.9);
  EXPECT_EQ(tm.atkTarget.Get(), &e.GetNode()) << "kept until the re-check";
  EXPECT_GT(tm.haveShotNum, shotsBefore) << "and still fired at";
  StepSeconds(left * 0.1 + 0.1);
  EXPECT_FALSE(tm.atkTarget) << "the re-check lets it go";
}

TEST_F(TeammateTest, ItHoldsItsFireWhileItIsFarFromThePlayer) {
  player->moveSpeed = 0;
  Teammate& tm = Mate({1, 1, 0});
  Enemy& e = Dummy({3, 1, 0});
  Until([&] { return tm.atkTarget.Get() != nullptr; }, 1);
  ASSERT_TRUE(tm.atkTarget);
  // Away from the player (within the leash), the target still right beside it.
  tm.GetNode().SetPosition({tm.atkCheckDis + 0.5f, 0, 0});
  e.GetNode().SetPosition({tm.atkCheckDis + 1.5f, 0, 0});
  const float shots = tm.haveShotNum;
  const float cd = tm.findEnemyCD;
  Step(20);
  EXPECT_EQ(tm.haveShotNum, shots) << "no shot beyond its reach from the player";
  EXPECT_LT(tm.findEnemyCD, cd) << "the re-check counts down all the same";
}

struct RateCase {
  const char* name;
  MapType map;
  float ratio;  // teammateShotSpeedRatio
  ItemType kind;
  float interval;  // seconds between two shots
};

std::string RateName(const ::testing::TestParamInfo<RateCase>& p) {
  return p.param.name;
}

class TeammateRateTest : public TeammateTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(TeammateRateTest, TheRunsFireRateDividesTheIntervalOnARogueMap) {
  const RateCase c = GetParam();
  RougeRunValues run;
  run.teammateShotSpeedRatio = c.ratio;
  RougeRunValues::SetCurrent(&run);
  squad->thisMapType = c.map;
  player->moveSpeed = 0;
  Teammate& tm = Mate({1, 1, 0});
  tm.useWeapon = MakeGun(c.kind, BulletType::五点五六子弹, 10, 20, 5, 0);
  tm.atkInterval = c.kind == ItemType::狙击枪 ? 1.2f : 0.2f;
  tm.loadIntervalNum = 0;
  Enemy& target = Dummy({3, 1, 0});
  target.HPmax = 1 << 30;
  target.SetHP(1 << 30);
  std::vector<int> shotFrames;
  for (int f = 0; f < 200 && shotFrames.size() < 4; ++f) {
    const float before = tm.haveShotNum;
    Step(1);
    if (tm.haveShotNum != before) {
      shotFrames.push_back(f);
      EXPECT_FLOAT_EQ(tm.shotInterval, c.interval) << "set by the shot";
    }
  }
  ASSERT_EQ(shotFrames.size(), 4u);
  // Whole frames: the interval runs down one frame at a time.
  const int gap = static_cast<int>(std::ceil(c.interval / kStep - 1e-3));
  for (std::size_t i = 1; i < shotFrames.size(); ++i)
    EXPECT_NEAR(shotFrames[i] - shotFrames[i - 1], gap, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, TeammateRateTest,
    ::testing::Values(RateCase{"Rogue1_5", MapType::RougeZone, 1.5f, ItemType::突击步枪,
                               0.2f / 1.5f},
                      RateCase{"Rogue1", MapType::RougeZone, 1.0f, ItemType::突击步枪, 0.2f},
                      RateCase{"DarkZone1_5", MapType::DarkZone, 1.5f, ItemType::突击步枪, 0.2f},
                      RateCase{"RogueSniper2", MapType::RougeZone, 2.0f, ItemType::狙击枪, 0.6f}),
    RateName);

TEST_F(TeammateTest, APlayerBulletPassesThroughItAndAnEnemyBulletHurtsByTheEnemyFormula) {
  RougeRunValues run;
  run.mapLevel = 2;
  RougeRunValues::SetCurrent(&run);
  player->GetNode().SetPosition({0, -6, 0});
  player->moveSpeed = 0;           // the teammate stands where it is put
  Teammate& tm = Mate({2, 6, 0});  // at (2, 0), beyond its reach from the player: it holds fire
  Enemy& behind = Dummy({4, 0, 0});
  behind.HPmax = 1 << 30;
  behind.SetHP(1 << 30);
  GunPtr gun = MakeGun(ItemType::突击步枪, BulletType::五点五六子弹, 30, 22);
  const int full = tm.HP();
  Bullet& friendly = Fire(*gun, CharacterType::Player, {0, 0, 0}, {1, 0, 0});
  Until([&] { return !friendly.InFlight(); }, 2);
  EXPECT_EQ(tm.HP(), full) << "a player's bullet does nothing to it";
  EXPECT_LT(behind.HP(), 1 << 30) << "and flies on to the enemy behind";

  Bullet& hostile = Fire(*gun, CharacterType::Enemy, {0, 0, 0}, {1, 0, 0});
  Until([&] { return !hostile.InFlight(); }, 2);
  const int expected =
      GameManager::DamageCompute(30, tm.defense, CharacterType::Enemy, MapType::RougeZone, run);
  EXPECT_EQ(full - tm.HP(), expected) << "the enemy branch, with the map level's bonus";
  EXPECT_EQ(expected, static_cast<int>(32.0f * 4 / static_cast<float>(tm.defense + 15) * 95) + 20);

  // Friendly fire never counts, even asked for directly.
  tm.Hurt(30, CharacterType::Player);
  tm.Hurt(30, CharacterType::Teammate);
  EXPECT_EQ(full - tm.HP(), expected);
}

TEST_F(TeammateTest, DeathRemovesItWithNoContainerAndNoScore) {
  Teammate& tm = Mate();
  Teammate& other = Mate();
  platform::Ref<Teammate> ref = &tm;
  tm.Hurt(1 << 20, CharacterType::Enemy);
  EXPECT_EQ(tm.HP(), 0);
  EXPECT_EQ(tm.nowState, CharacterState::死亡);
  ASSERT_EQ(squad->teammatesList.size(), 1u);
  EXPECT_EQ(squad->teammatesList[0].Get(), &other);
  Step(1);
  EXPECT_FALSE(ref) << "destroyed";
  EXPECT_EQ(squad->boxInsT->ChildCount(), 0u) << "no container";
  std::vector<RewardBox*> boxes;
  levelScene->Root().GetComponentsInChildren<RewardBox>(boxes, true);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(squad->scoreEvents, 0) << "no score changes";
  // Enemies no longer see it.
  Enemy& e = Dummy({other.GetNode().Position() + Vec3{1, 0, 0}});
  EXPECT_EQ(squad->EnemyHateCheck(e.GetNode(), 100), &other.GetNode());
}

TEST_F(TeammateTest, AnotherPanelFreezesItTimersIncluded) {
  Teammate& tm = Mate({6, 0, 0});
  Dummy({8, 0, 0});
  Step(3);
  ASSERT_TRUE(tm.atkTarget);
  PanelManager::instance->OpenPanel(PanelType::MainMenuPanel);
  const Vec3 at = tm.GetNode().Position();
  const float cd = tm.findEnemyCD, interval = tm.shotInterval, shots = tm.haveShotNum;
  player->GetNode().SetPosition({-40, 0, 0});  // beyond the leash: still no call-back
  Step(60);
  EXPECT_EQ(tm.GetNode().Position(), at);
  EXPECT_FLOAT_EQ(tm.findEnemyCD, cd);
  EXPECT_FLOAT_EQ(tm.shotInterval, interval);
  EXPECT_EQ(tm.haveShotNum, shots);
  PanelManager::instance->OpenPanel(PanelType::ControllerPanel);
  Step(1);
  EXPECT_LT(Vec3::Distance(tm.GetNode().Position(), player->GetNode().Position()), 7.2f)
      << "acts again under the HUD";
}

TEST_F(TeammateTest, ABodyInAWallIsPushedTowardThePlayer) {
  Teammate& tm = Mate({4, 0, 0});
  tm.playerDismin = 100;  // it does not walk by itself
  MakeWall(*levelScene, {4, 0}, {1, 1});
  Step(2);
  const float x = tm.GetNode().Position().x;
  Step(10);
  EXPECT_LT(tm.GetNode().Position().x, x) << "out of the wall, toward the player";
}

struct SkinCase {
  PlayerSkin skin;
  const char* body;   // the raid body picture it shows
  const char* label;  // Chinese
  const char* english;
  bool armour;
};

std::string SkinName(const ::testing::TestParamInfo<SkinCase>& p) {
  return "Skin" + std::to_string(static_cast<int>(p.param.skin));
}

class TeammateSkinTest : public TeammateTest, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(TeammateSkinTest, TheSkinMakesItACloneOrATeammate) {
  const SkinCase c = GetParam();
  GameManager::instance->nowSkin = c.skin;
  Teammate& tm = Mate();
  ASSERT_TRUE(tm.characterSprite && tm.characterSprite->GetSprite());
  EXPECT_EQ(tm.characterSprite->GetSprite()->Path(), c.body);
  EXPECT_EQ(tm.nameText->GetText(), c.label);
  EXPECT_EQ(tm.headArmorSprite->GetNode().ActiveSelf(), c.armour);
  EXPECT_EQ(tm.bodyArmorSprite->GetNode().ActiveSelf(), c.armour);
  // Friendly at a glance: a label and a bar in the player's colours, a ring under its feet.
  EXPECT_NE(tm.nameText->GetColor(), platform::ui::style::kText);
  EXPECT_EQ(tm.enemySlider->GetColor(), platform::ui::style::kGood);
  platform::Node* marker = tm.GetNode().Find("Marker");
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(marker->GetComponent<platform::SpriteRenderer>()->GetSprite());

  LocalizationManager::GetInstance().setLang("en");
  Teammate& english = Mate();
  EXPECT_EQ(english.nameText->GetText(), c.english);
  LocalizationManager::GetInstance().setLang("zh");
}

INSTANTIATE_TEST_SUITE_P(
    Skins, TeammateSkinTest,
    ::testing::Values(SkinCase{PlayerSkin::悟空, "Body/猴", "分身", "Clone", false},
                      SkinCase{PlayerSkin::修狗, "Body/狗", "队友", "Teammate", true},
                      SkinCase{PlayerSkin::猫, "Body/猫", "队友", "Teammate", true},
                      SkinCase{PlayerSkin::卡嘉, "Body/卡嘉", "队友", "Teammate", true},
                      SkinCase{PlayerSkin::奥八嘎, "Body/奥八嘎", "队友", "Teammate", true}),
    SkinName);

TEST_F(TeammateTest, AnUnknownSkinKeepsTheTemplatesLookAndSaysSo) {
  GameManager::instance->nowSkin = static_cast<PlayerSkin>(7);
  Teammate& tm = Mate();
  EXPECT_EQ(tm.nameText->GetText(), Teammate::kTeammateName);
  EXPECT_TRUE(tm.characterSprite->GetSprite());
  EXPECT_TRUE(log().Contains(platform::LogLevel::Error, "皮肤错误"));
}

TEST_F(TeammateTest, EnemiesTurnOnTheNearerTeammate) {
  Teammate& tm = Mate({4, 0, 0});
  Enemy& e = Dummy({7, 0, 0});
  Step(2);
  EXPECT_EQ(e.atkTarget.Get(), &tm.GetNode());
}

}  // namespace

namespace {

// The smallest distance between two of `mates`.
float Closest(const std::vector<Teammate*>& mates) {
  float closest = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < mates.size(); ++i)
    for (std::size_t j = i + 1; j < mates.size(); ++j)
      closest = std::min(
          closest, Vec3::Distance(mates[i]->GetNode().Position(), mates[j]->GetNode().Position()));
  return closest;
}

TEST_F(TeammateTest, TeammatesOnOneSpotStepApartAndStayBesideThePlayer) {
  std::vector<Teammate*> mates;
  squad->offset = {2, 2, 0};
  for (int i = 0; i < 6; ++i) {
    squad->InsTeammate();
    mates.push_back(squad->teammatesList.back().Get());
  }
  ASSERT_LT(Closest(mates), 1e-4f) << "they start on the very same spot";
  Step(180);
  EXPECT_GT(Closest(mates), Teammate::kPersonalSpace * 0.8f);
  for (const Teammate* tm : mates)
    EXPECT_LT(Vec3::Distance(tm->GetNode().Position(), player->GetNode().Position()),
              tm->playerDismax)
        << "spreading out never takes one beyond its leash";
}

TEST_F(TeammateTest, TeammatesFollowingThePlayerDoNotEndUpOnOneSpot) {
  // Two teammates trailing the player along the same way used to close up on one spot and stay
  // there for the rest of the run, drawn as one.
  std::vector<Teammate*> mates = {&Mate({-2, -2, 0}), &Mate({-2.2f, -1.8f, 0})};
  for (int f = 0; f < 300; ++f) {
    player->GetNode().Translate({player->moveSpeed * kStep, 0, 0});
    Step(1);
  }
  Step(120);  // the player stands; they catch up and stop
  EXPECT_GT(Closest(mates), Teammate::kPersonalSpace * 0.8f);
}

// --- how the squad shows: the player's figure in a crowd of its clones ---

// The lowest and highest sorting order among `sprites` (those with a picture).
std::pair<int, int> Orders(std::initializer_list<const platform::SpriteRenderer*> sprites) {
  int low = std::numeric_limits<int>::max(), high = std::numeric_limits<int>::min();
  for (const platform::SpriteRenderer* r : sprites) {
    if (!r || !r->GetSprite()) continue;
    low = std::min(low, r->SortingOrder());
    high = std::max(high, r->SortingOrder());
  }
  return {low, high};
}
std::pair<int, int> FigureOrders(const ArmedBot& bot) {
  return Orders({bot.flashSprite.Get(), bot.headArmorSprite.Get(), bot.bodyArmorSprite.Get(),
                 bot.weaponSprite.Get()});
}

TEST_F(TeammateTest, ThePlayersFigureIsDrawnOverEveryTeammateAndEnemyAndUnderTheBullets) {
  Teammate& tm = Mate({1, 0, 0});
  Enemy& e = Dummy({-1, 0, 0});
  const GunItemData gun;
  Bullet& bullet = Fire(gun, CharacterType::Enemy, {0, 3, 0}, {1, 0, 0});
  const int bulletOrder =
      Orders({bullet.GetNode().GetComponentInChildren<platform::SpriteRenderer>()}).first;
  ASSERT_NE(bulletOrder, std::numeric_limits<int>::max());
  const auto* ring = player->GetNode().Find("Marker")->GetComponent<platform::SpriteRenderer>();
  // Aimed up (the weapon behind the body) and to the right (over it): the whole figure, its
  // weapon and its ring included, sorts over the others' highest sprite.
  for (float angle : {90.0f, 0.0f}) {
    hud->shotJoyOnDrag = true;
    input().SetGamepadConnected(true);
    const float r = angle * 3.14159265f / 180.0f;
    input().SetGamepadSticks({}, {std::cos(r), std::sin(r)});
    Step(2);
    const auto [low, high] = Orders({player->playerSkin.Get(), player->headSprite.Get(),
                                     player->bodySprite.Get(), player->gunSprite.Get(), ring});
    const auto mate = FigureOrders(tm);
    const auto enemy = FigureOrders(e);
    EXPECT_GT(low, mate.second) << angle << "°";
    EXPECT_GT(low, enemy.second) << angle << "°";
    EXPECT_LT(high, bulletOrder) << angle << "°: the bullets fly over everybody";
  }
  const platform::Node* bar = player->GetNode().Find("PlayerUI");
  ASSERT_NE(bar, nullptr);
  const auto* own = bar->GetComponent<platform::ui::Canvas>();
  ASSERT_NE(own, nullptr);
  ASSERT_NE(tm.overlay.Get(), nullptr);
  EXPECT_GT(own->SortOrder(), tm.overlay->SortOrder()) << "its bar over the teammates' labels";
}

TEST_F(TeammateTest, ThePlayerWearsARingOfItsOwnColourUnderItsFeet) {
  const platform::Node* marker = player->GetNode().Find("Marker");
  ASSERT_NE(marker, nullptr);
  const auto* ring = marker->GetComponent<platform::SpriteRenderer>();
  ASSERT_NE(ring, nullptr);
  ASSERT_NE(ring->GetSprite(), nullptr);
  EXPECT_EQ(ring->GetColor(), platform::ui::style::kAccent);
  const Teammate& tm = Mate();
  const auto* theirs = tm.GetNode().Find("Marker")->GetComponent<platform::SpriteRenderer>();
  EXPECT_NE(theirs->GetColor(), ring->GetColor()) << "not the teammates' blue";
  EXPECT_LT(ring->SortingOrder(), player->playerSkin->SortingOrder()) << "under its feet";
  EXPECT_LT(marker->Position().y, player->GetNode().Position().y);
}

// Where a teammate stands from the player, and whether it covers the player's figure there.
struct OverCase {
  Vec3 offset;
  bool over;
};

class TeammateOverPlayerTest : public TeammateTest, public testing::WithParamInterface<OverCase> {};

TEST_P(TeammateOverPlayerTest, OverThePlayersFigureItFadesAndComesBackWholeAwayFromIt) {
  const OverCase c = GetParam();
  Teammate& tm = Mate(c.offset);
  tm.moveSpeed = 0;  // it stays where it is put
  Step(30);          // longer than a fade
  EXPECT_EQ(tm.OverPlayer(), c.over);
  const float want = c.over ? Teammate::kSeeThrough : 1.0f;
  EXPECT_FLOAT_EQ(tm.Opacity(), want);
  EXPECT_FLOAT_EQ(tm.characterSprite->GetColor().a, want);
  EXPECT_FLOAT_EQ(tm.weaponSprite->GetColor().a, want);
  EXPECT_FLOAT_EQ(tm.overlay->Alpha(), want) << "its label and bar with it";
  // The player walks off (or onto it): it is drawn whole again (or faded), in a fade's time.
  player->GetNode().SetPosition(c.over ? Vec3{5, -4, 0} : tm.GetNode().Position());
  Step(1);
  const float between = tm.Opacity();
  EXPECT_GT(between, Teammate::kSeeThrough);
  EXPECT_LT(between, 1.0f) << "no jump";
  Step(static_cast<int>(Teammate::kFadeTime * 60) + 2);
  EXPECT_FLOAT_EQ(tm.Opacity(), c.over ? 1.0f : Teammate::kSeeThrough);
}

INSTANTIATE_TEST_SUITE_P(
    Places, TeammateOverPlayerTest,
    testing::Values(OverCase{{0, 0, 0}, true}, OverCase{{0.6f, 0.4f, 0}, true},
                    OverCase{{-0.6f, -0.8f, 0}, true},
                    // Below the player: its label and bar over the player's feet.
                    OverCase{{0, -1.6f, 0}, true}, OverCase{{1.0f, 0, 0}, false},
                    OverCase{{0, 1.2f, 0}, false}, OverCase{{0, -2.0f, 0}, false},
                    OverCase{{2, 2, 0}, false}));

TEST_F(TeammateTest, InABigSquadOnlyAHurtTeammateShowsItsLabelAndBar) {
  std::vector<Teammate*> mates;
  for (std::size_t i = 0; i < Teammate::kQuietSquad; ++i)
    mates.push_back(&Mate({2.0f + static_cast<float>(i), 2, 0}));
  Step(1);
  for (const Teammate* tm : mates) EXPECT_TRUE(tm->overlay->Enabled()) << "a small squad";
  // One more: the squad is big, and the label and bar of everybody unhurt go.
  mates.push_back(&Mate({2, 4, 0}));
  Teammate& hurt = *mates[2];
  hurt.SetHP(hurt.CurrentHPMax() / 2);
  Step(1);
  for (const Teammate* tm : mates)
    EXPECT_EQ(tm->overlay->Enabled(), tm == &hurt) << "only the hurt one";
  EXPECT_NE(hurt.nameText->GetText(), "") << "its label says what it is";
  // Healed, its label and bar go too; the squad shrinking back brings them all back.
  hurt.SetHP(hurt.CurrentHPMax());
  Step(1);
  EXPECT_FALSE(hurt.overlay->Enabled());
  mates.back()->EnemyDie();
  Step(1);
  for (std::size_t i = 0; i < Teammate::kQuietSquad; ++i)
    EXPECT_TRUE(mates[i]->overlay->Enabled()) << i;
}

}  // namespace
