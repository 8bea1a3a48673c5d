// The language of a first run on the desktop follows the system's preferred language when no
// channel is given; a stored language and a given channel win.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameProcess.h"
#include "platform/store/PrefStore.h"

namespace {

class FirstRunLanguageTest : public GameProcessTest<> {
 protected:
  // Runs the game headless for a few frames under the system language `lang`; returns the
  // language it stored.
  std::string Run(const char* lang, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--frames", "3", "--data-dir", data_.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const GameRun run =
        Game(args, {.set = {{"LANG", lang}}, .unset = {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}});
    EXPECT_EQ(run.exitCode, 0) << "the game did not run: " << run.err;
    platform::PrefStore store{data_};
    return store.GetString("lang", "<none>");
  }
};

TEST_F(FirstRunLanguageTest, AFrenchSystemStartsInEnglishAndKeepsItsChoiceLater) {
  EXPECT_EQ(Run("fr_FR.UTF-8"), "en");
  EXPECT_EQ(Run("zh_CN.UTF-8"), "en") << "the stored language wins on every later run";
}

TEST_F(FirstRunLanguageTest, AChineseSystemStartsInChinese) {
  EXPECT_EQ(Run("zh_CN.UTF-8"), "zh");
}

TEST_F(FirstRunLanguageTest, AGivenChannelWinsOverTheSystem) {
  EXPECT_EQ(Run("fr_FR.UTF-8", {"--channel", "none"}), "zh");
}

}  // namespace
