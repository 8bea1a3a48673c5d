// How a level populates its map and keeps it populated: the player, the named enemies, the ten
// containers and the extra ammunition box; the replacement of dead enemies per mode; the
// targets enemies and teammates are given.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "combat/Character.h"
#include "combat/Enemy.h"
#include "combat/Player.h"
#include "combat/Teammate.h"
#include "levels/ControllerPanel.h"
#include "levels/LevelFixture.h"
#include "levels/RewardBox.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Button.h"

namespace {

using platform::LogLevel;
using platform::Vec2;

// The names a level hands out, in the order it lists them.
const std::vector<std::string> kNames = {
    "幸运",   "Nessa",  "阿拉拉",  "Bridget",  "Can",      "Pilar",     "波波",     "Corbyn",
    "熊大大", "熊老二", "熊花花",  "Braelynn", "Steef",    "Burroughs", "啊啊啊",   "Valiant",
    "Verlin", "柯丽丽", "Brielle", "Triska",   "莫得莫得", "Xael",      "大力",     "Shahnaz",
    "波妮妮", "Honon",  "盖亚~",   "Caoilte",  "芜湖",     "Moon",      "Whitby",   "白白白",
    "小青龙", "玄武",   "六重罪",  "卡布奇洛", "79号",     "Cana",      "努力工作", "Sachiye",
    "Souma",  "泊林",   "滴滴滴",  "无敌"};

// Reads the children of enemyInsT afresh on each call and passes over those in the state 死亡,
// because a dead enemy can still have its node there. The pointers are borrowed from the nodes, so
// call it again after a Step that may have taken an enemy away.
std::vector<Enemy*> EnemiesOf(const Level& level) {
  std::vector<Enemy*> out;
  for (const auto& child : level.enemyInsT->Children())
    if (auto* e = child->GetComponent<Enemy>(); e && e->nowState != CharacterState::死亡)
      out.push_back(e);
  return out;
}

// Counts whatever hangs under boxInsT: the containers at points, the extra one at enterBoxT and
// those left by dead enemies alike.
int BoxesOf(const Level& level) {
  return static_cast<int>(level.boxInsT->Children().size());
}

// Compares x and y only, whatever the z, and allows a thousandth of a unit for float rounding.
bool Near(platform::Vec3 a, Vec2 b) {
  return platform::Vec2::Distance(a.xy(), b) < 1e-3f;
}

// There are two ways to a level here. Register and StartRaid go through the map loader, and Live()
// is then already populated. HandLevel only builds and starts one: the test calls InitLevel
// itself, and can set thisMapType before that.
class LevelPopulateTest : public LevelFixture {
 public:
  // A level built by hand in a scene of its own (for counts the map loader refuses), started.
  Dark_Level& HandLevel(int enemyPoints, int enemyInsNum, int boxPoints) {
    platform::Scene& scene = world().CreateScene("Frontier");
    platform::Node& root = scene.CreateNode("HandMap");
    auto* level = root.AddComponent<Dark_Level>();
    level->enemyInsNum = enemyInsNum;
    platform::Node& start = root.CreateChild("originalPointer");
    start.SetPosition({FixtureMap::kStart, 0});
    level->originalPointer = &start;
    for (int i = 0; i < enemyPoints; ++i) {
      platform::Node& p = root.CreateChild("EnemyPoint");
      p.SetPosition({FixtureMap::EnemyPoint(i), 0});
      // A point starts in the empty list; populating moves it to insEnemyPoints when an enemy
      // takes it. The container points go from emptyBoxPoints to insBoxPoints in the same way.
      level->emptyEnemyPoints.push_back(&p);
    }
    for (int i = 0; i < boxPoints; ++i) {
      platform::Node& p = root.CreateChild("BoxPoint");
      p.SetPosition({FixtureMap::BoxPoint(i), 0});
      level->emptyBoxPoints.push_back(&p);
    }
    level->enemyInsT = &root.CreateChild("enemyInsT");
    level->boxInsT = &root.CreateChild("boxInsT");
    level->propInsT = &root.CreateChild("propInsT");
    Step();  // it starts: the live level
    return *level;
  }

  // Kills through the ordinary Hurt, with the player as the one who hit, so the death takes the
  // same path as in play. Run a Step before checking what the level did about it. The reference
  // returned is to the same, now dead, enemy.
  Enemy& Kill(Enemy& enemy) {
    enemy.Hurt(1000000, CharacterType::Player);
    return enemy;
  }
};

TEST_F(LevelPopulateTest, WithNoEnemiesThePlayerAndTheContainersAreStillThere) {
  Register(FixtureMap{.enemyInsNum = 0, .enemyPoints = 0});
  ASSERT_TRUE(StartRaid(MapName::Frontier));
  Dark_Level* level = Live();
  ASSERT_NE(level, nullptr);
  ASSERT_TRUE(level->m_player);
  EXPECT_TRUE(Near(level->m_player->GetNode().Position(), FixtureMap::kStart));
  EXPECT_EQ(level->m_player->HP(), level->m_player->HPMax);
  EXPECT_TRUE(EnemiesOf(*level).empty());
  EXPECT_EQ(BoxesOf(*level), 11);  // ten at container points, the extra one at enterBoxT
  // Every name is free, in the level's order.
  EXPECT_EQ(level->waitEnemyNames, kNames);
  // No points is no shortage when no enemies are asked for, so the line about too few points must
  // not appear.
  EXPECT_FALSE(log().Contains(LogLevel::Error, "生成点不够"));
}

TEST_F(LevelPopulateTest, ExactlyTenContainerPointsAreAllUsedAndTheExtraBoxHasItsOwn) {
  // Ten points for ten containers leaves none to spare: a point used twice would leave another one
  // empty.
  Register(FixtureMap{.boxPoints = 10});
  ASSERT_TRUE(StartRaid(MapName::Frontier));
  Dark_Level* level = Live();
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->emptyBoxPoints.empty());
  ASSERT_EQ(level->insBoxPoints.size(), 10u);
  std::set<const platform::Node*> used;
  // The set drops repeats, so ten entries in the list and ten in the set together mean that no
  // point was taken twice.
  for (const auto& p : level->insBoxPoints) used.insert(p.Get());
  EXPECT_EQ(used.size(), 10u);
  // One container on each point, and one at enterBoxT.
  std::vector<platform::Vec3> at;
  for (const auto& child : level->boxInsT->Children()) at.push_back(child->Position());
  ASSERT_EQ(at.size(), 11u);
  for (int i = 0; i < 10; ++i) {
    // Checks where the containers really stand, not just the level's lists: exactly one at each
    // point.
    EXPECT_EQ(std::count_if(at.begin(), at.end(),
                            [&](platform::Vec3 p) { return Near(p, FixtureMap::BoxPoint(i)); }),
              1)
        << "container point " << i;
  }
  EXPECT_EQ(std::count_if(at.begin(), at.end(),
                          [&](platform::Vec3 p) { return Near(p, FixtureMap::kEnterBox); }),
            1);
  EXPECT_FALSE(log().Contains(LogLevel::Error, "没有空闲的箱子点"));
}

TEST_F(LevelPopulateTest, TheContainersComeInTheirOrderOfKindsAndTheExtraOneHoldsAmmunition) {
  Register(FixtureMap{.boxPoints = 10});
  ASSERT_TRUE(StartRaid(MapName::Frontier));
  Dark_Level* level = Live();
  std::vector<BoxType> kinds;
  const RewardBox* extra = nullptr;
  for (const auto& child : level->boxInsT->Children()) {
    const auto* box = child->GetComponent<RewardBox>();
    ASSERT_NE(box, nullptr);
    kinds.push_back(box->boxType);
    // The extra container is found by its place, so that the check below, that it is also the last
    // child, says something of its own.
    if (Near(child->Position(), FixtureMap::kEnterBox)) extra = box;
    EXPECT_FALSE(box->saveItems.empty());
  }
  const std::vector<BoxType> expected = {
      BoxType::KeyBox,     BoxType::KeyBox,     BoxType::HealBox,   BoxType::HealBox,
      BoxType::KeyBox2,    BoxType::KeyBox2,    BoxType::BulletBox, BoxType::BulletBox,
      BoxType::SupportBox, BoxType::SupportBox, BoxType::BulletBox};
  // Compares the order as well as the counts: two of each of the five kinds, then the extra
  // BulletBox as the eleventh.
  EXPECT_EQ(kinds, expected);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra, level->boxInsT->Children().back()->GetComponent<RewardBox>());
  // This loop would pass on an empty list; the check in the loop above has already ruled that out.
  for (const ItemPtr& item : extra->saveItems) EXPECT_EQ(item->itemType, ItemType::子弹);
}

TEST_F(LevelPopulateTest, ADeadEnemyLeavesAContainerWithItsOwnItemsWhereItFell) {
  Register(FixtureMap{.enemyInsNum = 1, .enemyPoints = 1});
  ASSERT_TRUE(StartRaid(MapName::Frontier));
  Dark_Level* level = Live();
  Enemy* enemy = EnemiesOf(*level)[0];
  // Away from its spawn point, so that a container left at the point instead of at the body would
  // fail the last check.
  enemy->GetNode().SetPosition({20, 20, 0});  // it walked somewhere
  // A copy of the list, made while the enemy is alive; its pointers still lead to the same records
  // after the death.
  const std::vector<ItemPtr> carried = enemy->backpackForDie;
  ASSERT_FALSE(carried.empty());
  const std::size_t before = level->boxInsT->Children().size();
  Kill(*enemy);
  Step();
  ASSERT_EQ(level->boxInsT->Children().size(), before + 1);
  // A new container is added at the end of boxInsT, so the last child is the one this death left.
  const auto* box = level->boxInsT->Children().back()->GetComponent<RewardBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->boxType, BoxType::EnemyBox);
  EXPECT_EQ(box->saveItems, carried);  // the very records, not copies
  EXPECT_TRUE(Near(box->GetNode().Position(), {20, 20}));
}

TEST_F(LevelPopulateTest, EnemiesTakeDistinctPointsAndNames) {
  Register(FixtureMap{.enemyInsNum = 5, .enemyPoints = 5});
  ASSERT_TRUE(StartRaid(MapName::Frontier));
  Dark_Level* level = Live();
  const std::vector<Enemy*> enemies = EnemiesOf(*level);
  ASSERT_EQ(enemies.size(), 5u);
  std::set<std::string> names;
  std::set<const platform::Node*> points;
  for (Enemy* e : enemies) {
    names.insert(e->enemyName);
    points.insert(e->insPointT.Get());
    EXPECT_TRUE(Near(e->GetNode().Position(), e->insPointT->Position().xy()));
    EXPECT_NE(std::find(kNames.begin(), kNames.end(), e->enemyName), kNames.end());
    // A name in use must be out of the waiting list, or a later enemy could be given it too.
    EXPECT_EQ(std::count(level->waitEnemyNames.begin(), level->waitEnemyNames.end(), e->enemyName),
              0);
  }
  EXPECT_EQ(names.size(), 5u);
  EXPECT_EQ(points.size(), 5u);
  EXPECT_TRUE(level->emptyEnemyPoints.empty());
  EXPECT_EQ(level->insEnemyPoints.size(), 5u);
  // The level has 44 names and five are in use: 44 - 5 = 39.
  EXPECT_EQ(level->waitEnemyNames.size(), 39u);
  EXPECT_TRUE(level->enemysList.empty());  // kept only on rogue maps
}

// Three enemies take the three points and the fourth finds none: it is left out with one logged
// line, and the others stay.
TEST_F(LevelPopulateTest, ThreePointsForFourEnemiesSpawnThreeAndSayItOnce) {
  Dark_Level& level = HandLevel(3, 4, 10);
  level.InitLevel();
  EXPECT_EQ(EnemiesOf(level).size(), 3u);
  EXPECT_EQ(log().Count(LogLevel::Error, "生成点不够"), 1);
}

TEST_F(LevelPopulateTest, MoreContainersThanPointsAreSkippedWithALine) {
  Dark_Level& level = HandLevel(0, 0, 7);
  level.InitLevel();
  EXPECT_EQ(level.insBoxPoints.size(), 7u);
  // Ten containers are wanted and seven points exist, so 10 - 7 = 3 are skipped, each with a line
  // of its own.
  EXPECT_EQ(log().Count(LogLevel::Error, "没有空闲的箱子点"), 3);
}

// The clock, in played seconds: 10, then 5 that do not count, then 4.9 makes about 14.9 and nobody
// has come yet; 0.2 more passes 15 and the replacement is there. Had the stopped seconds counted,
// it would have come before the check at 14.9.
TEST_F(LevelPopulateTest, ADeadEnemyIsReplacedAfter15SecondsOfUnpausedPlay) {
  Register(FixtureMap{.enemyInsNum = 1, .enemyPoints = 1});
  ASSERT_TRUE(StartRaid(MapName::Frontier));
  Dark_Level* level = Live();
  ASSERT_EQ(EnemiesOf(*level).size(), 1u);
  Enemy& first = Kill(*EnemiesOf(*level)[0]);
  // Copied before the Step in which the level deals with the death, so that nothing below reads
  // through the dead enemy.
  const std::string name = first.enemyName;
  Step();
  EXPECT_TRUE(EnemiesOf(*level).empty());
  // Within a frame of the death the point is free again and the name is back at the end of the
  // waiting list; only the replacement itself waits.
  EXPECT_EQ(level->emptyEnemyPoints.size(), 1u);
  EXPECT_TRUE(level->insEnemyPoints.empty());
  EXPECT_EQ(level->waitEnemyNames.back(), name);
  EXPECT_EQ(level->PendingReplacements(), 1);

  StepSeconds(10);
  // Five seconds with the game stopped do not count.
  world().GetTime().SetTimeScale(0);
  StepSeconds(5);
  world().GetTime().SetTimeScale(1);
  StepSeconds(4.9);
  EXPECT_TRUE(EnemiesOf(*level).empty());
  StepSeconds(0.2);
  ASSERT_EQ(EnemiesOf(*level).size(), 1u);
  EXPECT_EQ(level->PendingReplacements(), 0);
  // With a single point, the newcomer must hold the one just freed, and the level must list it as
  // taken again.
  EXPECT_EQ(EnemiesOf(*level)[0]->insPointT.Get(), level->insEnemyPoints[0].Get());
}

TEST_F(LevelPopulateTest, APendingReplacementGoesWithTheLevel) {
  Register(FixtureMap{.enemyInsNum = 1, .enemyPoints = 1});
  ASSERT_TRUE(StartRaid(MapName::Frontier));
  Kill(*EnemiesOf(*Live())[0]);
  Step();
  ASSERT_TRUE(Tap(parts().controllerPanel->homeBtn->GetNode()));
  // Longer than the 15 seconds, so the replacement would fall due after its level is gone. It must
  // neither run nor log an error.
  StepSeconds(16);
  EXPECT_FALSE(game().nowPlayLevel);
  EXPECT_EQ(world().Scenes().size(), 1u);
  EXPECT_EQ(LevelErrors(), "");
}

TEST_F(LevelPopulateTest, ADeathmatchEnemyIsReplacedAtOnceAndARogueOneNever) {
  for (MapType mode : {MapType::ChickenZone, MapType::RougeZone}) {
    Dark_Level& level = HandLevel(2, 2, 10);
    // Set before InitLevel, so that the enemies are spawned and listed under the mode being tried.
    level.thisMapType = mode;
    level.InitLevel();
    ASSERT_EQ(EnemiesOf(level).size(), 2u);
    Kill(*EnemiesOf(level)[0]);
    Step();
    // One Step after the death, ChickenZone is back at two, while RougeZone stays at one. Neither
    // leaves a timed replacement pending, as the check further down shows.
    EXPECT_EQ(EnemiesOf(level).size(), mode == MapType::ChickenZone ? 2u : 1u);
    // Both modes list their live enemies (the deathmatch so that a respawn clears their targets):
    // the dead one is gone from the list, the deathmatch's replacement is in it.
    EXPECT_EQ(level.enemysList.size(), mode == MapType::RougeZone ? 1u : 2u);
    for (const auto& e : level.enemysList) EXPECT_TRUE(e && e->nowState != CharacterState::死亡);
    EXPECT_EQ(level.PendingReplacements(), 0);
    // The scene goes before the next turn builds another of the same name.
    world().UnloadScene(level.GetNode().GetScene());
    Step();
  }
}

TEST_F(LevelPopulateTest, AnEnemyWhosePointIsNotHeldIsLeftAlone) {
  Dark_Level& level = HandLevel(1, 1, 10);
  level.InitLevel();
  Enemy* enemy = EnemiesOf(level)[0];
  platform::Node& elsewhere = level.GetNode().CreateChild("Elsewhere");
  // The enemy now names a point that is not in insEnemyPoints, so the level cannot tell which
  // point to free. It logs the mismatch and stops there: no removal and no replacement.
  enemy->insPointT = &elsewhere;
  Kill(*enemy);
  Step();
  EXPECT_TRUE(log().Contains(LogLevel::Error, "点位不匹配"));
  // Counts the children directly, since EnemiesOf would pass over the dead one.
  EXPECT_EQ(level.enemyInsT->Children().size(), 1u);  // dead, but not removed
  EXPECT_EQ(level.PendingReplacements(), 0);
}

TEST_F(LevelPopulateTest, EnemyHateCheckTakesTheNearestAndATieGoesToTheTeammate) {
  Dark_Level& level = HandLevel(0, 0, 10);
  level.InitLevel();
  platform::Node& enemy = level.GetNode().CreateChild("Enemy");
  enemy.SetPosition({FixtureMap::kStart + Vec2{8, 0}, 0});  // the player 8 away
  // Makes a teammate from its template and lists it by hand, without InsTeammate. The order of
  // these calls is the order in teammatesList, which decides a tie between teammates.
  auto mate = [&](Vec2 at) {
    platform::Node* n =
        world().GetTemplates().Instantiate(Teammate::kTemplatePath, level.GetNode());
    n->SetPosition({at, 0});
    level.teammatesList.push_back(n->GetComponent<Teammate>());
    return n;
  };
  platform::Node* player = level.PlayerNode();
  EXPECT_EQ(level.EnemyHateCheck(enemy, 10), player);
  // The player is 8 away: inside a range of 10, outside 7.9, and nothing in range gives null.
  EXPECT_EQ(level.EnemyHateCheck(enemy, 7.9f), nullptr);
  platform::Node* tied = mate(FixtureMap::kStart + Vec2{16, 0});  // also 8 away
  EXPECT_EQ(level.EnemyHateCheck(enemy, 10), tied);
  EXPECT_EQ(level.EnemyHateCheck(enemy, 7.9f), nullptr);
  platform::Node* laterTie = mate(FixtureMap::kStart + Vec2{8, 8});  // 8 away too
  // Player and both teammates are now 8 away; the teammate listed last wins.
  EXPECT_EQ(level.EnemyHateCheck(enemy, 10), laterTie);
  platform::Node* nearer = mate(FixtureMap::kStart + Vec2{8, 3});
  // This one stands 3 away, so here distance alone decides.
  EXPECT_EQ(level.EnemyHateCheck(enemy, 10), nearer);
}

TEST_F(LevelPopulateTest, TeammateHateCheckTakesTheNearestLiveEnemyAndTheLaterOnATie) {
  Dark_Level& level = HandLevel(3, 3, 10);
  // Makes InitLevel fill enemysList, which the expected target is worked out from below.
  level.thisMapType = MapType::RougeZone;
  platform::Node& tm = level.GetNode().CreateChild("Mate");
  EXPECT_EQ(level.TeammateHateCheck(tm, 1000), nullptr);  // no live enemy
  level.InitLevel();
  ASSERT_EQ(level.enemysList.size(), 3u);
  // The points lie at x = 22, 24, 26 on y = 25; a teammate at x = 25 is 1 from the last two.
  tm.SetPosition({25, 25, 0});
  platform::Node* expected = nullptr;
  // Each match overwrites the one before. The enemies at x = 24 and 26 are both 1 away and match,
  // the one at 22 is 3 away and does not, so what remains is the later of the two in the list,
  // whichever enemy took which point.
  for (const auto& e : level.enemysList)
    if (std::abs(e->GetNode().Position().x - 25) < 1.5f) expected = &e->GetNode();
  // The range equals the distance, 1, so the limit itself still counts as in range; 0.9 finds
  // nobody.
  EXPECT_EQ(level.TeammateHateCheck(tm, 1), expected);
  EXPECT_EQ(level.TeammateHateCheck(tm, 0.9f), nullptr);
}

// Only the rogue level makes teammates: asked on an extraction or deathmatch level, the base says
// "类型错误" once and makes none.
TEST_F(LevelPopulateTest, ATeammateAskedForOffTheRogueModeIsLoggedAndNotMade) {
  Dark_Level& level = HandLevel(0, 0, 10);
  level.InitLevel();
  for (MapType mode : {MapType::DarkZone, MapType::ChickenZone}) {
    SCOPED_TRACE(EnumName(mode));
    level.thisMapType = mode;
    // Cleared on each turn, so the count of one belongs to this mode alone.
    log().Clear();
    level.InsTeammate();
    EXPECT_EQ(log().Count(LogLevel::Error, "类型错误"), 1);
    EXPECT_TRUE(level.teammatesList.empty());
    std::vector<Teammate*> made;
    // Searches the whole scene from its root, so a teammate that was made but never listed would
    // be found as well.
    level.GetNode().GetScene().Root().GetComponentsInChildren(made, true);
    EXPECT_TRUE(made.empty());
  }
}

}  // namespace
