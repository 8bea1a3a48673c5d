#pragma once
// The real first scene with a HUD stand-in (the HUD's seam with two real sticks, recording what
// the player asks of it) and a player made from its real template in a level scene, on a live
// level of a chosen mode. The HUD is the open panel, so the player acts.

#include <memory>
#include <string>
#include <vector>

#include "combat/Bullet.h"
#include "combat/Enemy.h"
#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "core/panels/ControllerPanelBase.h"
#include "core/panels/PanelManager.h"
#include "core/pool/ObjectPool.h"
#include "levels/ControllerPanel.h"
#include "platform/audio/AudioOutput.h"
#include "platform/backend/Input.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"
#include "support/GameWorld.h"

class RecordingHud final : public ControllerPanelBase {
 public:
  std::vector<NowUseWeaponType> closedTexts, checkedTexts;
  int getBtnChecks = 0;
  std::vector<platform::Ref<RewardBase>> lastGetBtnCheck;
  std::vector<std::pair<float, bool>> mutekiOns;
  void CloseBulletText(NowUseWeaponType type) override { closedTexts.push_back(type); }
  void CheckBullet(NowUseWeaponType type) override { checkedTexts.push_back(type); }
  void CheckGetBtn(const std::vector<platform::Ref<RewardBase>>& boxCheck) override {
    ++getBtnChecks;
    lastGetBtnCheck = boxCheck;
  }
  void MutekiOn(float seconds, bool showCountdown) override {
    mutekiOns.emplace_back(seconds, showCountdown);
  }
};

// A level whose only other character is the player: an enemy's target is the player within the
// radius. Dead enemies are recorded (and destroyed, unless keepDead).
class FixtureLevel final : public LevelBase {
 public:
  std::optional<MagazineCounts> PlayerMagazines() const override { return std::nullopt; }
  int playerDieEvents = 0, enemyDieEvents = 0, resets = 0;
  std::vector<std::string> journal;  // handler calls in order
  std::vector<Enemy*> deleted;
  bool keepDead = false;
  platform::Vec3 start{3, 4, 0};
  platform::Ref<platform::Node> player;
  void PlayerDieEvent() override {
    ++playerDieEvents;
    journal.push_back("level.PlayerDieEvent");
  }
  void EnemyDieEvent() override {
    ++enemyDieEvents;
    journal.push_back("level.EnemyDieEvent");
  }
  void ResetEnemyHate() override { ++resets; }
  std::vector<bool> onTarget;  // TryToSetOnTarget calls
  void TryToSetOnTarget(bool on) override { onTarget.push_back(on); }
  platform::Vec3 OriginalPointerPosition() const override { return start; }
  platform::Node* PlayerNode() const override { return player.Get(); }
  platform::Node* EnemyHateCheck(const platform::Node& enemy, float radius) override {
    platform::Node* p = player.Get();
    if (!p) return nullptr;
    return platform::Vec3::Distance(p->Position(), enemy.Position()) > radius ? nullptr : p;
  }
  void DeleteEnmeyData(Enemy& enemy) override {
    journal.push_back("level.DeleteEnmeyData");
    deleted.push_back(&enemy);
    if (!keepDead) enemy.GetNode().Destroy();
  }
};

class PlayerWorld : public GameWorld {
 public:
  explicit PlayerWorld(MapType mapType = MapType::DarkZone) : GameWorld(Start::Later) {
    platform::AudioOutput::Of(world()).ClearHistory();
    input().SetScreenSize({1920, 1080});
    BuildScene([this](FirstSceneParts& parts) {
      namespace ui = platform::ui;
      platform::Node& canvas = parts.canvas->GetNode();
      // The player's tests see what the player asks of the HUD through a recording stand-in;
      // the real HUD's own tests press its buttons.
      if (parts.controllerPanel) world().DestroyImmediate(parts.controllerPanel->GetNode());
      platform::Node& node = ui::AddStretch(canvas, "ControllerPanel").GetNode();
      hud = node.AddComponent<RecordingHud>();
      hud->thisType = PanelType::ControllerPanel;
      hud->moveJoy = &ui::AddJoystick(node, "MoveJoy", ui::StickRole::Move, ui::anchor::kTopLeft,
                                      {100, 600}, {300, 300});
      // The game-over panel a death opens outside the deathmatch.
      platform::Node& over = ui::AddStretch(canvas, "GameOverPanel").GetNode();
      over.AddComponent<PanelBase>()->thisType = PanelType::GameOverPanel;
      hud->shotJoy = &ui::AddJoystick(node, "ShotJoy", ui::StickRole::Shoot, ui::anchor::kTopLeft,
                                      {1500, 600}, {300, 300});
    });
    levelScene = &world().CreateScene("TestMap");
    level = levelScene->CreateNode("Level").AddComponent<FixtureLevel>();
    level->thisMapType = mapType;
    GameManager::instance->nowPlayLevel = level;
    platform::Node* node =
        world().GetTemplates().Instantiate(Player::kTemplatePath, levelScene->CreateNode("Root"));
    player = node ? node->GetComponent<Player>() : nullptr;
    hintText = &platform::ui::AddText(hud->GetNode(), "Hint", "", platform::ui::anchor::kCenter,
                                      {0, 0}, {600, 80}, 40, platform::Color::White());
    if (player) {
      level->player = &player->GetNode();
      player->hintText = hintText;
      // The rules' worked values are for a maximum of 1000 (the class's own); the template's
      // tuned maximum is the game's, checked by its own test.
      player->HPMax = 1000;
      player->SetHP(player->HPMax);
    }
    PanelManager::instance->OpenPanel(PanelType::ControllerPanel);
    Step(2);  // the player starts and binds the HUD
    if (player) player->InitPlayerState();
  }

  GameManager& gm() { return *GameManager::instance; }

  // An enemy from its template at `at`, initialised on this level's map.
  Enemy& SpawnEnemy(platform::Vec3 at, const char* name = "敌人") {
    platform::Node& point = levelScene->CreateNode("SpawnPoint");
    point.SetPosition(at);
    platform::Node* node =
        world().GetTemplates().Instantiate(Enemy::kTemplatePath, levelScene->CreateNode("Enemies"));
    Enemy* enemy = node->GetComponent<Enemy>();
    enemy->InitEnemy(point, name, level->thisMapType);
    return *enemy;
  }

  // The bullets in flight that are children of the pool (every firearm bullet).
  std::vector<Bullet*> Flying() {
    std::vector<Bullet*> out;
    ObjectPool& pool = *ObjectPool::instance;
    std::vector<Bullet*> all;
    pool.GetNode().GetComponentsInChildren<Bullet>(all, true);
    for (Bullet* b : all)
      if (b->InFlight()) out.push_back(b);
    return out;
  }

  RecordingHud* hud = nullptr;
  platform::Scene* levelScene = nullptr;
  FixtureLevel* level = nullptr;
  Player* player = nullptr;
  platform::ui::Text* hintText = nullptr;
};
