#pragma once
// A raid-sized scene built through the engine's public API, for the allocation test of whole
// frames and the raid-frame benchmark: characters walking and firing, pooled bullets hitting,
// expiring and firing again, walls (four of them along the map's borders), loot triggers and a
// leave point, a camera following the first character.
//
//   RaidScene raid(world, {.mapSize = 80});
//   world.Frame(1.0f / 60);                       // whole frames
//   world.Service<Renderer>().Cull(1920, 1080);   // or let a backend draw
//
// Everything the frames need is made here; a steady frame creates and destroys nothing (bullets
// are deactivated and reactivated, bars change their fill). Motion is deterministic.

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/SpriteSheet.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"

namespace raid_scene {

using platform::Vec2;
using platform::Vec3;

struct Options {
  float mapSize = 80;  // world units, square, centred on the origin
  int characters = 47;
  int bullets = 500;
  int walls = 200;  // four of them the map's borders
  int loot = 10;
  bool labels = true;  // a name label over each character
};

enum Layer { kWall = 0, kCharacter = 1, kSensor = 2, kBullet = 3, kLoot = 4 };

inline constexpr float kDt = 1.0f / 60;

// A picture of `w` x `h` pixels of one colour (a real surface, so that a renderer can draw it).
inline platform::SpritePtr Picture(const char* name, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
  return std::make_shared<const platform::Sprite>(name, s, w, h);
}

// Small deterministic steps of randomness inside the frame (no allocation, no shared state).
struct Lcg {
  std::uint32_t state = 12345;
  float Next() {  // 0..1
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
};

class RaidScene;

// Moves a bullet; it goes back to the pool when it hits a wall or a character or its time is up.
class Bullet final : public platform::Component {
 public:
  Vec2 velocity;
  float life = 0;
  long long* hits = nullptr;
  long long* expired = nullptr;

 protected:
  void Update() override {
    life -= GetTime().DeltaTime();
    if (life <= 0) {
      ++*expired;
      GetNode().SetActive(false);
      return;
    }
    GetNode().Translate(Vec3(velocity * GetTime().DeltaTime()));
  }
  void OnTriggerEnter(platform::Collider& other) override {
    if (!GetNode().ActiveSelf()) return;
    if (other.CompareTag("Wall") || other.GetNode().Layer() == kCharacter) {
      ++*hits;
      GetNode().SetActive(false);
    }
  }
};

// Walks, turns away from walls it touches, loses hit points to bullets (its bar shows them).
class Walker final : public platform::Component {
 public:
  Vec2 velocity;
  float half = 40;
  float hp = 10;
  platform::ui::Image* bar = nullptr;

 protected:
  void Update() override {
    platform::Node& n = GetNode();
    Vec3 p = n.Position() + Vec3(velocity * GetTime().DeltaTime());
    if (std::fabs(p.x) > half - 1) velocity.x = -velocity.x;
    if (std::fabs(p.y) > half - 1) velocity.y = -velocity.y;
    n.SetPosition(p);
    n.SetLocalScale({velocity.x < 0 ? -1.0f : 1.0f, 1, 1});  // faces where it walks
  }
  void OnCollisionStay(platform::Collider& other, const platform::ContactPoint& contact) override {
    if (!other.CompareTag("Wall")) return;
    // Step out and walk away from the wall.
    GetNode().Translate(Vec3(contact.normal * contact.depth));
    if (Vec2::Dot(velocity, contact.normal) < 0) {
      const Vec2 n = contact.normal;
      velocity = velocity - n * (2 * Vec2::Dot(velocity, n));
    }
  }
  void OnTriggerEnter(platform::Collider& other) override {
    if (other.GetNode().Layer() != kBullet) return;
    hp = hp <= 1 ? 10 : hp - 1;
    if (bar) bar->SetFillAmount(hp / 10);
  }
};

// Fires every bullet that is back in the pool from a character, each frame.
class Armoury final : public platform::Component {
 public:
  std::vector<platform::Node*> pool;
  std::vector<Bullet*> bullets;
  std::vector<platform::Collider*> colliders;
  std::vector<platform::Node*> shooters;
  long long fired = 0;
  Lcg random;

 protected:
  void Update() override {
    for (std::size_t i = 0; i < pool.size(); ++i) {
      platform::Node& b = *pool[i];
      if (b.ActiveSelf()) continue;
      const platform::Node& from = *shooters[static_cast<std::size_t>(
          random.Next() * 0.999f * static_cast<float>(shooters.size()))];
      const float a = random.Next() * 6.2831853f;
      const Vec2 dir{std::cos(a), std::sin(a)};
      b.SetPosition(from.Position() + Vec3(dir * 0.6f));
      b.SetLocalEuler({0, 0, a * platform::kRadToDeg});
      bullets[i]->velocity = dir * 30.0f;
      bullets[i]->life = 0.4f + random.Next() * 0.8f;
      b.SetActive(true);
      colliders[i]->ResetSweep();
      ++fired;
    }
  }
};

class RaidScene final {
 public:
  RaidScene(platform::World& world, const Options& o) {
    using namespace platform;
    Physics& physics = Physics::Of(world);
    for (int a = 0; a < 8; ++a)
      for (int b = 0; b < 8; ++b) physics.SetLayerCollision(a, b, false);
    physics.SetLayerCollision(kWall, kCharacter, true);
    physics.SetLayerCollision(kWall, kSensor, true);
    physics.SetLayerCollision(kWall, kBullet, true);
    physics.SetLayerCollision(kCharacter, kCharacter, true);
    physics.SetLayerCollision(kCharacter, kBullet, true);
    physics.SetLayerCollision(kLoot, kCharacter, true);

    // One sheet for every character part (as a character's frames would be), one bullet.
    SpritePtr sheetPicture = Picture("raid/characters", 96, 32, 200, 160, 120);
    sheet_ = std::make_shared<SpriteSheet>(sheetPicture);
    sheet_->AddGrid(32, 32);
    bulletSprite_ = Picture("raid/bullet", 8, 4, 255, 230, 80);

    Scene& level = world.CreateScene("Raid");
    const float half = o.mapSize / 2;
    std::mt19937 rng(2026);
    std::uniform_real_distribution<float> pos(-half + 2, half - 2), len(2, 8), unit(0, 1);

    auto wall = [&](Vec2 centre, Vec2 size) {
      Node& n = level.CreateNode("Wall");
      n.SetTag("Wall");
      n.SetLayer(kWall);
      n.SetPosition(Vec3(centre));
      n.AddComponent<BoxCollider>(size)->SetStatic(true);  // drawn by the map's tiles
    };
    wall({0, half}, {o.mapSize, 0.5f});
    wall({0, -half}, {o.mapSize, 0.5f});
    wall({half, 0}, {0.5f, o.mapSize});
    wall({-half, 0}, {0.5f, o.mapSize});
    for (int i = 4; i < o.walls; ++i) {
      const float l = len(rng);
      wall({pos(rng), pos(rng)}, unit(rng) < 0.5f ? Vec2{l, 0.2f} : Vec2{0.2f, l});
    }
    for (int i = 0; i < o.loot; ++i) {
      Node& n = level.CreateNode("Loot");
      n.SetLayer(kLoot);
      n.SetPosition({pos(rng), pos(rng), 0});
      auto* c = n.AddComponent<BoxCollider>(Vec2{1, 1});
      c->SetTrigger(true);
      c->SetStatic(true);
      n.AddComponent<SpriteRenderer>(sheet_->Frame(2));
    }
    {
      Node& n = level.CreateNode("LeavePoint");
      n.SetLayer(kLoot);
      n.SetPosition({half - 4, half - 4, 0});
      auto* c = n.AddComponent<BoxCollider>(Vec2{2, 2});
      c->SetTrigger(true);
      c->SetStatic(true);
    }

    armoury_ = level.CreateNode("Armoury").AddComponent<Armoury>();
    constexpr Vec2 kSensorOffsets[4] = {{-0.45f, 0}, {0.45f, 0}, {0, 0.45f}, {0, -0.45f}};
    for (int i = 0; i < o.characters; ++i) {
      Node& n = level.CreateNode("Character");
      n.SetLayer(kCharacter);
      n.SetPosition({pos(rng), pos(rng), 0});
      n.AddComponent<CircleCollider>(0.4f);
      auto* walker = n.AddComponent<Walker>();
      const float a = unit(rng) * 6.2831853f;
      walker->velocity = Vec2{std::cos(a), std::sin(a)} * 3.0f;
      walker->half = half;
      for (const Vec2 off : kSensorOffsets) {
        Node& s = n.CreateChild("WallCheck");
        s.SetLayer(kSensor);
        s.SetLocalPosition(Vec3(off));
        s.AddComponent<BoxCollider>(std::fabs(off.x) > 0 ? Vec2{0.1f, 0.6f} : Vec2{0.6f, 0.1f})
            ->SetTrigger(true);
      }
      // Three sprites: shadow, body, weapon.
      Node& shadow = n.CreateChild("Shadow");
      shadow.SetLocalPosition({0, -0.3f, 0});
      shadow.AddComponent<SpriteRenderer>(sheet_->Frame(2))->SetSortingOrder(0);
      n.AddComponent<SpriteRenderer>(sheet_->Frame(0))->SetSortingOrder(1);
      Node& gun = n.CreateChild("Weapon");
      gun.SetLocalPosition({0.3f, 0, 0});
      gun.AddComponent<SpriteRenderer>(sheet_->Frame(1))->SetSortingOrder(2);
      // The hit-point bar and the name label, in world space over the character.
      Node& bar = n.CreateChild("Bar");
      bar.SetLocalPosition({0, 0.6f, 0});
      auto* canvas = bar.AddComponent<ui::Canvas>();
      canvas->SetRenderMode(ui::RenderMode::World);
      canvas->SetReferenceSize({80, 10});
      canvas->SetSortOrder(5);
      ui::AddImage(bar, "Back", ui::anchor::kTopLeft, {0, 0}, {80, 10}, {0, 0, 0, 0.6f});
      walker->bar = &ui::AddImage(bar, "Fill", ui::anchor::kTopLeft, {0, 0}, {80, 10},
                                  Color::Rgba(220, 40, 40));
      if (o.labels) {
        Node& label = n.CreateChild("Name");
        label.SetLocalPosition({0, 0.85f, 0});
        auto* lc = label.AddComponent<ui::Canvas>();
        lc->SetRenderMode(ui::RenderMode::World);
        lc->SetReferenceSize({160, 30});
        lc->SetSortOrder(6);
        ui::AddText(label, "Text", "敌人" + std::to_string(i), ui::anchor::kCenter, {0, 0},
                    {160, 30}, 22, Color::White());
      }
      characters_.push_back(&n);
    }
    armoury_->shooters = characters_;
    for (int i = 0; i < o.bullets; ++i) {
      Node& n = level.CreateNode("Bullet");
      n.SetLayer(kBullet);
      auto* c = n.AddComponent<CircleCollider>(0.05f);
      c->SetTrigger(true);
      c->SetContinuous(true);
      auto* b = n.AddComponent<Bullet>();
      b->hits = &hits;
      b->expired = &expired;
      n.AddComponent<SpriteRenderer>(bulletSprite_)->SetSortingOrder(3);
      n.SetActive(false);  // in the pool: the armoury fires it
      armoury_->pool.push_back(&n);
      armoury_->bullets.push_back(b);
      armoury_->colliders.push_back(c);
    }
    Node& cam = level.CreateNode("Camera");
    cam.SetLocalPosition({0, 0, Camera::kDefaultZ});
    camera_ = cam.AddComponent<Camera>();
    camera_->Follow(characters_.front());
  }

  long long Fired() const { return armoury_->fired; }
  const std::vector<platform::Node*>& Characters() const { return characters_; }
  platform::Camera& MainCamera() const { return *camera_; }

  long long hits = 0, expired = 0;

 private:
  std::shared_ptr<platform::SpriteSheet> sheet_;
  platform::SpritePtr bulletSprite_;
  Armoury* armoury_ = nullptr;
  std::vector<platform::Node*> characters_;
  platform::Camera* camera_ = nullptr;
};

}  // namespace raid_scene
