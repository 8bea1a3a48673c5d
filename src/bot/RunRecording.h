#pragma once
// What the app needs around a recorded or replayed run: the settings of a run that change play
// (as a replay file keeps them), the scratch data folder a replay plays on, and the state dump
// written while the game runs.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/Keys.h"
#include "platform/scene/World.h"

// The settings of a run that change play. By name in a replay file: "channel" (the publisher
// channel the run had, resolved, so a first run's language is the same), "window" ("WxH", the
// output size in pixels), "test-arena" and "demo-videos" ("1" when on), "input-device" ("touch",
// "keys" or "pad").
struct PlaySettings {
  std::string channel;
  int width = 1920, height = 1080;
  bool testArena = false;
  bool demoVideos = false;
  std::optional<platform::InputDevice> inputDevice;

  std::vector<std::pair<std::string, std::string>> ToList() const;
  // Reads them back; an error (a sentence) when one is not understood.
  static std::optional<std::string> FromList(
      const std::vector<std::pair<std::string, std::string>>& list, PlaySettings& out);
};

// A fresh data folder holding a replay's starting save ("prefs.json" with the recorded text), in
// the temporary folder; removed with everything in it when this goes.
class ReplayDataFolder final {
 public:
  ReplayDataFolder() = default;
  ~ReplayDataFolder();
  ReplayDataFolder(const ReplayDataFolder&) = delete;
  ReplayDataFolder& operator=(const ReplayDataFolder&) = delete;
  // False with `error` set when it cannot be made.
  bool Make(const std::string& storeText, std::string& error);
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// --dump-state: the state (StateDump::Line) written to a file every `every` frames (0: never) at
// the end of the frame, and once more by Finish unless the last frame just wrote it.
class StateDumper final : public platform::WorldSystem {
 public:
  StateDumper(platform::World& world, long long every) : world_(world), every_(every) {}
  ~StateDumper() override;
  StateDumper(const StateDumper&) = delete;
  StateDumper& operator=(const StateDumper&) = delete;
  // Creates the file and joins the world's systems; false when it cannot be written.
  bool Open(const std::string& path);
  // The last line; false when any write failed.
  bool Finish();
  void LateUpdate() override;

 private:
  void Write();
  platform::World& world_;
  long long every_;
  std::ofstream file_;
  bool joined_ = false;
};
