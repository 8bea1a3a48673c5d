// The language of a first run on the desktop follows the system's preferred language when no
// channel is given; a stored language and a given channel win.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/PrefStore.h"

namespace {

namespace fs = std::filesystem;

class FirstRunLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "raidline-lang-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    root_ = templ;
    data_ = root_ / "data";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Runs the game headless for a few frames under the system language `lang`; returns the
  // language it stored.
  std::string Run(const char* lang, std::vector<std::string> extra = {}) {
    const pid_t child = ::fork();
    if (child == 0) {
      setenv("LANG", lang, 1);
      unsetenv("LANGUAGE");
      unsetenv("LC_ALL");
      unsetenv("LC_MESSAGES");
      std::vector<std::string> args = {RAIDLINE_EXE, "--headless", "--frames",
                                       "3",          "--data-dir", data_.string()};
      args.insert(args.end(), extra.begin(), extra.end());
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(RAIDLINE_EXE, argv.data());
      ::_exit(127);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game did not run";
    platform::PrefStore store{data_};
    return store.GetString("lang", "<none>");
  }
  fs::path root_, data_;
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
