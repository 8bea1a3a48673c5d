#include "core/FirstScene.h"

#include <string>

#include "combat/CombatLayers.h"
#include "combat/CombatTemplates.h"
#include "combat/Player.h"

#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "core/audio/AudioManager.h"
#include "core/items/ItemDicManager.h"
#include "core/localization/LocalizationText.h"
#include "core/panels/CoinGainLabel.h"
#include "core/panels/LevelHintPanel.h"
#include "core/panels/MainHintPanel.h"
#include "core/panels/PanelManager.h"
#include "core/pool/ObjectPool.h"
#include "inventory/BackPackPanel.h"
#include "inventory/MainMenuPanel.h"
#include "inventory/MarketPanel.h"
#include "inventory/ShopPanel.h"
#include "levels/ControllerPanel.h"
#include "levels/ControllerTeachHint.h"
#include "levels/DarkLevelChoosePanel.h"
#include "levels/GameClearPanel.h"
#include "levels/GameOverPanel.h"
#include "levels/LevelScenes.h"
#include "levels/LoadingPanel.h"
#include "levels/RewardTemplates.h"
#include "levels/SmallMapPanel.h"
#include "levels/rouge/RougeManager.h"
#include "levels/rouge/RougeRewardPanel.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
namespace style = platform::ui::style;

namespace {

// A manager on a node of its own at the top of the scene. Made with the node active, so the
// manager registers itself (and reads its data) right here: the creation wave.
template <class T>
T* AddManager(platform::Scene& scene, const char* name) {
  return scene.CreateNode(name).AddComponent<T>();
}

}  // namespace

FirstSceneParts BuildFirstScene(platform::World& world) {
  platform::Scene& scene = world.FirstScene();
  FirstSceneParts parts;

  platform::Node& cameraNode = scene.CreateNode("Main Camera");
  cameraNode.SetLocalPosition({0, 0, platform::Camera::kDefaultZ});
  auto* camera = cameraNode.AddComponent<platform::Camera>();
  camera->SetMain(true);
  camera->SetBackground(style::kBackground);
  // The small map's markers are for the map camera only.
  camera->SetCullingMask(~SmallMapPanel::kMapOnlyMask);
  parts.camera = camera;

  // The templates of a fight, before the object pool starts and reads what it should make, and
  // which of a fight's physics layers meet.
  RegisterCombatTemplates(world.GetTemplates());
  RegisterRewardTemplates(world.GetTemplates());
  CombatLayers::Apply(platform::Physics::Of(world));
  // The level scenes the scene loader can load, by their map names.
  LevelScenes::RegisterShipped(world);

  // --- wave 1, creation: each manager registers itself and reads what it needs ---------------
  // The game state reads its integers, the item dictionary its table, the audio manager its
  // clips; the panel manager adds its music source.
  GameManager* gameManager = AddManager<GameManager>(scene, "GameManager");
  ItemDicManager* itemDic = AddManager<ItemDicManager>(scene, "ItemDicManager");
  PanelManager* panelManager = AddManager<PanelManager>(scene, "PanelManager");
  AudioManager* audioManager = AddManager<AudioManager>(scene, "AudioManager");
  ObjectPool* objectPool = AddManager<ObjectPool>(scene, "ObjectPool");
  AddManager<RougeManager>(scene, "RougeManager");
  parts.gameManager = gameManager;
  parts.itemDicManager = itemDic;
  parts.panelManager = panelManager;
  parts.audioManager = audioManager;
  parts.objectPool = objectPool;

  // The UI root with every panel there is, then the overlays over them (later siblings draw
  // on top): the HUD's teaching overlay, the level goal banner, the message box.
  platform::Node& canvasNode = scene.CreateNode("Canvas");
  parts.canvas = canvasNode.AddComponent<ui::Canvas>();
  MainMenuPanel& mainMenu = MainMenuPanel::Build(canvasNode);
  parts.mainMenu = &mainMenu;
  ControllerPanel& hud = ControllerPanel::Build(canvasNode);
  parts.controllerPanel = &hud;
  DarkLevelChoosePanel::Build(canvasNode);
  RougeRewardPanel::Build(canvasNode);
  parts.shopPanel = &ShopPanel::Build(canvasNode);
  parts.marketPanel = &MarketPanel::Build(canvasNode);
  SmallMapPanel::Build(canvasNode);
  GameClearPanel::Build(canvasNode);
  GameOverPanel::Build(canvasNode);
  LoadingPanel& loading = LoadingPanel::Build(canvasNode);
  parts.loadingPanel = &loading;
  BackPackPanel& backpack = BackPackPanel::Build(canvasNode);
  parts.backPackPanel = &backpack;
  platform::Node& teachHint = ControllerTeachHint::Build(canvasNode);
  parts.controllerTeachHint = &teachHint;
  LevelHintPanel& levelHint = LevelHintPanel::Build(canvasNode);
  parts.levelHint = &levelHint;
  MainHintPanel& mainHint = MainHintPanel::Build(canvasNode);
  parts.mainHint = &mainHint;

  // What the scene's authoring would set before anything starts.
  if (panelManager) {
    panelManager->defaultPanel = PanelType::MainMenuPanel;
    panelManager->canvas = &canvasNode;
    panelManager->mainMenuPanel = &mainMenu;
    panelManager->loadingPanel = &loading;
    panelManager->leveltHintPanel = &levelHint;
    panelManager->mainHintPanel = &mainHint;
    panelManager->controllerTeachHint = &teachHint;
  }

  // Where the game state reaches the parts built on top of it. Each hook looks its target up
  // when it runs, so a part that is gone (or replaced) is never called through a stale link.
  if (gameManager) {
    platform::Ref<MainMenuPanel> menu = &mainMenu;
    platform::Ref<MarketPanel> market = parts.marketPanel;
    platform::Ref<BackPackPanel> bag = &backpack;
    gameManager->hooks.showCoin = [menu, market, bag](int coinNum) {
      if (menu && menu->coinText) menu->coinText->SetNumber(coinNum);
      if (market && market->coinText) market->coinText->SetNumber(coinNum);
      if (bag && bag->coinText) bag->coinText->SetNumber(coinNum);
    };
    // What a reward paid, shown for a moment beside the menu's coin counter.
    platform::Ref<CoinGainLabel> coinGain;
    if (mainMenu.coinText) {
      if (platform::Node* box = mainMenu.coinText->GetNode().Parent())
        coinGain = &CoinGainLabel::Build(*box);
    }
    platform::Ref<CoinGainLabel> marketGain;
    if (parts.marketPanel && parts.marketPanel->coinText) {
      if (platform::Node* box = parts.marketPanel->coinText->GetNode().Parent())
        marketGain = &CoinGainLabel::Build(*box);
    }
    gameManager->hooks.showCoinGain = [coinGain, marketGain](int num) {
      if (coinGain) coinGain->Show(num);
      if (marketGain) marketGain->Show(num);
    };
    AudioManager::ConnectTo(*gameManager);
    gameManager->hooks.openPanel = [](PanelType type) {
      if (PanelManager* manager = PanelManager::instance.Get()) manager->OpenPanel(type);
    };
    PanelManager::ConnectTo(*gameManager);
    platform::Ref<LoadingPanel> loader = &loading;
    gameManager->hooks.insLevelScene = [loader](std::string_view levelName) {
      if (loader) loader->InsLevelScene(std::string(levelName));
    };
    gameManager->hooks.startRougeLevelChange = [loader](std::string_view nowLevelName) {
      if (loader) loader->InsRougeLevelScene(std::string(nowLevelName));
    };
    // What the game state must tell during a raid goes on the live player's hint line.
    gameManager->hooks.showPlayerHint = [](std::string_view hint) {
      GameManager* state = GameManager::instance.Get();
      LevelBase* level = state ? state->nowPlayLevel.Get() : nullptr;
      platform::Node* node = level ? level->PlayerNode() : nullptr;
      Player* player = node ? node->GetComponent<Player>() : nullptr;
      if (!player) return false;
      player->ShowHint(hint);
      return true;
    };
  }

  // --- wave 2, start: runs in the first frame, in creation order. The game state revives the
  // save (or starts a new game), shows the coins and applies both sound switches; the panel
  // manager registers the panels under the UI root and opens the main menu.
  return parts;
}
