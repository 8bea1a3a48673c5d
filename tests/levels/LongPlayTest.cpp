// Raid after raid, the game keeps no more than after the first: the assets the resource loader
// holds and the objects alive in the world, back in the main menu, are the same after the fifth
// raid as after the first, though each raid's enemies drew other weapons and armour.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levels/ControllerPanel.h"
#include "levels/LevelFixture.h"
#include "platform/assets/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"

namespace {

class LongPlayTest : public LevelFixture {
 protected:
  LongPlayTest() {
    FixtureMap map;
    map.enemyInsNum = 3;  // each draws a weapon and armour of its own
    Register(map);
  }

  // A raid on the fixture map, two seconds of it, then home through the HUD's button; runs
  // frames until the level's scene is gone and its memory released.
  void PlayOneRaid() {
    ASSERT_TRUE(StartRaid(MapName::Frontier));
    platform::Ref<platform::Scene> scene = &game().nowPlayLevel->GetNode().GetScene();
    StepSeconds(2);
    auto* hud =
        dynamic_cast<ControllerPanel*>(panels().panelDic.at(PanelType::ControllerPanel).Get());
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(Tap(hud->homeBtn->GetNode()));
    ASSERT_TRUE(StepUntil([&] { return !scene; }, 5));
    Step(2);
    ASSERT_EQ(OpenPanel(), PanelType::MainMenuPanel);
  }
};

TEST_F(LongPlayTest, AfterFiveRaidsTheGameHoldsWhatItHeldAfterOne) {
  PlayOneRaid();
  const std::vector<std::string> heldAfterOne = platform::Resources::Held();
  const std::size_t objectsAfterOne = world().ComponentCount();
  for (int raid = 2; raid <= 5; ++raid) {
    SCOPED_TRACE("raid " + std::to_string(raid));
    PlayOneRaid();
    EXPECT_EQ(platform::Resources::Held(), heldAfterOne);
    EXPECT_EQ(world().ComponentCount(), objectsAfterOne);
  }
  EXPECT_EQ(LevelErrors(), "");
}

}  // namespace
