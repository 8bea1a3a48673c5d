#pragma once
// Shows exactly one of the full-screen panels under the UI root and performs every switch
// between them: hides all panels, pauses the game while the backpack, game-over, rogue-reward or
// small-map panel is open, saves when the warehouse view of the backpack is left, lets go of the
// HUD's sticks when the HUD is left, starts and stops the menu music, and reports the state to
// the publisher service. One instance, in the first scene; a newer manager replaces an older one
// (the older one's node is destroyed).
//
// Built by the first scene: set defaultPanel, canvas, mainHintPanel, leveltHintPanel and
// controllerTeachHint (and, if known, the direct panel references) before the first frame.
// When it starts it registers every PanelBase under `canvas` by its thisType (the first found
// wins), fills the direct references left unset from what it registered, opens defaultPanel and
// closes the main hint panel. A message GameManager left for the player (a repaired save) is
// shown once on the main hint panel: when the manager starts, or when the game state leaves it
// later (see ConnectTo).

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "core/Enums.h"
#include "core/items/ItemDataBase.h"
#include "core/panels/BackPackPanelBase.h"
#include "core/panels/ControllerPanelBase.h"
#include "core/panels/PanelBase.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/scene/Ref.h"

namespace platform {
class AudioSource;
}

class GameManager;
class LevelHintPanel;
class MainHintPanel;

class PanelManager final : public platform::Component {
 public:
  // The panels that stop the game (time scale 0): bits by PanelType value — 2 BackpackPanel,
  // 8 GameOverPanel, 9 RougeRewardPanel, 11 SmallMapPanel.
  static constexpr std::uint32_t kPauseMask = 0xb04;
  static constexpr bool IsPausingPanel(PanelType type) {
    const auto v = ToInt(type);
    return v >= 0 && v < 32 && ((kPauseMask >> v) & 1u) != 0;
  }
  // The state code reported when `type` is opened (0: none).
  static constexpr int StateCode(PanelType type) {
    switch (type) {
      case PanelType::MainMenuPanel:
        return 1;
      case PanelType::LoadingPanel:
        return 2;
      case PanelType::GameClearPanel:
      case PanelType::GameOverPanel:
        return 3;
      case PanelType::无:
        return 0;
      default:
        return ToInt(type) >= 2 && ToInt(type) <= 11 ? 5 : 0;
    }
  }
  // Store keys: set to 1 once the teaching overlay of that map kind was shown.
  static constexpr std::string_view kDarkZoneTeachKey = "DarkZoneTeach";
  static constexpr std::string_view kChickenZoneTeachKey = "ChickenZoneTeach";
  static constexpr std::string_view kRougeZoneTeachKey = "RougeZoneTeach";

  // The one instance; tests false before the first manager and after it is gone.
  inline static platform::Ref<PanelManager> instance;
  // Whether the HUD is the open panel: the only time characters act (any other panel freezes
  // the fight, whatever the time scale). False without a manager.
  static bool HudOpen() {
    const PanelManager* panels = instance.Get();
    return panels && panels->nowOpenPanel == PanelType::ControllerPanel;
  }

  PanelType defaultPanel = PanelType::MainMenuPanel;  // opened when the manager starts
  PanelType nowOpenPanel = PanelType::无;             // the panel shown; 0 until the first switch
  platform::Ref<platform::Node> canvas;               // the UI root searched for panels
  // Direct access for other parts; those left unset are filled from the registered panels.
  platform::Ref<PanelBase> mainMenuPanel;
  platform::Ref<BackPackPanelBase> backPackPanel;
  platform::Ref<PanelBase> shopPanel;
  platform::Ref<PanelBase> marketPanel;
  platform::Ref<ControllerPanelBase> controllerPanel;
  platform::Ref<PanelBase> loadingPanel;
  platform::Ref<PanelBase> rougeRewardPanel;
  // The registered panels, filled when the manager starts.
  std::map<PanelType, platform::Ref<PanelBase>> panelDic;
  // The menu music's source, added at creation (plays when enabled, loops).
  platform::Ref<platform::AudioSource> thisSource;
  platform::Ref<LevelHintPanel> leveltHintPanel;
  platform::Ref<platform::Node> controllerTeachHint;  // the HUD's teaching overlay
  platform::Ref<MainHintPanel> mainHintPanel;

  // Switches to `type` and runs its Init (also when it is already open: that re-initialises it).
  // 2 alone opens the warehouse view instead ("路径错误，打开仓库"). A type no panel registered
  // logs "没找到对应类型" and changes nothing; so do the backpack forms without a backpack panel.
  void OpenPanel(PanelType type);
  // Switches to the backpack panel in view `openType` (0 from the HUD, 1 with the warehouse from
  // the main menu; view 1 saves first). `type` other than 2 logs "错误的开启路径" and goes on.
  void OpenPanel(BP_PanelType openType, PanelType type);
  // Switches to the backpack panel in the loot view with the container's own list `enemyData`
  // (kept and edited by the panel). Any view but 2 or type but 2 logs "错误的开启路径", goes on.
  void OpenPanel(std::vector<ItemPtr>& enemyData, BP_PanelType openType, PanelType type);

  // Makes `gameManager` tell the panel manager of the moment (looked up when it happens) that
  // it left a message for the player, for a game state that starts after the manager.
  static void ConnectTo(GameManager& gameManager);
  // Shows the message GameManager left for the player on the main hint panel, once. Before the
  // manager has started it does nothing: Start shows what is waiting then.
  void ShowPendingNotice();

  // Shows the HUD's teaching overlay the first time a map of the live level's kind is played
  // (once per kind and installation). The loading panel calls it when a raid's HUD first opens
  // after a load (not after a rogue map change, not on a revive).
  void TryOpenTeachHint();
  // Whether the teaching overlay is showing.
  bool TeachHintOpen() const;
  // Lets go of both HUD sticks without a real release (no aimed shot goes off).
  void ReleaseHudSticks();

  // Every node under `parent` (itself included) carrying a component of type T, active or not,
  // in the order of a depth-first walk with an explicit stack: a popped node's children are
  // pushed in child order, so its last child is visited next.
  template <class T>
  static std::vector<platform::Node*> FindAllChildren(platform::Node& parent) {
    std::vector<platform::Node*> found;
    std::vector<platform::Node*> stack{&parent};
    while (!stack.empty()) {
      platform::Node* node = stack.back();
      stack.pop_back();
      if (node->GetComponent<T>() != nullptr) found.push_back(node);
      for (const auto& child : node->Children()) stack.push_back(child.get());
    }
    return found;
  }

 protected:
  // Registers (destroying an older manager's node) and adds thisSource.
  void Awake() override;
  // Registers the panels, opens defaultPanel, closes the main hint panel, then shows a message
  // GameManager left for the player.
  void Start() override;

 private:
  // The switch step shared by the three OpenPanel forms; true when it switched.
  bool SwitchPanel(PanelType type);
  bool HasPanel(PanelType type) const;
  // Logs and answers true when the panel to open is not there (nothing changes then).
  bool RefuseMissing(PanelType type, bool present) const;

  bool started_ = false;
};
