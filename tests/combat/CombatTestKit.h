#pragma once
// Small pieces the combat tests share: a character that records its hits, and a bullet pool
// made from the real bullet template.

#include <vector>

#include "combat/Bullet.h"
#include "combat/Character.h"
#include "combat/CombatLayers.h"
#include "core/items/GunItemData.h"
#include "core/pool/ObjectPool.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

// A combatant of any side with a round body on the body layer; remembers every hit.
class RecordingCharacter final : public Character {
 public:
  struct Hit {
    int damage;
    CharacterType from;
  };
  std::vector<Hit> hits;
  void Hurt(int damage, CharacterType from) override { hits.push_back({damage, from}); }

  static RecordingCharacter& Make(platform::Scene& scene, CharacterType type, platform::Vec3 at,
                                  float radius = 0.35f) {
    platform::Node& node = scene.CreateNode("Character");
    node.SetLayer(CombatLayers::kBody);
    node.SetPosition(at);
    node.AddComponent<platform::CircleCollider>(radius)->SetTrigger(true);
    auto* character = node.AddComponent<RecordingCharacter>();
    character->thisType = type;
    return *character;
  }
};

// A weapon record with the fields a shot reads.
inline GunPtr MakeGun(ItemType type, BulletType bullet, int damage, int shotDis, int shotSpeed = 5,
                      int magazine = 30) {
  auto gun = std::make_shared<GunItemData>();
  gun->itemIndex = 900;
  gun->itemName = "TestGun";
  gun->itemType = type;
  gun->bulletType = bullet;
  gun->damage = damage;
  gun->shotDis = shotDis;
  gun->shotSpeed = shotSpeed;
  gun->saveBulletsNum = magazine;
  return gun;
}

// A static wall box tagged "Wall" on the wall layer.
inline platform::BoxCollider& MakeWall(platform::Scene& scene, platform::Vec2 centre,
                                       platform::Vec2 size) {
  platform::Node& node = scene.CreateNode("Wall");
  node.SetTag("Wall");
  node.SetLayer(CombatLayers::kWall);
  node.SetPosition({centre, 0});
  return *node.AddComponent<platform::BoxCollider>(size);
}
