#pragma once
// A first scene for the panel manager: the real game state and item dictionary (the real item
// table, so saves go through), optionally the real audio manager, and a UI root holding one
// small test panel per PanelType 1-11 — a backpack panel and a HUD built on the seams the real
// ones derive from, the HUD with two real on-screen sticks. Reports go to a NullPublisher
// installed per test; the log is captured.

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "core/audio/AudioManager.h"
#include "core/items/ItemDicManager.h"
#include "core/localization/LocalizationManager.h"
#include "core/panels/BackPackPanelBase.h"
#include "core/panels/ControllerPanelBase.h"
#include "core/panels/LevelHintPanel.h"
#include "core/panels/MainHintPanel.h"
#include "core/panels/PanelManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/backend/Input.h"
#include "platform/scene/Node.h"
#include "platform/services/Publisher.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"
#include "support/TestWorld.h"

namespace panels_test {

// A panel that counts its Init calls.
class TestPanel final : public PanelBase {
 public:
  int inits = 0;
  void Init() override {
    PanelBase::Init();
    ++inits;
  }
};

// The backpack panel's seam: records every opening and its view.
class TestBackPack final : public BackPackPanelBase {
 public:
  using BackPackPanelBase::Init;
  int baseInits = 0;
  std::vector<BP_PanelType> views;  // one per Init(view) or Init(list, view)
  std::vector<ItemPtr>* loot = nullptr;
  std::function<void()> onInit;  // runs inside the view forms

  void Init() override {
    PanelBase::Init();
    ++baseInits;
  }
  void Init(BP_PanelType openType) override {
    nowOpenType = openType;
    PanelBase::Init();
    views.push_back(openType);
    if (onInit) onInit();
  }
  bool TryToGetPropItem(const ItemPtr&) override { return false; }
  void Init(std::vector<ItemPtr>& enemyData, BP_PanelType openType) override {
    nowOpenType = openType;
    loot = &enemyData;
    PanelBase::Init();
    views.push_back(openType);
    if (onInit) onInit();
  }
};

// The HUD's seam with two real sticks.
class TestHud final : public ControllerPanelBase {
 public:
  int inits = 0;
  void Init() override {
    PanelBase::Init();
    ++inits;
  }
};

// A level that only states its mode.
class TestLevel final : public LevelBase {
 public:
  std::optional<MagazineCounts> PlayerMagazines() const override { return std::nullopt; }
};

inline constexpr platform::Vec2 kMoveCentre{250, 750};
inline constexpr platform::Vec2 kShotCentre{1650, 750};

struct PanelOptions {
  bool audio = false;
  bool voice = true;  // the stored music switch
  PanelType defaultPanel = PanelType::MainMenuPanel;
  bool hints = false;  // build the two hint overlays over the panels
};

class PanelWorld : public TestWorld {
 protected:
  using Options = PanelOptions;

  PanelWorld() {
    auto publisher = std::make_unique<platform::NullPublisher>();
    publisher_ = publisher.get();
    platform::Publisher::Install(std::move(publisher));
    LocalizationManager::ResetInstance();
    platform::AudioOutput::Of(world()).ClearHistory();
    input().SetScreenSize({1920, 1080});
  }
  ~PanelWorld() override {
    DestroyWorld();
    platform::Publisher::Install(nullptr);
    LocalizationManager::ResetInstance();
  }

  platform::Input& input() { return world().Service<platform::Input>(); }
  platform::NullPublisher& publisher() { return *publisher_; }

  // The UI root with one panel per type, in type order, every one active as built.
  platform::Node& BuildUi() {
    uiRoot = &scene().CreateNode("UIRoot");
    uiRoot->AddComponent<platform::ui::Canvas>();
    for (int v = 1; v <= 11; ++v) {
      const auto type = static_cast<PanelType>(v);
      platform::Node& node =
          platform::ui::AddStretch(*uiRoot, "Panel" + std::to_string(v)).GetNode();
      PanelBase* panel = nullptr;
      if (type == PanelType::BackpackPanel) {
        backpack = node.AddComponent<TestBackPack>();
        panel = backpack;
      } else if (type == PanelType::ControllerPanel) {
        hud = node.AddComponent<TestHud>();
        // The sticks sit in a group of their own beside the panels, so that hiding the HUD
        // does not let go of them by itself: only the manager's release does.
        namespace ui = platform::ui;
        platform::Node& sticks = ui::AddStretch(*uiRoot, "HudSticks").GetNode();
        hud->moveJoy =
            &ui::AddJoystick(sticks, "MoveJoy", ui::StickRole::Move, ui::anchor::kTopLeft,
                             kMoveCentre - platform::Vec2{150, 150}, {300, 300});
        hud->shotJoy =
            &ui::AddJoystick(sticks, "ShotJoy", ui::StickRole::Shoot, ui::anchor::kTopLeft,
                             kShotCentre - platform::Vec2{150, 150}, {300, 300});
        panel = hud;
      } else {
        auto* p = node.AddComponent<TestPanel>();
        plain[type] = p;
        panel = p;
      }
      panel->thisType = type;
      panels[type] = panel;
    }
    return *uiRoot;
  }

  // The managers and the UI, then the first frame (both start-up waves).
  PanelManager& Boot(const Options& options = {}) {
    prefs().SetInt("voiceSwtich", options.voice ? 1 : 0);
    platform::Node& managers = scene().CreateNode("GameManager");
    managers.AddComponent<ItemDicManager>();
    gm = managers.AddComponent<GameManager>();
    if (options.audio) {
      audio = scene().CreateNode("AudioManager").AddComponent<AudioManager>();
      AudioManager::ConnectTo(*gm);
    }
    BuildUi();
    pm = scene().CreateNode("PanelManager").AddComponent<PanelManager>();
    pm->canvas = uiRoot;
    pm->defaultPanel = options.defaultPanel;
    if (options.hints) {
      mainHint = &MainHintPanel::Build(*uiRoot);
      levelHint = &LevelHintPanel::Build(*uiRoot);
      pm->mainHintPanel = mainHint;
      pm->leveltHintPanel = levelHint;
    }
    Step(1);
    return *pm;
  }

  // Puts the manager on `type` (the backpack in view `view`) as the game gets there, then
  // forgets what that did: reports, log lines and the stored coin count (a marker for saves).
  void Reach(PanelType type, BP_PanelType view = BP_PanelType::仅背包) {
    if (type == PanelType::BackpackPanel) {
      if (view == BP_PanelType::背包和敌方背包) {
        pm->OpenPanel(lootList, view, type);
      } else {
        pm->OpenPanel(view, type);
      }
    } else {
      pm->OpenPanel(type);
    }
    ASSERT_EQ(pm->nowOpenPanel, type);
    publisher().ClearReports();
    log().Clear();
    MarkUnsaved();
  }
  // Changes the coin count in the game state only: the store shows the new count once saved.
  void MarkUnsaved() {
    ++marker_;
    gm->coinNum = 7000 + marker_;
  }
  bool SavedSinceMark() { return prefs().GetInt("coinNum", -1) == 7000 + marker_; }

  // A finger down and up at a canvas point (reference pixels = output pixels here), each in a
  // frame of its own, through the input and the UI's pointer routing.
  void Tap(platform::Vec2 at, int id = 7) {
    input().BeginFrame();
    input().PushPointer({id, platform::PointerPhase::Down, at});
    Step(1);
    input().BeginFrame();
    input().PushPointer({id, platform::PointerPhase::Up, at});
    Step(1);
    input().BeginFrame();
  }

  // Presses both HUD sticks with two fingers (the HUD must be shown).
  void HoldBothSticks() {
    input().BeginFrame();
    input().PushPointer({1, platform::PointerPhase::Down, kMoveCentre + platform::Vec2{100, 0}});
    input().PushPointer({2, platform::PointerPhase::Down, kShotCentre + platform::Vec2{0, -100}});
    Step(1);
    input().BeginFrame();
  }

  // The registered panels that are shown.
  std::vector<PanelType> Shown() const {
    std::vector<PanelType> shown;
    for (const auto& [type, panel] : panels)
      if (panel->GetNode().ActiveSelf()) shown.push_back(type);
    return shown;
  }
  float TimeScale() { return world().GetTime().TimeScale(); }
  int ErrorCount(std::string_view text) { return log().Count(platform::LogLevel::Error, text); }

  GameManager* gm = nullptr;
  AudioManager* audio = nullptr;
  PanelManager* pm = nullptr;
  MainHintPanel* mainHint = nullptr;
  LevelHintPanel* levelHint = nullptr;
  platform::Node* uiRoot = nullptr;
  TestBackPack* backpack = nullptr;
  TestHud* hud = nullptr;
  std::map<PanelType, TestPanel*> plain;
  std::map<PanelType, PanelBase*> panels;
  std::vector<ItemPtr> lootList;

 private:
  platform::NullPublisher* publisher_ = nullptr;
  int marker_ = 0;
};

}  // namespace panels_test
