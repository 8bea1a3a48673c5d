#pragma once
// The character the user steers in a raid: movement and facing under the HUD's movement stick,
// aiming under its shooting stick, the camera zoom of long guns, hit points with armour wear,
// healing, death and revival, invincibility, the hint line, the skin and equipment sprites, the
// rewards in reach, and the four weapon slots with their magazines, reloading and firing.
//
// One per level, made from the template "Prefabs/GameCore/Player" (RegisterTemplate) with the
// tuning values of assets/config/player.json. When it starts it binds the panel manager's HUD
// and its two sticks. It acts only while the HUD is the open panel.
//
// Template layout (names are paths under the player's node):
//   Dog (dogT, body sprite, mirrored in x to face the movement) / Head, Body (armour sprites)
//   Weapon (weaponTrans, turned to the aim) / AnimPivot (the weapon's Animator and ShotAnim)
//     / GunTurn (gunTrunT, mirrored in y when aiming left) / Gun (gunSprite), ShotT (muzzle,
//     with the shot and reload sounds' source)
//   Weapon / SnipeHintLine (snipeHintLine: the aim line's sprite, from the pivot along the aim)
//   PlayerUI (a world-space canvas over the head) / HP_Slider (bar), HintText (hint line)
//   PlayerCamera (playerCamera, its local z is the zoom)
//   LeftCheck, RightCheck, UpCheck, DownCheck (wall sensors)
//   Marker (the ring under its feet, in the HUD's accent colour)
// Each of the widgets and sprites is skipped while unset.

#include <string>
#include <string_view>
#include <vector>

#include "combat/Character.h"
#include "core/items/ArmorItemData.h"
#include "core/items/GunItemData.h"
#include "core/items/ItemDataBase.h"
#include "core/panels/ControllerPanelBase.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Style.h"

namespace platform {
class AudioSource;
class Collider;
class Camera;
class Node;
class SpriteRenderer;
class Templates;
namespace ui {
class FixedJoystick;
class Image;
class Text;
}  // namespace ui
}  // namespace platform
class ItemDataBase;
class RewardBase;

// The template's tuning values (assets/config/player.json; the defaults below when absent).
struct PlayerTuning {
  float moveSpeed = 4;         // world units per second at full stick
  float hintWaitTime = 2;      // seconds a hint stays
  int HPMax = 1000;            // hit points
  float defaultCameraZ = -10;  // camera local z, not snipe-ready
  float snipeCameraZ = -25;    // snipe-ready with a sniper rifle
  float carbineCameraZ = -16;  // ... a carbine
  float shoterCameraZ = -19;   // ... a marksman rifle
  float bodyRadius = 0.35f;    // world units, the hit circle
  float wallReach = 0.12f;     // world units the wall sensors reach past the body

  static PlayerTuning Read(std::string_view name = kConfigName);
  static constexpr std::string_view kConfigName = "player";
};

class Player final : public Character {
 public:
  static constexpr std::string_view kTemplatePath = "Prefabs/GameCore/Player";
  // Muzzle local positions by slot.
  static constexpr platform::Vec3 kGunMuzzle{1.3f, 0.14f, 0};
  static constexpr platform::Vec3 kKnifeMuzzle{1.3f, 0.24f, 0};
  static constexpr platform::Vec3 kHandGunMuzzle{1.3f, 0.4f, 0};
  // Player-facing hints (three leading blanks kept).
  static constexpr std::string_view kNoAmmoHint = "   弹药不足！";
  static constexpr std::string_view kEmptyMagazineHint = "   弹匣子弹不足!";
  // World units: the aim line's thickness.
  static constexpr float kSnipeLineWidth = 0.03f;
  // The ring under the player's feet: the HUD's accent colour, a little larger than a
  // teammate's blue one. The bar over its head sorts over the teammates' bars and labels (40).
  static constexpr platform::Color kMarkColour = platform::ui::style::kAccent;
  static constexpr platform::Vec2 kMarkSize{1.1f, 0.46f};
  static constexpr int kOverlayOrder = 41;

  Player() { thisType = CharacterType::Player; }

  // --- weapons and ammunition ---
  NowUseWeaponType nowUseWeaponType = NowUseWeaponType::主武器;
  GunType nowUseGunType = GunType::无;  // kept when an empty slot is selected
  GunPtr nowUseGun;                     // the current slot's record; null for the knife
  float atkSpeed = 0;                   // seconds between shots: 1 / shotSpeed, 0.5 for the knife
  platform::Ref<platform::SpriteRenderer> gunSprite;
  platform::Ref<platform::Node> shotT;  // the muzzle; carries the shot and reload sounds' source
  int mainWeaponBulletNum = 0;          // rounds loaded in each magazine
  int supWeaponBulletNum = 0;
  int handGunBulletNum = 0;

  // --- the rest ---
  bool muteki = false;  // invincible: damage is ignored
  platform::Ref<ControllerPanelBase> controllerPanel;
  platform::Ref<platform::ui::FixedJoystick> moveJoy, shotJoy;
  platform::Ref<platform::ui::Image> HP_Slider;
  platform::SpritePtr redHP, goldHP;  // the bar's sprite, normal and invincible
  platform::Ref<platform::ui::Text> hintText;
  float hintTime = 0;      // seconds the hint stays visible
  float hintWaitTime = 2;  // seconds (template)
  platform::Ref<platform::Node> weaponTrans;
  platform::Ref<platform::Node> dogT;
  float moveSpeed = 4;  // world units per second (template)
  platform::Ref<platform::Node> gunTrunT;
  platform::Ref<platform::SpriteRenderer> headSprite, bodySprite;
  int defense = 0;  // helmet level + body armour level
  int hp = 0;
  int HPMax = 1000;        // (template)
  float shotJoyAngle = 0;  // degrees, (-180, 180]
  platform::Ref<platform::SpriteRenderer> playerSkin;
  bool walkingSEPlaying = false;
  platform::Ref<platform::AudioSource> playerSource;
  // The aim line's node: a sprite whose length is set in world units to the bullets' range (or a
  // widget whose width is set to shotDis).
  platform::Ref<platform::Node> snipeHintLine;
  platform::Ref<platform::Camera> playerCamera;
  float defaultCameraZ = -10, snipeCameraZ = -25, carbineCameraZ = -16, shoterCameraZ = -19;
  bool SnipeReady = false;
  // The containers and dropped items in reach, in the order the player reached them (trigger
  // contacts with their reach areas); the HUD's pick-up button acts on the first. An entry whose
  // reward has been destroyed tests false until the contact's end takes it out.
  std::vector<platform::Ref<RewardBase>> canActionProps;

  // Hit points; writing also sets the bar to value / the current maximum.
  int HP() const { return hp; }
  void SetHP(int value);
  // The maximum: HPMax, plus the run's playerHPMaxUp on a rogue map.
  int CurrentHPMax() const;
  bool snipeReady() const { return SnipeReady; }
  void SetSnipeReady(bool ready);

  // --- operations (see the class comment) ---
  void InitPlayerState();
  void Hurt(int damage, CharacterType from) override;
  void Heal(int healNum);
  void PlayerDie();
  void Revive();
  void MutekiModeSwtich(bool on);
  void ShowHint(std::string_view hint);
  void CloseHint();
  void UpdateSkin();
  void UpdatePlayerEquipImg();
  // Append or remove `prop` in canActionProps, then refresh the HUD's pick-up button from it.
  void AddPropWhichWaitGet(RewardBase& prop);
  void RemovePropWhichWaitGet(RewardBase& prop);
  // Leaves `discardProp` on the ground at the player's feet: a dropped item made from the game
  // state's rewardPropPrefab under the player, then moved under the level's propInsT (or the
  // player's parent when the level has none), keeping its world position. Answers the dropped
  // item's node, nullptr when none could be made (logged; the item is then not on the ground).
  platform::Node* DiscardProp(ItemPtr discardProp);

  void PlayerUpdate();
  void ChangeGun(NowUseWeaponType weaponType, const GunPtr& gun);
  void ChangeKnife();
  void LoadWeapon(const GunPtr& gun);
  void UpdateSnipeHintLine();
  void LoadBullet(NowUseWeaponType type, const GunPtr& loadGun, bool isAuto);
  void ReturnHandGunBullet();
  void ReturnMainWeaponBullet();
  void ReturnSupWeaponBullet();
  void ReturnAllBullet();
  void Shot();

  // The map kind of the live level (DarkZone without one).
  static MapType LiveMapType();
  // The template's tuning (read once from the config file).
  static const PlayerTuning& Tuning();
  static void RegisterTemplate(platform::Templates& templates);

 protected:
  void Start() override;
  // Movement, facing, aim, weapon mirroring and turn, hint countdown, camera zoom; only while
  // the HUD is the open panel.
  void Update() override;
  // A reward's reach area entering or leaving puts it in or takes it out of canActionProps
  // (twice in logs "重复添加", out without in logs "不存在的箱子"; the list is left as it was).
  // The leave point (tag "LeavePoint") tells the level the player stands on it or left it; a
  // leave during the loading panel (the map being swapped under the player) is not one.
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

 private:
  // One bullet from the pool at the muzzle, fired along `angle` degrees.
  std::vector<int> pelletIndexes_;  // reused by every shotgun shot
  void FireBullet(float angle, platform::Vec3 rotation);
  // The magazine field and stock counter a reload of `type` with `gun` uses; false (logged)
  // for a combination that cannot be loaded.
  bool MagazineAndStock(NowUseWeaponType type, const GunItemData& gun, int*& magazine, int*& stock);
  void ReturnMagazine(int& magazine, const GunPtr& equipped);
  void PlaySound(SE_Type type);
  // Asks the HUD to show or hide its pick-up button for canActionProps.
  void CheckGetBtn();
  static bool IsNoWeapon(const GunItemData* gun);
};

// The live level's player, or nullptr outside a raid (or while a level has no player yet).
Player* LivePlayer();
