#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "combat/PlayerFixture.h"
#include "core/panels/MainHintPanel.h"
#include "platform/store/PrefStore.h"
#include "support/FaultyFileSystem.h"

namespace {

// A save that fails during a raid is told on the live player's own hint line, where the player
// is looking; with no player on the level it waits for the main hint panel instead.
class SaveHintTest : public PlayerWorld {
 protected:
  void TearDown() override { platform::PrefStore::SetShared(nullptr); }

  void BreakTheNextRename() {
    store_ = std::make_unique<platform::PrefStore>(dataFolder() / "raid", fs_);
    platform::PrefStore::SetShared(store_.get());
    fs_.Arm({store_test::Call::Rename, store_test::Target::Temp, EIO});
  }

  store_test::FaultyFileSystem fs_;
  std::unique_ptr<platform::PrefStore> store_;
};

TEST_F(SaveHintTest, AFailedSaveInARaidShowsOnThePlayersHintLine) {
  ASSERT_NE(player, nullptr);
  BreakTheNextRename();
  gm().SaveData();
  EXPECT_TRUE(hintText->GetNode().ActiveSelf());
  EXPECT_NE(std::string(hintText->GetText()).find("存档失败"), std::string::npos)
      << hintText->GetText();
  EXPECT_TRUE(gm().pendingSaveNotice.empty()) << "told once, in the raid";
}

TEST_F(SaveHintTest, WithNoLivePlayerTheFailureWaitsForTheMainHintPanel) {
  ASSERT_NE(player, nullptr);
  world().DestroyImmediate(player->GetNode());
  BreakTheNextRename();
  gm().SaveData();
  MainHintPanel* box = PanelManager::instance->mainHintPanel.Get();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsOpen());
  EXPECT_NE(std::string(box->hintText->GetText()).find("存档失败"), std::string::npos)
      << box->hintText->GetText();
  EXPECT_EQ(std::string(hintText->GetText()).find("存档失败"), std::string::npos)
      << "no raid hint for a player who is gone";
}

}  // namespace
