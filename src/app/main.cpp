// The raidline executable: reads the flags, sets up the store, the assets folder and the random
// source, builds the first scene and runs the frame loop. Nothing else lives here.

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bot/CareerBot.h"
#include "bot/RaidBot.h"
#include "bot/RogueRunBot.h"
#include "bot/RunRecording.h"
#include "bot/SoakBot.h"
#include "bot/StateDump.h"
#include "core/FirstScene.h"
#include "core/GameManager.h"
#include "core/localization/LocalizationManager.h"
#include "levels/LevelScenes.h"
#include "levels/LoadingPanel.h"
#include "levels/TestArena.h"
#include "platform/assets/AssetsFolder.h"
#include "platform/assets/Resources.h"
#include "platform/backend/Backend.h"
#include "platform/backend/Input.h"
#include "platform/input/Keys.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/replay/ReplaySession.h"
#include "platform/scene/World.h"
#include "platform/services/DemoPublisher.h"
#include "platform/services/Publisher.h"
#include "platform/services/SystemLocale.h"
#include "platform/store/InstanceLock.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Fonts.h"

namespace {

// Goes to stdout for --help and to stderr after a bad flag. It is plain text with no link to the
// code: defaults such as 36000 frames, 3 raids or 1 minute are set again in Options and main, and
// the flags again in Parse, so a change there needs one here.
constexpr const char* kUsage =
    "usage: raidline [options]\n"
    "  --data-dir DIR      folder of the saved game and settings (default: the user's data "
    "folder)\n"
    "  --assets-dir DIR    folder holding Resources/, Scenes/, config/ and fonts/ (also\n"
    "                      --assets DIR; default: share/raidline beside an installed game's\n"
    "                      bin/, else the source tree it was built from)\n"
    "  --seed N            seed of the random source (repeatable runs)\n"
    "  --headless          no window and no sound\n"
    "  --frames N          run N frames, then exit\n"
    "  --screenshot FILE   draw the last frame off-screen and write it as PNG (works without a\n"
    "                      display; without --frames, one frame is run)\n"
    "  --window WxH        window (or off-screen frame) size in pixels (default 1920x1080)\n"
    "  --fullscreen        start in fullscreen (F11 or Alt+Enter toggles it)\n"
    "  --renderer NAME     software, opengl or opengles2 (default: the best available)\n"
    "  --timing            print first_frame_ms: the time from start to the first frame drawn,\n"
    "                      and level_load_ms each time a map is ready: the level's own work\n"
    "                      (reading, checking and building the map, populating it), without\n"
    "                      the frames waited between the steps or the loading bar's 2.2 s\n"
    "  --demo-videos       rewarded videos show a short demonstration screen with a countdown\n"
    "                      before they pay out (without it, rewards are granted at once)\n"
    "  --channel NAME      distribution channel reported by the publisher service (\"overseas\"\n"
    "                      starts a first run in English; default: on a first run the\n"
    "                      system's preferred language decides, Chinese keeps Chinese and any\n"
    "                      other starts in English; later runs report \"none\")\n"
    "  --test-arena        open a test fight (the player and five enemies in a walled yard)\n"
    "  --level MAP         skip the menu and start a raid on MAP: Frontier, Arena,\n"
    "                      ForbiddenZone, ChickenZone, RougeMap1 or RougeMap2 (the loading\n"
    "                      panel, then the map; a rogue map starts a new run)\n"
    "  --input-device NAME touch, keys or pad: the device taken as used last at the start\n"
    "                      (the HUD's key hints follow it; a real input changes it)\n"
    "  --record FILE       write a replay of this run to FILE (seed, the settings that change\n"
    "                      play, the starting save, and every frame's time and input)\n"
    "  --replay FILE       play a replay back with no other input, on a copy of its starting\n"
    "                      save (the data folder is left alone); prints its state_hash at the\n"
    "                      end; exit status 1 when the game no longer plays it the same way\n"
    "  --dump-state FILE   write the game's state (JSON, with its state_hash) to FILE at exit\n"
    "  --dump-every N      with --dump-state: also every N frames (one JSON line each)\n"
    "  --bot raid          a bot plays a dark-zone raid from the main menu through the player's\n"
    "                      own input (touches, a gamepad) until it extracts (exit status 0) or\n"
    "                      dies (1), looting containers through the item window on its way;\n"
    "                      prints one line with the outcome. Runs as fast as it can\n"
    "                      headless; --frames N stops it after N frames (default 36000)\n"
    "  --map NAME          with --bot raid: Frontier (default), Arena or ForbiddenZone, or\n"
    "                      ChickenZone: the deathmatch, won at 10 kills (exit status 0)\n"
    "  --bot soak          a bot plays at random (every panel's buttons, raids, item moves\n"
    "                      through the item window, purchases, keys at odd moments, the app\n"
    "                      losing focus) and checks every frame that every item is in one place\n"
    "                      and none is lost or made from nothing, no stock is negative, sales pay\n"
    "                      and purchases arrive once and are saved, the save reads back, no\n"
    "                      panel is stuck and the game logs no error but those of ordinary\n"
    "                      play; stops at the first broken rule with a replay of the run (exit\n"
    "                      status 1)\n"
    "  --minutes M         with --bot soak: minutes of play (default 1)\n"
    "  --bot career        the raid bot raid after raid (--map, --raids N, default 3): after\n"
    "                      each raid it sells its valuables in the warehouse, buys armour and\n"
    "                      ammunition in the market with its coins, packs for the next raid, and\n"
    "                      prints a line per turn (coins before and after, items); exit status 0\n"
    "                      when every turn was played, 1 when one went wrong\n"
    "  --raids N           with --bot career: the number of raids (default 3)\n"
    "  --bot rogue         a bot plays a rogue run from the main menu's entry (fights each map,\n"
    "                      stands the countdown at the leave point, takes the buff cards) until\n"
    "                      it dies or has cleared --maps N maps (default 3); prints one line\n"
    "                      with the maps cleared, kills, teammates alive and the game time; exit\n"
    "                      status 0 when it reached N maps; --frames N stops it (default 1 h)\n"
    "  --help              show this text\n"
    "Exit status 2: bad options, no usable assets folder, or a replay file that is damaged, cut\n"
    "short or of another version. Exit status 3: another copy of the game is running on the same\n"
    "data folder.\n";

// What Parse reads from the command line, and what main then works with. main also writes to it: a
// replay puts its own settings in, a run that needs a seed gets one, and a soak may be given a
// file to record to. An empty optional means the flag was not given.
struct Options {
  std::optional<std::string> dataDir;
  std::optional<std::string> assetsDir;
  // While this is empty main leaves the shared random source unseeded.
  std::optional<unsigned long long> seed;
  bool headless = false;
  // 0 means no limit was given. Parse refuses an explicit 0, so main can take 0 as leave to fill
  // in a default of its own.
  long long frames = 0;
  std::optional<std::string> screenshot;
  int width = 1920, height = 1080;
  bool fullscreen = false;
  std::string renderer;
  bool timing = false;
  bool demoVideos = false;
  std::optional<std::string> channel;
  bool testArena = false;
  std::optional<MapName> level;
  std::optional<platform::InputDevice> inputDevice;
  bool help = false;
  std::optional<std::string> record;
  std::optional<std::string> replay;
  std::optional<std::string> dumpState;
  // 0 means the flag is absent, as with frames; Parse accepts only positive values.
  long long dumpEvery = 0;
  std::optional<std::string> bot;
  MapName map = MapName::Frontier;
  long long minutes = 1;
  int raids = 3;
  int maps = 3;
};

// True only when the whole text is one number that fits T. "12x" fails because reading stops at
// the x, "" and "+5" fail because from_chars finds no number, and a value too big for T fails with
// an error code. After "12x" out already holds 12, so a caller must not use it when the result is
// false.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Returns an error message, or nothing when the flags are good.
std::optional<std::string> Parse(int argc, char** argv, Options& o) {
  // Starts at 1 to pass over the program's name. The first bad flag ends the parsing, and whatever
  // was read before it stays in o.
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    // Takes the next argument by moving i on, so a branch may call it only once. It does not look
    // at what it takes: in "--seed --headless" the value is "--headless", which then fails as a
    // number. Nothing comes back when the flag is the last argument.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    // Builds messages such as "--seed needs a non-negative integer", with the flag spelt as the
    // user typed it.
    auto needs = [&](std::string_view what) {
      return std::string(flag) + " needs " + std::string(what);
    };
    // Only noted here. The rest of the line is still checked, so "--help" followed by an unknown
    // option ends in the error and status 2.
    if (flag == "--help" || flag == "-h") {
      o.help = true;
    } else if (flag == "--headless") {
      o.headless = true;
    } else if (flag == "--fullscreen") {
      o.fullscreen = true;
    } else if (flag == "--timing") {
      o.timing = true;
    } else if (flag == "--demo-videos") {
      o.demoVideos = true;
    } else if (flag == "--channel") {
      auto v = value();
      if (!v || v->empty()) return needs("a channel name");
      o.channel = std::string(*v);
    } else if (flag == "--test-arena") {
      o.testArena = true;
    } else if (flag == "--level") {
      auto v = value();
      // Names are compared with EnumName over the list of shipped maps, so a map added to that
      // list is accepted here at once. The message below and the usage text name the maps by hand.
      for (MapName map : LevelScenes::kShippedMaps)
        if (v && *v == EnumName(map)) o.level = map;
      if (!o.level)
        return needs("a map: Frontier, Arena, ForbiddenZone, ChickenZone, RougeMap1 or RougeMap2");
    } else if (flag == "--input-device") {
      auto v = value();
      if (v && *v == "touch") {
        o.inputDevice = platform::InputDevice::Touch;
      } else if (v && *v == "keys") {
        o.inputDevice = platform::InputDevice::MouseKeyboard;
      } else if (v && *v == "pad") {
        o.inputDevice = platform::InputDevice::Gamepad;
      } else {
        return needs("touch, keys or pad");
      }
    } else if (flag == "--record" || flag == "--replay" || flag == "--dump-state") {
      // The three flags share one check; the nested conditional below then picks the field itself,
      // not a copy, and the assignment goes into it.
      auto v = value();
      if (!v || v->empty()) return needs("a file name");
      (flag == "--record"   ? o.record
       : flag == "--replay" ? o.replay
                            : o.dumpState) = std::string(*v);
    } else if (flag == "--bot") {
      auto v = value();
      if (!v || (*v != "raid" && *v != "soak" && *v != "career" && *v != "rogue"))
        return needs("a kind of play: raid, soak, career or rogue");
      o.bot = std::string(*v);
    } else if (flag == "--maps") {
      auto v = value();
      if (!v || !ParseNumber(*v, o.maps) || o.maps <= 0 || o.maps > 10000)
        return needs("a positive number of maps");
    } else if (flag == "--minutes") {
      auto v = value();
      // The upper limit also bounds the frame count main works out: 100000 minutes at 3600 frames
      // each are 360 million frames.
      if (!v || !ParseNumber(*v, o.minutes) || o.minutes <= 0 || o.minutes > 100000)
        return needs("a positive number of minutes");
    } else if (flag == "--raids") {
      auto v = value();
      if (!v || !ParseNumber(*v, o.raids) || o.raids <= 0 || o.raids > 10000)
        return needs("a positive number of raids");
    } else if (flag == "--map") {
      auto v = value();
      if (v && *v == "Frontier") {
        o.map = MapName::Frontier;
      } else if (v && *v == "Arena") {
        o.map = MapName::Arena;
      } else if (v && *v == "ForbiddenZone") {
        o.map = MapName::ForbiddenZone;
      } else if (v && *v == "ChickenZone") {
        o.map = MapName::ChickenZone;
      } else {
        return needs("Frontier, Arena, ForbiddenZone or ChickenZone");
      }
    } else if (flag == "--dump-every") {
      auto v = value();
      if (!v || !ParseNumber(*v, o.dumpEvery) || o.dumpEvery <= 0)
        return needs("a positive integer");
    } else if (flag == "--data-dir") {
      auto v = value();
      if (!v || v->empty()) return needs("a folder");
      o.dataDir = std::string(*v);
    } else if (flag == "--assets-dir" || flag == "--assets") {
      auto v = value();
      if (!v || v->empty()) return needs("a folder");
      o.assetsDir = std::string(*v);
    } else if (flag == "--seed") {
      auto v = value();
      // Read into a plain number first, so that o.seed gets a value only from good text. The type
      // is unsigned, for which from_chars accepts no minus sign, so "-1" is refused.
      unsigned long long seed = 0;
      if (!v || !ParseNumber(*v, seed)) return needs("a non-negative integer");
      o.seed = seed;
    } else if (flag == "--frames") {
      auto v = value();
      if (!v || !ParseNumber(*v, o.frames) || o.frames <= 0) return needs("a positive integer");
    } else if (flag == "--screenshot") {
      auto v = value();
      if (!v || v->empty()) return needs("a file name");
      o.screenshot = std::string(*v);
    } else if (flag == "--window") {
      auto v = value();
      // A missing value is treated like one without an x, so v is not touched further on when it
      // is empty. "1280x720" splits into "1280" and "720"; "1280x720x2" fails because "720x2" is
      // not wholly a number.
      const auto x = v ? v->find('x') : std::string_view::npos;
      if (x == std::string_view::npos || !ParseNumber(v->substr(0, x), o.width) ||
          !ParseNumber(v->substr(x + 1), o.height) || o.width < 16 || o.height < 16 ||
          o.width > 8192 || o.height > 8192) {
        return needs("a size like 1280x720 (16 to 8192 pixels a side)");
      }
    } else if (flag == "--renderer") {
      auto v = value();
      if (!v || (*v != "software" && *v != "opengl" && *v != "opengles2"))
        return needs("software, opengl or opengles2");
      o.renderer = std::string(*v);
    } else {
      // Bare words end up here as well, since no argument is accepted without a flag in front of
      // it.
      return "unknown option " + std::string(flag);
    }
  }
  // Rules between flags wait until the whole line is read, so the order in which the flags were
  // typed makes no difference.
  if (o.record && o.replay) return "--record and --replay cannot be used together";
  // main points dataDir at the replay's own copy of the save, which would silently replace a
  // folder named here.
  if (o.replay && o.dataDir)
    return "--replay plays on a copy of its own starting save; drop --data-dir";
  if (o.dumpEvery > 0 && !o.dumpState) return "--dump-every needs --dump-state FILE";
  return std::nullopt;
}

// The settings of this run that change play, as a replay keeps them.
PlaySettings ToPlaySettings(const Options& o, const std::string& channel, int width, int height) {
  // main copies these same fields back into Options when it plays a replay, so the two lists have
  // to match. The size is passed in on its own because the caller takes it from the backend, not
  // from the flags.
  PlaySettings p;
  p.channel = channel;
  p.width = width;
  p.height = height;
  p.testArena = o.testArena;
  p.demoVideos = o.demoVideos;
  p.inputDevice = o.inputDevice;
  return p;
}

// The channel this run names: the one given, or on a first run (no language stored yet) the one
// that matches the system's preferred language, so a player abroad starts in English.
std::string Channel(const Options& o, const platform::PrefStore& store) {
  // A channel that was named wins even when a language is already stored. A replay puts its
  // channel into the options, so replaying does not depend on the languages of the machine it runs
  // on.
  if (o.channel) return *o.channel;
  // A stored language means this is not the first run, so the system's languages are not asked
  // for.
  if (store.HasKey(LocalizationManager::kLangKey)) return std::string(platform::kHomeChannel);
  // The list may be empty; the log then says "nothing" in place of the first language.
  const std::vector<std::string> languages = platform::PreferredLanguages();
  std::string channel = platform::ChannelForLanguages(languages);
  platform::Log::Info("first run: the system prefers \"" +
                      (languages.empty() ? std::string("nothing") : languages.front()) +
                      "\", so the channel is \"" + channel + "\"");
  return channel;
}

// The publisher service of this run. Installed before anything asks it (the language table asks
// for the channel on its first use).
void InstallPublisher(platform::World& world, const Options& o, const std::string& channel) {
  if (o.demoVideos) {
    // Looks a text up only when the publisher asks for it. Calling GetInstance here directly would
    // make the language table ask for the channel before a publisher is installed. A key without a
    // text gives an empty string.
    auto translate = [](std::string_view key) -> std::string {
      auto text = LocalizationManager::GetInstance().GetValue(key);
      return text ? std::string(*text) : std::string();
    };
    platform::Publisher::Install(std::make_unique<platform::DemoPublisher>(
        world, channel, platform::DemoPublisher::kDefaultSeconds, translate));
  } else {
    platform::Publisher::Install(std::make_unique<platform::NullPublisher>(channel));
  }
}

}  // namespace

// Anything that can stop the run early, such as bad flags, a damaged replay, missing assets or a
// locked data folder, is dealt with before the world is made. Then come the backend, the recorder
// or the replay player, the first scene, a bot if one was asked for, the frames, the reports and
// last the save. Locals are destroyed in reverse, so the order of the declarations matters: the
// store has to outlive the world, and the world the backend.
int main(int argc, char** argv) {
  // Taken before the flags are read, so first_frame_ms covers the whole start.
  const auto start = std::chrono::steady_clock::now();
  Options options;
  if (auto error = Parse(argc, argv, options)) {
    std::fprintf(stderr, "raidline: %s\n\n%s", error->c_str(), kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A replay is read whole before anything starts: a bad file changes nothing and says why.
  std::optional<platform::Replay> replay;
  // Declared this early so that it is destroyed after the store that works in its folder.
  ReplayDataFolder replayFolder;
  if (options.replay) {
    std::string error;
    replay = platform::ReplayFormat::ReadFile(*options.replay, &error);
    if (!replay) {
      std::fprintf(stderr, "raidline: %s\n", error.c_str());
      return 2;
    }
    // A file can be read without error and still hold settings this program cannot use. FromList
    // reports that with a message, and it counts as a bad replay file, status 2.
    PlaySettings play;
    if (auto bad = PlaySettings::FromList(replay->header.settings, play)) {
      std::fprintf(stderr, "raidline: the replay file %s cannot be played: %s\n",
                   options.replay->c_str(), bad->c_str());
      return 2;
    }
    // The replay's values replace those from the command line, so a --window or --channel given
    // with --replay has no effect.
    options.channel = play.channel;
    options.width = play.width;
    options.height = play.height;
    options.testArena = play.testArena;
    options.demoVideos = play.demoVideos;
    options.inputDevice = play.inputDevice;
    // Writes the recorded starting save into a folder of its own. With dataDir set to that folder,
    // the lock and the store below work on the copy and leave the player's own save alone.
    if (!replayFolder.Make(replay->header.store, error)) {
      std::fprintf(stderr, "raidline: %s\n", error.c_str());
      return 1;
    }
    options.dataDir = replayFolder.Path().string();
  }

  // The assets: the folder named, else the installed copy beside the executable, else the source
  // tree the build baked in (which an installed copy can be told to ignore, so that its test
  // shows it stands on its own).
  platform::AssetsSearch assetsSearch;
  if (options.assetsDir) assetsSearch.named = *options.assetsDir;
  assetsSearch.executableFolder = platform::ExecutableFolder();
  assetsSearch.besideExecutable = RAIDLINE_INSTALLED_ASSETS;
  // Unset and empty both keep the built-in folder in the search; any other value drops it, even
  // "0".
  if (const char* off = std::getenv("RAIDLINE_NO_BUILD_ASSETS"); !off || !*off)
    assetsSearch.builtIn = RAIDLINE_ASSETS_DIR;
  const platform::AssetsChoice assets = platform::ChooseAssetsFolder(assetsSearch);
  if (!assets.chosen) {
    // The hint is added only when no folder was named, since a user who passed --assets-dir knows
    // the flag already.
    std::fprintf(stderr, "raidline: %s%s\n", assets.Describe().c_str(),
                 options.assetsDir ? "" : "; pass --assets-dir DIR");
    return 2;
  }
  platform::Log::Info(assets.Describe());
  // Set before the font check and the building of the first scene, so that both come after the
  // assets folder is known.
  platform::Resources::SetRoot(assets.chosen->folder);
  // Every text is drawn with the one UI font: without it the player would see nothing readable.
  if (const std::string font = platform::ui::Fonts::Require(); !font.empty()) {
    std::fprintf(stderr, "raidline: %s\n", font.c_str());
    return 1;
  }
  // The folder named wins, else the user's default one. Both can be empty, and without a folder
  // there is nowhere to keep a save, so the run ends with status 2.
  std::string dataDir = options.dataDir.value_or("");
  if (dataDir.empty()) dataDir = platform::Backend::DefaultDataFolder("Raidline", "Raidline");
  if (dataDir.empty()) {
    std::fprintf(stderr, "raidline: no folder for the saved game; pass --data-dir DIR\n");
    return 2;
  }
  // One running copy per data folder: a second one would write over the first one's saves. The
  // lock is held until main returns.
  platform::InstanceLock instanceLock{std::filesystem::path(dataDir)};
  // Only a lock held by another copy ends the run. A lock that could not be taken for another
  // reason is handled below with a warning.
  if (instanceLock.GetState() == platform::InstanceLock::State::HeldByOther) {
    // The store is not open yet, so the player's stored language is unknown; the text therefore
    // carries both Chinese and English.
    const std::string text = "Raidline 已经在运行，并且正在使用这个存档文件夹：\n" + dataDir +
                             "\n请先关闭另一个 Raidline 窗口。\n\nRaidline is already running "
                             "with this save folder:\n" +
                             dataDir + "\nClose the other Raidline window first.";
    std::fprintf(stderr, "raidline: %s\n", text.c_str());
    if (!options.headless) platform::Backend::ShowErrorBox("Raidline", text);
    return 3;
  }
  if (!instanceLock.Held()) {
    // A folder where no lock can be taken (read-only, no lock support) is still playable; the
    // store says for itself whether it can write there.
    std::fprintf(stderr, "raidline: %s; going on without the one-copy check\n",
                 instanceLock.Error().c_str());
  }
  // Opened only after the lock check, so a second copy leaves before it touches the save. The
  // shared pointer set next refers to this local, which is declared before the world and so
  // outlives it.
  platform::PrefStore store{std::filesystem::path(dataDir)};
  platform::PrefStore::SetShared(&store);
  // The recorded seed replaces one given with --seed; with another seed the game would not play
  // the same way.
  if (replay) options.seed = replay->header.seed;
  // The replay header, the soak bot and the name of the soak's file all read *options.seed, so it
  // must hold a value by then. The clock supplies one when the user gave none.
  if ((options.record || options.bot) && !options.seed) {
    options.seed = static_cast<unsigned long long>(
        std::chrono::system_clock::now().time_since_epoch().count());
  }
  if (options.seed) platform::Random::Shared().Seed(*options.seed);
  // The tick count seeds the game's short-lived generators: from the seed, in a run to replay.
  if (options.record || replay) {
    // The mask clears the top bits, so even the largest seed stays positive as a signed 64-bit
    // number. The seed is set in both cases: by the replay's header or by the step above.
    platform::Ticks::Fix(static_cast<std::int64_t>(*options.seed & 0x7fffffffffffull));
  }

  long long frames = options.frames;
  // Has to come before the bots' defaults below. They fill in only a count of 0, so a screenshot
  // without --frames stays a run of one frame.
  if (options.screenshot && frames == 0) frames = 1;

  // The world outlives the backend (declared first, destroyed last).
  platform::World world;
  platform::BackendOptions backendOptions;
  backendOptions.headless = options.headless;
  backendOptions.width = options.width;
  backendOptions.height = options.height;
  backendOptions.fullscreen = options.fullscreen;
  backendOptions.renderer = options.renderer;
  // A soak always keeps a replay of its run, to show what broke; unasked for, only when it broke.
  const bool soak = options.bot && *options.bot == "soak" && !replay;
  // Holds a path only while the soak's replay is a temporary file nobody asked for. If it still
  // does at the end the file is deleted; a broken rule empties it, which keeps the file.
  std::optional<std::filesystem::path> soakReplay;
  if (soak && !options.record) {
    std::error_code ec;
    soakReplay = std::filesystem::temp_directory_path(ec) /
                 ("raidline-soak-" + std::to_string(*options.seed) + ".rpl");
    // Turns on the recorder further down, which looks only at options.record.
    options.record = soakReplay->string();
  }
  // Counted at 60 frames a second: one minute is 60 x 60 = 3600 frames. An explicit --frames wins
  // over --minutes.
  if (soak && frames == 0) frames = options.minutes * 60 * 60;
  const bool career = options.bot && *options.bot == "career" && !replay;
  // Allows 15 minutes of game time a raid, so the default 3 raids may take 3 x 54000 = 162000
  // frames.
  if (career && frames == 0) frames = static_cast<long long>(options.raids) * 60 * 60 * 15;
  const bool rogue = options.bot && *options.bot == "rogue" && !replay;
  // 216000 frames, one hour at 60 a second.
  if (rogue && frames == 0) frames = 60 * 60 * 60;
  // Comes after the other kinds, which have set a larger or smaller count of their own; moved
  // above them it would give every bot 36000 frames, ten minutes.
  if (options.bot && frames == 0) frames = 36000;
  // Follows the defaults above on purpose: each of them makes frames non-zero, so a bot's run is
  // not held to real time. Only an open-ended run that is not a replay is.
  backendOptions.realTimeHeadless = frames == 0 && !replay;
  std::string message;
  bool fellBack = false;
  // May come back headless although a window was asked for; fellBack tells, and message says why.
  // The first-frame timing below therefore asks the backend itself whether it is headless, not the
  // options.
  auto backend = platform::Backend::Create(backendOptions, &message, &fellBack);
  if (fellBack) {
    std::fprintf(stderr,
                 "raidline: %s; running headless instead (no window, no sound). "
                 "Pass --headless to do so on purpose, or run where a display is available.\n",
                 message.c_str());
  }
  backend->Attach(world);
  if (options.inputDevice) world.Service<platform::Input>().SetLastDevice(*options.inputDevice);

  // Worked out once and used for both the replay header and the publisher, so a replay is told the
  // same channel the recorded run had.
  const std::string channel = Channel(options, store);
  platform::ReplayRecorder recorder{world};
  std::optional<platform::ReplayPlayer> player;
  // The recorder and the player get the same function, so the hashes they compare are made the
  // same way.
  const auto stateHash = [&world] { return StateDump::Hash(world); };
  if (options.record) {
    platform::ReplayHeader header;
    header.seed = *options.seed;
    // The size comes from the backend, so the header keeps the size the run really had.
    header.settings =
        ToPlaySettings(options, channel, backend->Width(), backend->Height()).ToList();
    // Taken before the first scene is built, so the header holds the save as it was before the
    // game could change it.
    header.store = store.Text();
    std::string error;
    if (!recorder.Open(*options.record, header, &error)) {
      std::fprintf(stderr, "raidline: %s\n", error.c_str());
      return 1;
    }
    recorder.SetCheckpoints(60, stateHash);
    backend->SetFrameFeed(&recorder);
  } else if (replay) {
    // The recording moves into the player here. The optional still counts as filled, so the tests
    // of replay further down keep working, but its frames must from now on be read through
    // player->GetReplay().
    player.emplace(world, std::move(*replay));
    player->SetStateHash(stateHash);
    // With --frames the replay is cut short on purpose, and the check for an early stop near the
    // end allows for that.
    if (frames > 0) player->LimitFrames(static_cast<std::uint64_t>(frames));
    backend->SetFrameFeed(&*player);
  }
  StateDumper dumper{world, options.dumpEvery};
  // Opened before any frame is played, so a path that cannot be written ends the run at once and
  // not after a long one.
  if (options.dumpState && !dumper.Open(*options.dumpState)) {
    std::fprintf(stderr, "raidline: the state dump %s cannot be written\n",
                 options.dumpState->c_str());
    return 1;
  }

  // === First scene: the single place where the game's scene is built. ===
  InstallPublisher(world, options, channel);
  const FirstSceneParts parts = BuildFirstScene(world);
  if (options.timing && parts.loadingPanel) {
    // The scene's name is a string_view, which need not end in a zero byte, so it is printed with
    // its length. The flush lets a program reading the output see the line at once.
    parts.loadingPanel->levelReady = [](std::string_view scene, double ms) {
      std::printf("level_load_ms: %.1f (%.*s)\n", ms, static_cast<int>(scene.size()), scene.data());
      std::fflush(stdout);
    };
  }

  // The bot plays through the input, as a device would (a recording of its run replays alone).
  std::optional<RaidBot> bot;
  // At most one of these bots is filled, by the chain below, and none in a replay, whose input
  // must come from the file alone. They are declared out here because the input sources hold
  // references to them and are called on later frames.
  std::optional<SoakBot> soaker;
  std::optional<CareerBot> careerBot;
  std::optional<RogueRunBot> rogueBot;
  if (career) {
    careerBot.emplace(world, options.map, options.raids);
    backend->SetInputSource([&careerBot](platform::Input& input) { careerBot->Act(input); });
  } else if (soak) {
    soaker.emplace(world, *backend, *options.seed);
    backend->SetInputSource([&soaker](platform::Input& input) { soaker->Act(input); });
  } else if (rogue) {
    rogueBot.emplace(world, options.maps);
    backend->SetInputSource([&rogueBot](platform::Input& input) { rogueBot->Act(input); });
  } else if (options.bot && !replay) {
    bot.emplace(world, options.map);
    backend->SetInputSource([&bot](platform::Input& input) { bot->Act(input); });
  }

  // Counts the first frame below too, so the limits further down are for the whole run.
  long long run = 0;
  int status = 0;
  // With a single frame the first one is also the last, so the picture has to be requested before
  // it is stepped.
  if (options.screenshot && frames == 1) backend->RequestScreenshot(*options.screenshot);
  // Without a window the first frame is only drawn for a screenshot; the timing is of a drawn
  // frame, so draw it off-screen then (a window draws it anyway).
  const bool drawFirst = options.timing && backend->IsHeadless();
  if (drawFirst) backend->SetOffscreenEveryFrame(true);
  if (!backend->QuitRequested()) {
    backend->Step();
    ++run;
  }
  // Back to normal for the rest of the run; otherwise each later headless frame would be drawn as
  // well and slow it down.
  if (drawFirst) backend->SetOffscreenEveryFrame(false);
  if (options.testArena) TestArena::Build(world);
  if (options.level && GameManager::instance) GameManager::instance->InsLevel(*options.level);
  if (options.timing) {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("first_frame_ms: %.1f\n", ms);
    std::fflush(stdout);
  }
  // With --screenshot, a bot's last frame is drawn (the one it ended on, or frame N): it plays
  // one frame less, then that one with the picture requested.
  const long long botFrames = options.screenshot ? frames - 1 : frames;
  // Does nothing without --screenshot. With --frames 100 the loops below stop once run is 99, and
  // this plays the 100th with the picture requested. The frame is counted only when Step says it
  // ran.
  auto drawLastBotFrame = [&] {
    if (!options.screenshot) return;
    backend->RequestScreenshot(*options.screenshot);
    if (backend->Step()) ++run;
  };
  if (soaker) {
    const auto soakStart = std::chrono::steady_clock::now();
    while (run < frames && !soaker->Broken() && backend->Step()) ++run;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - soakStart).count();
    if (const auto& broken = soaker->Broken()) {
      // Play time is worked out from the frames at 60 a second, not from the clock: 5400 frames
      // are 90.0 s.
      std::printf("soak: broken after %.1f s of play: %s; the run's replay is %s\n",
                  static_cast<double>(run) / 60, broken->c_str(), options.record->c_str());
      soakReplay.reset();  // kept
      status = 1;
    } else {
      // The same sum in minutes, so 5400 frames print as 1.5; the wall clock is given apart.
      std::printf(
          "soak: %.1f minutes of play (%lld taps, %d turns of raiding, %d times in the background, "
          "%d rogue map changes, %d run resets, %d item moves, %d sales, %d purchases, %d "
          "refused) in %.1f s of wall clock: every rule held\n",
          static_cast<double>(run) / 3600, soaker->Taps(), soaker->Raids(), soaker->Suspends(),
          soaker->Rogue().MapChangesSeen(), soaker->Rogue().ResetsSeen(), soaker->ItemMoves(),
          soaker->Sales(), soaker->Purchases(), soaker->Refusals(), wall);
    }
  } else if (careerBot) {
    const auto careerStart = std::chrono::steady_clock::now();
    // Ends at the frame limit, when the bot is finished, or when Step returns false. The bot's
    // lines are taken after every frame, so a turn's line appears while the run goes on.
    while (run < botFrames && !careerBot->Finished() && backend->Step()) {
      ++run;
      for (const std::string& line : careerBot->TakeLines()) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
      }
    }
    drawLastBotFrame();
    // The extra frame drawn for a screenshot can bring new lines, which the loop above no longer
    // collects.
    for (const std::string& line : careerBot->TakeLines()) std::printf("%s\n", line.c_str());
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - careerStart).count();
    const int coins = GameManager::instance ? GameManager::instance->coinNum : 0;
    std::printf(
        "career: %d of %d raids played, %d extracted; coins %d -> %d; %lld frames in %.1f s "
        "of wall clock%s%s\n",
        careerBot->Turns(), options.raids, careerBot->Extractions(), careerBot->CoinsAtStart(),
        coins, run, wall,
        careerBot->Failure().empty() ? "" : "; stopped: ", careerBot->Failure().c_str());
    // A run cut off by the frame limit or a closed window has played fewer turns than asked, so it
    // fails even without a message from the bot.
    if (careerBot->Turns() < options.raids || !careerBot->Failure().empty()) status = 1;
  } else if (rogueBot) {
    const auto botStart = std::chrono::steady_clock::now();
    while (run < botFrames && rogueBot->GetOutcome() == RogueRunBot::Outcome::Playing &&
           backend->Step())
      ++run;
    drawLastBotFrame();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - botStart).count();
    std::printf("%s, %lld frames in %.2f s of wall clock\n", rogueBot->Report().c_str(), run, wall);
    // Anything but Reached fails, and that includes still playing when the frames ran out.
    if (rogueBot->GetOutcome() != RogueRunBot::Outcome::Reached) status = 1;
  } else if (bot) {
    // Sets no status here: the raid's outcome is turned into the exit status at the very end of
    // main.
    const auto botStart = std::chrono::steady_clock::now();
    while (run < botFrames && bot->GetOutcome() == RaidBot::Outcome::Playing && backend->Step())
      ++run;
    drawLastBotFrame();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - botStart).count();
    std::printf("%s, %lld frames in %.2f s of wall clock; items: %s\n", bot->Report().c_str(), run,
                wall, bot->Items().Counts().c_str());
  } else if (frames == 0) {
    // Passing 0 asks for a run without a frame limit, as 0 does in the options.
    backend->Run(0);
  } else if (run < frames) {
    // Leaves the last frame for the call below, so the picture can be requested just before it.
    // With --frames 10 one frame has run, 8 follow here and the tenth comes last. With --frames 2
    // the sum would be 0, which means no limit to Run, so the call is skipped.
    if (frames - run > 1) run += backend->Run(frames - run - 1);
    if (options.screenshot) backend->RequestScreenshot(*options.screenshot);
    backend->Run(1);
  }
  // Comes before world.Suspend(), so the dump shows the state the last frame left, without what
  // the game does on being suspended.
  if (!dumper.Finish()) {
    std::fprintf(stderr, "raidline: the state dump %s could not be written in full\n",
                 options.dumpState->c_str());
    status = 1;
  }
  if (options.timing || player) {
    std::printf("state_hash: %s\n", StateDump::HashText(StateDump::Hash(world)).c_str());
  }
  if (player) {
    std::printf("replay: %llu frames, game time %.2f s\n",
                static_cast<unsigned long long>(player->FramesPlayed()),
                world.GetTime().GameTime());
    // Stopping early is a failure only when no --frames was given, since that flag limits the
    // player itself. This happens for instance when the window is closed.
    if (player->FramesPlayed() < player->GetReplay().frames.size() && frames == 0) {
      std::fprintf(stderr, "raidline: the replay stopped after %llu of its %zu frames\n",
                   static_cast<unsigned long long>(player->FramesPlayed()),
                   player->GetReplay().frames.size());
      status = 1;
    }
    // Checked apart from the early stop, since a replay can run to its last frame and still have
    // gone another way.
    if (player->Divergence()) {
      std::fprintf(stderr, "raidline: the replay %s went another way at %s\n",
                   options.replay->c_str(), player->Divergence()->c_str());
      status = 1;
    }
  }
  std::fflush(stdout);
  world.Suspend();  // the game writes its state before the store goes to disk
  if (options.record) {
    // The backend lets go of the recorder first, so no frame can be sent to it once the file is
    // closed.
    backend->SetFrameFeed(nullptr);
    std::string error;
    if (!recorder.Close(&error)) {
      std::fprintf(stderr, "raidline: %s\n", error.c_str());
      status = 1;
    }
  }
  // Still set only when the soak broke no rule. The file is removed after the recorder has closed
  // it, and a failure to remove it is ignored.
  if (soakReplay) {
    std::error_code ec;
    std::filesystem::remove(*soakReplay, ec);
  }
  // A save that cannot be written gives status 1 whatever the run achieved, and it is tested
  // before the screenshot and the bot's outcome.
  if (!store.Flush()) return 1;
  // Asked only now, when all frames are done; a run that quit before its last frame may have no
  // picture to show.
  if (options.screenshot && !backend->LastScreenshotWritten()) {
    std::fprintf(stderr, "raidline: the screenshot %s was not written (see the log above)\n",
                 options.screenshot->c_str());
    return 1;
  }
  // Only --bot raid fills bot. An outcome still open when the frames ran out counts as a failure,
  // like a death.
  if (bot && bot->GetOutcome() != RaidBot::Outcome::Extracted) return 1;
  return status;
}
