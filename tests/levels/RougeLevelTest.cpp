// The rogue run through the real game: the main menu's entry, the rogue level on fixture maps
// (the loading panel, the HUD and the buff cards as in the game), the leave-point countdown, the
// video pick-ups, the map change that carries the player and the squad over, and what goes
// wrong during a change.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "../combat/CombatTestKit.h"
#include "combat/Bullet.h"
#include "combat/Character.h"
#include "combat/CombatLayers.h"
#include "combat/Enemy.h"
#include "combat/Player.h"
#include "combat/Teammate.h"
#include "core/panels/BackPackPanelBase.h"
#include "core/pool/ObjectPool.h"
#include "inventory/MainMenuPanel.h"
#include "levels/ControllerPanel.h"
#include "levels/GameOverPanel.h"
#include "levels/LevelFixture.h"
#include "levels/rouge/RougeManager.h"
#include "levels/rouge/RougeRewardPanel.h"
#include "levels/rouge/Rouge_Level.h"
#include "levels/rouge/VedioMarker.h"
#include "levels/rouge/VedioPrefab.h"
#include "platform/assets/SceneLoader.h"
#include "platform/physics/Collider.h"
#include "platform/random/Random.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/services/Publisher.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using platform::LogLevel;
using platform::Vec3;

Vec3 V(platform::Vec2 p) {
  return {p.x, p.y, 0};
}

class RougeLevelTest : public LevelFixture {
 protected:
  // The second map starts the player elsewhere, so a formation kept "in place" would show.
  static constexpr platform::Vec2 kSecondStart{20, 8};

  RougeLevelTest() {
    FixtureMap first;
    first.name = "RougeMap1";
    first.type = 2;
    first.enemyInsNum = 2;
    Register(first);
    FixtureMap second = first;
    second.name = "RougeMap2";
    second.start = kSecondStart;
    second.vedioPoints = 2;
    Register(second);
    game().nowUseMainWeapon = MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22);
    game().ARBulletNum = 200;
  }

  RougeManager& run() { return *RougeManager::instance; }
  Rouge_Level* Rogue() const {
    GameManager* gm = GameManager::instance.Get();
    return gm ? dynamic_cast<Rouge_Level*>(gm->nowPlayLevel.Get()) : nullptr;
  }
  Player* ThePlayer() const { return Rogue() ? Rogue()->m_player.Get() : nullptr; }
  ControllerPanel& hud() { return *parts().controllerPanel; }
  RougeRewardPanel& cards() {
    return *dynamic_cast<RougeRewardPanel*>(
        panels().panelDic.at(PanelType::RougeRewardPanel).Get());
  }
  std::vector<Character*> Squad() const {
    std::vector<Character*> out;
    if (Rouge_Level* level = Rogue())
      for (const auto& mate : level->teammatesList)
        if (mate) out.push_back(mate.Get());
    return out;
  }

  // A new run from the main menu's rogue entry, as a player starts one.
  void StartRunFromMenu() {
    auto* menu = dynamic_cast<MainMenuPanel*>(panels().mainMenuPanel.Get());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(Tap(menu->rougeZoneEnter->GetNode()));
    ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10));
    ASSERT_NE(Rogue(), nullptr);
  }
  void MovePlayerTo(Vec3 where) {
    Player* player = ThePlayer();
    ASSERT_NE(player, nullptr);
    player->GetNode().SetPosition(where);
    if (auto* body = player->GetNode().GetComponent<platform::Collider>()) body->ResetSweep();
  }
  // The free left card, then the confirm button; the change starts.
  void TakeLeftCardAndConfirm() {
    ASSERT_EQ(OpenPanel(), PanelType::RougeRewardPanel);
    ASSERT_TRUE(Tap(cards().leftCard->clickBtn->GetNode()));
    ASSERT_TRUE(Tap(cards().confrimBtn->GetNode()));
  }
  // Stands the player at the live map's leave point until the map is cleared and the buff
  // cards are open.
  void ClearAtTheLeavePoint() {
    MovePlayerTo(V(FixtureMap::kLeave));
    ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::RougeRewardPanel; }, 7));
  }
  // Clears the live map at its leave point and takes the free card; runs until the next map's
  // HUD is open.
  void ClearAndChange() {
    ASSERT_NO_FATAL_FAILURE(ClearAtTheLeavePoint());
    TakeLeftCardAndConfirm();
    ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10));
  }
  std::string CountdownText() { return Rogue()->targetSliderText->GetText(); }
};

TEST_F(RougeLevelTest, TheMenuEntryStartsARunOnTheFirstMapWithTwoTeammatesAndNoBuffs) {
  run().mapLevel = 3;  // what an earlier run left
  run().playerFinalDamageUp = 30;
  run().teammateShotSpeedRatio = 1.4f;
  StartRunFromMenu();
  EXPECT_EQ(run().mapLevel, 0);
  EXPECT_EQ(run().playerFinalDamageUp, 0);
  EXPECT_EQ(run().teammateShotSpeedRatio, 1.0f);
  EXPECT_EQ(Rogue()->thisMapName, MapName::RougeMap1);
  ASSERT_EQ(Squad().size(), 2u);
  const Vec3 at = ThePlayer()->GetNode().Position();
  for (Character* mate : Squad()) {
    EXPECT_EQ(&mate->GetNode().Parent()->GetScene(), &Rogue()->GetNode().GetScene());
    EXPECT_EQ(mate->GetNode().Parent(), Rogue()->TeammateRoot());
    // 1.5 to 5 units from the player on each axis.
    const Vec3 d = mate->GetNode().Position() - at;
    for (float axis : {d.x, d.y}) {
      EXPECT_GE(std::fabs(axis), Rouge_Level::kTeammateOffsetMin - 1e-4f);
      EXPECT_LE(std::fabs(axis), Rouge_Level::kTeammateOffsetMax + 1e-4f);
    }
  }
  EXPECT_TRUE(hud().mapLevelText->GetNode().ActiveSelf());
  EXPECT_EQ(hud().mapLevelText->GetText(), "当前波次：1");
  EXPECT_EQ(LevelErrors(), "");
}

TEST_F(RougeLevelTest, TeammateOffsetsFallInTheFourDiagonalQuadrantsWithEvenOdds) {
  platform::Random::Shared().Seed(99);
  int quadrant[4] = {};
  for (int i = 0; i < 4000; ++i) {
    const Vec3 o = Rouge_Level::DrawTeammateOffset();
    ASSERT_GE(std::fabs(o.x), 1.5f);
    ASSERT_LE(std::fabs(o.x), 5.0f);
    ASSERT_GE(std::fabs(o.y), 1.5f);
    ASSERT_LE(std::fabs(o.y), 5.0f);
    ++quadrant[(o.x > 0 ? 1 : 0) + (o.y > 0 ? 2 : 0)];
  }
  for (int n : quadrant) EXPECT_NEAR(n, 1000, 120);
}

TEST_F(RougeLevelTest, TheCountdownReadsFiveToOneAndFiveSecondsOpenTheCards) {
  StartRunFromMenu();
  Rouge_Level& level = *Rogue();
  EXPECT_FALSE(level.targetSlider->ActiveSelf());
  MovePlayerTo(V(FixtureMap::kLeave));
  Step();
  ASSERT_TRUE(level.onTarget());
  EXPECT_TRUE(level.targetSlider->ActiveSelf());
  std::vector<std::string> shown;
  ASSERT_TRUE(StepUntil(
      [&] {
        if (OpenPanel() != PanelType::ControllerPanel) return true;
        if (shown.empty() || shown.back() != CountdownText()) shown.push_back(CountdownText());
        return false;
      },
      6));
  EXPECT_EQ(shown, (std::vector<std::string>{"撤离倒计时:5s", "撤离倒计时:4s", "撤离倒计时:3s",
                                             "撤离倒计时:2s", "撤离倒计时:1s"}));
  EXPECT_EQ(OpenPanel(), PanelType::RougeRewardPanel);
  EXPECT_FALSE(level.targetSlider->ActiveSelf());
  EXPECT_TRUE(ThePlayer()->muteki) << "the player cannot die over the cards";
}

TEST_F(RougeLevelTest, LeavingAtThreeSecondsStartsAgainAtFive) {
  StartRunFromMenu();
  Rouge_Level& level = *Rogue();
  MovePlayerTo(V(FixtureMap::kLeave));
  ASSERT_TRUE(StepUntil([&] { return level.onTargetTime >= 3.0f; }, 4));
  EXPECT_EQ(CountdownText(), "撤离倒计时:2s");
  MovePlayerTo(V(FixtureMap::kStart));
  Step(2);
  EXPECT_FALSE(level.onTarget());
  EXPECT_FALSE(level.targetSlider->ActiveSelf());
  EXPECT_EQ(level.onTargetTime, 0);
  MovePlayerTo(V(FixtureMap::kLeave));
  Step(2);
  EXPECT_EQ(CountdownText(), "撤离倒计时:5s");
  StepSeconds(4.5);
  EXPECT_EQ(OpenPanel(), PanelType::ControllerPanel) << "4.5 s after coming back: not yet";
  StepSeconds(0.6);
  EXPECT_EQ(OpenPanel(), PanelType::RougeRewardPanel);
}

TEST_F(RougeLevelTest, KillingEveryEnemyClearsNothingAndNoEnemyReplacesThem) {
  StartRunFromMenu();
  Rouge_Level& level = *Rogue();
  ASSERT_EQ(level.enemysList.size(), 2u);
  std::vector<platform::Ref<Enemy>> enemies = level.enemysList;
  for (const auto& e : enemies) e->Hurt(1000000, CharacterType::Player);
  StepSeconds(20);  // past any replacement delay
  EXPECT_TRUE(level.enemysList.empty());
  std::vector<Enemy*> alive;
  level.GetNode().GetComponentsInChildren(alive);
  EXPECT_TRUE(alive.empty()) << "no enemy replaces the dead";
  EXPECT_EQ(OpenPanel(), PanelType::ControllerPanel);
  EXPECT_EQ(level.PendingReplacements(), 0);
}

struct SkinLabel {
  int skin;
  const char* label;
};

class VedioLabelTest : public RougeLevelTest, public ::testing::WithParamInterface<SkinLabel> {};

TEST_P(VedioLabelTest, TheVideoPickUpIsLabelledBySkin) {
  game().nowSkin = static_cast<PlayerSkin>(GetParam().skin);
  StartRunFromMenu();
  std::vector<VedioPrefab*> pickups;
  Rogue()->vedioT->GetComponentsInChildren(pickups);
  ASSERT_EQ(pickups.size(), 1u);
  EXPECT_EQ(pickups[0]->GetNode().Position(), V(FixtureMap::VedioPoint(0)));
  EXPECT_EQ(pickups[0]->nameText->GetText(), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Skins, VedioLabelTest,
                         ::testing::Values(SkinLabel{0, "大圣护航"}, SkinLabel{1, "高手护航"},
                                           SkinLabel{2, "高手护航"}, SkinLabel{3, "高手护航"},
                                           SkinLabel{4, "高手护航"}));

TEST_F(RougeLevelTest, ASkinOutOfRangeLogsAndLeavesTheLabel) {
  StartRunFromMenu();
  platform::Node* node =
      world().GetTemplates().Instantiate(VedioPrefab::kTemplatePath, *Rogue()->vedioT);
  ASSERT_NE(node, nullptr);
  game().nowSkin = static_cast<PlayerSkin>(7);
  log().Clear();
  Step();
  EXPECT_TRUE(log().Contains(LogLevel::Error, "皮肤错误"));
  EXPECT_EQ(node->GetComponent<VedioPrefab>()->nameText->GetText(), "");
  game().nowSkin = PlayerSkin::悟空;
}

TEST_F(RougeLevelTest, AVideoPickUpGivesExactlyTwoTeammatesAndGoes) {
  platform::Publisher::Install(std::make_unique<platform::DeferredPublisher>());
  auto& videos = static_cast<platform::DeferredPublisher&>(platform::Publisher::Get());
  StartRunFromMenu();
  ASSERT_EQ(Squad().size(), 2u);
  platform::Ref<platform::Node> pickup = Rogue()->vedioT->Children().front().get();
  // A touch asks for a video; a video skipped gives nothing and the pick-up stays.
  MovePlayerTo(V(FixtureMap::VedioPoint(0)));
  Step(2);
  ASSERT_TRUE(videos.HasPending());
  videos.FinishOldest(false);
  Step();
  EXPECT_TRUE(pickup);
  EXPECT_EQ(Squad().size(), 2u);
  // Off and on again: two videos asked for; both paying out still give two teammates.
  MovePlayerTo(V(FixtureMap::kStart));
  Step(2);
  MovePlayerTo(V(FixtureMap::VedioPoint(0)));
  Step(2);
  MovePlayerTo(V(FixtureMap::kStart));
  Step(2);
  MovePlayerTo(V(FixtureMap::VedioPoint(0)));
  Step(2);
  videos.FinishOldest(true);
  videos.FinishOldest(true);
  Step();
  EXPECT_FALSE(pickup) << "gone once rewarded";
  EXPECT_EQ(Squad().size(), 4u);
  EXPECT_FALSE(videos.HasPending());
  platform::Publisher::Install(nullptr);
}

TEST_F(RougeLevelTest, ATeammateDoesNotSetOffTheVideoPickUp) {
  platform::Publisher::Install(std::make_unique<platform::DeferredPublisher>());
  auto& videos = static_cast<platform::DeferredPublisher&>(platform::Publisher::Get());
  StartRunFromMenu();
  Character* mate = Squad().front();
  mate->GetNode().SetPosition(V(FixtureMap::VedioPoint(0)));
  Step(2);
  EXPECT_FALSE(videos.HasPending());
  platform::Publisher::Install(nullptr);
}

// A pick-up south of the player passes under the HUD's weapon buttons as the player walks down
// to it. While it is hidden there (or just beyond the screen's edge) a marker with its picture
// and label stands in the clear part of the screen, toward it, over no HUD button; in plain
// sight, or far away, there is none.
TEST_F(RougeLevelTest, APickUpHiddenUnderTheHudIsPointedOut) {
  StartRunFromMenu();
  StepSeconds(4.5);  // the goal banner goes
  platform::Node* markerRoot = UiNode("ControllerPanel/VedioMarker");
  ASSERT_NE(markerRoot, nullptr);
  auto* marker = markerRoot->GetComponent<VedioMarker>();
  ASSERT_NE(marker, nullptr);
  platform::Node* markerNode = UiNode("ControllerPanel/VedioMarker/Marker");
  ASSERT_NE(markerNode, nullptr);
  const platform::Camera* camera = platform::Camera::Main(world());
  ASSERT_NE(camera, nullptr);
  const float ppu = camera->PixelsPerUnit(1080);
  platform::Node& pad = *Rogue()->vedioT->Children().front();
  const auto* pickUp = pad.GetComponent<VedioPrefab>();
  ASSERT_NE(pickUp, nullptr);
  const platform::Vec2 centre{960, 540};
  auto screenRect = [](const platform::Node& node) {
    const auto* rect = node.GetComponent<platform::ui::RectTransform>();
    const platform::ui::Rect r = rect->WorldRect();
    const platform::Vec2 a = rect->GetCanvas()->CanvasToScreen({r.x, r.y});
    const platform::Vec2 b = rect->GetCanvas()->CanvasToScreen({r.x + r.w, r.y + r.h});
    return platform::ui::Rect{a.x, a.y, b.x - a.x, b.y - a.y};
  };
  auto overlaps = [](const platform::ui::Rect& a, const platform::ui::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  // Stands the player where the pad shows at `screen` (output pixels).
  auto padAt = [&](platform::Vec2 screen) {
    const platform::Vec2 p = pad.Position().xy();
    MovePlayerTo({p.x - (screen.x - centre.x) / ppu, p.y + (screen.y - centre.y) / ppu, 0});
    Step(2);
  };

  for (const platform::Ref<platform::ui::Button>& under :
       {hud().knifeBtn, hud().mainWeaponBtn, hud().supWeaponBtn}) {
    const platform::ui::Rect button = screenRect(under->GetNode());
    padAt(button.Center());
    SCOPED_TRACE(under->GetNode().Name());
    ASSERT_TRUE(markerNode->ActiveInHierarchy()) << "the hidden pick-up is pointed out";
    EXPECT_EQ(marker->label->GetText(), pickUp->nameText->GetText());
    const platform::ui::Rect shown = screenRect(*markerNode);
    // Over no button of the HUD, on the screen.
    for (const platform::Ref<platform::ui::Button>& b :
         {hud().homeBtn, hud().backpackBtn, hud().mutekiModeBtn, hud().freeTeammatesBtn,
          hud().mainWeaponBtn, hud().supWeaponBtn, hud().handgunBtn, hud().knifeBtn,
          hud().loadBulletBtn, hud().getBtn}) {
      if (b && b->GetNode().ActiveInHierarchy()) {
        EXPECT_FALSE(overlaps(shown, screenRect(b->GetNode()))) << b->GetNode().Name();
      }
    }
    EXPECT_GE(shown.x, 0);
    EXPECT_LE(shown.x + shown.w, 1920);
    // Toward the pick-up: on the way from the player (the screen's centre) to it.
    const platform::Vec2 to = button.Center() - centre;
    const platform::Vec2 at = shown.Center() - centre;
    EXPECT_NEAR(at.x * to.y - at.y * to.x, 0, 12 * std::hypot(to.x, to.y)) << "off the way";
    EXPECT_GT(at.x * to.x + at.y * to.y, 0) << "the wrong way";
  }

  // In plain sight above the player: no marker.
  padAt({centre.x + 150, centre.y - 200});
  EXPECT_FALSE(markerNode->ActiveInHierarchy());
  // Just beyond the right edge: pointed out at the edge.
  padAt({1920 + 80, centre.y});
  ASSERT_TRUE(markerNode->ActiveInHierarchy());
  EXPECT_GT(screenRect(*markerNode).x, 1920 * 0.75f);
  // Far away: nothing.
  padAt({centre.x, centre.y + (VedioMarker::kRange + 2) * ppu});
  EXPECT_FALSE(markerNode->ActiveInHierarchy());
}

TEST_F(RougeLevelTest, EveryChangeGoesToTheOtherMapAndBack) {
  StartRunFromMenu();
  std::vector<MapName> maps{Rogue()->thisMapName};
  for (int i = 0; i < 4; ++i) {
    ClearAndChange();
    ASSERT_NE(Rogue(), nullptr);
    maps.push_back(Rogue()->thisMapName);
    EXPECT_EQ(world().Scenes().size(), 2u) << "the old map is gone";
    EXPECT_EQ(run().mapLevel, i + 1);
    EXPECT_EQ(hud().mapLevelText->GetText(), "当前波次：" + std::to_string(i + 2));
  }
  EXPECT_EQ(maps, (std::vector<MapName>{MapName::RougeMap1, MapName::RougeMap2, MapName::RougeMap1,
                                        MapName::RougeMap2, MapName::RougeMap1}));
  EXPECT_EQ(LevelErrors(), "");
}

// While the next map of a run loads, the tip says where the leave point leads in this mode, not
// the extraction maps' way out.
TEST_F(RougeLevelTest, TheLoadingTipOfAChangeTellsOfTheNextMap) {
  StartRunFromMenu();
  ASSERT_NO_FATAL_FAILURE(ClearAtTheLeavePoint());
  TakeLeftCardAndConfirm();
  ASSERT_EQ(OpenPanel(), PanelType::LoadingPanel);
  Step(1);
  EXPECT_EQ(UiNode("LoadingPanel/Band/Tip")->GetComponent<platform::ui::Text>()->GetText(),
            "在撤离点站满五秒进入下一张地图，敌人一图比一图强");
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10));
  EXPECT_EQ(Rogue()->thisMapName, MapName::RougeMap2);
}

struct NextMapCase {
  const char* from;
  const char* to;  // nullptr: either rogue map
  bool logged;
};

TEST_F(RougeLevelTest, TheNextMapIsTheOtherRogueMapAndANameOutOfRangeIsLogged) {
  const NextMapCase cases[] = {
      {"RougeMap1", "RougeMap2", false},
      {"RougeMap2", "RougeMap1", false},
      {"Frontier", nullptr, true},
      {"", nullptr, true},
  };
  for (const NextMapCase& c : cases) {
    std::set<std::string> seen;
    log().Clear();
    for (int seed = 0; seed < 40; ++seed) {
      platform::Random::Shared().Seed(seed);
      seen.insert(LoadingPanel::NextRougeMap(c.from));
    }
    if (c.to) {
      EXPECT_EQ(seen, std::set<std::string>{c.to}) << c.from;
    } else {
      EXPECT_EQ(seen, (std::set<std::string>{"RougeMap1", "RougeMap2"})) << c.from;
    }
    EXPECT_EQ(log().Contains(LogLevel::Error, "key值错误"), c.logged) << c.from;
  }
}

TEST_F(RougeLevelTest, AfterAChangeTheSquadStandsInFormationAroundThePlayersNewPlace) {
  StartRunFromMenu();
  // A third teammate from the HUD's summon (no publisher: the reward comes at once).
  Rogue()->InsTeammate();
  const std::vector<Character*> before = Squad();
  ASSERT_EQ(before.size(), 3u);
  std::vector<platform::Ref<Character>> refs(before.begin(), before.end());

  ASSERT_NO_FATAL_FAILURE(ClearAtTheLeavePoint());
  std::vector<Vec3> offsets;
  const Vec3 at = ThePlayer()->GetNode().Position();
  for (Character* mate : before) offsets.push_back(mate->GetNode().Position() - at);
  platform::Ref<Player> player = ThePlayer();
  // Whatever they followed before, the next map restarts them on the player.
  for (Character* mate : before) dynamic_cast<Teammate&>(*mate).followTarget = &game().GetNode();
  TakeLeftCardAndConfirm();
  // During the change the squad and the player wait in the first scene.
  EXPECT_EQ(OpenPanel(), PanelType::LoadingPanel);
  EXPECT_EQ(&player->GetNode().GetScene(), &world().FirstScene());
  for (Character* mate : before) EXPECT_EQ(&mate->GetNode().GetScene(), &world().FirstScene());

  // Looked at as soon as the new level has taken them over, before anyone moves.
  ASSERT_TRUE(StepUntil(
      [&] { return Rogue() && Rogue()->thisMapName == MapName::RougeMap2 && !Squad().empty(); },
      5));
  ASSERT_EQ(OpenPanel(), PanelType::LoadingPanel);
  EXPECT_EQ(ThePlayer(), player.Get()) << "the same player, carried over";
  EXPECT_EQ(player->GetNode().Parent(), &Rogue()->GetNode());
  const Vec3 placed = player->GetNode().Position();
  EXPECT_EQ(placed, V(kSecondStart));
  ASSERT_EQ(Squad().size(), 3u);
  for (std::size_t i = 0; i < refs.size(); ++i) {
    ASSERT_TRUE(refs[i]);
    EXPECT_EQ(Squad()[i], refs[i].Get()) << "in list order";
    EXPECT_EQ(refs[i]->GetNode().Parent(), Rogue()->TeammateRoot());
    const auto& mate = dynamic_cast<const Teammate&>(*refs[i]);
    EXPECT_EQ(mate.followTarget.Get(), &player->GetNode()) << "restarted on the player";
    EXPECT_FALSE(mate.atkTarget);
    const Vec3 want = player->GetNode().TransformPoint(offsets[i]);
    EXPECT_NEAR(refs[i]->GetNode().Position().x, want.x, 1e-4f);
    EXPECT_NEAR(refs[i]->GetNode().Position().y, want.y, 1e-4f);
  }
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 2));
  // The second map keeps them and adds none.
  EXPECT_EQ(Squad().size(), 3u);
  EXPECT_EQ(LevelErrors(), "");
}

TEST_F(RougeLevelTest, TheHudAfterAChangeReloadsNothing) {
  StartRunFromMenu();
  Player* player = ThePlayer();
  ASSERT_GT(player->mainWeaponBulletNum, 7) << "the first map loads every weapon";
  player->mainWeaponBulletNum = 7;  // a magazine partly spent
  const int stock = game().ARBulletNum;
  ClearAndChange();
  ASSERT_EQ(ThePlayer(), player);
  EXPECT_EQ(player->mainWeaponBulletNum, 7);
  EXPECT_EQ(game().ARBulletNum, stock);
  if (BackPackPanelBase* backpack = panels().backPackPanel.Get()) {
    EXPECT_FALSE(backpack->mainHasChange || backpack->supHasChange || backpack->handgunHasChange);
  }
}

TEST_F(RougeLevelTest, ATeammateDestroyedDuringTheChangeIsLeftOutAndTheRunGoesOn) {
  StartRunFromMenu();
  ASSERT_NO_FATAL_FAILURE(ClearAtTheLeavePoint());
  platform::Ref<Character> survivor = Squad()[1];
  platform::Ref<Character> lost = Squad()[0];
  TakeLeftCardAndConfirm();
  ASSERT_TRUE(lost);
  lost->GetNode().Destroy();
  log().Clear();
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10));
  EXPECT_TRUE(log().Contains(LogLevel::Error, "队友已不在"));
  ASSERT_EQ(Rogue()->thisMapName, MapName::RougeMap2);
  ASSERT_EQ(Squad().size(), 1u);
  EXPECT_EQ(Squad()[0], survivor.Get());
  // The run goes on: the next clear still changes the map.
  ClearAndChange();
  EXPECT_EQ(Rogue()->thisMapName, MapName::RougeMap1);
  EXPECT_EQ(Squad().size(), 1u);
}

// Shots of the old map still flying when it is left: the player and the squad wait for the next
// map where they stood, and an enemy's bullet heading for them must not reach them during the
// loading (a teammate was lost so in a bot's run). The shots go back to the pool at the change.
TEST_F(RougeLevelTest, ShotsInFlightWhenTheMapIsLeftHitNobodyDuringTheChange) {
  StartRunFromMenu();
  ASSERT_NO_FATAL_FAILURE(ClearAtTheLeavePoint());
  const std::vector<Character*> squad = Squad();
  ASSERT_EQ(squad.size(), 2u);
  platform::Ref<Player> player = ThePlayer();
  std::vector<platform::Ref<Teammate>> mates;
  for (Character* mate : squad) mates.push_back(dynamic_cast<Teammate*>(mate));
  // An enemy's shot a unit away from each of them, flying at them, deadly: the cards keep the
  // game paused, so the shots wait in the air until the change starts.
  const GunPtr gun = MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 100000, 22);
  platform::Node& muzzle = Rogue()->GetNode().CreateChild("Muzzle");
  std::vector<platform::Ref<Bullet>> shots;
  auto shootAt = [&](const platform::Node& target) {
    muzzle.SetPosition(target.Position() + Vec3{-1, 0, 0});
    auto* shot = dynamic_cast<Bullet*>(
        ObjectPool::instance->SpawnFromPool(PoolObjType::子弹, muzzle, false));
    ASSERT_NE(shot, nullptr);
    shot->InitBullet(gun.get(), CharacterType::Enemy, {0, 0, 0}, {1, 0, 0}, nullptr, false);
    shots.push_back(shot);
  };
  player->SetHP(1);
  shootAt(player->GetNode());
  for (const auto& mate : mates) {
    mate->SetHP(1);
    shootAt(mate->GetNode());
  }
  log().Clear();
  TakeLeftCardAndConfirm();
  for (const auto& shot : shots) EXPECT_FALSE(shot && shot->InFlight()) << "back in the pool";
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10));
  ASSERT_EQ(Rogue()->thisMapName, MapName::RougeMap2);
  ASSERT_TRUE(player);
  EXPECT_EQ(player->HP(), 1) << "nothing hit the player";
  for (const auto& mate : mates) {
    ASSERT_TRUE(mate) << "a teammate was lost";
    EXPECT_EQ(mate->HP(), 1) << "nothing hit it";
  }
  EXPECT_EQ(Squad(), squad);
  EXPECT_EQ(LevelErrors(), "");
}

TEST_F(RougeLevelTest, ACardOfAnUnknownKindIsLoggedAndTheChangeGoesOn) {
  StartRunFromMenu();
  ASSERT_NO_FATAL_FAILURE(ClearAtTheLeavePoint());
  cards().leftCard->InitCard(RougeRewardCard(static_cast<RougeRewardType>(12), 5));
  log().Clear();
  TakeLeftCardAndConfirm();
  EXPECT_TRUE(log().Contains(LogLevel::Error, "类型错误"));
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10));
  EXPECT_EQ(Rogue()->thisMapName, MapName::RougeMap2);
  EXPECT_EQ(run().mapLevel, 1);
}

// The summon card is applied as the choice is confirmed, on the map being left: the three new
// teammates come along with the others, in the order they joined, and fight on the next map.
TEST_F(RougeLevelTest, TeammatesSummonedByTheCardComeAlongToTheNextMap) {
  StartRunFromMenu();
  ASSERT_NO_FATAL_FAILURE(ClearAtTheLeavePoint());
  const std::vector<Character*> first = Squad();
  ASSERT_EQ(first.size(), 2u);
  cards().leftCard->InitCard(RougeManager::GetRougeCardByType(RougeRewardType::召唤队友));
  TakeLeftCardAndConfirm();
  ASSERT_EQ(Squad().size(), 5u) << "three more, made on the map being left";
  std::vector<platform::Ref<Character>> squad;
  for (Character* mate : Squad()) squad.push_back(mate);
  EXPECT_EQ(squad[0].Get(), first[0]);
  EXPECT_EQ(squad[1].Get(), first[1]);

  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10));
  ASSERT_EQ(Rogue()->thisMapName, MapName::RougeMap2);
  ASSERT_EQ(Squad().size(), 5u) << "all five carried over, none added";
  const Vec3 at = ThePlayer()->GetNode().Position();
  for (std::size_t i = 0; i < squad.size(); ++i) {
    ASSERT_TRUE(squad[i]) << i;
    EXPECT_EQ(Squad()[i], squad[i].Get()) << "in the order they joined";
    EXPECT_EQ(squad[i]->GetNode().Parent(), Rogue()->TeammateRoot());
    EXPECT_EQ(dynamic_cast<Teammate&>(*squad[i]).followTarget.Get(), &ThePlayer()->GetNode());
    const Vec3 d = squad[i]->GetNode().Position() - at;
    EXPECT_LT(std::hypot(d.x, d.y), Teammate::Tuning().playerDismax) << "beside the player";
  }
  EXPECT_EQ(LevelErrors(), "");
}

TEST_F(RougeLevelTest, ANextMapThatCannotLoadEndsTheRunAtTheMenuWithNothingLeftBehind) {
  StartRunFromMenu();
  platform::SceneLoader::Of(world()).Unregister("RougeMap2");
  platform::Ref<Player> player = ThePlayer();
  const std::vector<Character*> mates = Squad();
  ASSERT_EQ(mates.size(), 2u);
  std::vector<platform::Ref<Character>> squad(mates.begin(), mates.end());
  Rogue()->LevelClear();
  Step();
  TakeLeftCardAndConfirm();
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::MainMenuPanel; }, 10));
  Step(2);
  EXPECT_FALSE(player) << "no player left standing in the first scene";
  for (const auto& mate : squad) EXPECT_FALSE(mate);
  EXPECT_EQ(world().Scenes().size(), 1u);
}

TEST_F(RougeLevelTest, EnemiesAndDamageGrowWithTheRealRunValues) {
  StartRunFromMenu();
  run().mapLevel = 3;
  ASSERT_NO_FATAL_FAILURE(ClearAtTheLeavePoint());
  TakeLeftCardAndConfirm();  // the confirmation makes it 4
  ASSERT_EQ(run().mapLevel, 4);
  // Looked at as the next map is populated, before anyone fires.
  ASSERT_TRUE(StepUntil(
      [&] {
        return Rogue() && Rogue()->thisMapName == MapName::RougeMap2 &&
               !Rogue()->enemysList.empty();
      },
      5));
  ASSERT_EQ(OpenPanel(), PanelType::LoadingPanel);
  Rouge_Level& level = *Rogue();
  for (const auto& e : level.enemysList) EXPECT_EQ(e->HP(), 1120);
  // A weapon firing five shots a second fires every 0.2 / 1.2 s on the fifth map.
  Enemy& enemy = *level.enemysList.front();
  bool found = false;
  for (int i = 0; i < 400 && !found; ++i) {
    enemy.InitEnemy(*enemy.insPointT, enemy.enemyName, MapType::RougeZone);
    found = enemy.useWeapon->shotSpeed == 5;
  }
  ASSERT_TRUE(found) << "the item table has a weapon of five shots a second";
  EXPECT_NEAR(enemy.atkInterval, 0.2f / 1.2f, 1e-6f);
  // The damage formula's bonus is the live run's: 10 per map for enemies, the cards' for the
  // player.
  run().playerFinalDamageUp = 20;
  const int enemyBase =
      GameManager::DamageCompute(30, 2, CharacterType::Enemy, MapType::DarkZone, RougeRunValues{});
  EXPECT_EQ(GameManager::DamageCompute(30, 2, CharacterType::Enemy), enemyBase + 40);
  const int playerBase =
      GameManager::DamageCompute(30, 2, CharacterType::Player, MapType::DarkZone, RougeRunValues{});
  EXPECT_EQ(GameManager::DamageCompute(30, 2, CharacterType::Player), playerBase + 20);
}

// The wave counter belongs to the rogue run: a run left through the HUD's home button on its
// second map, then an extraction raid and a deathmatch, show no wave.
TEST_F(RougeLevelTest, AfterARunLeftByTheHomeButtonOtherModesShowNoWave) {
  FixtureMap arena;
  arena.name = "ChickenZone";
  arena.type = 1;
  arena.leavePoint = false;
  Register(arena);
  Register(FixtureMap{});
  StartRunFromMenu();
  ClearAndChange();
  ASSERT_TRUE(hud().mapLevelText->GetNode().ActiveSelf());
  ASSERT_EQ(hud().mapLevelText->GetText(), "当前波次：2");
  ASSERT_TRUE(Tap(hud().homeBtn->GetNode()));
  ASSERT_EQ(OpenPanel(), PanelType::MainMenuPanel);
  for (MapName map : {MapName::Frontier, MapName::ChickenZone}) {
    SCOPED_TRACE(EnumName(map));
    ASSERT_TRUE(StartRaid(map));
    EXPECT_FALSE(hud().mapLevelText->GetNode().ActiveSelf());
    EXPECT_FALSE(hud().freeTeammatesBtn->GetNode().ActiveSelf());
    ASSERT_TRUE(Tap(hud().homeBtn->GetNode()));
    ASSERT_EQ(OpenPanel(), PanelType::MainMenuPanel);
  }
}

TEST_F(RougeLevelTest, DyingAndRevivingKeepsTheWaveTheBuffsAndTheSquad) {
  StartRunFromMenu();
  ClearAndChange();
  run().playerHPMaxUp = 100;
  run().playerFinalDamageUp = 10;
  Player* player = ThePlayer();
  const std::vector<Character*> squad = Squad();
  ASSERT_EQ(squad.size(), 2u);
  player->Hurt(1000000, CharacterType::Enemy);
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::GameOverPanel; }, 2));
  auto* over = dynamic_cast<GameOverPanel*>(panels().panelDic.at(PanelType::GameOverPanel).Get());
  ASSERT_NE(over, nullptr);
  EXPECT_TRUE(over->reviveBtn->GetNode().ActiveSelf());
  EXPECT_FALSE(over->retryBtn->GetNode().ActiveSelf());
  EXPECT_FALSE(over->jumpToRougeModeBtn->GetNode().ActiveSelf());
  ASSERT_TRUE(Tap(over->reviveBtn->GetNode()));  // no publisher: the reward at once
  ASSERT_EQ(OpenPanel(), PanelType::ControllerPanel);
  EXPECT_EQ(ThePlayer(), player);
  EXPECT_EQ(player->HP(), player->HPMax + 100);
  EXPECT_EQ(run().mapLevel, 1);
  EXPECT_EQ(run().playerFinalDamageUp, 10);
  EXPECT_EQ(Squad(), squad);
  EXPECT_EQ(hud().mapLevelText->GetText(), "当前波次：2");
  EXPECT_EQ(Rogue()->thisMapName, MapName::RougeMap2);
}

struct RogueProblem {
  const char* what;
  FixtureMap map;
  const char* line;
};

FixtureMap Rogue(void (*change)(FixtureMap&)) {
  FixtureMap map;
  map.name = "RougeMap1";
  map.type = 2;
  change(map);
  return map;
}

TEST(RougeMapProblemsTest, ARogueMapMustHoldItsParentsVideoPointsAndLeavePoint) {
  const RogueProblem cases[] = {
      {"complete", Rogue([](FixtureMap&) {}), nullptr},
      {"no parents", Rogue([](FixtureMap& m) { m.parents = false; }), "\"teammateInsT\""},
      {"no parents", Rogue([](FixtureMap& m) { m.parents = false; }), "\"vedioT\""},
      {"no video point", Rogue([](FixtureMap& m) { m.vedioPoints = 0; }), "VedioPoint"},
      {"no leave point", Rogue([](FixtureMap& m) { m.leavePoint = false; }), "LeavePoint"},
  };
  for (const RogueProblem& c : cases) {
    platform::MapResult read = platform::MapReader::Parse(c.map.Json(), "RougeMap1.tmj");
    ASSERT_TRUE(read) << c.what;
    const std::vector<std::string> problems = LevelScenes::Problems(read.value(), "RougeMap1");
    if (!c.line) {
      EXPECT_TRUE(problems.empty()) << c.what << ": " << (problems.empty() ? "" : problems[0]);
      continue;
    }
    bool named = false;
    for (const std::string& p : problems) named = named || p.find(c.line) != std::string::npos;
    EXPECT_TRUE(named) << c.what << " should name " << c.line;
  }
}

}  // namespace
