/*
 * Checks how the audio manager plays effects and music, obeys the two stored switches and turns
 * listed sources on and off. The tests call StartGame before using audio or gm: it creates both,
 * runs one frame and clears the output record, so counts start from zero. They then act on the
 * manager's own source or on sources they make, and read the result from the headless output's
 * record and the source's state. Two table-driven suites run a single body over several effects
 * and over the operations tried with a switch off.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "AudioFixture.h"
#include "core/GameManager.h"
#include "core/audio/AudioManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "support/TestWorld.h"

using namespace audio_test;
using platform::AudioSource;

namespace {

class AudioManagerTest : public AudioWorld {};

TEST_F(AudioManagerTest, FillsBothDictionariesFromTheConfiguredClips) {
  StartGame(true, true);
  ASSERT_EQ(audio->SE_Dic.size(), 4u);
  ASSERT_EQ(audio->BGM_Dic.size(), 1u);
  const std::pair<SE_Type, const char*> effects[] = {{SE_Type::点击音效, kClick},
                                                     {SE_Type::射击音效, kShot},
                                                     {SE_Type::换弹音效, kReload},
                                                     {SE_Type::脚步音效, kWalk}};
  for (const auto& [type, path] : effects) {
    // Stops the test here on an empty entry, because the next line calls Path() through it.
    ASSERT_TRUE(audio->SE_Dic.at(type)) << path;
    EXPECT_EQ(audio->SE_Dic.at(type)->Path(), path);
  }
  ASSERT_TRUE(audio->BGM_Dic.at(BGM_Type::主界面背景音));
  EXPECT_EQ(audio->BGM_Dic.at(BGM_Type::主界面背景音)->Path(), kMenuMusic);
  ASSERT_TRUE(audio->thisSource);
  EXPECT_EQ(&audio->thisSource->GetNode(), &audio->GetNode());
  // The flag must start off: the switched-off suite later takes an unchanged false as proof that
  // the manager left its own source alone.
  EXPECT_FALSE(audio->thisSource->Loop());
  EXPECT_FALSE(audio->thisSource->PlayOnEnable());
  EXPECT_FALSE(log().Contains(platform::LogLevel::Error, ""));
}

struct EffectCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and hold just
  // letters, digits or underscores.
  const char* name;
  SE_Type type;
  const char* path;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EffectCase; failures then show the case name instead of raw bytes.
void PrintTo(const EffectCase& c, std::ostream* os) {
  *os << c.name;
}

// AudioWorld already brings in the GoogleTest base class, so this adds WithParamInterface alone;
// TestWithParam would bring in that base a second time.
class EffectOnOwnSource : public AudioWorld, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectOnOwnSource, PlaysOnceOverWhateverTheSourcePlays) {
  StartGame(true, true);
  audio->PlaySoundByType(GetParam().type, true);
  EXPECT_EQ(OneShots(GetParam().path), 1);
  // A total of one rules out a second start, such as the same clip also being started as a loop
  // because true was passed.
  EXPECT_EQ(platform::AudioOutput::Of(world()).History().size(), 1u);
  EXPECT_TRUE(audio->thisSource->Loop()) << "the loop flag is set even for a one-shot";
  EXPECT_FALSE(audio->thisSource->IsPlaying()) << "a one-shot is not the source's own clip";
}

INSTANTIATE_TEST_SUITE_P(Table, EffectOnOwnSource,
                         ::testing::Values(EffectCase{"Click", SE_Type::点击音效, kClick},
                                           EffectCase{"Shot", SE_Type::射击音效, kShot},
                                           EffectCase{"Reload", SE_Type::换弹音效, kReload},
                                           EffectCase{"Footsteps", SE_Type::脚步音效, kWalk}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AudioManagerTest, AButtonClickIsTheClickOnce) {
  StartGame(true, true);
  // One click comes from the instance method and one from the static call, so both routes together
  // must give 1 + 1 = 2 one-shots and no other record.
  audio->ButtonClickSoundInvoke();
  AudioManager::Click();
  EXPECT_EQ(OneShots(kClick), 2);
  EXPECT_EQ(platform::AudioOutput::Of(world()).History().size(), 2u);
}

// ---------------------------------------------------------------- switched off: nothing at all

// Every operation of one switch, tried while that switch is off. Before it: `body` plays the
// footstep loop (started while the switch was on, and in no list, so nothing silenced it),
// `fresh` is a silent source with its loop flag off, the manager's own source has it off.
struct OffCase {
  const char* name;
  bool music;  // the music switch is off (else the effect switch)
  // Runs once, after the switch has gone off and the record has been cleared.
  std::function<void(AudioManager&, AudioSource& body, AudioSource& fresh)> op;
};

void PrintTo(const OffCase& c, std::ostream* os) {
  *os << c.name;
}

class SwitchedOff : public AudioWorld, public ::testing::WithParamInterface<OffCase> {};

TEST_P(SwitchedOff, NeitherStartsNorStopsNorTouchesTheLoopFlag) {
  const OffCase& c = GetParam();
  StartGame(true, true);
  AudioSource& body = MakeSource("Body");
  AudioSource& fresh = MakeSource("Fresh");
  Step(1);
  if (c.music) {
    // The loop has to start before the switch goes off; in the opposite order the call would be
    // ignored and body would never play.
    audio->PlayVoiceByType(BGM_Type::主界面背景音, &body, true);
    gm->ChangeVoiceSwtich(false);
  } else {
    audio->PlaySoundByType(SE_Type::脚步音效, &body, true);
    gm->ChangeSoundSwtich(false);
  }
  // Without a loop still running here, the later check that nothing was stopped would prove
  // nothing.
  ASSERT_TRUE(body.IsPlaying());
  // Drops the record of the loop's own start, so that any entry found below comes from the
  // operation.
  platform::AudioOutput::Of(world()).ClearHistory();

  c.op(*audio, body, fresh);
  // Gives a start that takes effect a frame late the chance to show up in the record.
  Step(1);

  EXPECT_TRUE(platform::AudioOutput::Of(world()).History().empty());
  EXPECT_TRUE(body.IsPlaying()) << "nothing was stopped";
  EXPECT_TRUE(body.Loop());
  EXPECT_FALSE(fresh.IsPlayingAny());
  EXPECT_FALSE(fresh.Loop());
  EXPECT_FALSE(fresh.Clip());
  EXPECT_FALSE(audio->thisSource->Loop());
}

INSTANTIATE_TEST_SUITE_P(
    Table, SwitchedOff,
    ::testing::Values(
        OffCase{"NoClick", false,
                [](AudioManager& a, AudioSource&, AudioSource&) { a.ButtonClickSoundInvoke(); }},
        OffCase{"NoLoopFlagOnOwnSource", false,
                [](AudioManager& a, AudioSource&, AudioSource&) {
                  // Passes true because the own source's flag is false: with the switch on this
                  // same call sets it, so a switch test placed after that write would be caught.
                  a.PlaySoundByType(SE_Type::点击音效, true);
                }},
        OffCase{"NoShot", false,
                [](AudioManager& a, AudioSource& body, AudioSource&) {
                  // Passes false because body's flag is true, so a write to the flag would show up
                  // as a cleared loop.
                  a.PlaySoundByType(SE_Type::射击音效, &body, false);
                }},
        OffCase{"FootstepLoopDoesNotStart", false,
                [](AudioManager& a, AudioSource&, AudioSource& fresh) {
                  a.PlaySoundByType(SE_Type::脚步音效, &fresh, true);
                }},
        OffCase{"FootstepLoopDoesNotStop", false,
                [](AudioManager& a, AudioSource& body, AudioSource&) { a.StopSound(&body); }},
        OffCase{"MusicNotStarted", true,
                [](AudioManager& a, AudioSource&, AudioSource& fresh) {
                  a.PlayVoiceByType(BGM_Type::主界面背景音, &fresh, true);
                }},
        OffCase{"MusicNotStopped", true,
                [](AudioManager& a, AudioSource& body, AudioSource&) { a.StopVoice(&body); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AudioManagerTest, WithMusicOffEffectsStillPlayAndTheOtherWayRound) {
  StartGame(false, true);
  AudioSource& body = MakeSource("Body");
  Step(1);
  audio->PlaySoundByType(SE_Type::射击音效, &body, false);
  audio->PlayVoiceByType(BGM_Type::主界面背景音, &body, true);
  EXPECT_EQ(OneShots(kShot), 1);
  EXPECT_EQ(Started(kMenuMusic), 0);

  gm->ChangeVoiceSwtich(true);
  // Body is in neither list, so this does not disable it and the music below can still start on
  // it.
  gm->ChangeSoundSwtich(false);
  // Without this the shot from the first half would still be counted, giving 1 instead of 0.
  platform::AudioOutput::Of(world()).ClearHistory();
  audio->PlaySoundByType(SE_Type::射击音效, &body, false);
  audio->PlayVoiceByType(BGM_Type::主界面背景音, &body, true);
  EXPECT_EQ(OneShots(kShot), 0);
  EXPECT_EQ(Started(kMenuMusic), 1);
}

// ---------------------------------------------------------------- the caller's source

TEST_F(AudioManagerTest, ALoopedEffectPlaysUntilStoppedAndAOneShotPlaysOverIt) {
  StartGame(true, true);
  AudioSource& body = MakeSource("Body");
  Step(1);
  // With a source given and looping asked for, the effect becomes the source's own clip and is
  // recorded as a start, not as a one-shot.
  audio->PlaySoundByType(SE_Type::脚步音效, &body, true);
  ASSERT_TRUE(body.Clip());
  EXPECT_EQ(body.Clip()->Path(), kWalk);
  EXPECT_TRUE(body.Loop());
  EXPECT_EQ(Started(kWalk), 1);

  audio->PlaySoundByType(SE_Type::射击音效, &body, false);
  EXPECT_EQ(OneShots(kShot), 1);
  EXPECT_EQ(body.Clip()->Path(), kWalk) << "the one-shot did not replace the loop";
  EXPECT_TRUE(body.IsPlaying());

  // Long after the clip's own length the loop still sounds.
  const double length = body.Clip()->Length();
  // A clip of zero length would make the wait below a mere half second and say nothing about
  // looping.
  ASSERT_GT(length, 0);
  // For a clip of 0.4 s this waits 1.7 s, well past the end of a single pass.
  StepSeconds(length * 3 + 0.5);
  EXPECT_TRUE(body.IsPlaying());

  audio->StopSound(&body);
  EXPECT_FALSE(body.IsPlayingAny());
  // Repeats of the loop add no records: after more than three passes the count is still the single
  // start.
  EXPECT_EQ(Started(kWalk), 1);
}

TEST_F(AudioManagerTest, AOneShotOnACallersSourceLeavesItsOwnClipAlone) {
  StartGame(true, true);
  AudioSource& muzzle = MakeSource("Muzzle");
  Step(1);
  // Unlike the footstep test, this source has never had a clip, so the shot must sound without
  // being assigned as one; IsPlayingAny counts one-shots, which IsPlaying does not.
  audio->PlaySoundByType(SE_Type::射击音效, &muzzle, false);
  EXPECT_EQ(OneShots(kShot), 1);
  EXPECT_FALSE(muzzle.Clip());
  EXPECT_FALSE(muzzle.Loop());
  EXPECT_TRUE(muzzle.IsPlayingAny());
}

TEST_F(AudioManagerTest, ANullOrVanishedSourceIsIgnored) {
  StartGame(true, true);
  // A Ref can still be asked after its object is destroyed, where a plain reference would dangle.
  // Both switches are on, so the silence below cannot be put down to a switch.
  platform::Ref<AudioSource> gone = &MakeSource("Gone");
  world().DestroyImmediate(gone->GetNode());
  audio->PlaySoundByType(SE_Type::射击音效, gone.Get(), true);
  audio->PlayVoiceByType(BGM_Type::主界面背景音, gone.Get(), true);
  audio->StopSound(gone.Get());
  audio->StopVoice(gone.Get());
  EXPECT_TRUE(platform::AudioOutput::Of(world()).History().empty());
}

TEST_F(AudioManagerTest, ADisabledSourceStaysSilentWhateverIsAsked) {
  StartGame(true, true);
  AudioSource& body = MakeSource("Body");
  // Disabled by hand while both switches are on, so it is the source's own state that must silence
  // the one-shot, the loop and the music alike.
  body.SetEnabled(false);
  Step(1);
  audio->PlaySoundByType(SE_Type::射击音效, &body, false);
  audio->PlaySoundByType(SE_Type::脚步音效, &body, true);
  audio->PlayVoiceByType(BGM_Type::主界面背景音, &body, true);
  EXPECT_TRUE(platform::AudioOutput::Of(world()).History().empty());
  EXPECT_FALSE(body.IsPlayingAny());
}

// ---------------------------------------------------------------- the two lists

TEST_F(AudioManagerTest, MusicSwitchedOffGoesSilentThroughItsListAndComesBackWhenOn) {
  StartGame(true, true);
  // Like the panel manager's source: plays when enabled, loops.
  AudioSource& menu = MakeSource("PanelManager");
  menu.SetPlayOnEnable(true);
  menu.SetLoop(true);
  // Listing the source is what lets the music switch reach it; an unlisted one keeps playing, as
  // the switched-off cases rely on.
  audio->AddVoiceSource(menu);
  Step(1);
  // Gives the source its clip, which is what it starts again by itself when the switch enables it.
  audio->PlayVoiceByType(BGM_Type::主界面背景音, &menu, true);
  ASSERT_TRUE(menu.IsPlaying());

  gm->ChangeVoiceSwtich(false);
  EXPECT_FALSE(menu.Enabled());
  EXPECT_FALSE(menu.IsPlaying());
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(prefs().GetInt("voiceSwtich", -1), 0);

  // Leaves out the first start, so the count of 1 below is the restart alone.
  platform::AudioOutput::Of(world()).ClearHistory();
  gm->ChangeVoiceSwtich(true);
  EXPECT_TRUE(menu.Enabled());
  EXPECT_TRUE(menu.IsPlaying()) << "the source starts its music again when enabled";
  EXPECT_EQ(Started(kMenuMusic), 1);
}

TEST_F(AudioManagerTest, EffectSwitchEnablesAndDisablesItsListIncludingTheOwnSource) {
  StartGame(true, true);
  AudioSource& body = MakeSource("Body");
  AudioSource& menu = MakeSource("Music");
  audio->AddSoundSource(body);
  audio->AddSoundSource(body);  // listed once
  audio->AddVoiceSource(menu);
  // The manager lists its own source without being asked; had the repeated body been kept, the
  // size would be 3.
  EXPECT_EQ(audio->soundSourceList.size(), 2u);  // own source and body
  Step(1);
  audio->PlaySoundByType(SE_Type::脚步音效, &body, true);
  ASSERT_TRUE(body.IsPlaying());

  gm->ChangeSoundSwtich(false);
  EXPECT_FALSE(body.Enabled());
  EXPECT_FALSE(body.IsPlaying());
  EXPECT_FALSE(audio->thisSource->Enabled());
  EXPECT_TRUE(menu.Enabled()) << "the music list is not the effect switch's";
  gm->ChangeSoundSwtich(true);
  EXPECT_TRUE(body.Enabled());
  EXPECT_TRUE(audio->thisSource->Enabled());
}

TEST_F(AudioManagerTest, ASourceListedWhileItsSwitchIsOffStartsDisabled) {
  StartGame(false, false);
  AudioSource& body = MakeSource("Body");
  AudioSource& menu = MakeSource("Music");
  // No frame is stepped before the checks, so the add calls themselves must apply the current
  // switch.
  audio->AddSoundSource(body);
  audio->AddVoiceSource(menu);
  EXPECT_FALSE(body.Enabled());
  EXPECT_FALSE(menu.Enabled());
}

TEST_F(AudioManagerTest, WhenItStartsTheStoredEffectSwitchIsApplied) {
  // No switch is changed after this, so the disabled own source can come only from the stored
  // value read at start.
  StartGame(true, false);
  EXPECT_FALSE(audio->thisSource->Enabled());
  EXPECT_FALSE(gm->soundSwtich);
}

TEST_F(AudioManagerTest, ASecondManagerDestroysItsNodeSilently) {
  StartGame(true, true);
  // Removes what the first manager's start may have logged, since the final check allows no record
  // of any level.
  log().Clear();
  // Held as a Ref because the node is expected to be destroyed during the next step, after which
  // the Ref tests false.
  platform::Ref<platform::Node> second = &scene().CreateNode("AudioManager2");
  second->AddComponent<AudioManager>();
  Step(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(AudioManager::instance.Get(), audio);
  EXPECT_TRUE(log().Records().empty());
}

}  // namespace
