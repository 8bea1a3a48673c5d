/*
 * Plays the built game in separate processes, records its input to a replay file, and judges
 * playback by the state hash and exit code each process leaves. A recording has to be made first,
 * since the later runs read its file; one test also decodes that file in this process, alters the
 * input and encodes it again. Exit code 0 stands for a faithful replay, 1 for one that played but
 * diverged, and 2 for a refused start.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameProcess.h"

#include "platform/replay/ReplayFile.h"

namespace {

namespace fs = std::filesystem;

class ReplayApp : public GameProcessTest<> {
 protected:
  // Records `frames` frames of the test fight with seed 11; returns the recording run.
  GameRun RecordArena(const fs::path& file, int frames) {
    // The game plays on data_, so a prefs.json put there beforehand becomes the save the recording
    // starts from.
    return Game({"--test-arena", "--seed", "11", "--frames", std::to_string(frames), "--timing",
                 "--data-dir", data_.string(), "--record", file.string()});
  }
};

TEST_F(ReplayApp, AReplayEndsInTheStateTheRecordedRunEndedIn) {
  // The fixture only names data_, and an ofstream does not create missing folders.
  fs::create_directories(data_);
  std::ofstream(data_ / "prefs.json") << "{\"coinNum\": 777, \"language\": \"Chinese\"}";
  const fs::path file = root_ / "arena.rpl";
  const GameRun recorded = RecordArena(file, 240);
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  // StateHash() is empty when no hash was printed, so without this check two missing hashes would
  // compare equal below.
  ASSERT_EQ(recorded.StateHash().size(), 16u) << recorded.out;

  // The data folder changes after the recording; the replay starts from the recorded save and
  // leaves the folder alone.
  std::ofstream(data_ / "prefs.json", std::ios::trunc) << "{\"coinNum\": 5}";
  const fs::path dump = root_ / "dump.jsonl";
  const GameRun replayed =
      Game({"--replay", file.string(), "--dump-state", dump.string(), "--dump-every", "60"});
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  EXPECT_EQ(replayed.StateHash(), recorded.StateHash()) << replayed.out;
  EXPECT_NE(replayed.out.find("replay: 240 frames"), std::string::npos) << replayed.out;
  EXPECT_EQ(ReadAll(data_ / "prefs.json"), "{\"coinNum\": 5}");

  // One line each 60 frames; the last is the state at the end, with the same hash.
  std::istringstream lines(ReadAll(dump));
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  // 240 frames at one line per 60 gives frames 60, 120, 180 and 240, so all[3] is the end state.
  // The assertion also guards the indexing that follows.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_NE(all[0].find("\"frame\":60"), std::string::npos) << all[0];
  EXPECT_NE(all[3].find("\"state_hash\":\"" + recorded.StateHash() + "\""), std::string::npos)
      << all[3];
  // 777 comes from the save held in the recording; the folder already says 5 by now.
  EXPECT_NE(all[3].find("\"coins\":777"), std::string::npos) << all[3];
  EXPECT_NE(all[3].find("\"scene\":\"TestArena\""), std::string::npos) << all[3];

  // Part of a replay when asked.
  const GameRun part = Game({"--replay", file.string(), "--frames", "60"});
  EXPECT_EQ(part.exitCode, 0) << part.err;
  EXPECT_NE(part.out.find("replay: 60 frames"), std::string::npos) << part.out;
}

TEST_F(ReplayApp, ABadReplayFileIsRefusedWithExitStatusTwo) {
  const fs::path file = root_ / "arena.rpl";
  ASSERT_EQ(RecordArena(file, 60).exitCode, 0);
  const std::string good = ReadAll(file);
  std::string edited = good;
  // Turns "test-arena" into "tEst-arena": the length stays the same, so only the content differs.
  edited[edited.find("test-arena") + 1] = 'E';
  std::string newer = good;
  // This alters a byte too, yet the expected message is about the format version, not about a
  // changed file.
  newer[16] = 2;
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  const Case cases[] = {
      {"cut", good.substr(0, good.size() / 2), "is cut short"},
      {"other_version", newer, "format version 2"},
      {"hand_edited", edited, "was changed after it was recorded"},
      {"not_a_replay", "hello", "is not a replay file"},
  };
  for (const Case& c : cases) {
    // Each case gets its own file name, because the error has to name the very file it refused.
    const fs::path bad = root_ / (std::string(c.name) + ".rpl");
    std::ofstream(bad, std::ios::binary) << c.bytes;
    const GameRun run = Game({"--replay", bad.string()});
    EXPECT_EQ(run.exitCode, 2) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(bad.string()), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(run.StateHash(), "") << c.name << ": nothing was played";
  }
  const GameRun missing = Game({"--replay", (root_ / "none.rpl").string()});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("cannot be opened"), std::string::npos) << missing.err;
  // The recording itself is the good one here, so the refusal comes from the added flag alone.
  const GameRun withData = Game({"--replay", file.string(), "--data-dir", data_.string()});
  EXPECT_EQ(withData.exitCode, 2);
  EXPECT_NE(withData.err.find("drop --data-dir"), std::string::npos) << withData.err;
}

TEST_F(ReplayApp, ABotRunReplaysAloneAndAChangedInputChangesTheGame) {
  // The bot plays through the input, so its recording replays without it.
  const fs::path file = root_ / "bot.rpl";
  const GameRun bot = Game({"--test-arena", "--bot", "raid", "--seed", "5", "--frames", "300",
                            "--timing", "--data-dir", data_.string(), "--record", file.string()});
  ASSERT_NE(bot.out.find("raid Frontier: "), std::string::npos) << bot.out << bot.err;
  const GameRun alone = Game({"--replay", file.string()});
  ASSERT_EQ(alone.exitCode, 0) << alone.err;
  EXPECT_EQ(alone.StateHash(), bot.StateHash());

  // One frame's stick pushed the other way, in a file that is otherwise sound: another game,
  // and the replay says where it left the recording.
  std::string error;
  auto replay = platform::ReplayFormat::ReadFile(file.string(), &error);
  ASSERT_TRUE(replay) << error;
  ASSERT_GT(replay->frames.size(), 40u);
  // Twenty frames change, indexes 20 to 39. Index 20 is the 21st frame, which is why the message
  // below names frame 21.
  for (std::size_t i = 20; i < 40; ++i) {
    platform::ReplayFrame& f = replay->frames[i];
    f.input.lastDevice = platform::InputDevice::Gamepad;
    // The extra 0.5 moves a stick at rest, which mirroring alone would leave at zero: (0, 0)
    // becomes (0, -0.5).
    f.input.padLeft = {-f.input.padLeft.x, -f.input.padLeft.y - 0.5f};
    // Keeps the stick within unit length: (0.6, 0.8) becomes (-0.6, -1.3), about 1.43 long, and is
    // scaled to roughly (-0.42, -0.91).
    if (f.input.padLeft.Length() > 1) f.input.padLeft = f.input.padLeft.Normalized();
  }
  const fs::path changed = root_ / "changed.rpl";
  // Encoding afresh yields a file the game accepts, unlike the hand-edited bytes in the test
  // above, so it plays and ends with 1 instead of 2.
  std::ofstream(changed, std::ios::binary) << platform::ReplayFormat::Encode(*replay);
  const GameRun other = Game({"--replay", changed.string()});
  EXPECT_EQ(other.exitCode, 1) << other.err;
  EXPECT_NE(other.StateHash(), bot.StateHash());
  EXPECT_NE(other.err.find("went another way at frame 21:"), std::string::npos) << other.err;
}

TEST_F(ReplayApp, AMinuteOfSoakKeepsEveryRuleAndKeepsNoReplayUnasked) {
  const GameRun run =
      Game({"--bot", "soak", "--minutes", "1", "--seed", "2", "--data-dir", data_.string()});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("soak: 1.0 minutes of play ("), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("every rule held"), std::string::npos) << run.out;
  // The 2 in the name matches the seed passed above; the place checked is the system's temporary
  // folder, outside root_.
  EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "raidline-soak-2.rpl"));
}

}  // namespace
