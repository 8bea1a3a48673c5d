#pragma once
// The real first scene with the real HUD open, a level scene with a player from its template at
// the origin (on a live level that knows its player and its parent of dropped items), and
// containers and dropped items made from their real templates. The player walks with the pad's
// left stick, as a player does.

#include <algorithm>
#include <optional>

#include "combat/Enemy.h"
#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "core/panels/PanelManager.h"
#include "levels/ControllerPanel.h"
#include "levels/RewardBox.h"
#include "levels/RewardProp.h"
#include "platform/backend/Input.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/GameWorld.h"

class RewardLevel final : public LevelBase {
 public:
  platform::Ref<platform::Node> player;
  std::optional<MagazineCounts> PlayerMagazines() const override { return std::nullopt; }
  platform::Node* PlayerNode() const override { return player.Get(); }
};

class RewardWorld : public GameWorld {
 public:
  RewardWorld() {
    input().SetScreenSize({1920, 1080});
    map = &world().CreateScene("Frontier");
    level = map->CreateNode("Level").AddComponent<RewardLevel>();
    boxes = &map->CreateNode("Boxes");
    level->propInsT = &map->CreateNode("Props");
    GameManager::instance->nowPlayLevel = level;
    platform::Node* node =
        world().GetTemplates().Instantiate(Player::kTemplatePath, map->CreateNode("Root"));
    player = node->GetComponent<Player>();
    level->player = node;
    player->SetHP(player->HPMax);
    player->InitPlayerState();
    PanelManager::instance->OpenPanel(PanelType::ControllerPanel);
    Step(2);
    hud = parts().controllerPanel.Get();
  }

  RewardBox& MakeBox(BoxType type, platform::Vec3 at) {
    platform::Node* node = world().GetTemplates().Instantiate(RewardBox::kTemplatePath, *boxes);
    auto* box = node->GetComponent<RewardBox>();
    box->InitBox(type, at);
    return *box;
  }
  Enemy& MakeEnemy(platform::Vec3 at) {
    platform::Node& point = map->CreateNode("SpawnPoint");
    point.SetPosition(at);
    platform::Node* node =
        world().GetTemplates().Instantiate(Enemy::kTemplatePath, map->CreateNode("Enemies"));
    auto* enemy = node->GetComponent<Enemy>();
    enemy->InitEnemy(point, "幸运", MapType::DarkZone);
    return *enemy;
  }

  // Walks along x with the pad until the player has passed `x`, then stands for two frames
  // (contacts are found at the start of the frame after a move).
  void WalkTo(float x) {
    input().SetGamepadConnected(true);
    const float dir = x > player->GetNode().Position().x ? 1.0f : -1.0f;
    input().SetGamepadSticks({dir, 0}, {});
    for (int i = 0; i < 600 && (player->GetNode().Position().x - x) * dir < 0; ++i) Step();
    input().SetGamepadSticks({}, {});
    Step(2);
  }

  bool GetBtnShown() const {
    return hud->getBtn->GetNode().ActiveSelf() && hud->GetNode().ActiveInHierarchy();
  }
  std::string GetBtnLabel() const { return std::string(hud->getBtnText->GetText()); }
  // The rewards in reach, live ones only, in order.
  std::vector<RewardBase*> InReach() const {
    std::vector<RewardBase*> out;
    for (const auto& r : player->canActionProps)
      if (r) out.push_back(r.Get());
    return out;
  }

  platform::Scene* map = nullptr;
  RewardLevel* level = nullptr;
  platform::Node* boxes = nullptr;
  Player* player = nullptr;
  ControllerPanel* hud = nullptr;
};
