// The channel a desktop run names from the system's preferred language.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/services/SystemLocale.h"

using platform::ChannelForLanguages;

namespace {

TEST(SystemLocale, AChineseSystemKeepsChineseAnyOtherStartsInEnglish) {
  const struct {
    std::vector<std::string> languages;
    const char* channel;
  } cases[] = {
      {{"zh"}, "none"},
      {{"zh_CN"}, "none"},
      {{"zh-Hant"}, "none"},
      {{"ZH"}, "none"},
      {{"zh", "en"}, "none"},
      {{"en"}, "overseas"},
      {{"en_US.UTF-8"}, "overseas"},
      {{"fr", "zh"}, "overseas"},  // the first preference decides
      {{"ja"}, "overseas"},
      {{}, "none"},               // the system says nothing: the game's own language
      {{"C"}, "none"},            // nor does the POSIX locale
      {{"C", "de"}, "overseas"},  // a real preference after it does
  };
  for (const auto& c : cases) {
    std::string list;
    for (const auto& l : c.languages) list += l + " ";
    EXPECT_EQ(ChannelForLanguages(c.languages), c.channel) << list;
  }
}

// The system's own answer, through SDL, from the environment a Linux desktop sets.
class PreferredLanguagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
      const char* v = std::getenv(name);
      saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PreferredLanguagesTest, ReadsTheSystemsLocale) {
  setenv("LANG", "fr_FR.UTF-8", 1);
  auto languages = platform::PreferredLanguages();
  ASSERT_FALSE(languages.empty());
  EXPECT_EQ(languages.front(), "fr");
  EXPECT_EQ(ChannelForLanguages(languages), "overseas");

  setenv("LANG", "zh_CN.UTF-8", 1);
  languages = platform::PreferredLanguages();
  ASSERT_FALSE(languages.empty());
  EXPECT_EQ(languages.front(), "zh");
  EXPECT_EQ(ChannelForLanguages(languages), "none");
}

}  // namespace
