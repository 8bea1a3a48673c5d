#pragma once
// The first scene, built once at start-up: the main camera, the managers (GameManager,
// ItemDicManager, PanelManager, AudioManager, ObjectPool, each on its own node), the UI root
// with every panel that exists, the two hint overlays, the teaching overlay of the HUD, and the
// wiring of GameManager::hooks to the parts that answer them.
//
// Start-up runs in two waves: BuildFirstScene creates everything (each manager registers itself
// and reads its data when created), and the first frame starts it (the game state revives the
// save and shows the coins, the panel manager registers the panels and opens the main menu).

#include "platform/scene/Ref.h"

namespace platform {
class Camera;
class Node;
class World;
}  // namespace platform
namespace platform::ui {
class Canvas;
}

class GameManager;
class ItemDicManager;
class PanelManager;
class AudioManager;
class ObjectPool;
class MainMenuPanel;
class MarketPanel;
class ShopPanel;
class BackPackPanel;
class ControllerPanel;
class LoadingPanel;
class MainHintPanel;
class LevelHintPanel;

// What was built, for the app and the tests.
struct FirstSceneParts {
  platform::Ref<platform::Camera> camera;
  platform::Ref<GameManager> gameManager;
  platform::Ref<ItemDicManager> itemDicManager;
  platform::Ref<PanelManager> panelManager;
  platform::Ref<AudioManager> audioManager;
  platform::Ref<ObjectPool> objectPool;
  platform::Ref<platform::ui::Canvas> canvas;  // the UI root
  platform::Ref<MainMenuPanel> mainMenu;
  platform::Ref<ControllerPanel> controllerPanel;  // the in-raid HUD
  platform::Ref<ShopPanel> shopPanel;
  platform::Ref<MarketPanel> marketPanel;
  platform::Ref<LoadingPanel> loadingPanel;
  platform::Ref<BackPackPanel> backPackPanel;
  platform::Ref<MainHintPanel> mainHint;
  platform::Ref<LevelHintPanel> levelHint;
  platform::Ref<platform::Node> controllerTeachHint;
};

// Builds the first scene into world.FirstScene(). Call once, before the first frame.
FirstSceneParts BuildFirstScene(platform::World& world);
