/*
 * Builds a walled yard at run time and answers the few level questions a fight asks. Build makes
 * the level node first and registers it as the level in play, then adds the walls, the player, the
 * enemies, the boxes and the props parent, and finally switches cameras and opens the HUD. The
 * stored player reference is the shared state: the magazine, target and distance queries read it
 * and give an empty answer when it is unset.
 */
#include "levels/TestArena.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "combat/CombatLayers.h"
#include "combat/Enemy.h"
#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/panels/PanelManager.h"
#include "levels/RewardBox.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/scene/World.h"

std::optional<LevelBase::MagazineCounts> TestArena::PlayerMagazines() const {
  const Player* p = player.Get();
  // No player gives nullopt rather than three zeros, which would read as a player with empty
  // magazines.
  if (!p) return std::nullopt;
  return MagazineCounts{p->mainWeaponBulletNum, p->supWeaponBulletNum, p->handGunBulletNum};
}

platform::Node* TestArena::PlayerNode() const {
  Player* p = player.Get();
  return p ? &p->GetNode() : nullptr;
}

platform::Node* TestArena::EnemyHateCheck(const platform::Node& enemy, float radius) {
  platform::Node* p = PlayerNode();
  if (!p) return nullptr;
  // The limit is inclusive: a player at exactly `radius` is still returned.
  return platform::Vec3::Distance(p->Position(), enemy.Position()) > radius ? nullptr : p;
}

void TestArena::DeleteEnmeyData(Enemy& enemy) {
  // The arena keeps no list of its enemies, so destroying the node is the whole removal.
  enemy.GetNode().Destroy();
}

TestArena& TestArena::Build(platform::World& world) {
  platform::Scene& scene = world.CreateScene("TestArena");
  auto* arena = scene.CreateNode("Level").AddComponent<TestArena>();
  arena->thisMapType = MapType::DarkZone;
  // Registered before the characters are made, so anything that asks for the level in play during
  // their setup already gets the arena.
  if (GameManager* game = GameManager::instance.Get()) game->nowPlayLevel = arena;

  // A yard of 24 x 14 units with a few crates inside: walls on the wall layer, tagged "Wall".
  auto wall = [&](platform::Vec2 centre, platform::Vec2 size) {
    platform::Node& node = scene.CreateNode("Wall");
    node.SetTag("Wall");
    node.SetLayer(CombatLayers::kWall);
    node.SetPosition({centre, 0});
    // The collider and the picture take the same size, so the wall blocks where it is drawn.
    node.AddComponent<platform::BoxCollider>(size)->SetStatic(true);
    auto* look = node.AddComponent<platform::SpriteRenderer>(platform::Sprite::Load("UI/panel"));
    look->SetSize(size);
    look->SetColor(platform::Color::Rgba(0x55, 0x60, 0x6b));
  };
  // The long walls measure 24.5 instead of 24 to close the corners: they run from -12.25 to 12.25,
  // the outer faces of the side walls.
  wall({0, 7}, {24.5f, 0.5f});
  wall({0, -7}, {24.5f, 0.5f});
  wall({-12, 0}, {0.5f, 14});
  wall({12, 0}, {0.5f, 14});
  wall({-4, 2.5f}, {1.2f, 1.2f});
  wall({5, -2}, {1.2f, 2.4f});

  platform::Node& characters = scene.CreateNode("Characters");
  platform::Node* node = world.GetTemplates().Instantiate(Player::kTemplatePath, characters);
  // When the template or its component is missing, p stays null: the yard is still built, but
  // `player` remains empty and the first scene's camera stays on.
  Player* p = node ? node->GetComponent<Player>() : nullptr;
  if (p) {
    arena->player = p;
    p->SetHP(p->HPMax);
    p->InitPlayerState();
    p->CloseHint();
    // As the loading of a level does: the equipped weapons' magazines are filled from the stock.
    if (GameManager* game = GameManager::instance.Get()) {
      p->LoadBullet(NowUseWeaponType::主武器, game->nowUseMainWeapon, true);
      p->LoadBullet(NowUseWeaponType::副武器, game->nowUseSupWeapon, true);
      p->LoadBullet(NowUseWeaponType::手枪, game->nowUseHandGun, true);
    }
  }
  static constexpr const char* kNames[] = {"老王", "铁柱", "二狗", "阿强", "小刘"};
  for (int i = 0; i < 5; ++i) {
    // Spread out and at different distances, so they notice the player one or two at a time.
    const float a = 0.6f + static_cast<float>(i) * 1.25f;
    const float r = 6.0f + 1.3f * static_cast<float>(i);
    platform::Node& point = scene.CreateNode("SpawnPoint");
    // The clamps keep the points inside the walls. For i = 1 the angle is 1.85 and the radius 7.3,
    // about (-2.0, 7.0), so y is cut to 6. The x needs no lower bound with these five values, the
    // leftmost being about -8.6 at i = 2.
    point.SetPosition(
        {std::min(r * std::cos(a), 11.0f), std::clamp(r * std::sin(a), -6.0f, 6.0f), 0});
    platform::Node* e = world.GetTemplates().Instantiate(Enemy::kTemplatePath, characters);
    if (Enemy* enemy = e ? e->GetComponent<Enemy>() : nullptr)
      enemy->InitEnemy(point, kNames[i], arena->thisMapType);
  }
  // Two containers to open near the start, and the parent of what the player drops.
  platform::Node& boxes = scene.CreateNode("Boxes");
  const std::pair<BoxType, platform::Vec3> kBoxes[] = {{BoxType::KeyBox, {-2.5f, -1.5f, 0}},
                                                       {BoxType::SupportBox, {2.5f, 1.5f, 0}}};
  for (const auto& [type, at] : kBoxes) {
    platform::Node* b = world.GetTemplates().Instantiate(RewardBox::kTemplatePath, boxes);
    if (RewardBox* box = b ? b->GetComponent<RewardBox>() : nullptr) box->InitBox(type, at);
  }
  arena->propInsT = &scene.CreateNode("Props");

  // The player's own camera (it zooms with the long guns), in place of the first scene's.
  if (platform::Camera* own = p ? p->playerCamera.Get() : nullptr) {
    // The current main camera has to be looked up before `own` is made main; afterwards the lookup
    // could return `own` and leave the old camera drawing.
    if (platform::Camera* main = platform::Camera::Main(world); main && main != own) {
      own->SetBackground(main->Background());
      main->SetEnabled(false);
    }
    own->SetMain(true);
    own->SetEnabled(true);
  }
  if (PanelManager* panels = PanelManager::instance.Get())
    panels->OpenPanel(PanelType::ControllerPanel);
  return *arena;
}
