/*
 * Converts play settings to name and value pairs and back, gives a replay a scratch folder with
 * its save, and writes state lines as the world runs. The three parts share no data. The folder
 * and the dumper clean up in their destructors, and a dumper runs as Open, then LateUpdate on each
 * frame, then Finish.
 */
#include "bot/RunRecording.h"

#include <unistd.h>

#include <charconv>

#include "bot/StateDump.h"

namespace {

// The position in this table is the InputDevice value: ToList indexes by it and FromList casts
// back, so the order must follow the enum.
constexpr std::string_view kDeviceNames[] = {"touch", "keys", "pad"};

// The whole text must be a number: empty text, "1080p" or a value too big for int gives false.
bool Number(std::string_view text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> PlaySettings::ToList() const {
  std::vector<std::pair<std::string, std::string>> s;
  s.emplace_back("channel", channel);
  s.emplace_back("window", std::to_string(width) + "x" + std::to_string(height));
  if (testArena) s.emplace_back("test-arena", "1");
  if (demoVideos) s.emplace_back("demo-videos", "1");
  if (inputDevice) {
    s.emplace_back("input-device", std::string(kDeviceNames[static_cast<int>(*inputDevice)]));
  }
  return s;
}

// Settings missing from the list keep what `out` already holds, and an error leaves the earlier
// ones written.
std::optional<std::string> PlaySettings::FromList(
    const std::vector<std::pair<std::string, std::string>>& list, PlaySettings& out) {
  for (const auto& [name, value] : list) {
    if (name == "channel") {
      out.channel = value;
    } else if (name == "window") {
      // "1920x1080" splits at the first x into 1920 and 1080; "1920x1080x2" fails because "1080x2"
      // is no number.
      const std::string_view v = value;
      const auto x = v.find('x');
      if (x == std::string_view::npos || !Number(v.substr(0, x), out.width) ||
          !Number(v.substr(x + 1), out.height) || out.width < 16 || out.height < 16 ||
          out.width > 8192 || out.height > 8192) {
        return "its window size \"" + value + "\" is not a size";
      }
    } else if (name == "test-arena") {
      out.testArena = value == "1";
    } else if (name == "demo-videos") {
      out.demoVideos = value == "1";
    } else if (name == "input-device") {
      out.inputDevice.reset();
      for (int i = 0; i < 3; ++i) {
        if (value == kDeviceNames[i]) out.inputDevice = static_cast<platform::InputDevice>(i);
      }
      if (!out.inputDevice) return "its input device \"" + value + "\" is not one";
    } else {
      return "it was recorded with a setting this build does not know (\"" + name + "\")";
    }
  }
  return std::nullopt;
}

ReplayDataFolder::~ReplayDataFolder() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

bool ReplayDataFolder::Make(const std::string& storeText, std::string& error) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  path_ = base / ("raidline-replay-" + std::to_string(static_cast<long long>(::getpid())));
  std::filesystem::remove_all(path_, ec);
  std::filesystem::create_directories(path_, ec);
  std::ofstream file(path_ / "prefs.json", std::ios::binary);
  file << storeText;
  // Closing flushes the text, so a failed write shows in the stream's state checked below.
  file.close();
  if (ec || !file) {
    error = "no scratch folder for the replay's save could be made at " + path_.string();
    return false;
  }
  return true;
}

StateDumper::~StateDumper() {
  if (joined_) world_.RemoveSystem(this);
}

bool StateDumper::Open(const std::string& path) {
  file_.open(path, std::ios::binary | std::ios::trunc);
  if (!file_) return false;
  world_.AddSystem(this);
  joined_ = true;
  return true;
}

void StateDumper::LateUpdate() {
  if (every_ > 0 && world_.GetTime().FrameCount() % every_ == 0) Write();
}

bool StateDumper::Finish() {
  if (!file_.is_open()) return true;
  if (joined_) world_.RemoveSystem(this);
  joined_ = false;
  // The zero test comes first, which keeps the modulo from dividing by zero.
  if (every_ == 0 || world_.GetTime().FrameCount() % every_ != 0) Write();
  file_.close();
  return !file_.fail();
}

void StateDumper::Write() {
  file_ << StateDump::Line(world_) << '\n';
}
