#pragma once
// The node rig every combatant stands on, built by each kind's object template: the root with its
// body collider, the "Dog" body sprite with its "Head" and "Body" armour sprites, the weapon arm
// ("AnimPivot" with the Animator and ShotAnim, "Gun", the muzzle "ShotT" with its audio source)
// and the wall-check sensors. Each kind adds its own parts (overlays, camera, tuning) around it.
// The builders only create nodes and components; the template links them to its character.

#include <string_view>

#include "platform/scene/Math.h"

namespace platform {
class Node;
class SpriteRenderer;
}  // namespace platform
class ShotAnim;
class CharacterWallCheck;

struct CharacterRig {
  // World units the pictures on the character fit in: the body, a weapon in hand, an armour piece.
  static constexpr platform::Vec2 kBodyBox{1.0f, 1.0f};
  static constexpr platform::Vec2 kGunBox{0.9f, 0.4f};
  static constexpr platform::Vec2 kArmorBox{0.42f, 0.42f};

  // "Dog" and its two armour sprites.
  struct Body {
    platform::Node* dog = nullptr;
    platform::SpriteRenderer* look = nullptr;  // the body picture (sorting 10)
    platform::SpriteRenderer* head = nullptr;  // head armour (sorting 12)
    platform::SpriteRenderer* body = nullptr;  // body armour (sorting 11)
  };
  // The weapon arm under the root.
  struct Weapon {
    platform::Node* arm = nullptr;    // the node the aim turns
    platform::Node* pivot = nullptr;  // "AnimPivot": Animator + ShotAnim
    platform::Node* holder =
        nullptr;  // parent of "Gun" and "ShotT" (pivot, or the extra turn node)
    ShotAnim* shotAnim = nullptr;
    platform::SpriteRenderer* gun = nullptr;  // the gun picture (sorting 13)
    platform::Node* muzzle = nullptr;         // "ShotT", with an AudioSource
  };

  // A child `name` of `parent` on the body layer with a trigger circle of `bodyRadius`.
  static platform::Node& BuildRoot(platform::Node& parent, std::string_view name, float bodyRadius);
  static Body BuildBody(platform::Node& root);
  // `armName` is the arm node's name; a non-empty `turnName` puts an extra node of that name
  // between "AnimPivot" and the gun. The muzzle sits at `muzzle` in its parent.
  static Weapon BuildWeapon(platform::Node& root, std::string_view armName,
                            std::string_view turnName, platform::Vec3 muzzle);
  // The four-sided wall checker on `root`, with its sensors.
  static CharacterWallCheck& BuildWallCheck(platform::Node& root, float bodyRadius,
                                            float wallReach);
};
