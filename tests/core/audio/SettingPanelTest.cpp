/*
 * Drives the settings window in a running game world: builds it under a canvas, taps its buttons,
 * and checks the switches, the stored values, the clicks and which buttons show. Most tests go
 * through Open, which starts the game with the given switches, opens the window and empties the
 * sound history, so a click counted later comes from a press. Two tables of cases cover the
 * buttons shown on opening and the effect of a press. The remaining tests cover music, closing,
 * language and presses behind the window, and the language tests step a frame before they look at
 * texts and highlights.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "AudioFixture.h"
#include "core/audio/SettingPanel.h"
#include "core/localization/LocalizationText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Style.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"

using namespace audio_test;
namespace ui = platform::ui;

namespace {

class SettingPanelTest : public AudioWorld {
 protected:
  // The switches are set by StartGame before the panel exists, so opening has real values to show.
  // The panel gets one frame before it is opened and one after, and the history is cleared last so
  // that click counts start from zero.
  void Open(bool voice, bool sound) {
    StartGame(voice, sound);
    MakeCanvas();
    panel = &SettingPanel::Build(canvas->GetNode());
    Step(1);
    panel->OpenSettingPanel();
    Step(1);
    platform::AudioOutput::Of(world()).ClearHistory();
  }
  // The name is looked up below the panel's Window node, so "VoiceOnBtn" becomes
  // "Window/VoiceOnBtn".
  platform::Node& Button(const char* name) {
    platform::Node* node = panel->GetNode().Find(std::string("Window/") + name);
    EXPECT_NE(node, nullptr) << name;
    return *node;
  }
  // Takes the parents into account, so a button whose own flag is on still counts as hidden while
  // the window is closed.
  bool Shown(const char* name) { return Button(name).ActiveInHierarchy(); }
  // Unlike Button, this takes a path from the panel's own node, so callers write the "Window/"
  // part themselves. A missing node fails the test and gives an empty string, which lets the
  // remaining checks run.
  std::string TextOf(const char* path) {
    platform::Node* node = panel->GetNode().Find(path);
    EXPECT_NE(node, nullptr) << path;
    return node ? node->GetComponent<ui::Text>()->GetText() : std::string();
  }

  // Null until Open has run, so the helpers above need Open first.
  SettingPanel* panel = nullptr;
};

TEST_F(SettingPanelTest, BuiltHiddenWithEveryButtonLinkedAndLargeEnoughToTouch) {
  StartGame(true, true);
  MakeCanvas();
  SettingPanel& built = SettingPanel::Build(canvas->GetNode());
  EXPECT_FALSE(built.GetNode().ActiveSelf());
  // Both buttons of each pair are listed, so the size and place of a button are checked even when
  // the current switches would hide it.
  const platform::Ref<ui::Button> buttons[] = {
      built.closeBtn,    built.voiceOnBtn, built.voiceOffBtn, built.soundOnBtn,
      built.soundOffBtn, built.zhBtn,      built.enBtn};
  built.GetNode().SetActive(true);
  // The rectangles read below are only meaningful after the layout has run on the active window.
  canvas->UpdateLayout();
  for (const auto& b : buttons) {
    // Stops here on an unlinked button, because the next line reads through the reference.
    ASSERT_TRUE(b);
    const ui::Rect r = b->GetNode().GetComponent<ui::RectTransform>()->WorldRect();
    EXPECT_GE(r.w, ui::style::kMinTouch) << b->GetNode().Name();
    EXPECT_GE(r.h, ui::style::kMinTouch) << b->GetNode().Name();
    // Inside the canvas, so a finger can reach it.
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    // The bounds take the canvas as 1920 by 1080: a button starting at x 1800 may be at most 120
    // wide.
    EXPECT_LE(r.x + r.w, 1920);
    EXPECT_LE(r.y + r.h, 1080);
  }
}

struct OpenCase {
  const char* name;
  bool voice, sound;
  bool voiceOn, voiceOff, soundOn, soundOff;  // which buttons show
};

// GoogleTest finds this function by its name and uses it in failure messages, which then show the
// case name instead of raw bytes.
void PrintTo(const OpenCase& c, std::ostream* os) {
  *os << c.name;
}

class OpenWindow : public SettingPanelTest, public ::testing::WithParamInterface<OpenCase> {};

// Each pair offers the opposite of the current state: with music on and sound off, VoiceOffBtn and
// SoundOnBtn show and the other two are hidden.
TEST_P(OpenWindow, ShowsTheButtonThatChangesEachSwitch) {
  const OpenCase& c = GetParam();
  Open(c.voice, c.sound);
  EXPECT_TRUE(panel->GetNode().ActiveSelf());
  EXPECT_EQ(Shown("VoiceOnBtn"), c.voiceOn);
  EXPECT_EQ(Shown("VoiceOffBtn"), c.voiceOff);
  EXPECT_EQ(Shown("SoundOnBtn"), c.soundOn);
  EXPECT_EQ(Shown("SoundOffBtn"), c.soundOff);
  EXPECT_TRUE(platform::AudioOutput::Of(world()).History().empty())
      << "opening plays nothing itself";
}

INSTANTIATE_TEST_SUITE_P(
    Table, OpenWindow,
    ::testing::Values(OpenCase{"MusicOnSoundOff", true, false, false, true, true, false},
                      OpenCase{"MusicOffSoundOn", false, true, true, false, false, true},
                      OpenCase{"BothOn", true, true, false, true, false, true},
                      OpenCase{"BothOff", false, false, true, false, true, false}),
    [](const auto& p) { return std::string(p.param.name); });

struct PressCase {
  const char* name;
  bool voice, sound;   // switches before
  const char* button;  // pressed
  bool voiceAfter, soundAfter;
  const char* key;  // store key written
  int stored;
  const char* shows;  // the pair's button shown afterwards
  const char* hides;
  int clicks;  // the click comes first: off turning on is silent
};

void PrintTo(const PressCase& c, std::ostream* os) {
  *os << c.name;
}

class PressButton : public SettingPanelTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressButton, TogglesTheSwitchTheStoreAndThePairAfterTheClick) {
  const PressCase& c = GetParam();
  Open(c.voice, c.sound);
  Tap(Button(c.button));
  EXPECT_EQ(gm->voiceSwtich, c.voiceAfter);
  EXPECT_EQ(gm->soundSwtich, c.soundAfter);
  // The default of -1 tells a key that was not written apart from a stored 0.
  EXPECT_EQ(prefs().GetInt(c.key, -1), c.stored);
  EXPECT_TRUE(Shown(c.shows));
  EXPECT_FALSE(Shown(c.hides));
  // What counts is the sound switch before the tap. SoundOffStillClicks expects 1 although sound
  // ends up off, and SoundOnIsSilent expects 0 although it ends up on.
  EXPECT_EQ(OneShots(kClick), c.clicks);
  EXPECT_TRUE(panel->GetNode().ActiveSelf()) << "the window stays open";
}

// The store keys are spelled "voiceSwtich" and "soundSwtich", and the cases must match them letter
// for letter.
INSTANTIATE_TEST_SUITE_P(
    Table, PressButton,
    ::testing::Values(PressCase{"MusicOff", true, true, "VoiceOffBtn", false, true, "voiceSwtich",
                                0, "VoiceOnBtn", "VoiceOffBtn", 1},
                      PressCase{"MusicOn", false, true, "VoiceOnBtn", true, true, "voiceSwtich", 1,
                                "VoiceOffBtn", "VoiceOnBtn", 1},
                      PressCase{"MusicOffWithoutSound", true, false, "VoiceOffBtn", false, false,
                                "voiceSwtich", 0, "VoiceOnBtn", "VoiceOffBtn", 0},
                      PressCase{"SoundOffStillClicks", true, true, "SoundOffBtn", true, false,
                                "soundSwtich", 0, "SoundOnBtn", "SoundOffBtn", 1},
                      PressCase{"SoundOnIsSilent", true, false, "SoundOnBtn", true, true,
                                "soundSwtich", 1, "SoundOffBtn", "SoundOnBtn", 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SettingPanelTest, PressingMusicOffSilencesTheMusicThroughItsList) {
  Open(true, true);
  // The panel manager's source, listed for the music switch by the first scene.
  platform::AudioSource& menu = MakeSource("PanelManager");
  menu.SetPlayOnEnable(true);
  menu.SetLoop(true);
  // The source has to be on the music list, because the music switch reaches its sources through
  // that list.
  audio->AddVoiceSource(menu);
  Step(1);
  audio->PlayVoiceByType(BGM_Type::主界面背景音, &menu, true);
  // Without this, the check after the tap would also pass for a source that had never started.
  ASSERT_TRUE(menu.IsPlaying());
  Tap(Button("VoiceOffBtn"));
  EXPECT_FALSE(menu.IsPlaying());
  // Music turned on again has to resume the listed source by itself, with no second
  // PlayVoiceByType call.
  Tap(Button("VoiceOnBtn"));
  EXPECT_TRUE(menu.IsPlaying());
}

TEST_F(SettingPanelTest, CloseClicksAndHidesTheWindow) {
  Open(true, true);
  Tap(Button("CloseBtn"));
  EXPECT_FALSE(panel->GetNode().ActiveSelf());
  EXPECT_EQ(OneShots(kClick), 1);
  // Opened again, it shows the pair for the switches as they are now.
  gm->ChangeVoiceSwtich(false);
  // The switch changed while the window was hidden, so opening has to refresh the pairs and cannot
  // rely on what they showed before.
  panel->OpenSettingPanel();
  EXPECT_TRUE(panel->GetNode().ActiveSelf());
  EXPECT_TRUE(Shown("VoiceOnBtn"));
  EXPECT_FALSE(Shown("VoiceOffBtn"));
}

TEST_F(SettingPanelTest, LanguageButtonsSwitchEveryTextOnTheNextFrameAndLightTheChoice) {
  Open(true, true);
  // A label elsewhere in the UI follows too.
  platform::Node& other = canvas->GetNode().CreateChild("MenuTitle");
  other.AddComponent<ui::RectTransform>();
  auto* otherText = other.AddComponent<ui::Text>();
  other.AddComponent<LocalizationText>(std::string("menu.title"));
  Step(1);
  // Both texts must start out Chinese, otherwise the change to English below would prove nothing.
  ASSERT_EQ(TextOf("Window/Title"), "设置");
  ASSERT_EQ(otherText->GetText(), "突围行动");
  // The chosen language has the accent colour on its button's Image, and the other button has the
  // raised panel colour.
  auto fillOf = [&](const char* name) {
    return Button(name).GetComponent<ui::Image>()->GetColor();
  };
  EXPECT_EQ(fillOf("ZhBtn"), ui::style::kAccent);
  EXPECT_EQ(fillOf("EnBtn"), ui::style::kPanelRaised);

  Tap(Button("EnBtn"));
  Step(1);
  EXPECT_EQ(prefs().GetString("lang", ""), "en");
  EXPECT_EQ(TextOf("Window/Title"), "Settings");
  EXPECT_EQ(TextOf("Window/Label0"), "Music");
  // The caption of the Chinese button stays Chinese while the rest of the window is in English.
  EXPECT_EQ(TextOf("Window/ZhBtn/Text"), "中文");
  EXPECT_EQ(otherText->GetText(), "Raidline");
  EXPECT_EQ(fillOf("EnBtn"), ui::style::kAccent);
  EXPECT_EQ(fillOf("ZhBtn"), ui::style::kPanelRaised);
  EXPECT_EQ(OneShots(kClick), 1);

  Tap(Button("ZhBtn"));
  Step(1);
  EXPECT_EQ(prefs().GetString("lang", ""), "zh");
  EXPECT_EQ(TextOf("Window/Title"), "设置");
  EXPECT_EQ(TextOf("Window/Label1"), "音效");
  EXPECT_EQ(otherText->GetText(), "突围行动");
  EXPECT_EQ(fillOf("ZhBtn"), ui::style::kAccent);
}

TEST_F(SettingPanelTest, ALanguageChangedElsewhereMovesTheHighlight) {
  Open(true, true);
  // This goes past the panel's buttons, so the highlight has to follow the manager's language and
  // not just the last tap.
  LocalizationManager::GetInstance().ToggleLang();
  Step(1);
  EXPECT_EQ(Button("EnBtn").GetComponent<ui::Image>()->GetColor(), ui::style::kAccent);
}

TEST_F(SettingPanelTest, ThePressesBehindTheWindowAreTaken) {
  Open(true, true);
  // A button under the window, where the scrim covers it.
  ui::Button& behind =
      ui::AddButton(canvas->GetNode(), "Behind", "", ui::anchor::kTopLeft, {10, 10}, {200, 200});
  // As the first sibling the button lies below the panel. Left in last place it would be on top
  // and take the tap itself.
  behind.GetNode().SetSiblingIndex(0);
  int pressed = 0;
  behind.OnClick().AddListener([&] { ++pressed; });
  Tap(behind.GetNode());
  EXPECT_EQ(pressed, 0);
}

}  // namespace
