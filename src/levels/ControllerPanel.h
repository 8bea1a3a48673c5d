#pragma once
// The in-raid HUD's controls (PanelType 5): the two sticks, the four weapon buttons, reload, the
// shooting stick's press and release rules (taps, hold-to-fire and aimed shots) under a shared
// fire cooldown, the invincibility skill with its countdown, the pick-up button, and the home,
// map and backpack buttons.
//
// Weapon groups by the GunType in the player's hand:
//   A (knife, handgun, assault rifle, shotgun, SMG, LMG): press starts hold-to-fire; a release
//     before 0.2 s of hold is one shot.
//   B (carbine, marksman rifle): as A, and aiming (snipeReady) while pressed.
//   C (sniper rifle): press aims; release fires once and ends the aim.
// The hold time grows only while the game runs and the player is ready (not reloading, alive).
//
// Displays: each weapon button shows its slot's icon, name and ammunition ("24/120": rounds
// loaded / rounds of that kind in stock); the knife's name and the skill's label follow the
// skin; the small-map button only on extraction maps; the deathmatch scoreboard (top centre: the
// two sides' labels and scores and the winning score); the wave counter; on rogue maps the
// marker of a near video pick-up that the screen's edge or the HUD's buttons hide (VedioMarker).
//
// Built by Build() under the UI root (layout in reference pixels, touch targets at least
// 110 x 110 with gaps): each stick's press area is the lower-left or lower-right part of the
// screen, and the drawn stick (small) comes under the thumb where it lands; the weapon buttons
// in a row along the bottom edge between the sticks; reload and pick-up beside the shooting
// stick; leave, map and backpack top left; the skill and the summon top right. Fixed labels
// follow the language table (LocalizationText); the texts the HUD writes (empty-slot names,
// countdown, wave, skin labels) are looked up in it when written.

#include <string>
#include <string_view>

#include "core/panels/ControllerPanelBase.h"
#include "platform/scene/Ref.h"

namespace platform {
class Node;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace platform
class Player;

class ControllerPanel final : public ControllerPanelBase {
 public:
  static constexpr float kTapTime = 0.2f;       // seconds: a release before this is a tap
  static constexpr float kMutekiFullTime = 15;  // seconds of invincibility a video gives
  static constexpr std::string_view kPickUp = "拾取";
  static constexpr std::string_view kOpen = "打开";

  platform::Ref<platform::ui::Button> homeBtn, mapBtn, backpackBtn, mutekiModeBtn;
  // Summons two teammates for a video; shown only on rogue maps. Its child "Text" is the label.
  platform::Ref<platform::ui::Button> freeTeammatesBtn;
  platform::Ref<platform::ui::Button> handgunBtn, knifeBtn, mainWeaponBtn, supWeaponBtn;
  platform::Ref<platform::ui::Button> getBtn, loadBulletBtn;
  platform::Ref<platform::ui::Text> getBtnText, mutekiTimeText;
  platform::Ref<platform::Node> mutekiBtnObjs, mutekiShowObjs;
  // Weapon displays (on the four weapon buttons).
  platform::Ref<platform::ui::Image> handgunImg, knifeImg, mainWeaponImg, supWeaponImg;
  platform::Ref<platform::ui::Text> handgunName, knifeName, mainWeaponName, supWeaponName;
  platform::Ref<platform::ui::Text> handgunBulletText, mainWeaponBulletText, supWeaponBulletText;
  platform::Ref<platform::ui::Text> mapLevelText, mutekiLabel;
  platform::Ref<platform::Node> chickenZoneObjs;
  platform::Ref<platform::ui::Text> chickenPlayerScore, chickenEnemyScore;
  // Under the scores: the score that wins the match ("先得10分获胜").
  platform::Ref<platform::ui::Text> chickenGoalText;
  platform::Ref<Player> currentPlayer;
  float mutekiFullTime = kMutekiFullTime;

  // Builds the HUD under `uiRoot` (inactive until the panel manager opens it).
  static ControllerPanel& Build(platform::Node& uiRoot);

  void Init() override;
  void EventTriggerDown();
  void EventTriggerUp();
  // Switching on restarts the hold time.
  void SetAutoShot(bool on);
  // Shows the pick-up button labelled for the first reward ("拾取" for a dropped item, "打开"
  // for a container) when something is in reach, hides it when nothing is; the button counts
  // as shown only while the HUD is open too. The label always names the first reward's action.
  void CheckGetBtn(const std::vector<platform::Ref<RewardBase>>& boxCheck) override;
  // Displays.
  void CheckBullet(NowUseWeaponType type) override;
  void CloseBulletText(NowUseWeaponType type) override;
  void UpdateWeaponImage();
  void LevelNumTextSwtich(bool open);
  // Note the order: the enemies' score first.
  void UpdateChickenScore(int enemy, int player);
  // Writes the winning score under the deathmatch scores.
  void ShowChickenGoal(int fullScore);
  void MutekiOn(float buffTime, bool needShow) override;
  void MutekiOff();
  float MutekiTime() const { return mutekiTime_; }
  // The weapon button of the slot in hand (outlined in the accent colour), or nullptr.
  const platform::ui::Button* HighlightedWeaponButton() const { return highlighted_.Get(); }
  float TriggerClickTime() const { return triggerClickTime_; }

 protected:
  void Start() override;
  // The cooldown, hold-to-fire and the invincibility countdown.
  void Update() override;

 private:
  enum class Group { A, B, C, None };
  Group GroupOf() const;
  void ResetAtkTime();
  void Fire();
  void Reload();
  void Home();
  void ChangeUIMode(MapType mapType);
  // Loads the weapons the backpack panel marked as changed, then clears the marks.
  void ReloadChangedWeapons();
  void InitSkin();
  void Summon();
  // Outlines the weapon button of the slot in hand; the others get the plain outline.
  void HighlightSlotInHand();

  float triggerClickTime_ = 0;
  float mutekiTime_ = 0;
  int shownMutekiSeconds_ = -1;
  platform::Ref<platform::ui::Button> highlighted_;
};

// The HUD of the first scene (nullptr before the panels are built and after they are gone).
ControllerPanel* Hud();
