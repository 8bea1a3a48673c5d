/*
 * Checks sound playback against temporary WAV files and hand-built Ogg headers, mostly with no
 * sound device open, so that playing is judged by the world's clock and the output's history. The
 * fixture writes the files, points the process-wide resource root at them and gives one node a
 * source. Tests then start sounds, run frames with Advance and ask whether the source still plays.
 * Tests that need the mixer select SDL's dummy driver before they open the output. Length reading
 * and resampling are tested as plain functions, without a world.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <SDL2/SDL_mixer.h>

#include <cmath>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Resample.h"
#include "platform/log/Log.h"
#include "platform/scene/World.h"

using namespace platform;

namespace {

// Appends the low byte first, as RIFF and Ogg fields need: 8000 (0x1F40) in four bytes becomes 40
// 1F 00 00.
void PutLe(std::string& out, std::uint64_t v, int bytes) {
  // Fields wider than eight bytes are zero-padded (a 64-bit shift would be undefined).
  for (int i = 0; i < bytes; ++i)
    out.push_back(i < 8 ? static_cast<char>((v >> (8 * i)) & 0xff) : '\0');
}

// A mono 16-bit PCM WAV of `seconds` of silence at 8000 Hz.
std::string Wav(double seconds) {
  // The cast drops a fraction of a sample; 0.5 s gives 4000 samples and so 8000 data bytes.
  const std::uint32_t rate = 8000, samples = static_cast<std::uint32_t>(seconds * rate);
  const std::uint32_t data = samples * 2;
  std::string w = "RIFF";
  // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of the
  // data chunk's header make 36, plus the samples.
  PutLe(w, 36 + data, 4);
  w += "WAVEfmt ";
  PutLe(w, 16, 4);
  PutLe(w, 1, 2);  // PCM
  PutLe(w, 1, 2);  // mono
  PutLe(w, rate, 4);
  // Bytes per second, which must agree with the two bytes per frame and 16 bits per sample written
  // next.
  PutLe(w, rate * 2, 4);
  PutLe(w, 2, 2);
  PutLe(w, 16, 2);
  w += "data";
  PutLe(w, data, 4);
  w.append(data, '\0');
  return w;
}

// The parts of an Ogg Vorbis stream the length reader looks at: a first page holding the
// identification header and a last page with the final granule position.
std::string OggPage(std::uint64_t granule, const std::string& packet) {
  std::string p = "OggS";
  p.push_back(0);
  // The flags byte is zero even on the page that ends a stream, so the expected lengths cannot
  // depend on an end-of-stream mark.
  p.push_back(0);
  PutLe(p, granule, 8);
  PutLe(p, 1, 4);  // serial
  PutLe(p, 0, 4);  // sequence
  PutLe(p, 0, 4);  // crc (not checked)
  p.push_back(1);  // one segment
  // One segment length describes the whole packet, so a packet must stay under 255 bytes; the
  // identification packet built below has 30.
  p.push_back(static_cast<char>(packet.size()));
  return p + packet;
}
// Builds just enough of an identification header to carry the rate: packet type and name, version
// 0, two channels, the rate, the bitrates, block sizes and the framing bit. It is not meant to be
// decoded.
std::string VorbisId(std::uint32_t rate) {
  std::string id("\x01vorbis", 7);
  PutLe(id, 0, 4);
  id.push_back(2);
  PutLe(id, rate, 4);
  // Three four-byte bitrate fields written in one go, which is why PutLe has to pad beyond eight
  // bytes.
  PutLe(id, 0, 12);
  id.push_back(0);
  id.push_back(1);
  return id;
}

// One stream held whole in memory and the seconds expected from it; 0 stands for a length that
// cannot be read.
struct OggCase {
  const char* name;
  std::string bytes;
  double length;
};

TEST(OggVorbisLength, ReadsTheLastGranuleOverTheRate) {
  const std::string head = OggPage(0, VorbisId(44100));
  // The length is the last granule position divided by the rate: 88200 / 44100 = 2 s and 24000 /
  // 48000 = 0.5 s. The truncated case ends inside the 27-byte page header, and the zero rate must
  // give 0 rather than a division by zero.
  const OggCase cases[] = {
      {"two_seconds", head + OggPage(88200, "x"), 2.0},
      {"half_second_48k", OggPage(0, VorbisId(48000)) + OggPage(24000, "y"), 0.5},
      {"only_header", head, 0.0},  // granule 0: no length
      {"not_ogg", "RIFF....WAVE", 0.0},
      {"truncated", head.substr(0, 20), 0.0},
      {"zero_rate", OggPage(0, VorbisId(0)) + OggPage(100, "z"), 0.0},
      {"empty", "", 0.0},
  };
  for (const OggCase& c : cases) EXPECT_DOUBLE_EQ(OggVorbisLength(c.bytes), c.length) << c.name;
}

// Gives each test its own world, resource folder and source, with one clip of 0.5 s (shot_) and
// one of 0.25 s (step_) already loaded.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    // The counter separates the tests of one process and the process id separates test runs going
    // on side by side, so no two share a folder.
    static int counter = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("raidline-audio-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(root_ / "Resources" / "Sound");
    // The root is shared by the whole process, so the old one is kept for TearDown to put back.
    previous_ = Resources::Root();
    Resources::SetRoot(root_);
    Write("Sound/shot.wav", Wav(0.5));
    Write("Sound/step.wav", Wav(0.25));
    std::ofstream(root_ / "Resources" / "Sound" / "broken.wav") << "not a wave";
    AudioOutput::Of(world_).ClearHistory();
    node_ = &world_.FirstScene().CreateNode("Speaker");
    source_ = node_->AddComponent<AudioSource>();
    shot_ = AudioClip::Load("Sound/shot");
    step_ = AudioClip::Load("Sound/step");
    ASSERT_NE(shot_, nullptr);
    ASSERT_NE(step_, nullptr);
  }
  // Lets go of the fixture's clips and destroys the node whose source was given them before asking
  // for unused clips to be released. The order matters because the next test loads the same names
  // from another folder.
  void TearDown() override {
    shot_.reset();
    step_.reset();
    world_.DestroyImmediate(*node_);
    AudioClip::ReleaseUnused();
    Resources::SetRoot(previous_);
    // With an error code, a folder that cannot be removed does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // The parent folder must exist already, since a file stream does not create one. The temporary
  // stream closes at the end of the statement, so the file is complete when Write returns.
  void Write(const std::string& rel, const std::string& bytes) {
    std::ofstream(root_ / "Resources" / rel, std::ios::binary) << bytes;
  }
  // Runs whole frames of 1/60 s, rounding up: 0.3 s is 18 frames. The small margin keeps the
  // rounding error of the running sum from adding one frame too many.
  void Advance(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) world_.Frame(1.0f / 60);
  }

  // Declared first, so it is destroyed last and still captures what the world logs while it is
  // torn down.
  LogCapture log_;
  World world_;
  std::filesystem::path root_, previous_;
  // Owned by the world, as is the source below; both pointers are dead once TearDown has destroyed
  // the node.
  Node* node_ = nullptr;
  AudioSource* source_ = nullptr;
  AudioClipPtr shot_, step_;
};

TEST_F(AudioTest, ClipKnowsItsLengthWithoutADevice) {
  EXPECT_NEAR(shot_->Length(), 0.5, 1e-6);
  EXPECT_NEAR(step_->Length(), 0.25, 1e-6);
  EXPECT_EQ(AudioClip::Load("Sound/shot").get(), shot_.get());  // shared
}

TEST_F(AudioTest, MissingOrBrokenClipIsNullAndLoggedOnce) {
  // The failure is asked for twice so that the count below shows the second request stays quiet.
  EXPECT_EQ(AudioClip::Load("Sound/none"), nullptr);
  EXPECT_EQ(AudioClip::Load("Sound/none"), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Error, "Sound/none"), 1);
  EXPECT_EQ(AudioClip::Load("Sound/broken"), nullptr);
  EXPECT_EQ(AudioClip::Load("Sound/broken"), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Error, "Sound/broken"), 1);
}

TEST_F(AudioTest, PlayRecordsAndSoundsForTheClipLength) {
  source_->SetClip(shot_);
  source_->Play();
  ASSERT_EQ(AudioOutput::Of(world_).History().size(), 1u);
  EXPECT_EQ(AudioOutput::Of(world_).History()[0].path, "Sound/shot");
  EXPECT_FALSE(AudioOutput::Of(world_).History()[0].oneShot);
  EXPECT_FALSE(AudioOutput::Of(world_).History()[0].loop);
  EXPECT_TRUE(source_->IsPlaying());
  // Two steps of 0.3 s fall on either side of the clip's 0.5 s end.
  Advance(0.3);
  EXPECT_TRUE(source_->IsPlaying());
  Advance(0.3);
  EXPECT_FALSE(source_->IsPlaying());
}

TEST_F(AudioTest, LoopKeepsPlayingUntilStopped) {
  source_->SetClip(step_);
  source_->SetLoop(true);
  source_->Play();
  // Eight times the clip's 0.25 s, so only the loop can explain that it still plays.
  Advance(2);
  EXPECT_TRUE(source_->IsPlaying());
  EXPECT_TRUE(AudioOutput::Of(world_).History().back().loop);
  source_->Stop();
  EXPECT_FALSE(source_->IsPlaying());
}

TEST_F(AudioTest, OneShotPlaysOverTheClipWithoutReplacingIt) {
  source_->SetClip(step_);
  source_->SetLoop(true);
  source_->Play();
  source_->PlayOneShot(shot_);
  source_->PlayOneShot(shot_);
  EXPECT_TRUE(source_->IsPlaying());  // the loop goes on
  EXPECT_TRUE(source_->Loop());       // and keeps its loop flag
  EXPECT_EQ(AudioOutput::Of(world_).CountPlayed("Sound/shot", AudioOutput::Kind::OneShot), 2);
  // The two kinds are counted apart: the same path gives 2 as a one-shot and 0 as a clip started
  // with Play.
  EXPECT_EQ(AudioOutput::Of(world_).CountPlayed("Sound/shot", AudioOutput::Kind::NotOneShot), 0);
  EXPECT_EQ(AudioOutput::Of(world_).CountPlayed("Sound/step", AudioOutput::Kind::NotOneShot), 1);
  source_->Stop();  // stops the one-shots too
  EXPECT_FALSE(source_->IsPlayingAny());
}

// IsPlaying answers for the clip started with Play, while IsPlayingAny also counts one-shots.
TEST_F(AudioTest, OneShotAloneDoesNotCountAsTheSourcePlaying) {
  source_->PlayOneShot(shot_);
  EXPECT_FALSE(source_->IsPlaying());
  EXPECT_TRUE(source_->IsPlayingAny());
  Advance(0.6);
  EXPECT_FALSE(source_->IsPlayingAny());
}

// A disabled source, or one on an inactive node, stays silent whatever is asked.
TEST_F(AudioTest, DisabledSourceStaysSilent) {
  struct Case {
    const char* name;
    bool disableComponent;
  };
  // Both cases run on the same source, so each pass clears the history first and ends with
  // everything switched on and stopped.
  for (const Case c : {Case{"component_disabled", true}, Case{"node_inactive", false}}) {
    AudioOutput::Of(world_).ClearHistory();
    source_->SetClip(shot_);
    source_->SetLoop(true);
    source_->Play();
    ASSERT_TRUE(source_->IsPlaying()) << c.name;
    if (c.disableComponent) {
      source_->SetEnabled(false);
    } else {
      node_->SetActive(false);
    }
    EXPECT_FALSE(source_->IsPlaying()) << c.name;  // silenced at once
    source_->Play();
    source_->PlayOneShot(shot_);
    EXPECT_FALSE(source_->IsPlayingAny()) << c.name;
    EXPECT_EQ(AudioOutput::Of(world_).History().size(), 1u) << c.name;  // only the first Play
    source_->SetEnabled(true);
    node_->SetActive(true);
    EXPECT_FALSE(source_->IsPlaying()) << c.name;  // does not resume by itself
    source_->Play();
    EXPECT_TRUE(source_->IsPlaying()) << c.name;
    source_->Stop();
  }
}

TEST_F(AudioTest, PlayOnEnableStartsTheClip) {
  source_->SetClip(shot_);
  source_->SetPlayOnEnable(true);
  // The fixture's source is already enabled, so it is switched off first to make the later call a
  // real change of state.
  source_->SetEnabled(false);
  EXPECT_FALSE(source_->IsPlaying());
  source_->SetEnabled(true);
  EXPECT_TRUE(source_->IsPlaying());
}

TEST_F(AudioTest, PlayWithoutClipDoesNothing) {
  source_->Play();
  source_->PlayOneShot(nullptr);
  EXPECT_FALSE(source_->IsPlayingAny());
  EXPECT_TRUE(AudioOutput::Of(world_).History().empty());
}

TEST_F(AudioTest, RecordTimesAreTheWorldsUnscaledTime) {
  Advance(1);
  world_.GetTime().SetTimeScale(0);
  Advance(0.5);
  source_->PlayOneShot(shot_);
  ASSERT_EQ(AudioOutput::Of(world_).History().size(), 1u);
  EXPECT_NEAR(AudioOutput::Of(world_).History()[0].time, world_.GetTime().UnscaledTime(), 1e-9);
  EXPECT_GT(AudioOutput::Of(world_).History()[0].time, 1.4);
}

TEST_F(AudioTest, NoDeviceMeansOneLogLineAndSilence) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied before setenv, which may invalidate the pointer getenv returned.
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(AudioOutput::Of(world_).Open());
  EXPECT_FALSE(AudioOutput::Of(world_).Open());
  // The environment is put back before the checks that follow, and a variable that was not set is
  // removed rather than left empty.
  if (old) {
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
  EXPECT_EQ(log_.Count(LogLevel::Info, "no sound device"), 1);
  EXPECT_FALSE(AudioOutput::Of(world_).IsOpen());
  source_->SetClip(shot_);
  source_->Play();  // silent, but still recorded and timed
  EXPECT_TRUE(source_->IsPlaying());
  EXPECT_EQ(AudioOutput::Of(world_).CountPlayed("Sound/shot"), 1);
}

TEST_F(AudioTest, DummyDevicePlaysThroughTheMixer) {
  // SDL's dummy driver is a device that plays into nothing: the mixer path runs for real.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(AudioOutput::Of(world_).Open());
  source_->SetClip(step_);
  source_->SetLoop(true);
  source_->Play();
  EXPECT_TRUE(source_->IsPlaying());
  AudioOutput::Of(world_).SetMuted(true);
  EXPECT_TRUE(source_->IsPlaying());  // muting silences without stopping
  AudioOutput::Of(world_).SetMuted(false);
  source_->Stop();
  EXPECT_FALSE(source_->IsPlaying());
  AudioOutput::Of(world_).Close();
  EXPECT_FALSE(AudioOutput::Of(world_).IsOpen());
}

// Each world has its own output: a test's world hears nothing of another world's sounds, and
// the one sound device of the process is held by one output at a time.
TEST_F(AudioTest, EachWorldHasItsOwnOutputAndOneHoldsTheDevice) {
  World other;
  AudioSource* elsewhere = other.FirstScene().CreateNode("Far").AddComponent<AudioSource>();
  elsewhere->PlayOneShot(shot_);
  source_->PlayOneShot(step_);
  source_->PlayOneShot(step_);
  EXPECT_EQ(AudioOutput::Of(other).CountPlayed("Sound/shot"), 1);
  EXPECT_EQ(AudioOutput::Of(other).CountPlayed("Sound/step"), 0);
  EXPECT_EQ(AudioOutput::Of(world_).CountPlayed("Sound/shot"), 0);
  EXPECT_EQ(AudioOutput::Of(world_).CountPlayed("Sound/step"), 2);
  AudioOutput::Of(world_).SetMuted(true);
  EXPECT_FALSE(AudioOutput::Of(other).Muted());
  AudioOutput::Of(world_).SetMuted(false);

  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(AudioOutput::Of(world_).Open());
  EXPECT_TRUE(AudioOutput::DeviceOpen());
  EXPECT_FALSE(AudioOutput::Of(other).Open());
  EXPECT_EQ(log_.Count(LogLevel::Info, "in use by another world"), 1);
  elsewhere->SetClip(shot_);
  elsewhere->Play();  // silent in its world, still timed
  EXPECT_TRUE(elsewhere->IsPlaying());
  // Closing hands the device on: the world refused above can open it afterwards without being made
  // anew.
  AudioOutput::Of(world_).Close();
  EXPECT_FALSE(AudioOutput::DeviceOpen());
  // The other world still holds the device here and gives it up when it goes out of scope at the
  // end of the test, before TearDown runs.
  EXPECT_TRUE(AudioOutput::Of(other).Open());
}

TEST(AudioOutputLifetime, AWorldThatGoesClosesTheDeviceItHeld) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    World world;
    ASSERT_TRUE(AudioOutput::Of(world).Open());
    EXPECT_TRUE(AudioOutput::DeviceOpen());
  }
  EXPECT_FALSE(AudioOutput::DeviceOpen());
  // Opening from a second world shows that the claim on the device went with the first world, not
  // just the device itself.
  World next;
  EXPECT_TRUE(AudioOutput::Of(next).Open());
  AudioOutput::Of(next).Close();
}

}  // namespace

namespace {

TEST(ResampleFrames, PlaysTheInputAtTheRateWithLinearSteps) {
  const std::vector<std::int16_t> ramp{0, 100, 200, 300, 400, 500, 600, 700, 800, 900};
  struct Case {
    double rate;
    std::vector<std::int16_t> expected;
  };
  // Output frame i is read at input position i times the rate, as long as that does not pass the
  // last frame. Ten frames at 1.5 are read at 0, 1.5, 3 and so on up to 9, which makes seven;
  // position 1.5 lies halfway between 100 and 200 and gives 150.
  const Case cases[] = {
      {1, ramp},
      {2, {0, 200, 400, 600, 800}},
      {1.5, {0, 150, 300, 450, 600, 750, 900}},
      {0.5,
       {0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600, 650, 700, 750, 800, 850,
        900}},
      {20, {0}},  // faster than the sound is long: its first frame
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResampleFrames(ramp.data(), ramp.size(), 1, c.rate), c.expected) << c.rate;
  // No frames, no data or a rate of zero each give an empty result instead of a read or a
  // division.
  EXPECT_TRUE(ResampleFrames(ramp.data(), 0, 1, 2).empty());
  EXPECT_TRUE(ResampleFrames(nullptr, 10, 1, 2).empty());
  EXPECT_TRUE(ResampleFrames(ramp.data(), 10, 1, 0).empty());
}

TEST(ResampleFrames, KeepsTheChannelsApartAndRoundsToTheNearestSample) {
  // Left rises, right falls; extremes stay in range.
  const std::vector<std::int16_t> stereo{-32768, 32767, 0, 0, 32767, -32768};
  // The count is in frames, not values: six values are three stereo frames. At rate 2 frames 0 and
  // 2 are kept, each with its left and right value in place.
  EXPECT_EQ(ResampleFrames(stereo.data(), 3, 2, 2),
            (std::vector<std::int16_t>{-32768, 32767, 32767, -32768}));
  const std::vector<std::int16_t> two{0, 1, 0, 1};  // frames 0, 1 of mono: 0, 1, 0, 1
  // Only the first two values are passed in. They are read at 0, 0.25, 0.5, 0.75 and 1.
  EXPECT_EQ(ResampleFrames(two.data(), 2, 1, 0.25),
            (std::vector<std::int16_t>{0, 0, 1, 1, 1}));  // 0.25 rounds down, 0.5 and up round up
  // The key is the pitch in rounded hundredths, held between 50 and 200: 1.056 becomes 106, and 9
  // is cut to 200.
  EXPECT_EQ(PitchKey(1.004f), 100);
  EXPECT_EQ(PitchKey(1.056f), 106);
  EXPECT_EQ(PitchKey(9), 200);
  EXPECT_EQ(PitchKey(0), 50);
}

}  // namespace

TEST_F(AudioTest, APitchedSoundIsRecordedAndLastsItsPitchedLength) {
  source_->SetPitch(2);
  source_->SetVolume(0.4f);
  source_->PlayOneShot(shot_);  // 0.5 s of sound at twice the speed
  const auto& history = AudioOutput::Of(world_).History();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_FLOAT_EQ(history[0].pitch, 2);
  EXPECT_FLOAT_EQ(history[0].volume, 0.4f);
  // The checks at 0.2 s and 0.3 s bracket the pitched length of 0.5 / 2 = 0.25 s.
  Advance(0.2);
  EXPECT_TRUE(source_->IsPlayingAny());
  Advance(0.1);
  EXPECT_FALSE(source_->IsPlayingAny()) << "done after 0.25 s";

  source_->SetPitch(0.5f);
  source_->SetClip(step_);
  source_->Play();  // 0.25 s at half the speed
  // 0.25 s at half speed lasts 0.5 s, so the source is checked at 0.45 s and again at 0.55 s.
  Advance(0.45);
  EXPECT_TRUE(source_->IsPlaying());
  Advance(0.1);
  EXPECT_FALSE(source_->IsPlaying());

  // Out of range rates are held to an octave either way; a broken value plays as recorded.
  const std::pair<float, float> clamped[] = {
      {5, kMaxPitch}, {0.1f, kMinPitch}, {-1, kMinPitch}, {std::nanf(""), 1}, {1.05f, 1.05f}};
  // NaN needs its own case because it fails every ordered comparison, so limits alone cannot be
  // relied on to catch it.
  for (const auto& [asked, kept] : clamped) {
    source_->SetPitch(asked);
    EXPECT_FLOAT_EQ(source_->Pitch(), kept) << asked;
  }
}

TEST_F(AudioTest, APitchedSoundPlaysThroughTheMixerFromAResampledCopyMadeOnce) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(AudioOutput::Of(world_).Open());
  auto* plain = static_cast<Mix_Chunk*>(shot_->Chunk());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(shot_->Chunk(1.004f), plain) << "within half a percent of 1: the clip itself";
  auto* faster = static_cast<Mix_Chunk*>(shot_->Chunk(1.5f));
  ASSERT_NE(faster, nullptr);
  EXPECT_NE(faster, plain);
  EXPECT_EQ(shot_->Chunk(1.5f), faster) << "made once";
  EXPECT_EQ(shot_->Chunk(1.503f), faster) << "the same hundredth";
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
  // Chunk lengths are in bytes, so they are divided by the size of one frame: two bytes per sample
  // times the channels, or 4 for stereo.
  const double frame = 2.0 * channels;
  // If the device ran at 44100 Hz, the 0.5 s clip would be 22050 frames and its copy 14700. One
  // frame of slack covers the rounding at the end.
  EXPECT_NEAR(faster->alen / frame, plain->alen / frame / 1.5, 1.0);
  source_->SetPitch(1.5f);
  source_->PlayOneShot(shot_);
  EXPECT_TRUE(source_->IsPlayingAny());
  source_->Stop();
  AudioOutput::Of(world_).Close();
}
