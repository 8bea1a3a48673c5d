#pragma once
// The node rig every combatant stands on, built by each kind's object template: the root with its
// body collider, the "Dog" body sprite with its "Head" and "Body" armour sprites, the weapon arm
// ("AnimPivot" with the Animator and ShotAnim, "Gun", the muzzle "ShotT" with its audio source)
// and the wall-check sensors. Each kind adds its own parts (overlays, camera, tuning) around it.
// The builders only create nodes and components; the template links them to its character.
//
// Holding a weapon: the arm turns about a point at the chest. A held sprite (Resources/Held,
// described by config/held_weapons.json) is drawn about its grip on the bore line, the grip at
// kHandReach along the aim, so the weapon sits in the hands and its bore runs through the arm's
// pivot: mirroring the sprite (or its holder) never moves the muzzle off the aim line. The muzzle
// "ShotT" keeps the local position its character gives it by slot; the "Barrel" node between the
// holder and "ShotT" carries the offset that puts it at the held weapon's barrel end.

#include <string>
#include <string_view>

#include "core/Enums.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Math.h"

namespace platform {
class Node;
class SpriteRenderer;
}  // namespace platform
class ShotAnim;
class CharacterWallCheck;

struct CharacterRig {
  // World units the pictures on the character fit in: the body (and the armour worn on it, drawn
  // on the body's own canvas), a weapon without a held sprite, an armour icon without a worn one.
  static constexpr platform::Vec2 kBodyBox{1.2f, 1.2f};
  static constexpr platform::Vec2 kGunBox{0.9f, 0.4f};
  static constexpr platform::Vec2 kArmorBox{0.42f, 0.42f};
  // Where the arm turns, in the root's space: the chest of the body picture.
  static constexpr platform::Vec3 kArmPivot{0, -0.06f, 0};
  // Distance of the rear hand from the arm's pivot along the aim.
  static constexpr float kHandReach = 0.2f;
  // The body picture of an enemy: not a player skin, so a raider reads as one at a glance.
  // kEnemyLook is the template's; EnemyLook picks one of the raiders by the enemy's name (the
  // same name, the same look; no random draw).
  static constexpr const char* kEnemyLook = "Body/劫匪";
  static std::string EnemyLook(std::string_view enemyName);
  // The raid's body pictures: "Body/<file name of the skin's picture>" (the skin's own picture,
  // a portrait, is the menu's).
  static constexpr std::string_view kBodyFolder = "Body/";
  // Worn armour pictures: "Worn/<item name>", drawn on the body's canvas.
  static constexpr std::string_view kWornFolder = "Worn/";
  enum class Armor { Head, Body };

  // "Dog" and its two armour sprites.
  struct Body {
    platform::Node* dog = nullptr;
    platform::SpriteRenderer* look = nullptr;  // the body picture (sorting kBodyOrder)
    platform::SpriteRenderer* head = nullptr;  // head armour (kBodyOrder + 2)
    platform::SpriteRenderer* body = nullptr;  // body armour (kBodyOrder + 1)
  };
  // Sorting of the body picture; the armour on it and the weapon are drawn relative to it. Every
  // combatant's figure lies under the bullets (20) and over the rings on the ground.
  static constexpr int kBodyOrder = 10;
  // The player's figure (its weapon and the ring under its feet with it) is drawn this much
  // higher than everybody else's: in a squad of its own clones it is never covered by one, and
  // no enemy walking past hides it. Still under the bullets and the effects.
  static constexpr int kPlayerLift = 6;
  // The weapon arm under the root.
  struct Weapon {
    platform::Node* arm = nullptr;    // the node the aim turns
    platform::Node* pivot = nullptr;  // "AnimPivot": Animator + ShotAnim
    platform::Node* holder =
        nullptr;  // parent of "Gun" and "Barrel" (pivot, or the extra turn node)
    ShotAnim* shotAnim = nullptr;
    platform::SpriteRenderer* gun = nullptr;  // the gun picture (sorting 13)
    platform::Node* muzzle = nullptr;         // "ShotT" under "Barrel", with an AudioSource
  };

  // How a weapon is held, from config/held_weapons.json: in the held sprite's pixels (origin
  // top-left, y down) the rear hand, the barrel's end (a melee weapon's tip) and the bore line.
  struct Held {
    std::string sprite;  // resource path
    platform::Vec2 grip{}, muzzle{}, size{};
    float barrelY = 0;
  };
  // Pixels of a held sprite per world unit.
  static float HeldPixelsPerUnit();
  // The held look of the weapon called `name` (an item name); nullptr when it has none.
  static const Held* FindHeld(std::string_view name);

  // The ring on the ground under a figure's feet ("Marker", at kMarkerAt), telling whose side it
  // is on at a glance: `picture` tinted `colour`, `size` world units at scale 1, at sorting
  // `order`. A teammate's is kMarkerSize at kMarkerOrder, under every body.
  static constexpr platform::Vec3 kMarkerAt{0, -0.5f, 0};
  static constexpr platform::Vec2 kMarkerSize{1.0f, 0.42f};
  static constexpr int kMarkerOrder = 5;
  static platform::SpriteRenderer& BuildMarker(platform::Node& root, std::string_view picture,
                                               platform::Color colour, platform::Vec2 size,
                                               int order);

  // A child `name` of `parent` on the body layer with a trigger circle of `bodyRadius`.
  static platform::Node& BuildRoot(platform::Node& parent, std::string_view name, float bodyRadius);
  // `lift` raises every sorting order of the body (kPlayerLift for the player's).
  static Body BuildBody(platform::Node& root, int lift = 0);
  // `armName` is the arm node's name; a non-empty `turnName` puts an extra node of that name
  // between "AnimPivot" and the gun. The muzzle sits at `muzzle` in its parent. `lift` as for
  // the body.
  static Weapon BuildWeapon(platform::Node& root, std::string_view armName,
                            std::string_view turnName, platform::Vec3 muzzle, int lift = 0);
  // The four-sided wall checker on `root`, with its sensors.
  static CharacterWallCheck& BuildWallCheck(platform::Node& root, float bodyRadius,
                                            float wallReach);

  // Shows the weapon `name` in the hands on `gun` and moves `muzzle` (the "ShotT" under
  // "Barrel", at its slot's local position) to the barrel's end; with `melee`, the knife's hit
  // box (Bullet::kKnifeLocalPosition from the muzzle) lands on the blade's tip. Call it after the
  // character has set the gun's scale and the muzzle's slot position: the world size of the
  // weapon does not depend on that scale. A weapon without a held look shows `icon` fitted to
  // kGunBox (logged once per name); a null `icon` then shows nothing.
  static void HoldWeapon(platform::SpriteRenderer& gun, platform::Node* muzzle,
                         std::string_view name, const platform::SpritePtr& icon, bool melee);
  // Shows the body of the skin whose picture is `skin` ("PlayerSkin/猫" shows "Body/猫") on
  // `renderer`, fitted to kBodyBox; without a raid body picture, `skin` itself.
  static void ShowBody(platform::SpriteRenderer& renderer, const platform::SpritePtr& skin);
  // The picture of a skin ("PlayerSkin/猴" for 悟空 ...), nullptr for a value outside 0..4. The
  // player and its teammates show the same skin.
  static const char* SkinPicture(PlayerSkin skin);
  // Shows the armour piece `name` worn on the body: its worn picture over the whole body box,
  // or, without one, `icon` in kArmorBox at the head or the chest. An empty name shows nothing.
  static void WearArmor(platform::SpriteRenderer& renderer, Armor piece, std::string_view name,
                        const platform::SpritePtr& icon);
  // Sorting of the weapon for an aim of `angle` degrees: pointing up and away it is held in
  // front of the body, so it is drawn behind the body (kGunBehind); else over it (kGunInFront).
  // Both plus the figure's `lift`.
  static constexpr int kGunInFront = kBodyOrder + 3;
  static constexpr int kGunBehind = kBodyOrder - 1;
  static void SortWeapon(platform::SpriteRenderer& gun, float angle, int lift = 0);
  // The world point a held weapon's barrel ends at (its tip for a melee weapon): for tests and
  // tools. Null `gun` sprite or unknown name: the gun node's position.
  static platform::Vec3 BarrelEnd(const platform::SpriteRenderer& gun);
};
