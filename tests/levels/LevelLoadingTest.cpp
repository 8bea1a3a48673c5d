// Starting a raid through GameManager::InsLevel: the loading panel's timing (a scene that loads
// at once, a slow one), its number, the save and the HUD afterwards; a map that cannot be
// loaded sending the player back to the menu with nothing lost; the HUD's home button.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/Player.h"
#include "core/localization/LocalizationManager.h"
#include "core/panels/BackPackPanelBase.h"
#include "core/panels/MainHintPanel.h"
#include "inventory/MainMenuPanel.h"
#include "levels/ControllerPanel.h"
#include "levels/DarkLevelChoosePanel.h"
#include "levels/LevelFixture.h"
#include "platform/assets/SceneLoader.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace {

using platform::LogLevel;

// What a test sees of a load, frame by frame.
struct LoadTrace {
  double start = 0;
  double full = -1;             // game time the number first read "100"
  double hud = -1;              // game time the HUD was open
  double player = -1;           // game time the level's player first existed
  int maxShown = 0;             // the highest number shown
  bool numberAtPlayer = false;  // the number read "100" when the player appeared
};

class LevelLoadingTest : public LevelFixture {
 public:
  LoadTrace Trace(MapName map, double maxSeconds = 10) {
    LoadTrace t;
    t.start = world().GetTime().GameTime();
    const bool opened = StartRaid(map, maxSeconds, [&] {
      const double now = world().GetTime().GameTime();
      const std::string& shown = loading().loadValue->GetText();
      t.maxShown = std::max(t.maxShown, std::stoi(shown));
      if (t.full < 0 && shown == "100") t.full = now;
      if (t.player < 0 && Live() && Live()->m_player) {
        t.player = now;
        t.numberAtPlayer = shown == "100";
      }
      if (t.hud < 0 && OpenPanel() == PanelType::ControllerPanel) t.hud = now;
    });
    EXPECT_TRUE(opened);
    return t;
  }
};

// A scene that takes `seconds` of game time to prepare, then builds a small extraction level by
// hand.
class SlowJob final : public platform::SceneJob {
 public:
  SlowJob(platform::World& world, float seconds) : world_(world), seconds_(seconds) {}
  float Prepare(std::string&) override {
    if (start_ < 0) start_ = world_.GetTime().GameTime();
    const double t = (world_.GetTime().GameTime() - start_) / seconds_;
    return t >= 1 ? 1.0f : static_cast<float>(t);
  }
  void Build(platform::Scene& scene) override {
    platform::Node& root = scene.CreateNode("SlowMap");
    auto* level = root.AddComponent<Dark_Level>();
    level->thisMapName = MapName::Arena;
    platform::Node& start = root.CreateChild("originalPointer");
    start.SetPosition({3, 3, 0});
    level->originalPointer = &start;
    level->enemyInsT = &root.CreateChild("enemyInsT");
    level->boxInsT = &root.CreateChild("boxInsT");
    level->propInsT = &root.CreateChild("propInsT");
  }

 private:
  platform::World& world_;
  float seconds_;
  double start_ = -1;
};

TEST_F(LevelLoadingTest, AQuickSceneStillFillsAt2Point2SecondsAndTheHudFollows0Point2Later) {
  Register(FixtureMap{});
  const LoadTrace t = Trace(MapName::Frontier);
  ASSERT_GE(t.full, 0);
  EXPECT_NEAR(t.full - t.start, LoadingPanel::kMinLoadTime, 2.5 * kStep);
  EXPECT_NEAR(t.hud - t.full, LoadingPanel::kHudDelay, 2.5 * kStep);
  EXPECT_EQ(t.maxShown, 100);
  // The level is populated only once the number reads 100.
  ASSERT_GE(t.player, 0);
  EXPECT_TRUE(t.numberAtPlayer);
  EXPECT_FLOAT_EQ(loading().loadSlider->FillAmount(), 1.0f);
}

TEST_F(LevelLoadingTest, ASlowSceneFillsTheRestOfTheBarIn0Point2Seconds) {
  platform::World* w = &world();
  platform::SceneLoader::Of(world()).RegisterJob(
      "Arena", [w] { return std::make_unique<SlowJob>(*w, 3.0f); });
  const LoadTrace t = Trace(MapName::Arena, 10);
  ASSERT_GE(t.full, 0);
  // 0.9 is reached after 3 s (and a frame or two of the loader's own steps).
  EXPECT_NEAR(t.full - t.start, 3.0 + LoadingPanel::kMinFill, 4.5 * kStep);
  EXPECT_NEAR(t.hud - t.full, LoadingPanel::kHudDelay, 2.5 * kStep);
  EXPECT_EQ(t.maxShown, 100);
}

TEST_F(LevelLoadingTest, TheBarShowsTheLoadsProgressBeforeActivation) {
  platform::World* w = &world();
  platform::SceneLoader::Of(world()).RegisterJob(
      "Arena", [w] { return std::make_unique<SlowJob>(*w, 3.0f); });
  game().InsLevel(MapName::Arena);
  StepSeconds(1.5);
  // About half of 0.9 after 1.5 of 3 seconds; the number is the bar's percent, truncated.
  const float fill = loading().loadSlider->FillAmount();
  EXPECT_NEAR(fill, 0.45f, 0.03f);
  EXPECT_EQ(loading().loadValue->GetText(), std::to_string(static_cast<int>(fill * 100)));
  EXPECT_EQ(OpenPanel(), PanelType::LoadingPanel);
}

// The tip under the loading bar tells what the mode's leave point (or the lack of one) does,
// in the player's language: only the extraction maps are left by extracting.
struct TipCase {
  const char* name;
  const char* scene;
  int type;
  MapName map;
  const char* zh;
  const char* en;
};

class LoadingTipTest : public LevelFixture, public ::testing::WithParamInterface<TipCase> {
 protected:
  ~LoadingTipTest() override {
    LocalizationManager::GetInstance().setLang(LocalizationManager::chinese);
  }
  // Starts the mode from the main menu's buttons as a player does, and reads the tip once the
  // loading panel shows.
  std::string TipWhileLoading() {
    EXPECT_TRUE(TapModeEntry(static_cast<MapType>(GetParam().type)));
    EXPECT_EQ(OpenPanel(), PanelType::LoadingPanel);
    Step(1);
    platform::Node* tip = UiNode("LoadingPanel/Band/Tip");
    return tip ? tip->GetComponent<platform::ui::Text>()->GetText() : "<no tip>";
  }
};

TEST_P(LoadingTipTest, TheTipFitsTheModeInBothLanguages) {
  FixtureMap map;
  map.name = GetParam().scene;
  map.type = GetParam().type;
  Register(map);
  EXPECT_EQ(TipWhileLoading(), GetParam().zh);
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 10));
  // Home again, in English, and the same mode once more.
  ASSERT_TRUE(Tap(parts().controllerPanel->homeBtn->GetNode()));
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::MainMenuPanel; }, 5));
  LocalizationManager::GetInstance().setLang(LocalizationManager::english);
  EXPECT_EQ(TipWhileLoading(), GetParam().en);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LoadingTipTest,
    ::testing::Values(TipCase{"DarkZone", "Frontier", 0, MapName::Frontier,
                              "站在撤离点五秒即可撤离",
                              "Stand on the extraction point for five seconds to get out"},
                      TipCase{"Deathmatch", "ChickenZone", 1, MapName::ChickenZone,
                              "倒下会立刻复活，只让敌方得一分",
                              "Fall and you are back at once; it only gives the enemy a point"},
                      TipCase{"Rogue", "RougeMap1", 2, MapName::RougeMap1,
                              "在撤离点站满五秒进入下一张地图，敌人一图比一图强",
                              "Stand on the extraction point for five seconds to reach the next "
                              "map; each map's enemies are tougher"}),
    [](const ::testing::TestParamInfo<TipCase>& p) { return std::string(p.param.name); });

TEST_F(LevelLoadingTest, TheLevelIsSavedWhenItIsSetUpAndTheWeaponsAreLoaded) {
  Register(FixtureMap{});
  game().coinNum = 777;  // changed, not saved
  ASSERT_NE(prefs().GetInt("coinNum", 0), 777);
  game().InsLevel(MapName::Frontier);
  // Set up and saved; the magazines are still empty in the 0.2 s before the HUD.
  ASSERT_TRUE(StepUntil([&] { return Live() && Live()->m_player; }, 5));
  EXPECT_EQ(prefs().GetInt("coinNum", 0), 777);
  EXPECT_EQ(Live()->m_player->mainWeaponBulletNum, 0);
  EXPECT_EQ(OpenPanel(), PanelType::LoadingPanel);
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::ControllerPanel; }, 1));
  Player* player = Live()->m_player.Get();
  ASSERT_NE(player, nullptr);
  // The HUD loaded every weapon as marked and cleared the marks.
  if (BackPackPanelBase* backpack = panels().backPackPanel.Get()) {
    EXPECT_FALSE(backpack->mainHasChange || backpack->supHasChange || backpack->handgunHasChange);
  }
  // The new game's rifle, loaded from the stock; the saved stock counts the magazine too.
  EXPECT_GT(player->mainWeaponBulletNum, 0);
  EXPECT_EQ(prefs().GetInt("ARBulletNum", 0), game().ARBulletNum + player->mainWeaponBulletNum);
  EXPECT_FALSE(log().Contains(LogLevel::Error, "地图无法加载"));
}

TEST_F(LevelLoadingTest, TheHomeButtonUnloadsReturnsTheRoundsSavesAndOpensTheMenu) {
  Register(FixtureMap{});
  ASSERT_TRUE(StartRaid(MapName::Frontier));
  Player* player = Live()->m_player.Get();
  ASSERT_NE(player, nullptr);
  const int total = game().ARBulletNum + player->mainWeaponBulletNum;
  ASSERT_TRUE(Tap(parts().controllerPanel->homeBtn->GetNode()));
  EXPECT_EQ(OpenPanel(), PanelType::MainMenuPanel);
  EXPECT_EQ(game().ARBulletNum, total);
  EXPECT_EQ(prefs().GetInt("ARBulletNum", 0), total);
  Step(3);
  EXPECT_FALSE(game().nowPlayLevel);
  for (const auto& scene : world().Scenes()) EXPECT_NE(scene->Name(), "Frontier");
  // The first scene's camera draws the menu again.
  EXPECT_TRUE(parts().camera->Enabled());
}

TEST_F(LevelLoadingTest, TheSameMapAgainLoadsBesideTheOldOneGoing) {
  Register(FixtureMap{});
  ASSERT_TRUE(StartRaid(MapName::Frontier));
  platform::Ref<Dark_Level> first = Live();
  // As a result panel's "again" does: the unload, then the load of the same scene.
  game().UnLoadLevel("Frontier");
  ASSERT_TRUE(StartRaid(MapName::Frontier));
  EXPECT_FALSE(first);
  Dark_Level* second = Live();
  ASSERT_NE(second, nullptr);
  int frontiers = 0;
  for (const auto& scene : world().Scenes()) frontiers += scene->Name() == "Frontier" ? 1 : 0;
  EXPECT_EQ(frontiers, 1);
  // The new player's camera draws the raid; the menu's rests.
  EXPECT_EQ(platform::Camera::Main(world()), second->m_player->playerCamera.Get());
  EXPECT_FALSE(parts().camera->Enabled());
  EXPECT_EQ(LevelErrors(), "");
}

TEST_F(LevelLoadingTest, EveryShippedMapStartsARaidWithItsPlayerEnemiesAndContainers) {
  for (MapName map : LevelScenes::kDarkZoneMaps) {
    SCOPED_TRACE(std::string(EnumName(map)));
    ASSERT_TRUE(StartRaid(map));
    Dark_Level* level = Live();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->thisMapName, map);
    ASSERT_TRUE(level->m_player);
    EXPECT_EQ(level->m_player->GetNode().Position(), level->originalPointer->Position());
    EXPECT_GT(level->enemyInsNum, 0);
    EXPECT_EQ(static_cast<int>(level->enemyInsT->Children().size()), level->enemyInsNum);
    EXPECT_EQ(level->insBoxPoints.size(), 10u);
    EXPECT_EQ(level->boxInsT->Children().size(), 11u);
    EXPECT_GT(world().Service<LevelLoadWork>().Ms(EnumName(map)), 0);
    ASSERT_TRUE(Tap(parts().controllerPanel->homeBtn->GetNode()));
    Step(3);
    EXPECT_FALSE(game().nowPlayLevel);
  }
  EXPECT_EQ(LevelErrors(), "");
}

struct BadMap {
  const char* what;
  std::function<std::string()> json;
  const char* logged;  // in the log's message, after the map's name
};

class BadMapTest : public LevelLoadingTest, public ::testing::WithParamInterface<BadMap> {};

TEST_P(BadMapTest, SendsThePlayerBackToTheMenuWithNothingLost) {
  const BadMap& c = GetParam();
  RegisterJson("Frontier", c.json());
  game().coinNum = 4321;
  game().SaveData();
  const int coins = prefs().GetInt("coinNum", 0);
  const std::size_t backpack = game().backpackItems.size();
  const std::size_t scenes = world().Scenes().size();
  log().Clear();

  game().InsLevel(MapName::Frontier);
  ASSERT_TRUE(StepUntil([&] { return OpenPanel() == PanelType::MainMenuPanel; }, 5));
  Step(2);
  EXPECT_FALSE(loading().Loading());
  MainHintPanel* hint = parts().mainHint.Get();
  ASSERT_TRUE(hint->IsOpen());
  EXPECT_NE(hint->hintText->GetText().find("地图无法加载"), std::string::npos);
  EXPECT_NE(hint->hintText->GetText().find("Frontier"), std::string::npos);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "Frontier.tmj")) << c.what;
  EXPECT_TRUE(log().Contains(LogLevel::Error, c.logged)) << c.what;
  EXPECT_FALSE(game().nowPlayLevel);
  EXPECT_EQ(world().Scenes().size(), scenes);
  EXPECT_EQ(game().coinNum, 4321);
  EXPECT_EQ(prefs().GetInt("coinNum", 0), coins);
  EXPECT_EQ(game().backpackItems.size(), backpack);

  // The same map, mended, loads afterwards.
  Register(FixtureMap{});
  EXPECT_TRUE(StartRaid(MapName::Frontier));
}

FixtureMap With(const std::function<void(FixtureMap&)>& change) {
  FixtureMap m;
  change(m);
  return m;
}

INSTANTIATE_TEST_SUITE_P(
    Maps, BadMapTest,
    ::testing::Values(
        BadMap{"malformed", [] { return std::string(R"({"width": 40, "height": )"); },
               "Frontier.tmj"},
        BadMap{"no start point",
               [] { return With([](FixtureMap& m) { m.startPoint = false; }).Json(); },
               "\"originalPointer\" is missing"},
        BadMap{"no extra box point",
               [] { return With([](FixtureMap& m) { m.enterBox = false; }).Json(); },
               "\"enterBoxT\" is missing"},
        BadMap{"no leave point",
               [] { return With([](FixtureMap& m) { m.leavePoint = false; }).Json(); },
               "no LeavePoint object"},
        BadMap{"no parents", [] { return With([](FixtureMap& m) { m.parents = false; }).Json(); },
               "\"boxInsT\" is missing"},
        BadMap{"nine container points",
               [] { return With([](FixtureMap& m) { m.boxPoints = 9; }).Json(); },
               "9 objects of type BoxPoint, 10 needed"},
        BadMap{"three enemy points for four",
               [] {
                 return With([](FixtureMap& m) {
                          m.enemyPoints = 3;
                          m.enemyInsNum = 4;
                        })
                     .Json();
               },
               "3 objects of type EnemyPoint for enemyInsNum 4"},
        BadMap{"another map's name",
               [] { return With([](FixtureMap& m) { m.name = "Arena"; }).Json(); },
               "is not the scene's name"}),
    [](const ::testing::TestParamInfo<BadMap>& param) {
      std::string name = param.param.what;
      for (char& ch : name)
        if (ch == ' ' || ch == '\'') ch = '_';
      return name;
    });

}  // namespace
