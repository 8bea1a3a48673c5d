/*
 * Builds and runs the combat HUD: the sticks, the weapon slots, the timing of shots, the
 * invincibility countdown and the score displays. Build lays out the widgets, Start connects them,
 * and Init finds the level's player and brings every display into line with it. After that the
 * shooting stick's press and release decide how the weapon in hand fires, while Update drives
 * automatic fire and the countdown. atkTime is the wait between shots shared by all these paths;
 * autoShot and triggerClickTime_ tell a tap from a held press.
 */
#include "levels/ControllerPanel.h"

#include <cmath>
#include <string>

#include "combat/Player.h"
#include "combat/ShotAnim.h"
#include "core/GameManager.h"
#include "core/RougeRunValues.h"
#include "core/audio/AudioManager.h"
#include "core/items/ItemDicManager.h"
#include "core/items/ItemDisplayName.h"
#include "core/localization/LocalizationText.h"
#include "core/localization/LocalizedText.h"
#include "core/panels/PanelManager.h"
#include "levels/HudKeys.h"
#include "levels/rouge/VedioMarker.h"
#include "levels/RewardBase.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"
#include "platform/services/Publisher.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;

namespace {
// The HUD's layout in reference pixels (1920 x 1080, landscape).
namespace layout {
constexpr float kMargin = ui::style::kSafeMargin;
constexpr float kGap = ui::style::kGap;
constexpr platform::Vec2 kTopButton{140, 120};
constexpr float kTopFont = 28;
// Each stick's press area: the lower part of its half of the screen, below the top row.
constexpr platform::Vec2 kStickArea{920, 880};
// The radius of 140 is half the resting distance of 280, so the resting stick stays 140 clear of
// the side and bottom edges.
constexpr float kStickDiameter = 280;
// The drawn stick's resting centre: from the side edge and from the bottom edge.
constexpr platform::Vec2 kStickRest{280, 280};
constexpr platform::Vec2 kWeaponButton{190, 124};
constexpr float kWeaponGap = 20;
constexpr float kWeaponNameFont = 20;
constexpr float kAmmoFont = 28;
constexpr platform::Vec2 kReloadButton{130, 130};
constexpr platform::Vec2 kGetButton{200, 120};
constexpr platform::Vec2 kSkillButton{190, 120};
constexpr platform::Vec2 kScoreBoard{600, 124};
constexpr float kScoreFont = 64;
}  // namespace layout
}  // namespace

ControllerPanel& ControllerPanel::Build(platform::Node& uiRoot) {
  namespace L = layout;
  platform::Node& node = ui::AddStretch(uiRoot, "ControllerPanel").GetNode();
  auto* panel = node.AddComponent<ControllerPanel>();
  panel->thisType = PanelType::ControllerPanel;

  // The sticks first: every button drawn later sits over them and takes its touches first. Each
  // press area is the lower part of its half of the screen below the top row; the drawn stick is
  // small and comes under the thumb where it lands.
  auto stick = [&](const char* name, ui::StickRole role, platform::Vec2 point,
                   platform::Vec2 rest) -> ui::FixedJoystick* {
    ui::FixedJoystick& joy = ui::AddJoystick(node, name, role, point, {0, 0}, L::kStickArea);
    // The resting point is passed as a fraction of the press area, measured from its top left. The
    // callers below give it in pixels.
    joy.SetFloating(L::kStickDiameter, {rest.x / L::kStickArea.x, rest.y / L::kStickArea.y});
    return &joy;
  };
  // Heights count from the area's top, so a centre 280 above the bottom is 880 - 280 = 600 down,
  // or about 0.68 of the area.
  panel->moveJoy = stick("MoveJoy", ui::StickRole::Move, ui::anchor::kBottomLeft,
                         {L::kStickRest.x, L::kStickArea.y - L::kStickRest.y});
  // This area ends at the right edge of the screen, so 280 from that edge is 920 - 280 = 640 from
  // its left, about 0.70 of the width.
  panel->shotJoy = stick("ShotJoy", ui::StickRole::Shoot, ui::anchor::kBottomRight,
                         {L::kStickArea.x - L::kStickRest.x, L::kStickArea.y - L::kStickRest.y});

  // Over the sticks' drawings, under every button (it never stands on one anyway).
  VedioMarker::Build(node, *panel);

  auto button = [&](const char* name, std::string_view label, platform::Vec2 point,
                    platform::Vec2 offset, platform::Vec2 size) {
    return &ui::AddButton(node, name, label, point, offset, size);
  };
  // A fixed label from the language table.
  auto localized = [](ui::Button& b, const char* key, float fontSize) {
    // The text given to the button is only its first content; the added component carries the key
    // of the text in the player's language.
    if (ui::Text* label = ui::LabelOf(b)) {
      label->SetFontSize(fontSize);
      label->GetNode().AddComponent<LocalizationText>(key);
    }
  };

  // Top left: leave, small map, backpack.
  const float top = L::kMargin;
  // ChangeUIMode places the backpack button with the same margin and step, so a change here has to
  // be made there too.
  const float step = L::kTopButton.x + L::kGap;
  panel->homeBtn =
      button("HomeBtn", "撤出", ui::anchor::kTopLeft, {L::kMargin, top}, L::kTopButton);
  panel->mapBtn =
      button("MapBtn", "地图", ui::anchor::kTopLeft, {L::kMargin + step, top}, L::kTopButton);
  panel->backpackBtn = button("BackpackBtn", "背包", ui::anchor::kTopLeft,
                              {L::kMargin + 2 * step, top}, L::kTopButton);
  localized(*panel->homeBtn, "hud.home", L::kTopFont);
  localized(*panel->mapBtn, "hud.map", L::kTopFont);
  localized(*panel->backpackBtn, "hud.backpack", L::kTopFont);

  // The four weapon buttons in a row along the bottom edge between the sticks, in the order of
  // the slot keys 1-4: main, secondary, handgun, knife.
  const float rowWidth = 4 * L::kWeaponButton.x + 3 * L::kWeaponGap;
  auto weapon = [&](const char* name, const char* label, int index) {
    // Offsets are of button centres from the middle of the screen. The row is 4 * 190 + 3 * 20 =
    // 820 wide, so index 0 lies at -410 + 95 = -315, and each next one is 210 further: -105, 105,
    // 315.
    const float x = -rowWidth / 2 + L::kWeaponButton.x / 2 +
                    static_cast<float>(index) * (L::kWeaponButton.x + L::kWeaponGap);
    return button(name, label, ui::anchor::kBottom, {x, -L::kMargin}, L::kWeaponButton);
  };
  panel->mainWeaponBtn = weapon("MainWeaponBtn", "主武器", 0);
  panel->supWeaponBtn = weapon("SupWeaponBtn", "副武器", 1);
  panel->handgunBtn = weapon("HandgunBtn", "手枪", 2);
  panel->knifeBtn = weapon("KnifeBtn", "刀", 3);
  // Each weapon button: icon above, name, then the ammunition.
  struct Slot {
    // Pointers to the panel's own references, so that one loop can both read the button and fill
    // in the image, name and ammunition text.
    platform::Ref<ui::Button>* button;
    platform::Ref<ui::Image>* img;
    platform::Ref<ui::Text>* name;
    platform::Ref<ui::Text>* bullets;
  };
  // The knife uses no ammunition; its null last entry makes the loop leave that text out.
  const Slot slots[] = {
      {&panel->mainWeaponBtn, &panel->mainWeaponImg, &panel->mainWeaponName,
       &panel->mainWeaponBulletText},
      {&panel->supWeaponBtn, &panel->supWeaponImg, &panel->supWeaponName,
       &panel->supWeaponBulletText},
      {&panel->handgunBtn, &panel->handgunImg, &panel->handgunName, &panel->handgunBulletText},
      {&panel->knifeBtn, &panel->knifeImg, &panel->knifeName, nullptr},
  };
  for (const Slot& slot : slots) {
    // The button is dereferenced without a test, so the four weapon buttons must be made before
    // this loop.
    platform::Node& b = (*slot.button)->GetNode();
    const float w = L::kWeaponButton.x;
    // The parts are stacked inside the button's height of 124: the icon from 8 to 52, the name
    // from 52 to 80, the ammunition from 86 to 120. Making one taller means moving the others.
    ui::Image& img =
        ui::AddImage(b, "Img", ui::anchor::kTop, {0, 8}, {w - 40, 44}, platform::Color::White());
    // The pictures and texts on a button take no touches, so that a press on them reaches the
    // button.
    img.SetRaycastTarget(false);
    img.SetPreserveAspect(true);
    *slot.img = &img;
    if (ui::Text* label = ui::LabelOf(**slot.button)) {
      label->GetNode().GetComponent<ui::RectTransform>()->Place(ui::anchor::kTop, {0, 52},
                                                                {w - 12, 28});
      label->SetFontSize(L::kWeaponNameFont);
      label->SetMinFontSize(L::kWeaponNameFont * 0.7f);
      *slot.name = label;
    }
    if (slot.bullets) {
      ui::Text& text = ui::AddText(b, "BulletText", "", ui::anchor::kBottom, {0, -4}, {w - 12, 34},
                                   L::kAmmoFont, ui::style::kAccent);
      text.SetRaycastTarget(false);
      *slot.bullets = &text;
    }
  }

  // Beside the shooting stick, where the right thumb is: reload to its left, pick up above it.
  // Offsets of the buttons' bottom-right corners from the screen's, around the resting stick.
  const float radius = L::kStickDiameter / 2;
  // The right edge stands 280 + 140 plus the gap from the screen's side, just clear of the resting
  // stick. The bottom edge is at 280 + 70 - 65 = 285, which puts the button's centre at 350, half
  // a radius above the stick's centre.
  panel->loadBulletBtn = button("LoadBulletBtn", "换弹", ui::anchor::kBottomRight,
                                {-(L::kStickRest.x + radius + L::kGap),
                                 -(L::kStickRest.y + radius / 2 - L::kReloadButton.y / 2)},
                                L::kReloadButton);
  localized(*panel->loadBulletBtn, "hud.reload", L::kTopFont);
  // Centred over the stick: the right edge is at 280 - 100 = 180 and the left at 380, with the
  // stick's centre at 280 between them.
  panel->getBtn =
      button("GetBtn", kPickUp, ui::anchor::kBottomRight,
             {-(L::kStickRest.x - L::kGetButton.x / 2), -(L::kStickRest.y + radius + L::kGap)},
             L::kGetButton);
  panel->getBtnText = ui::LabelOf(*panel->getBtn);
  // Hidden until CheckGetBtn finds a reward within reach.
  panel->getBtn->GetNode().SetActive(false);

  // Top right: the invincibility skill (or its countdown) and, on rogue maps, the summon.
  platform::Node& mutekiBtns =
      ui::AddRect(node, "MutekiBtnObjs", ui::anchor::kTopRight, {-L::kMargin, top}, L::kSkillButton)
          .GetNode();
  // The button sits in a group of its own, since MutekiOn and MutekiOff show either this group or
  // the countdown's, both in the same corner.
  panel->mutekiModeBtn = &ui::AddButton(mutekiBtns, "MutekiModeBtn", "无敌模式",
                                        ui::anchor::kTopLeft, {0, 0}, L::kSkillButton);
  panel->mutekiLabel = ui::LabelOf(*panel->mutekiModeBtn);
  panel->mutekiLabel->SetFontSize(L::kTopFont);
  panel->mutekiBtnObjs = &mutekiBtns;
  platform::Node& mutekiShow = ui::AddRect(node, "MutekiShowObjs", ui::anchor::kTopRight,
                                           {-L::kMargin, top}, {L::kSkillButton.x + 80, 80})
                                   .GetNode();
  panel->mutekiTimeText =
      &ui::AddText(mutekiShow, "MutekiTimeText", "", ui::anchor::kTopLeft, {0, 0},
                   {L::kSkillButton.x + 80, 80}, ui::style::kNumberSize, ui::style::kGold);
  panel->mutekiShowObjs = &mutekiShow;
  mutekiShow.SetActive(false);
  // The extra 80 keeps this button clear of the countdown, which is 190 + 80 = 270 wide and takes
  // the place of the 190 wide skill button.
  panel->freeTeammatesBtn =
      button("FreeTeammatesBtn", "召唤队友", ui::anchor::kTopRight,
             {-L::kMargin - L::kSkillButton.x - L::kGap - 80, top}, L::kSkillButton);
  if (ui::Text* label = ui::LabelOf(*panel->freeTeammatesBtn)) label->SetFontSize(L::kTopFont);
  // Hidden here; ChangeUIMode shows it on rogue maps.
  panel->freeTeammatesBtn->GetNode().SetActive(false);

  // Stays hidden and empty until LevelNumTextSwtich opens it.
  panel->mapLevelText = &ui::AddText(node, "MapLevelText", "", ui::anchor::kTop, {0, top},
                                     {400, 60}, ui::style::kBodySize, ui::style::kText);
  panel->mapLevelText->GetNode().SetActive(false);
  // The deathmatch scoreboard, top centre between the button groups: "我方 3 : 1 敌方" in the
  // sides' colours on a dark plate that reads over any floor, the winning score under it.
  platform::Node& chicken = ui::AddImage(node, "ChickenZoneObjs", ui::anchor::kTop, {0, top},
                                         L::kScoreBoard, ui::style::kBarTrack, ui::style::kCorner)
                                .GetNode();
  chicken.GetComponent<ui::Image>()->SetRaycastTarget(false);
  {
    // Columns: label, score, colon, score, label; the labels wide enough for "Enemy".
    const float labelW = 150, scoreW = 110, colonW = L::kScoreBoard.x - 2 * (labelW + scoreW);
    const float rowH = 84;
    auto add = [&](const char* name, std::string_view text, float x, float w, float size,
                   platform::Color color) -> ui::Text& {
      ui::Text& t =
          ui::AddText(chicken, name, text, ui::anchor::kTopLeft, {x, 6}, {w, rowH}, size, color);
      t.SetRaycastTarget(false);
      return t;
    };
    add("PlayerLabel", "我方", 0, labelW, ui::style::kBodySize, ui::style::kGood)
        .GetNode()
        .AddComponent<LocalizationText>("hud.ourScore");
    // The two score texts are kept because UpdateChickenScore rewrites them; the labels and the
    // colon are not touched again by the panel.
    panel->chickenPlayerScore =
        &add("PlayerScore", "0", labelW, scoreW, L::kScoreFont, ui::style::kGood);
    add("Colon", ":", labelW + scoreW, colonW, L::kScoreFont, ui::style::kText);
    panel->chickenEnemyScore =
        &add("EnemyScore", "0", labelW + scoreW + colonW, scoreW, L::kScoreFont, ui::style::kBad);
    add("EnemyLabel", "敌方", L::kScoreBoard.x - labelW, labelW, ui::style::kBodySize,
        ui::style::kBad)
        .GetNode()
        .AddComponent<LocalizationText>("hud.enemyScore");
    // Empty until ShowChickenGoal writes the winning score.
    ui::Text& goal = ui::AddText(chicken, "Goal", "", ui::anchor::kBottom, {0, -6},
                                 {L::kScoreBoard.x - 20, 34}, 24, ui::style::kTextDim);
    goal.SetRaycastTarget(false);
    panel->chickenGoalText = &goal;
  }
  panel->chickenZoneObjs = &chicken;
  chicken.SetActive(false);

  // Added after the references are set, as it is handed the finished panel.
  HudKeys::AddTo(*panel);
  node.SetActive(false);
  return *panel;
}

// Connects every button and the shooting stick. The listeners hold a reference to the panel rather
// than a bare pointer and test it, so a press that arrives after the panel is gone does nothing.
void ControllerPanel::Start() {
  platform::Ref<ControllerPanel> self = this;
  // The action is a plain function pointer, so the lambdas below cannot capture anything. Each
  // gets the panel as its argument instead.
  auto on = [self](const platform::Ref<ui::Button>& button, void (*action)(ControllerPanel&)) {
    if (!button) return;
    button->OnClick().AddListener([self, action] {
      AudioManager::Click();
      if (self) action(*self);
    });
  };
  on(homeBtn, [](ControllerPanel& p) { p.Home(); });
  on(mapBtn, [](ControllerPanel&) {
    if (PanelManager* panels = PanelManager::instance.Get())
      panels->OpenPanel(PanelType::SmallMapPanel);
  });
  on(backpackBtn, [](ControllerPanel&) {
    if (PanelManager* panels = PanelManager::instance.Get())
      panels->OpenPanel(BP_PanelType::仅背包, PanelType::BackpackPanel);
  });
  on(freeTeammatesBtn, [](ControllerPanel& p) { p.Summon(); });
  // The video may end after the HUD is gone, so the reward goes through a reference that is tested
  // first. The button itself changes nothing until the reward arrives.
  on(mutekiModeBtn, [](ControllerPanel& p) {
    platform::Ref<ControllerPanel> hud = &p;
    platform::Publisher::Get().RequestRewardedVideo([hud] {
      if (hud) hud->MutekiOn(hud->mutekiFullTime, true);
    });
  });
  // The weapon is read from the GameManager at the press, so the button follows whatever is
  // equipped then.
  on(handgunBtn, [](ControllerPanel& p) {
    if (p.currentPlayer && Game())
      p.currentPlayer->ChangeGun(NowUseWeaponType::手枪, Game()->nowUseHandGun);
  });
  // The knife has no weapon record, so the kind alone tells the player what to hold.
  on(knifeBtn, [](ControllerPanel& p) {
    if (p.currentPlayer) p.currentPlayer->ChangeGun(NowUseWeaponType::近战武器, nullptr);
  });
  on(mainWeaponBtn, [](ControllerPanel& p) {
    if (p.currentPlayer && Game())
      p.currentPlayer->ChangeGun(NowUseWeaponType::主武器, Game()->nowUseMainWeapon);
  });
  on(supWeaponBtn, [](ControllerPanel& p) {
    if (p.currentPlayer && Game())
      p.currentPlayer->ChangeGun(NowUseWeaponType::副武器, Game()->nowUseSupWeapon);
  });
  on(loadBulletBtn, [](ControllerPanel& p) { p.Reload(); });
  // Acts on the first reward still alive, the same choice CheckGetBtn makes for the label, so the
  // press does what the button says. It returns right after Interaction, because that call may
  // change the very list being walked.
  on(getBtn, [](ControllerPanel& p) {
    Player* player = p.currentPlayer.Get();
    if (!player) return;
    for (const platform::Ref<RewardBase>& reward : player->canActionProps) {
      if (RewardBase* first = reward.Get()) {
        first->Interaction();
        return;
      }
    }
  });
  if (ui::FixedJoystick* stick = shotJoy.Get()) {
    stick->PointerDownEvent().AddListener([self] {
      if (self) self->EventTriggerDown();
    });
    stick->PointerUpEvent().AddListener([self] {
      if (self) self->EventTriggerUp();
    });
    // The frame the HUD first opens routes input before anything starts: a stick already held
    // then (the fire trigger kept down through the loading panel, a thumb landing at once)
    // raised its press before these listeners were there. That press counts now, or the stick
    // would not fire until lifted.
    if (stick->IsHeld() && !shotJoyOnDrag) EventTriggerDown();
  }
}

// Binds the HUD to the current level's player and refreshes everything that depends on it. The
// player is found first because the steps after it read currentPlayer; each of them copes with its
// being null, as happens without a level.
void ControllerPanel::Init() {
  PanelBase::Init();
  LevelBase* level = LiveLevel();
  platform::Node* playerNode = level ? level->PlayerNode() : nullptr;
  currentPlayer = playerNode ? playerNode->GetComponent<Player>() : nullptr;
  if (Player* player = currentPlayer.Get()) {
    CheckGetBtn(player->canActionProps);
  } else {
    // An empty list hides the button, so none is left over from an earlier level.
    CheckGetBtn({});
  }
  if (Player* player = currentPlayer.Get()) player->PlayerUpdate();
  // Comes before the ammunition texts, so that they show the newly filled magazines and the stock
  // that remains.
  ReloadChangedWeapons();
  CheckBullet(NowUseWeaponType::手枪);
  CheckBullet(NowUseWeaponType::主武器);
  CheckBullet(NowUseWeaponType::副武器);
  UpdateWeaponImage();
  if (const LevelBase* live = LiveLevel()) ChangeUIMode(live->thisMapType);
  InitSkin();
  // Drops a press left over from the last time the HUD was open. Otherwise Update would go on
  // firing with no finger on the stick. Start may count a press that is still held only because
  // shotJoyOnDrag is false here.
  SetAutoShot(false);
  shotJoyOnDrag = false;
  if (Player* player = currentPlayer.Get()) player->SetSnipeReady(false);
}

void ControllerPanel::ReloadChangedWeapons() {
  // The weapons equipped or replaced in the backpack are loaded from the stock, once.
  PanelManager* panels = PanelManager::instance.Get();
  BackPackPanelBase* backpack = panels ? panels->backPackPanel.Get() : nullptr;
  Player* player = currentPlayer.Get();
  GameManager* game = Game();
  // Leaving here keeps the change marks, so the loading can still happen at a later opening.
  if (!backpack || !player || !game) return;
  if (backpack->mainHasChange)
    player->LoadBullet(NowUseWeaponType::主武器, game->nowUseMainWeapon, true);
  if (backpack->supHasChange)
    player->LoadBullet(NowUseWeaponType::副武器, game->nowUseSupWeapon, true);
  if (backpack->handgunHasChange)
    player->LoadBullet(NowUseWeaponType::手枪, game->nowUseHandGun, true);
  // With the marks cleared, opening the HUD again does not load the same weapons a second time.
  backpack->ResetWeaponChangeMark(false);
}

// Sorts the gun kinds by how the stick fires them. A fires automatically while held, B does the
// same with the snipe stance raised, and C raises the stance while held and fires on release. No
// player, or a kind not listed, gives None.
ControllerPanel::Group ControllerPanel::GroupOf() const {
  const Player* player = currentPlayer.Get();
  if (!player) return Group::None;
  switch (player->nowUseGunType) {
    case GunType::刀:
    case GunType::手枪:
    case GunType::突击步枪:
    case GunType::霰弹枪:
    case GunType::冲锋枪:
    case GunType::轻机枪:
      return Group::A;
    case GunType::卡宾枪:
    case GunType::射手步枪:
      return Group::B;
    case GunType::狙击枪:
      return Group::C;
    default:
      return Group::None;
  }
}

void ControllerPanel::SetAutoShot(bool on) {
  // A repeated switch to the same state must not restart the press timer.
  if (on == autoShot) return;
  autoShot = on;
  // Reset only when switching on. EventTriggerUp switches off first and then still reads how long
  // the press lasted.
  if (on) triggerClickTime_ = 0;
}

// Start of a press. It decides by the weapon in hand whether to fire automatically, raise the
// snipe stance or both; the shots themselves come from Update or from the release.
void ControllerPanel::EventTriggerDown() {
  Player* player = currentPlayer.Get();
  if (!player) return;
  // The knife has no weapon record to check, so only the other slots are tested. A null gun counts
  // as -1, an empty slot, and ends the press quietly, while index 0 is logged as bad data. Both
  // leave shotJoyOnDrag false.
  if (player->nowUseWeaponType != NowUseWeaponType::近战武器) {
    const int index = player->nowUseGun ? player->nowUseGun->itemIndex : -1;
    if (index == -1) return;
    if (index == 0) {
      platform::Log::Error("数据错误");
      return;
    }
  }
  switch (GroupOf()) {
    case Group::A:
      if (!autoShot) SetAutoShot(true);
      break;
    case Group::B:
      if (!autoShot) SetAutoShot(true);
      player->SetSnipeReady(true);
      break;
    // No automatic fire for this group: holding only aims, and the shot waits for EventTriggerUp.
    case Group::C:
      player->SetSnipeReady(true);
      break;
    case Group::None:
      platform::Log::Error("类型错误");
      break;
  }
  shotJoyOnDrag = true;
}

// End of a press: fires the shot that a tap or a group C weapon still owes, then lowers whatever
// the press raised. The last line runs in every case, so the stick is let go even without a
// player.
void ControllerPanel::EventTriggerUp() {
  Player* player = currentPlayer.Get();
  // An empty slot in hand, with no kind of weapon held before it: the press did nothing, and the
  // release only lets the stick go. Having no gun is no fault to report.
  const bool noKind = player && player->nowUseWeaponType != NowUseWeaponType::近战武器 &&
                      player->nowUseGunType == GunType::无 && player->nowUseGun &&
                      player->nowUseGun->itemIndex == -1;
  if (player && !noKind) {
    const bool ready = player->nowState == CharacterState::无;
    switch (GroupOf()) {
      case Group::A:
      case Group::B: {
        // Remembered before it is switched off, because only a press that really started automatic
        // fire may count as a tap.
        const bool wasAuto = autoShot;
        SetAutoShot(false);
        // Update holds its first shot back until kTapTime has passed, so a shorter press has not
        // fired yet and gets its single shot here. A longer press gets no extra one. atkTime and
        // the player's state still apply, so quick tapping cannot beat the weapon's rate.
        if (wasAuto && triggerClickTime_ < kTapTime && atkTime <= 0 && ready) Fire();
        // Only group B raised the stance in this branch, so only it has to lower it.
        if (GroupOf() == Group::B) player->SetSnipeReady(false);
        break;
      }
      case Group::C:
        // The shot goes before the stance is lowered, so Shot still runs with the stance up.
        Fire();
        player->SetSnipeReady(false);
        break;
      case Group::None:
        platform::Log::Error("类型错误");
        break;
    }
  }
  shotJoyOnDrag = false;
}

// The shared way to shoot: the player's shot, then the wait before the next one. Automatic fire,
// taps and aimed releases all come through here.
void ControllerPanel::Fire() {
  Player* player = currentPlayer.Get();
  if (!player) return;
  player->Shot();
  ResetAtkTime();
}

// Starts the wait before the next shot. A wait still running is left alone, so a shot fired during
// it does not make it longer.
void ControllerPanel::ResetAtkTime() {
  if (atkTime > 0) return;
  const Player* player = currentPlayer.Get();
  // atkSpeed is used as the seconds between two shots, so a larger value fires more slowly.
  atkTime = player ? player->atkSpeed : 0;
  const LevelBase* level = LiveLevel();
  if (level && level->thisMapType == MapType::RougeZone) {
    // On rogue maps the run's ratio shortens the wait: 0.3 s at a ratio of 1.5 becomes 0.2 s. A
    // ratio of 0 or less is ignored, which also rules out a division by zero.
    const float ratio = RougeRunValues::Current().playerShotSpeedRatio;
    if (ratio > 0) atkTime /= ratio;
  }
}

// Runs the HUD's clocks each frame: first the wait between shots, then automatic fire, then
// invincibility. The wait is lowered before firing is considered, so a shot that falls due in this
// frame is not put off to the next.
void ControllerPanel::Update() {
  const float dt = GetTime().DeltaTime();
  HighlightSlotInHand();
  // Runs down whether or not the stick is held, so the weapon gets ready between presses.
  if (atkTime > 0) atkTime -= dt;
  Player* player = currentPlayer.Get();
  if (autoShot && player && player->nowState == CharacterState::无) {
    // The press time grows only while the player is free to act. A press held through a reload
    // therefore begins to count when the reload is over.
    triggerClickTime_ += dt;
    // Waiting out kTapTime keeps a tap from firing twice, once here and once on release. After
    // that, atkTime alone sets the pace.
    if (triggerClickTime_ > kTapTime && atkTime <= 0) Fire();
  }
  // The time stands still while the player's own flag is off, so it is used up only during real
  // invincibility.
  if (mutekiTime_ > 0 && player && player->muteki) {
    mutekiTime_ -= dt;
    // Rounded up, so 2.3 seconds left reads 3s, and 1s stays until the time is used up.
    const int seconds = static_cast<int>(std::ceil(mutekiTime_));
    // The text changes once a second, not every frame.
    if (seconds != shownMutekiSeconds_) {
      shownMutekiSeconds_ = seconds;
      if (ui::Text* text = mutekiTimeText.Get())
        text->SetText(LocalizedText("hud.timeLeft", "时间剩余：") + std::to_string(seconds) + "s");
    }
    // Checked after the subtraction, so invincibility ends in the same frame its time runs out.
    if (mutekiTime_ <= 0) MutekiOff();
  }
}

// The reload button's action: load the weapon in hand from the stock, refresh the numbers, then
// start the animation. The knife has nothing to load and is turned away.
void ControllerPanel::Reload() {
  Player* player = currentPlayer.Get();
  if (!player || player->nowUseWeaponType == NowUseWeaponType::近战武器) return;
  // A reload while reloading or dead would restart the animation over a running one.
  if (player->nowState != CharacterState::无) return;
  player->LoadBullet(player->nowUseWeaponType, player->nowUseGun, false);
  // The handgun draws on a stock of its own. The main and secondary weapons may share an
  // ammunition kind, so loading one can change the stock shown on the other, and both texts are
  // refreshed.
  if (player->nowUseWeaponType == NowUseWeaponType::手枪) {
    CheckBullet(NowUseWeaponType::手枪);
  } else {
    CheckBullet(NowUseWeaponType::主武器);
    CheckBullet(NowUseWeaponType::副武器);
  }
  if (ShotAnim* anim = player->shotAnim.Get()) anim->LoadBulletStart();
}

// Asks for a video whose reward brings in two teammates.
void ControllerPanel::Summon() {
  platform::Publisher::Get().RequestRewardedVideo([] {
    // The level is looked up when the reward arrives, not at the press. The player may have left
    // or changed maps during the video, so the map kind is tested again.
    LevelBase* level = LiveLevel();
    if (!level || level->thisMapType != MapType::RougeZone) {
      platform::Log::Error("类型错误");
      return;
    }
    level->InsTeammate();
    level->InsTeammate();
  });
}

// Outlines the button of the slot in hand. It asks the player every frame instead of waiting for a
// button press, so a weapon changed in some other way is followed too.
void ControllerPanel::HighlightSlotInHand() {
  const Player* player = currentPlayer.Get();
  ui::Button* inHand = nullptr;
  if (player) {
    switch (player->nowUseWeaponType) {
      case NowUseWeaponType::主武器:
        inHand = mainWeaponBtn.Get();
        break;
      case NowUseWeaponType::副武器:
        inHand = supWeaponBtn.Get();
        break;
      case NowUseWeaponType::近战武器:
        inHand = knifeBtn.Get();
        break;
      case NowUseWeaponType::手枪:
        inHand = handgunBtn.Get();
        break;
    }
  }
  // Nearly every frame ends here; the outlines are touched only when the slot changes.
  if (inHand == highlighted_.Get()) return;
  auto outline = [](ui::Button* b, bool on) {
    if (!b) return;
    if (auto* image = b->GetNode().GetComponent<ui::Image>())
      image->SetOutline(on ? ui::style::kAccent : ui::style::kSecondaryButton.outline,
                        on ? 5.0f : ui::style::kSecondaryButton.outlineWidth);
  };
  // The old button gets back the usual outline of a secondary button before the new one is marked,
  // so at most one stands out. At the start there is no old button, and the helper passes over
  // null.
  outline(highlighted_.Get(), false);
  outline(inHand, true);
  highlighted_ = inHand;
}

void ControllerPanel::Home() {
  // The unload starts now and takes effect in a later frame, so the level is still live for the
  // save: the magazines are returned first and count once.
  GameManager* game = Game();
  if (game) game->UnLoadLiveLevel();
  if (Player* player = currentPlayer.Get()) player->ReturnAllBullet();
  if (game) game->SaveData();
  if (PanelManager* panels = PanelManager::instance.Get())
    panels->OpenPanel(PanelType::MainMenuPanel);
}

// Shows or hides the pick-up button for the rewards within reach and labels it for the first one
// alive. An empty list, or one whose rewards are all gone, hides it.
void ControllerPanel::CheckGetBtn(const std::vector<platform::Ref<RewardBase>>& boxCheck) {
  ui::Button* button = getBtn.Get();
  if (!button) return;
  platform::Node& node = button->GetNode();
  const bool visible = node.ActiveSelf() && GetNode().ActiveInHierarchy();
  // A reward destroyed since it came in reach is no longer there to act on.
  const RewardBase* first = nullptr;
  for (const platform::Ref<RewardBase>& reward : boxCheck) {
    // Assigns and tests in one step: the loop stops at the first live reward, and `first` is left
    // null if there is none.
    if ((first = reward.Get()) != nullptr) break;
  }
  if (!first) {
    if (visible) node.SetActive(false);
    return;
  }
  if (!visible) node.SetActive(true);
  // The label says what a press does to the first reward, also when the one before it left
  // while the button stayed shown (a dropped item's "拾取" after a container's "打开").
  const std::string shown = first->thisType == RewardType::道具
                                ? LocalizedText("hud.pickUp", kPickUp)
                                : LocalizedText("hud.open", kOpen);
  // Written only when it differs, so repeated calls with the same reward do not set the text
  // again.
  if (ui::Text* label = getBtnText.Get(); label && label->GetText() != shown) label->SetText(shown);
}

// Adds to the time left instead of replacing it: 10 seconds left and a buff of 30 make 40. With
// needShow the countdown takes the button's place; without it the button stays and the time runs
// out unseen in Update.
void ControllerPanel::MutekiOn(float buffTime, bool needShow) {
  mutekiTime_ += buffTime;
  if (Player* player = currentPlayer.Get()) player->MutekiModeSwtich(true);
  if (platform::Node* n = mutekiBtnObjs.Get()) n->SetActive(!needShow);
  if (platform::Node* n = mutekiShowObjs.Get()) n->SetActive(needShow);
}

void ControllerPanel::MutekiOff() {
  mutekiTime_ = 0;
  // Forgets the last number shown, so that the next countdown writes its first number even if it
  // is the same.
  shownMutekiSeconds_ = -1;
  if (Player* player = currentPlayer.Get()) player->MutekiModeSwtich(false);
  if (platform::Node* n = mutekiBtnObjs.Get()) n->SetActive(true);
  if (platform::Node* n = mutekiShowObjs.Get()) n->SetActive(false);
}

// ------------------------------------------------------------------------------------ displays

void ControllerPanel::CheckBullet(NowUseWeaponType type) {
  // Writes the rounds in the magazine and the stock behind them, as in "25/120". The loaded count
  // comes from the player and the stock from the GameManager, so both are needed.
  GameManager* game = Game();
  const Player* player = currentPlayer.Get();
  if (!game || !player) return;
  // A slot counts as empty with no record or with index -1 or 0. UpdateWeaponImage uses the same
  // test, so text and icon agree.
  auto empty = [](const GunPtr& gun) {
    return !gun || gun->itemIndex == -1 || gun->itemIndex == 0;
  };
  ui::Text* text = nullptr;
  int loaded = 0;
  const GunItemData* gun = nullptr;
  switch (type) {
    case NowUseWeaponType::主武器:
      // An empty slot shows no numbers at all, not "0/0".
      if (empty(game->nowUseMainWeapon)) return CloseBulletText(type);
      text = mainWeaponBulletText.Get();
      loaded = player->mainWeaponBulletNum;
      gun = game->nowUseMainWeapon.get();
      break;
    case NowUseWeaponType::副武器:
      if (empty(game->nowUseSupWeapon)) return CloseBulletText(type);
      text = supWeaponBulletText.Get();
      loaded = player->supWeaponBulletNum;
      gun = game->nowUseSupWeapon.get();
      break;
    case NowUseWeaponType::手枪:
      // Handled apart from the other two slots: its stock is HGBulletNum whatever the gun's
      // bulletType, so the choice by kind below does not apply and the case returns.
      if (empty(game->nowUseHandGun)) return CloseBulletText(type);
      if (ui::Text* t = handgunBulletText.Get())
        t->SetText(std::to_string(player->handGunBulletNum) + "/" +
                   std::to_string(game->HGBulletNum));
      return;
    // The knife ends here, having no ammunition to show; asking for it is logged as a wrong kind.
    default:
      platform::Log::Error("类型错误");
      return;
  }
  std::string shown = std::to_string(loaded) + "/";
  // Only these four kinds are looked up, because the pointer from BulletStock is dereferenced at
  // once and is null for a kind without a stock. A kind added here needs a stock as well.
  switch (gun->bulletType) {
    case BulletType::霰弹枪子弹:
    case BulletType::七点六二子弹:
    case BulletType::狙击枪子弹:
    case BulletType::五点五六子弹:
      shown += std::to_string(*game->BulletStock(gun->bulletType));
      break;
    default:
      platform::Log::Error("类型错误");
      break;
  }
  if (text) text->SetText(shown);
}

// Blanks a slot's ammunition text but leaves its node active, so CheckBullet only has to write a
// text to bring it back. The knife has no such text and is logged.
void ControllerPanel::CloseBulletText(NowUseWeaponType type) {
  ui::Text* text = nullptr;
  switch (type) {
    case NowUseWeaponType::手枪:
      text = handgunBulletText.Get();
      break;
    case NowUseWeaponType::副武器:
      text = supWeaponBulletText.Get();
      break;
    case NowUseWeaponType::主武器:
      text = mainWeaponBulletText.Get();
      break;
    default:
      platform::Log::Error("类型错误");
      return;
  }
  if (text) text->SetText("");
}

// Refreshes icon and name of the three gun slots. The knife is left out because its look depends
// on the skin and is set by InitSkin.
void ControllerPanel::UpdateWeaponImage() {
  GameManager* game = Game();
  const ItemDicManager* dic = ItemDicManager::instance.Get();
  if (!game) return;
  // Without the item table the icon is cleared. With it, an equipped slot shows its weapon and an
  // empty one the slot's default picture. The name is emptyName for an empty slot, otherwise
  // fixedName if one is given, and the weapon's own name if not.
  auto show = [&](const GunPtr& gun, const platform::Ref<ui::Image>& img,
                  const platform::Ref<ui::Text>& name, NowEquipType slot,
                  const std::string& emptyName, const std::string& fixedName) {
    const bool equipped = gun && gun->itemIndex != -1 && gun->itemIndex != 0;
    if (ui::Image* i = img.Get())
      i->SetSprite(!dic       ? nullptr
                   : equipped ? dic->TryToFindItemImg(gun->itemIndex)
                              : dic->TryToFindDefaultImg(slot));
    if (ui::Text* n = name.Get())
      n->SetText(!equipped ? emptyName : fixedName.empty() ? ItemDisplayName(*gun) : fixedName);
  };
  show(game->nowUseMainWeapon, mainWeaponImg, mainWeaponName, NowEquipType::主武器,
       LocalizedText("hud.mainWeaponEmpty", "主武器（未装备）"), {});
  show(game->nowUseSupWeapon, supWeaponImg, supWeaponName, NowEquipType::副武器,
       LocalizedText("hud.supWeaponEmpty", "副武器（未装备）"), {});
  // The handgun passes a fixed name, so its button reads the same whichever handgun is equipped.
  show(game->nowUseHandGun, handgunImg, handgunName, NowEquipType::手枪,
       LocalizedText("hud.handgunEmpty", "未装备"), LocalizedText("hud.handgun", "手枪"));
}

// Fits the top row to the map: the small map button belongs to DarkZone alone, the summon to
// RougeZone alone, and ChickenZone has neither. The scoreboard goes by the live level instead of
// the argument, so it stays hidden when there is none.
void ControllerPanel::ChangeUIMode(MapType mapType) {
  const LevelBase* live = LiveLevel();
  auto shown = [](const platform::Ref<ui::Button>& b, bool on) {
    if (b) b->GetNode().SetActive(on);
  };
  switch (mapType) {
    case MapType::DarkZone:
      shown(freeTeammatesBtn, false);
      shown(mapBtn, true);
      break;
    case MapType::ChickenZone:
      shown(freeTeammatesBtn, false);
      shown(mapBtn, false);
      break;
    case MapType::RougeZone:
      shown(freeTeammatesBtn, true);
      shown(mapBtn, false);
      break;
  }
  if (platform::Node* n = chickenZoneObjs.Get())
    n->SetActive(live && live->thisMapType == MapType::ChickenZone);
  // The backpack closes up to the leave button where the small-map button is hidden, instead of
  // leaving a hole in the top row.
  if (backpackBtn) {
    // Read after the switch above has set the button's state. The backpack goes to the third
    // place, two steps from the margin, when the map button is shown, and to the second, one step,
    // when it is hidden or missing.
    const bool map = mapBtn && mapBtn->GetNode().ActiveSelf();
    const float step = layout::kTopButton.x + layout::kGap;
    backpackBtn->GetNode().GetComponent<ui::RectTransform>()->Place(
        ui::anchor::kTopLeft, {layout::kMargin + (map ? 2 : 1) * step, layout::kMargin},
        layout::kTopButton);
  }
}

// Dresses the knife, summon and invincibility buttons for the skin worn. Skin 0 has its own set
// and 1 to 4 share another; any other number leaves the buttons as they are. Init calls this at
// each opening, so a skin changed in between is picked up.
void ControllerPanel::InitSkin() {
  const GameManager* game = Game();
  if (!game) return;
  const int skin = ToInt(game->nowSkin);
  ui::Text* summon = freeTeammatesBtn ? ui::LabelOf(*freeTeammatesBtn) : nullptr;
  auto set = [](ui::Text* text, const std::string& value) {
    if (text) text->SetText(value);
  };
  if (skin == 0) {
    if (ui::Image* i = knifeImg.Get()) i->SetSprite(platform::Sprite::Load("物品Icon/刀/金箍棒"));
    set(knifeName.Get(), LocalizedText("hud.knifeMonkey", "金箍棒"));
    set(summon, LocalizedText("hud.summonClones", "召唤分身"));
    set(mutekiLabel.Get(), LocalizedText("hud.mutekiMonkey", "铜头铁臂"));
  } else if (skin >= 1 && skin <= 4) {
    if (ui::Image* i = knifeImg.Get()) i->SetSprite(platform::Sprite::Load("物品Icon/刀/M3军刀"));
    set(knifeName.Get(), LocalizedText("hud.knifeM3", "M3军刀"));
    set(summon, LocalizedText("hud.summonTeammates", "召唤队友"));
    set(mutekiLabel.Get(), LocalizedText("hud.mutekiMode", "无敌模式"));
  }
}

// Shows or hides the wave number. mapLevel counts from 0, so 1 is added and the first wave reads
// 1. The text is written only on opening, so a new wave needs another call with `open` true.
void ControllerPanel::LevelNumTextSwtich(bool open) {
  ui::Text* text = mapLevelText.Get();
  if (!text) return;
  text->GetNode().SetActive(open);
  if (open)
    text->SetText(LocalizedText("hud.wave", "当前波次：") +
                  std::to_string(RougeRunValues::Current().mapLevel + 1));
}

// The enemies' score comes first, the reverse of the order on the screen. Both are plain ints, so
// a caller that swaps them gets no error from the compiler.
void ControllerPanel::UpdateChickenScore(int enemy, int player) {
  if (ui::Text* t = chickenEnemyScore.Get()) t->SetText(std::to_string(enemy));
  if (ui::Text* t = chickenPlayerScore.Get()) t->SetText(std::to_string(player));
}

// The score fills the %1 of the text, so a translation can put the number where its grammar wants
// it: 10 gives "先得10分获胜".
void ControllerPanel::ShowChickenGoal(int fullScore) {
  const std::string score = std::to_string(fullScore);
  if (ui::Text* t = chickenGoalText.Get())
    t->SetText(LocalizedText("hud.chickenGoal", "先得%1分获胜", {score}));
}

// How code outside the panels, such as the deathmatch level, reaches the HUD. The cast gives null
// for a missing panel or one of another type, so callers must test the result.
ControllerPanel* Hud() {
  PanelManager* panels = PanelManager::instance.Get();
  return panels ? dynamic_cast<ControllerPanel*>(panels->controllerPanel.Get()) : nullptr;
}
