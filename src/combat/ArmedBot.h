#pragma once
// What the two computer-controlled kinds of combatant, enemies and teammates, share: a weapon
// drawn from the item dictionary with its rate of fire and its reload pauses, random armour
// shown on the body, the aim (the weapon turned toward the target and never held upside down),
// the shot itself (one aim error per shot, five pellets for a shotgun, unlimited ammunition) and
// the hit-point bar. Each kind keeps its own behaviour (whom it follows, whom it looks for) and
// its own maximum for the bar.
//
// The rig both templates stand on (BuildRig): the character rig (body "Dog" with "Head" and
// "Body", the weapon arm "WeaponRot" / "AnimPivot" / "Gun", "ShotT", the wall sensors) and over
// the head a world-space canvas with the name label and the bar.

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "combat/Character.h"
#include "combat/CharacterRig.h"
#include "core/items/ArmorItemData.h"
#include "core/items/GunItemData.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

namespace platform {
class Node;
class Random;
class SpriteRenderer;
namespace ui {
class Canvas;
class Image;
class Text;
}  // namespace ui
}  // namespace platform
class ItemDicManager;
class CharacterWallCheck;

class ArmedBot : public Character {
 public:
  static constexpr float kSniperInterval = 1.2f;  // seconds between sniper shots, whatever the rate
  static constexpr platform::Vec3 kHandGunMuzzle{1.3f, 0.6f, 0};
  static constexpr platform::Vec3 kGunMuzzle{1.3f, 0.24f, 0};

  GunPtr useWeapon;
  platform::Ref<platform::ui::Image> enemySlider;  // the hit-point bar over the head
  platform::Ref<platform::ui::Text> nameText;      // the label over the head
  platform::Ref<platform::SpriteRenderer> headArmorSprite, bodyArmorSprite, weaponSprite;
  platform::Ref<platform::Node> weaponRotT;  // weapon pivot, turned to the aim angle
  platform::Ref<platform::Node> shotT;       // muzzle; the shot sounds play on its audio source
  platform::Ref<platform::Node> dogT;        // body, mirrored in x to face its way
  int hp = 0;
  float moveSpeed = 0;                      // world units per second
  int defense = 0;                          // helmet level + body armour level
  platform::Ref<platform::Node> atkTarget;  // a destroyed target counts as none
  float atkInterval = 1;                    // seconds between shots
  float loadIntervalNum = 0;                // shots between two reload animations
  float loadIntervalRatio = 0.5f;           // share of the magazine fired before a reload
  float atkDeviation = 36;                  // degrees: full width of the aim error
  float shotJoyAngle = 0;                   // degrees, (-180, 180]
  float shotInterval = 0;                   // seconds left before it may fire
  float gunScaleRatio = 0.5f;
  float haveShotNum = 0;  // shots since the last reload animation

  int HP() const { return hp; }
  // Sets hp and the bar's fill to value / CurrentHPMax() (the bar clamps to 0..1).
  void SetHP(int value);
  // The maximum the bar shows hit points against.
  virtual int CurrentHPMax() const = 0;

  // Fires once at atkTarget (or along the weapon for a shotgun): the shot sound, one aim error,
  // the muzzle flash, the bullets of this character's side, the shot animation.
  void Shot();

  // The rig of a bot, built by its template before the character is added (so the parts start
  // first): the root `name` under `parent` with the bar in `barColour` and the label in
  // `nameColour`. Link() then hands the parts to the character.
  struct RigLook {
    float bodyRadius = 0.35f;  // world units
    float wallReach = 0.12f;   // world units
    platform::Color barColour;
    platform::Color nameColour;
  };
  struct Rig {
    platform::Node* root = nullptr;
    CharacterRig::Body body;
    CharacterRig::Weapon arm;
    platform::ui::Image* bar = nullptr;
    platform::ui::Text* label = nullptr;
    platform::ui::Canvas* overlay = nullptr;  // the world-space canvas of the bar and label
    CharacterWallCheck* wallCheck = nullptr;
  };
  static Rig BuildRig(platform::Node& parent, std::string_view name, const RigLook& look);
  void Link(const Rig& rig);

 protected:
  // The weapon: useWeapon = a random weapon record (RandomGetGun); atkInterval = 1 / its
  // shotSpeed, or kSniperInterval for a sniper rifle; loadIntervalNum = loadIntervalRatio x its
  // magazine, rounded up; the gun's scale and the muzzle by the rounds it takes, and its picture.
  void DrawWeapon(const ItemDicManager* dic, platform::Random& random);
  // A random helmet and body armour (with `worn`, each one's durability times a random
  // 0.05..0.3, drawn right after that piece), shown on the body; defense = their levels' sum.
  std::pair<ArmorPtr, ArmorPtr> DrawArmour(const ItemDicManager* dic, platform::Random& random,
                                           bool worn);
  // Mirrors the body in x so that it faces along `dx` (>= 0: right).
  void FaceAlong(float dx);
  // Turns the weapon to the unit direction `d` (not while reloading), holds it the right way up
  // for a target on the `dx` side, and fires when the interval has run out and it is ready:
  // every loadIntervalNum shots the reload animation starts. After a shot shotInterval =
  // `interval` (seconds).
  void AimAndFire(platform::Vec3 d, float dx, float interval);

 private:
  std::vector<int> pelletIndexes_;  // reused by every shotgun shot
  void FireBullet(platform::Vec2 dir, platform::Vec3 rotation);
};
