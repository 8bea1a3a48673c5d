#pragma once
// A friendly bot of the rogue mode: a teammate ("队友"), or with the monkey skin a clone of the
// player ("分身"). It follows the player, is moved back next to the player when it falls too far
// behind, shoots at the nearest enemy within its attack radius while it is itself near the
// player, and arms, aims and fires as an enemy does (the same weapon draw, aim error, shotgun
// pellets, reload pauses; unlimited ammunition). Only enemy bullets hurt it; at 0 hit points it
// simply disappears, with no loot and no score. The rogue level makes it from its template
// (InitTeammate) and keeps it in its teammate list; the map change carries it over
// (StartReset). It acts only while the HUD is the open panel (timers included).
//
// Template "Prefabs/GameCore/Teammate" (RegisterTemplate), tuning from
// assets/config/teammate.json; the rig is the enemy's (ArmedBot), with a friendly look: its
// body is the player's skin, its bar and its label are in the player's side's colours, and a
// ring on the ground under it ("Marker") tells it from an enemy at a glance:
//   Dog (dogT, body sprite characterSprite) / Head, Body (armour sprites)
//   WeaponRot (weaponRotT) / AnimPivot / Gun (weaponSprite), ShotT (muzzle)
//   LeftCheck, RightCheck, UpCheck, DownCheck (wall sensors)
//   EnemyUI / Name (nameText), EnemySlider (enemySlider)
//   Marker (the ring under its feet)

#include <cstddef>
#include <string_view>

#include "combat/ArmedBot.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

namespace platform {
class Collider;
class Node;
class SpriteRenderer;
class Templates;
namespace ui {
class Canvas;
}  // namespace ui
}  // namespace platform
class LevelBase;
class Player;

// The template's tuning values (assets/config/teammate.json; the defaults below when absent).
struct TeammateTuning {
  float atkCheckDis = 5;      // world units: enemy search radius, and its reach from the player
  float playerDismin = 2.5f;  // world units: it walks toward the player while farther
  float playerDismax = 10;    // world units: farther, it is called back next to the player
  float moveSpeedRatio = 1.1f;
  float atkDeviation = 30;  // degrees: full width of the aim error
  float bodyRadius = 0.35f;
  float wallReach = 0.12f;

  static TeammateTuning Read(std::string_view name = kConfigName);
  static constexpr std::string_view kConfigName = "teammate";
};

class Teammate final : public ArmedBot {
 public:
  static constexpr std::string_view kTemplatePath = "Prefabs/GameCore/Teammate";
  // The labels by skin: the monkey's clones, everybody else's teammates.
  static constexpr std::string_view kCloneName = "分身";
  static constexpr std::string_view kTeammateName = "队友";
  // World units: a call-back puts it this far from the player on each axis (either sign).
  static constexpr float kCallBackMin = 1.5f;
  static constexpr float kCallBackMax = 5;
  // Draws of a call-back's landing before the last is cut short in front of a wall, and how far
  // in front (world units).
  static constexpr int kCallBackDraws = 8;
  static constexpr float kWallMargin = 0.05f;
  // World units between two teammates' centres below which they step apart. They all follow the
  // same player along the same way, and without it a squad ends up on one spot, drawn as one.
  static constexpr float kPersonalSpace = 1.0f;
  static constexpr float kApartGain = 3;      // full speed apart from a third of an overlap
  static constexpr float kApartSpeed = 1.5f;  // times its walking speed, at most
  // Seconds of walking into walls (every step stopped) after which it is called back.
  static constexpr float kStuckTime = 2;
  // How it shows in a squad (drawing only, nothing of play depends on it). A rogue squad grows
  // to dozens, and with the monkey skin every one of them is the player's double: standing over
  // the player's figure it is drawn at kSeeThrough (fading there and back in kFadeTime), so the
  // player stays in sight; in a squad larger than kQuietSquad its label and bar show only while
  // it is hurt, so that they stop piling up over the crowd.
  static constexpr float kSeeThrough = 0.35f;
  static constexpr float kFadeTime = 0.15f;  // seconds, unscaled
  static constexpr std::size_t kQuietSquad = 5;
  // World units of the player's figure (the body picture less its clear margin), half across
  // and half up, about its node, and a teammate's; its label and bar reach kOverlayTop above
  // its node while shown.
  static constexpr platform::Vec2 kPlayerFigure{0.35f, 0.55f};
  static constexpr platform::Vec2 kFigure{0.4f, 0.55f};
  static constexpr float kOverlayTop = 1.2f;

  Teammate() { thisType = CharacterType::Teammate; }

  platform::Ref<platform::SpriteRenderer> characterSprite;  // body sprite, chosen by the skin
  platform::Ref<platform::ui::Canvas> overlay;              // its label and bar
  int HPMax = 1000;                            // base maximum (the run's bonus comes on top)
  platform::Ref<platform::Node> followTarget;  // the player's node
  float atkCheckDis = 5, playerDismin = 2.5f, playerDismax = 10, moveSpeedRatio = 1.1f;
  float disToPlayer = 0;                       // world units, this frame
  float findEnemyCD = 0, findEnemyCDFull = 2;  // seconds

  // HPMax, plus the run's teammateHPMaxUp on a rogue map.
  int CurrentHPMax() const override;

  // Called by the rogue level right after it made the teammate under its teammate root: full
  // hit points, at the player's position + `deviation`, a random weapon and armour, the look of
  // the game state's skin.
  void InitTeammate(platform::Vec3 deviation);
  // When it starts, and after the next rogue map has loaded: follows the live player, no
  // target, the player's speed times moveSpeedRatio.
  void StartReset();
  // Puts it back next to the player (kCallBackMin..kCallBackMax on each axis, a random sign
  // each; a landing walled off from the player is drawn again) under the level's teammate
  // root, its wall sensors emptied.
  void CallBackToPlayer();
  // Whether its figure (with its label and bar while they show) covers part of the player's
  // figure: with no live player, false.
  bool OverPlayer() const;
  // Its drawing opacity this frame: 1, or on its way to kSeeThrough over the player.
  float Opacity() const { return opacity_; }
  // Enemy bullets only (the enemy branch of the damage formula); ignored while dead.
  void Hurt(int hurtNum, CharacterType from) override;
  // Removal at death: the level drops it from its list; it is destroyed.
  void EnemyDie();

  static const TeammateTuning& Tuning();
  static void RegisterTemplate(platform::Templates& templates);

 protected:
  void Start() override;
  void Update() override;
  // The body against a wall: pushed toward the player, so it never stays stuck in one.
  void OnTriggerStay(platform::Collider& other) override;

 private:
  // The player's walking speed (its template's without a live player).
  static float PlayerSpeed(const Player* player);
  // Steps away from the other teammates under the same root that stand closer than
  // kPersonalSpace, the more the closer (at most its walking speed), walls permitting.
  void KeepApart(float dt);
  float stuckTime_ = 0;  // seconds its steps toward the player have all been stopped
  // The squad look of this frame (see kSeeThrough), after `dt` unscaled seconds.
  void ShowInSquad(float dt);
  float opacity_ = 1;
  // The offset from `player` a call-back lands at (see CallBackToPlayer).
  platform::Vec3 CallBackOffset(const platform::Node& player);
};
