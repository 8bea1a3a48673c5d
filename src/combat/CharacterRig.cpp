/*
 * Builds the node tree of a combat figure and dresses it with body, armour, weapon, ground ring
 * and wall sensors. BuildRoot makes the node that the other builders hang their parts on.
 * HoldWeapon then turns a weapon name into a sprite, pivot, size and barrel offset, taking its
 * measurements from a config table that is loaded on first use and shared by the lookups
 * afterwards. BarrelEnd recovers the barrel's end from what the renderer currently shows. Where a
 * held, raid or worn picture is missing, the icon or the skin's own picture takes its place.
 */
#include "combat/CharacterRig.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <unordered_map>

#include "combat/Bullet.h"
#include "combat/CharacterWallCheck.h"
#include "combat/CombatLayers.h"
#include "combat/ShotAnim.h"
#include "combat/SpriteFit.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/time/Time.h"

namespace {

// bySprite points at elements of byName, so the two maps must stay together. Moving the table
// keeps those pointers good, but a copy would still point into the table it was copied from.
struct HeldTable {
  float pixelsPerUnit = 220;
  std::unordered_map<std::string, CharacterRig::Held> byName;
  std::unordered_map<std::string, const CharacterRig::Held*> bySprite;
};

// Accepts exactly two numbers and leaves `out` untouched otherwise.
bool ReadPoint(const nlohmann::json& v, platform::Vec2& out) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
  out = {v[0].get<float>(), v[1].get<float>()};
  return true;
}

// Read once; a broken file leaves every weapon on its icon (and says so once).
const HeldTable& Table() {
  static const HeldTable table = [] {
    HeldTable t;
    const auto text = platform::Resources::LoadConfig("held_weapons");
    // With exceptions off, malformed text parses to a discarded value, which is not an object and
    // so ends in the same error as a missing file.
    const nlohmann::json doc =
        text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!doc.is_object() || !doc.contains("weapons") || !doc["weapons"].is_object()) {
      platform::Log::Error(
          "config/held_weapons.json: missing or not a weapon table; weapons show "
          "their icons");
      return t;
    }
    // The value is a divisor later, so zero, a negative or a non-number leaves the default of 220.
    if (auto ppu = doc.find("pixelsPerUnit");
        ppu != doc.end() && ppu->is_number() && ppu->get<float>() > 0)
      t.pixelsPerUnit = ppu->get<float>();
    for (const auto& [name, entry] : doc["weapons"].items()) {
      CharacterRig::Held held;
      // The order of the tests matters: `entry` is const, so a key may be indexed only after
      // contains() has found it, and the size is checked only after ReadPoint has filled it. The
      // size must be positive because pivots and pixel scales divide by it.
      const bool ok = entry.is_object() && entry.contains("sprite") &&
                      entry["sprite"].is_string() && entry.contains("grip") &&
                      ReadPoint(entry["grip"], held.grip) && entry.contains("muzzle") &&
                      ReadPoint(entry["muzzle"], held.muzzle) && entry.contains("size") &&
                      ReadPoint(entry["size"], held.size) && entry.contains("barrelY") &&
                      entry["barrelY"].is_number() && held.size.x > 0 && held.size.y > 0;
      if (!ok) {
        platform::Log::Error("config/held_weapons.json: entry \"" + name +
                             "\" is incomplete; that weapon shows its icon");
        continue;
      }
      held.sprite = entry["sprite"].get<std::string>();
      held.barrelY = entry["barrelY"].get<float>();
      t.byName.emplace(name, std::move(held));
    }
    for (const auto& [name, held] : t.byName) t.bySprite.emplace(held.sprite, &held);
    return t;
  }();
  return table;
}

// The "Barrel" node between the holder and the muzzle (created on demand for rigs built before).
platform::Node* BarrelOf(platform::Node* muzzle) {
  // A null result, for no muzzle or a parent with another name, makes AimBarrel do nothing.
  if (!muzzle) return nullptr;
  platform::Node* parent = muzzle->Parent();
  return parent && parent->Name() == "Barrel" ? parent : nullptr;
}

// Places the muzzle's barrel so that the muzzle (or, for a melee weapon, the hit box it carries)
// is at `target` in the holder's space.
void AimBarrel(platform::Node* muzzle, platform::Vec3 target, bool melee) {
  platform::Node* barrel = BarrelOf(muzzle);
  if (!barrel) return;
  // The muzzle keeps its slot position and the barrel takes up the difference: with the muzzle at
  // x 0.5 and a target at x 1.2, the barrel goes to x 0.7. The position is set, not added to, so
  // repeated calls do not drift. The sum relies on the barrel having no turn or scale of its own.
  platform::Vec3 from = muzzle->LocalPosition();
  if (melee) from = from + Bullet::kKnifeLocalPosition;
  barrel->SetLocalPosition(target - from);
}

// Drops the sign a mirrored node carries, and gives 1 for a scale near zero because callers divide
// by the result. Only x is read, so the scale is taken to be uniform.
float ScaleOf(const platform::Node& node) {
  const float s = std::fabs(node.LocalScale().x);
  return s > 1e-6f ? s : 1.0f;
}

// The body's step: while its character moves, "Dog" bobs up on every step and sways a little,
// easing back to rest when it stops. Driven by how far the root moved this frame, so every kind
// of character walks the same way; the root, the weapon and the colliders never move with it.
class WalkBob final : public platform::Component {
 protected:
  // Starting from the root's present position keeps the first Update from measuring a step from
  // the origin.
  void Start() override { last_ = Root().Position(); }
  void Update() override {
    const float dt = GetTime().DeltaTime();
    // Returns before last_ changes, so movement during a frame of zero time counts in the next
    // timed one; it also guards the division below.
    if (dt <= 0) return;
    const platform::Vec3 now = Root().Position();
    const platform::Vec3 step = now - last_;
    // Updated after a teleport too, so the jump is seen in one frame only.
    last_ = now;
    const float speed = std::sqrt(step.x * step.x + step.y * step.y) / dt;
    const bool walking = speed > kWalkingSpeed && speed < kTeleportSpeed;
    // Ease the amplitude in and out over about a tenth of a second.
    const float target = walking ? 1.0f : 0.0f;
    // The factor is capped at 1 so that a frame longer than 1/12 s lands on the target instead of
    // overshooting it. At dt 0.02 the gap closes by 24 %.
    amplitude_ += (target - amplitude_) * std::min(1.0f, dt * 12.0f);
    // The phase gains pi per step, so a full turn is two steps, or half a second. It stands still
    // when walking stops, and the fading amplitude brings the pose back to rest.
    if (walking) phase_ = std::fmod(phase_ + dt * kStepsPerSecond * 3.14159265f, 2 * 3.14159265f);
    platform::Node& dog = GetNode();
    // The absolute sine peaks once per step, while the signed sine below tilts to the other side
    // on each following step.
    dog.SetLocalPosition({0, amplitude_ * kLift * std::fabs(std::sin(phase_)), 0});
    dog.SetLocalEuler({0, 0, amplitude_ * kSway * std::sin(phase_)});
  }

 private:
  static constexpr float kWalkingSpeed = 0.3f;    // units per second
  static constexpr float kTeleportSpeed = 60.0f;  // a jump to a spawn point is no step
  static constexpr float kStepsPerSecond = 4.0f;
  static constexpr float kLift = 0.045f;  // units
  static constexpr float kSway = 4.0f;    // degrees
  platform::Node& Root() { return GetNode().Parent() ? *GetNode().Parent() : GetNode(); }
  platform::Vec3 last_{};
  float amplitude_ = 0, phase_ = 0;
};

}  // namespace

float CharacterRig::HeldPixelsPerUnit() {
  return Table().pixelsPerUnit;
}

// The pointer stays valid for the rest of the run, since the table is never changed once built.
const CharacterRig::Held* CharacterRig::FindHeld(std::string_view name) {
  const HeldTable& t = Table();
  auto it = t.byName.find(std::string(name));
  return it == t.byName.end() ? nullptr : &it->second;
}

platform::Node& CharacterRig::BuildRoot(platform::Node& parent, std::string_view name,
                                        float bodyRadius) {
  platform::Node& root = parent.CreateChild(std::string(name));
  root.SetLayer(CombatLayers::kBody);
  root.AddComponent<platform::CircleCollider>(bodyRadius)->SetTrigger(true);
  return root;
}

CharacterRig::Body CharacterRig::BuildBody(platform::Node& root, int lift) {
  Body b;
  platform::Node& dog = root.CreateChild("Dog");
  b.dog = &dog;
  b.look = dog.AddComponent<platform::SpriteRenderer>();
  dog.AddComponent<WalkBob>();
  // The same lift has to go to BuildWeapon and SortWeapon, or the layers of one figure come apart.
  // With a lift of 6 the body is at 16, its armour at 17 and 18 and the weapon at 19, still under
  // the bullets at 20.
  b.look->SetSortingOrder(kBodyOrder + lift);
  // Worn armour is drawn on the body's own canvas, so both pieces sit where the picture is and
  // mirror with it.
  platform::Node& head = dog.CreateChild("Head");
  b.head = head.AddComponent<platform::SpriteRenderer>();
  b.head->SetSortingOrder(kBodyOrder + 2 + lift);
  platform::Node& body = dog.CreateChild("Body");
  b.body = body.AddComponent<platform::SpriteRenderer>();
  b.body->SetSortingOrder(kBodyOrder + 1 + lift);
  return b;
}

CharacterRig::Weapon CharacterRig::BuildWeapon(platform::Node& root, std::string_view armName,
                                               std::string_view turnName, platform::Vec3 muzzle,
                                               int lift) {
  Weapon w;
  w.arm = &root.CreateChild(std::string(armName));
  w.arm->SetLocalPosition(kArmPivot);
  w.pivot = &w.arm->CreateChild("AnimPivot");
  w.pivot->AddComponent<platform::Animator>(std::string(ShotAnim::kControllerPath));
  w.shotAnim = w.pivot->AddComponent<ShotAnim>();
  // Without a turn name the animated pivot itself holds the gun and the barrel.
  w.holder = turnName.empty() ? w.pivot : &w.pivot->CreateChild(std::string(turnName));
  platform::Node& gun = w.holder->CreateChild("Gun");
  gun.SetLocalPosition({kHandReach, 0, 0});  // the rear hand, on the aim line
  w.gun = gun.AddComponent<platform::SpriteRenderer>();
  w.gun->SetSortingOrder(kGunInFront + lift);
  // The barrel is a sibling of the gun, not its child, so scaling or mirroring the gun node leaves
  // the muzzle where it is.
  platform::Node& barrel = w.holder->CreateChild("Barrel");
  w.muzzle = &barrel.CreateChild("ShotT");
  w.muzzle->SetLocalPosition(muzzle);
  w.muzzle->AddComponent<platform::AudioSource>();
  return w;
}

platform::SpriteRenderer& CharacterRig::BuildMarker(platform::Node& root, std::string_view picture,
                                                    platform::Color colour, platform::Vec2 size,
                                                    int order) {
  platform::Node& marker = root.CreateChild("Marker");
  marker.SetLocalPosition(kMarkerAt);
  auto* ring = marker.AddComponent<platform::SpriteRenderer>();
  FitSprite(*ring, platform::Sprite::Load(std::string(picture)), size);
  // Set after the fit so that the ring ends up at exactly `size`, whatever size the fit chose.
  ring->SetSize(size);
  ring->SetColor(colour);
  ring->SetSortingOrder(order);
  return *ring;
}

CharacterWallCheck& CharacterRig::BuildWallCheck(platform::Node& root, float bodyRadius,
                                                 float wallReach) {
  auto* wallCheck = root.AddComponent<CharacterWallCheck>();
  wallCheck->BuildSensors(root, bodyRadius, wallReach);
  return *wallCheck;
}

void CharacterRig::HoldWeapon(platform::SpriteRenderer& gun, platform::Node* muzzle,
                              std::string_view name, const platform::SpritePtr& icon, bool melee) {
  platform::Node& node = gun.GetNode();
  const float scale = ScaleOf(node);
  const platform::Vec3 hands = node.LocalPosition();
  const Held* held = FindHeld(name);
  platform::SpritePtr sprite = held ? platform::Sprite::Load(held->sprite) : nullptr;
  // Null both for a weapon without an entry and for an entry whose picture does not load; either
  // way the icon is used below.
  if (sprite) {
    const float ppu = HeldPixelsPerUnit();
    gun.SetSprite(std::move(sprite));
    // Drawn about the grip on the bore line: pivot in 0..1 from the bottom-left.
    gun.SetPivot({held->grip.x / held->size.x, 1.0f - held->barrelY / held->size.y});
    // Dividing by the node's scale cancels it out: 300 pixels at 220 per unit come to about 1.36
    // units at any gun scale.
    gun.SetSize(held->size * (1.0f / (ppu * scale)));
    const platform::Vec3 end{hands.x + (held->muzzle.x - held->grip.x) / ppu,
                             hands.y - (held->muzzle.y - held->barrelY) / ppu, 0};
    AimBarrel(muzzle, end, melee);
    return;
  }
  // A weapon that has an entry but no loadable picture is not reported here. The set keeps each
  // name to one message, as this may run for the same weapon many times.
  if (!held && icon && !name.empty()) {
    static std::set<std::string, std::less<>> told;
    if (told.emplace(name).second)
      platform::Log::Error("没找到对应类型: 手持武器 " + std::string(name));
  }
  // No held look: the icon, its rear third in the hands, the muzzle at its right edge.
  gun.SetPivot({0.3f, 0.5f});
  FitSprite(gun, icon, kGunBox * (1.0f / scale));
  // Multiplying by the scale returns the width to the holder's space. With the pivot at 0.3, the
  // right edge lies 0.7 of the width ahead of the hands; without a sprite the length is 0 and the
  // barrel ends at the hands.
  const float length = gun.GetSprite() ? gun.Size().x * scale : 0.0f;
  AimBarrel(muzzle, {hands.x + 0.7f * length, hands.y, 0}, melee);
}

std::string CharacterRig::EnemyLook(std::string_view enemyName) {
  static constexpr const char* kLooks[] = {"Body/劫匪", "Body/劫匪2", "Body/劫匪3"};
  // This is the 32-bit FNV-1a hash, which relies on unsigned wrap-around. Unlike std::hash it
  // gives the same value on every platform, and the cast to unsigned char keeps non-ASCII names
  // independent of the sign of char. Changing the number or order of the looks gives existing
  // enemies other faces.
  std::uint32_t hash = 2166136261u;
  for (const char c : enemyName) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return kLooks[hash % std::size(kLooks)];
}

void CharacterRig::ShowBody(platform::SpriteRenderer& renderer, const platform::SpritePtr& skin) {
  platform::SpritePtr look;
  if (skin) {
    const std::string& path = skin->Path();
    // Keeps what follows the last slash, or the whole path when there is none.
    const std::size_t slash = path.rfind('/');
    look = platform::Sprite::Load(std::string(kBodyFolder) +
                                  path.substr(slash == std::string::npos ? 0 : slash + 1));
  }
  // WearArmor uses this same pivot and box for worn pictures; change them together or the armour
  // slips off the body.
  renderer.SetPivot({0.5f, 0.5f});
  FitSprite(renderer, look ? look : skin, kBodyBox);
}

const char* CharacterRig::SkinPicture(PlayerSkin skin) {
  switch (skin) {
    case PlayerSkin::悟空:
      return "PlayerSkin/猴";
    case PlayerSkin::修狗:
      return "PlayerSkin/狗";
    case PlayerSkin::猫:
      return "PlayerSkin/猫";
    case PlayerSkin::卡嘉:
      return "PlayerSkin/卡嘉";
    case PlayerSkin::奥八嘎:
      return "PlayerSkin/奥八嘎";
  }
  // Reached only by a value outside the enumerators, so callers must be ready for null.
  return nullptr;
}

void CharacterRig::WearArmor(platform::SpriteRenderer& renderer, Armor piece, std::string_view name,
                             const platform::SpritePtr& icon) {
  if (name.empty()) {
    renderer.SetSprite(nullptr);
    return;
  }
  if (platform::SpritePtr worn =
          platform::Sprite::Load(std::string(kWornFolder) + std::string(name))) {
    renderer.SetPivot({0.5f, 0.5f});
    FitSprite(renderer, std::move(worn), kBodyBox);
    return;
  }
  // The icon alone, over the head or on the chest (the loader has said the picture is missing).
  const float centreY = piece == Armor::Head ? 0.3f : -0.12f;
  FitSprite(renderer, icon, kArmorBox);
  const platform::Vec2 size = renderer.Size();
  // Shifts the picture through its pivot, so the node stays at the body's centre. For an icon 0.42
  // high, the head's 0.3 gives a pivot of about -0.21, below the picture, which raises it; the
  // chest's -0.12 gives about 0.79. The size must be the fitted one, and a zero height would
  // divide by zero.
  if (size.y > 0) renderer.SetPivot({0.5f, 0.5f - centreY / size.y});
}

void CharacterRig::SortWeapon(platform::SpriteRenderer& gun, float angle, int lift) {
  // Exactly 25 and 155 count as in front. The angle is not wrapped, so 450 is not treated as 90.
  gun.SetSortingOrder((angle > 25 && angle < 155 ? kGunBehind : kGunInFront) + lift);
}

platform::Vec3 CharacterRig::BarrelEnd(const platform::SpriteRenderer& gun) {
  const platform::Node& node = gun.GetNode();
  const HeldTable& t = Table();
  const platform::SpritePtr& sprite = gun.GetSprite();
  // Finds the entry by the path of the sprite on show, so a weapon shown by its icon normally
  // yields the node's position.
  auto it = sprite ? t.bySprite.find(sprite->Path()) : t.bySprite.end();
  if (it == t.bySprite.end()) return node.Position();
  const Held& held = *it->second;
  // The sprite's pixels in the gun node's space: the renderer's size over the picture's size.
  const platform::Vec2 size = gun.Size();
  const platform::Vec2 perPixel{size.x / held.size.x, size.y / held.size.y};
  // Undoes the pivot set by HoldWeapon: pivot (0.2, 0.6) on a 300 by 100 picture is pixel (60,
  // 40). Reading the renderer's own size and pivot keeps the result true to what is drawn.
  const platform::Vec2 pivotPx{gun.Pivot().x * held.size.x, (1.0f - gun.Pivot().y) * held.size.y};
  return node.TransformPoint(
      {(held.muzzle.x - pivotPx.x) * perPixel.x, -(held.muzzle.y - pivotPx.y) * perPixel.y, 0});
}
