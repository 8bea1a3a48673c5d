/*
 * Builds and runs the player's character: life, movement, aim, equipment and shooting.
 * RegisterTemplate wires the node tree to the component, Start binds the HUD's sticks, and
 * InitPlayerState prepares it for a level. Update turns the sticks into movement and aim, while
 * the trigger callbacks keep canActionProps, the rewards in reach, and report the leave point.
 * Equipment records and ammunition stock belong to GameManager and the player holds just the
 * loaded counts, so LoadBullet and the Return methods move rounds between the two. A magazine has
 * to be returned before its weapon record is replaced.
 */
#include "combat/Player.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "combat/Bullet.h"
#include "combat/CharacterRig.h"
#include "combat/CharacterWallCheck.h"
#include "combat/CombatConfig.h"
#include "combat/CombatLayers.h"
#include "combat/HitShake.h"
#include "combat/ShotAnim.h"
#include "combat/ShotSound.h"
#include "combat/SpriteFit.h"
#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "core/RougeRunValues.h"
#include "core/ToolsManager.h"
#include "core/audio/AudioManager.h"
#include "core/items/ItemDicManager.h"
#include "core/localization/LocalizedText.h"
#include "core/panels/PanelManager.h"
#include "core/pool/ObjectPool.h"
#include "levels/RewardBase.h"
#include "levels/RewardProp.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Math.h"
#include "platform/scene/Node.h"
#include "platform/scene/Templates.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FixedJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;

namespace {

void TypeError() {
  platform::Log::Error("类型错误");
}

// t is not clamped; 0.1 from 0 towards 10 gives 1.
platform::Vec3 LerpTo(platform::Vec3 from, platform::Vec3 to, float t) {
  return from + (to - from) * t;
}

}  // namespace

// ------------------------------------------------------------------------------------- tuning

PlayerTuning PlayerTuning::Read(std::string_view name) {
  PlayerTuning t;
  const CombatConfig config(name);
  config.Read("moveSpeed", t.moveSpeed);
  config.Read("hintWaitTime", t.hintWaitTime);
  config.Read("HPMax", t.HPMax);
  config.Read("defaultCameraZ", t.defaultCameraZ);
  config.Read("snipeCameraZ", t.snipeCameraZ);
  config.Read("carbineCameraZ", t.carbineCameraZ);
  config.Read("shoterCameraZ", t.shoterCameraZ);
  config.Read("bodyRadius", t.bodyRadius);
  config.Read("wallReach", t.wallReach);
  return t;
}

const PlayerTuning& Player::Tuning() {
  static const PlayerTuning tuning = PlayerTuning::Read();
  return tuning;
}

void Player::RegisterTemplate(platform::Templates& templates) {
  templates.Register(std::string(kTemplatePath), [](platform::Node& parent) -> platform::Node& {
    const PlayerTuning& t = Tuning();
    platform::Node& root = CharacterRig::BuildRoot(parent, "Player", t.bodyRadius);
    auto* source = root.AddComponent<platform::AudioSource>();
    // The player's own figure is drawn over everybody else's (see the marker below).
    const CharacterRig::Body look = CharacterRig::BuildBody(root, CharacterRig::kPlayerLift);
    const CharacterRig::Weapon arm =
        CharacterRig::BuildWeapon(root, "Weapon", "GunTurn", kGunMuzzle, CharacterRig::kPlayerLift);
    platform::Node& weapon = *arm.arm;

    // The aim line of long guns: a thin sprite from the muzzle's pivot along the aim, as long as
    // the weapon's bullets fly (UpdateSnipeHintLine); shown only while snipe-ready.
    platform::Node& line = weapon.CreateChild("SnipeHintLine");
    auto* lineRenderer = line.AddComponent<platform::SpriteRenderer>();
    lineRenderer->SetSprite(platform::Sprite::Load("UI/snipe_line"));
    // The pivot at the left end keeps the line's start in place when UpdateSnipeHintLine changes
    // its length, so it grows only along the aim.
    lineRenderer->SetPivot({0, 0.5f});
    lineRenderer->SetSize({10, kSnipeLineWidth});
    lineRenderer->SetSortingOrder(9);
    line.SetActive(false);

    // Over the head, upright whatever the body does: the hint line and the hit-point bar.
    platform::Node& overlay = root.CreateChild("PlayerUI");
    overlay.SetLocalPosition({0, 0.95f, 0});
    auto* canvas = overlay.AddComponent<ui::Canvas>();
    canvas->SetRenderMode(ui::RenderMode::World);
    canvas->SetReferenceSize({420, 110});
    canvas->SetSortOrder(kOverlayOrder);
    ui::Image& bar =
        ui::AddBar(overlay, "HP_Slider", ui::anchor::kBottom, {0, -8}, {110, 14}, ui::style::kGood);
    ui::Text& hint = ui::AddText(overlay, "HintText", "", ui::anchor::kTop, {0, 6}, {420, 44}, 26,
                                 ui::style::kText);
    hint.GetNode().SetActive(false);

    // The level makes this the camera of the raid; until then it stays off.
    platform::Node& cameraNode = root.CreateChild("PlayerCamera");
    cameraNode.SetLocalPosition({0, 0, t.defaultCameraZ});
    auto* camera = cameraNode.AddComponent<platform::Camera>();
    camera->SetEnabled(false);

    CharacterWallCheck& wallCheck = CharacterRig::BuildWallCheck(root, t.bodyRadius, t.wallReach);

    // Its own ring marks it out in a crowd (of its clones above all): in the HUD's accent
    // colour, just under its figure and so over everybody else's.
    CharacterRig::BuildMarker(root, "UI/player_ring", kMarkColour, kMarkSize,
                              CharacterRig::kBodyOrder + CharacterRig::kPlayerLift - 2);

    auto* player = root.AddComponent<Player>();
    player->moveSpeed = t.moveSpeed;
    player->hintWaitTime = t.hintWaitTime;
    player->HPMax = t.HPMax;
    player->defaultCameraZ = t.defaultCameraZ;
    player->snipeCameraZ = t.snipeCameraZ;
    player->carbineCameraZ = t.carbineCameraZ;
    player->shoterCameraZ = t.shoterCameraZ;
    player->wallChecker = &wallCheck;
    player->shotAnim = arm.shotAnim;
    // The link goes both ways: Shot starts the animation through shotAnim, and the animation holds
    // its character.
    arm.shotAnim->character = player;
    player->playerSource = source;
    player->dogT = look.dog;
    player->playerSkin = look.look;
    player->flashSprite = look.look;
    player->flashOverlays = {platform::Ref<platform::SpriteRenderer>(look.head),
                             platform::Ref<platform::SpriteRenderer>(look.body)};
    player->headSprite = look.head;
    player->bodySprite = look.body;
    player->weaponTrans = &weapon;
    player->gunTrunT = arm.holder;
    player->gunSprite = arm.gun;
    player->shotT = arm.muzzle;
    player->playerCamera = camera;
    player->snipeHintLine = &line;
    player->HP_Slider = &bar;
    player->hintText = &hint;
    return root;
  });
}

// ------------------------------------------------------------------------------- life and state

MapType Player::LiveMapType() {
  // Without a live level the answer is DarkZone, so the rogue bonuses and the ChickenZone respawn
  // stay out of play.
  const LevelBase* level = LiveLevel();
  return level ? level->thisMapType : MapType::DarkZone;
}

int Player::CurrentHPMax() const {
  // The saturated sum stops at the int limit; a wrapped one would turn a huge bonus into a
  // negative maximum.
  int max = HPMax;
  if (LiveMapType() == MapType::RougeZone)
    max = platform::SaturatedAdd(max, RougeRunValues::Current().playerHPMaxUp);
  return max;
}

// Stores the value unclamped; the callers keep the range, Heal at the top and PlayerDie at zero.
// The bar shows the share, 250 of 1000 as 0.25, and a maximum of 0 gives an empty bar instead of a
// division by zero.
void Player::SetHP(int value) {
  hp = value;
  if (platform::ui::Image* bar = HP_Slider.Get()) {
    const int max = CurrentHPMax();
    bar->SetFillAmount(max > 0 ? static_cast<float>(value) / static_cast<float>(max) : 0.0f);
  }
}

// Keeps the flag and the aim line in step, so change SnipeReady through here.
void Player::SetSnipeReady(bool ready) {
  SnipeReady = ready;
  if (platform::Node* line = snipeHintLine.Get()) line->SetActive(ready);
}

void Player::Start() {
  // Without a panel manager or HUD the sticks stay unset, and Update then reads them as centred.
  if (PanelManager* panels = PanelManager::instance.Get())
    controllerPanel = panels->controllerPanel;
  if (ControllerPanelBase* hud = controllerPanel.Get()) {
    moveJoy = hud->moveJoy;
    shotJoy = hud->shotJoy;
  }
  // Two sources are registered: the body's carries the footsteps, the muzzle's the shots and
  // reloads.
  if (AudioManager* audio = AudioManager::instance.Get()) {
    if (platform::AudioSource* s = playerSource.Get()) audio->AddSoundSource(*s);
    if (platform::Node* muzzle = shotT.Get())
      if (auto* s = muzzle->GetComponent<platform::AudioSource>()) audio->AddSoundSource(*s);
  }
}

void Player::InitPlayerState() {
  // Cleared before subscribing, so setting the player up again does not make one death run
  // PlayerDie twice.
  DieEventClear();
  DieEvent.Subscribe(ActionEvent::Bind(*this, &Player::PlayerDie));
  if (LiveMapType() == MapType::ChickenZone) {
    if (LevelBase* level = Game()->nowPlayLevel.Get())
      DieEvent.Subscribe(ActionEvent::Bind(*level, &LevelBase::PlayerDieEvent));
  }
  // Rewards from an earlier level are forgotten first; the CheckGetBtn at the end then shows the
  // HUD the empty list.
  canActionProps.clear();
  SetSnipeReady(false);
  PlayerUpdate();
  CheckGetBtn();
}

void Player::CheckGetBtn() {
  // Before the player has started (a level sets it up right after making it) the panel
  // manager's HUD is the one that will bind it.
  ControllerPanelBase* hud = controllerPanel.Get();
  if (!hud && PanelManager::instance) hud = PanelManager::instance->controllerPanel.Get();
  if (hud) hud->CheckGetBtn(canActionProps);
}

void Player::AddPropWhichWaitGet(RewardBase& prop) {
  // Does not look for duplicates; OnTriggerEnter does that before it calls here.
  canActionProps.emplace_back(&prop);
  CheckGetBtn();
}

void Player::RemovePropWhichWaitGet(RewardBase& prop) {
  const platform::Ref<RewardBase> ref = &prop;
  std::erase(canActionProps, ref);
  CheckGetBtn();
}

platform::Node* Player::DiscardProp(ItemPtr discardProp) {
  GameManager* game = Game();
  const std::string_view path = game ? game->rewardPropPrefab : RewardProp::kTemplatePath;
  platform::Node* node = GetWorld().GetTemplates().Instantiate(path, GetNode());
  if (!node) return nullptr;  // the registry named the missing template
  if (auto* prop = node->GetComponent<RewardProp>()) prop->InitRewardGun(std::move(discardProp));
  LevelBase* level = game ? game->nowPlayLevel.Get() : nullptr;
  platform::Node* parent = level ? level->propInsT.Get() : nullptr;
  // Without a level to hold dropped items, the item becomes a sibling of the player.
  if (!parent) parent = GetNode().Parent();
  // It stays where it fell when the player walks on.
  if (parent) node->SetParent(parent, true);
  return node;
}

void Player::Hurt(int damage, CharacterType from) {
  // An ignored hit has no side effects either: no armour wear, no flash and no camera shake.
  if (muteki || nowState == CharacterState::死亡) return;
  // The armour that may break below still counts for this hit.
  SetHP(hp - GameManager::DamageCompute(damage, defense, from));
  HitFlash();
  HitShake::PlayerHurt(GetWorld());
  if (GameManager* game = Game()) {
    bool broke = false;
    // The raw damage wears the armour, not the computed one.
    for (ArmorPtr* slot : {&game->nowUseHeadArmor, &game->nowUseBodyArmor}) {
      // Both pieces take the full damage: a hit of 30 costs the helmet 30 and the body armour 30.
      if (!*slot || (*slot)->itemIndex == -1) continue;
      (*slot)->durability = platform::SaturatedAdd((*slot)->durability, -damage);
      if ((*slot)->durability <= 0) {
        *slot = std::make_shared<ArmorItemData>();
        // The slot gets a blank record rather than null. Wear beyond what the piece had left is
        // not carried over to the hit points.
        broke = true;
      }
    }
    // Besides the pictures this recomputes defense, so a broken piece stops protecting from the
    // next hit on.
    if (broke) UpdatePlayerEquipImg();
  }
  // Tested after the wear, so a killing hit still costs the armour its durability.
  if (hp <= 0) Die();
}

void Player::Heal(int healNum) {
  // One point of healing is 10 hit points. The product is formed in 64 bits and clamped, so a
  // large healNum cannot wrap. With 980 of 1000, Heal(5) reaches 1030 and the check below brings
  // it back to 1000.
  SetHP(platform::SaturatedAdd(hp, static_cast<int>(std::clamp<std::int64_t>(
                                       std::int64_t{10} * healNum, std::numeric_limits<int>::min(),
                                       std::numeric_limits<int>::max()))));
  const int max = CurrentHPMax();
  if (hp > max) SetHP(max);
}

void Player::PlayerDie() {
  // Removes the negative remainder that Hurt can leave, so the bar and the stored value both end
  // at zero.
  SetHP(0);
  ControllerPanelBase* hud = controllerPanel.Get();
  // Switched off before the map type is looked at, so a player who respawns does not come back
  // firing.
  if (hud) hud->autoShot = false;
  nowState = CharacterState::死亡;
  // Outside ChickenZone death ends here with the game-over panel, and the player stays in the dead
  // state.
  if (LiveMapType() != MapType::ChickenZone) {
    if (PanelManager* panels = PanelManager::instance.Get())
      panels->OpenPanel(PanelType::GameOverPanel);
    return;
  }
  // In ChickenZone the player is back within the same call: full hit points, a spell of
  // invulnerability from the HUD, and a move to the level's start point.
  Revive();
  if (hud) hud->MutekiOn(2, false);
  if (LevelBase* level = Game()->nowPlayLevel.Get()) {
    level->ResetEnemyHate();
    GetNode().SetPosition(level->OriginalPointerPosition());
    // A respawn is a jump, not a walk: the wall sensors and the body start afresh there.
    if (auto* body = GetNode().GetComponent<platform::Collider>()) body->ResetSweep();
  }
}

void Player::Revive() {
  SetHP(CurrentHPMax());
  // The state has to leave 死亡, because Hurt ignores a dead player and ChangeGun refuses any state
  // but 无.
  nowState = CharacterState::无;
}

void Player::MutekiModeSwtich(bool on) {
  muteki = on;
  if (platform::ui::Image* bar = HP_Slider.Get()) {
    bar->SetSprite(on ? goldHP : redHP);
    // Without bar pictures the bar's own colour tells the two apart.
    bar->SetColor(on ? platform::ui::style::kGold : platform::ui::style::kGood);
  }
}

void Player::ShowHint(std::string_view hint) {
  // A new hint replaces the old one and restarts the countdown. Update does the counting and
  // stands still while the HUD is not the open panel, so the hint waits as well.
  hintTime = hintWaitTime;
  if (platform::ui::Text* text = hintText.Get()) {
    text->SetText(hint);
    text->GetNode().SetActive(true);
  }
}

void Player::CloseHint() {
  if (platform::ui::Text* text = hintText.Get()) text->GetNode().SetActive(false);
}

void Player::UpdateSkin() {
  const GameManager* game = Game();
  const PlayerSkin skin = game ? game->nowSkin : PlayerSkin::悟空;
  const char* path = CharacterRig::SkinPicture(skin);
  if (!path) {
    TypeError();
    return;
  }
  // A missing picture is logged by the loader; the old one stays rather than an empty body.
  if (platform::SpritePtr sprite = platform::Sprite::Load(path))
    if (platform::SpriteRenderer* renderer = playerSkin.Get())
      CharacterRig::ShowBody(*renderer, sprite);
}

void Player::UpdatePlayerEquipImg() {
  const ItemDicManager* dic = ItemDicManager::instance.Get();
  if (platform::SpriteRenderer* renderer = gunSprite.Get()) {
    // A real gun decides first. The melee branch is reached because ChangeKnife sets nowUseGun to
    // null, and a gun slot holding an empty record falls through to the last branch, which shows
    // empty hands.
    if (!IsNoWeapon(nowUseGun.get())) {
      CharacterRig::HoldWeapon(*renderer, shotT.Get(), nowUseGun->itemName,
                               dic ? dic->TryToFindItemImg(nowUseGun->itemIndex) : nullptr, false);
    } else if (nowUseWeaponType == NowUseWeaponType::近战武器) {
      const GameManager* game = Game();
      const int skin = game ? ToInt(game->nowSkin) : 0;
      // The melee picture follows the skin: 0 has its own, 1 to 4 share one, and any other number
      // is logged and keeps the old picture. A new skin therefore needs a case here as well as a
      // picture in SkinPicture.
      if (skin == 0) {
        CharacterRig::HoldWeapon(*renderer, shotT.Get(), "金箍棒",
                                 platform::Sprite::Load("物品Icon/刀/金箍棒"), true);
      } else if (skin >= 1 && skin <= 4) {
        CharacterRig::HoldWeapon(*renderer, shotT.Get(), "M3军刀",
                                 platform::Sprite::Load("物品Icon/刀/M3军刀"), true);
      } else {
        platform::Log::Error("皮肤错误");
      }
    } else {
      renderer->SetSprite(nullptr);
    }
  }
  // Rebuilt from zero on each call rather than adjusted, so repeated calls do not stack: pieces of
  // level 2 and 3 give 5 every time.
  defense = 0;
  const GameManager* game = Game();
  auto show = [&](const ArmorPtr& armor, const platform::Ref<platform::SpriteRenderer>& sprite,
                  CharacterRig::Armor piece) {
    // A missing record, index -1 and index 0 all count as nothing worn; WearArmor then gets an
    // empty name and no picture, and defense gains nothing.
    const bool worn = armor && armor->itemIndex != -1 && armor->itemIndex != 0;
    if (platform::SpriteRenderer* renderer = sprite.Get())
      CharacterRig::WearArmor(*renderer, piece, worn ? armor->itemName : std::string_view{},
                              worn && dic ? dic->TryToFindItemImg(armor->itemIndex) : nullptr);
    if (worn) defense += armor->defendLevel;
  };
  if (game) {
    show(game->nowUseHeadArmor, headSprite, CharacterRig::Armor::Head);
    show(game->nowUseBodyArmor, bodySprite, CharacterRig::Armor::Body);
  }
}

// ----------------------------------------------------------------------------------- the frame

void Player::Update() {
  if (!PanelManager::HudOpen()) return;
  const float dt = GetTime().DeltaTime();
  FlashStep(dt);
  ControllerPanelBase* hud = controllerPanel.Get();
  const platform::ui::FixedJoystick* move = moveJoy.Get();
  const platform::ui::FixedJoystick* aim = shotJoy.Get();
  const float h = move ? move->Horizontal() : 0.0f;
  const float v = move ? move->Vertical() : 0.0f;

  // Footsteps.
  const bool moving = std::abs(h) > 0.001f || std::abs(v) > 0.001f;
  if (AudioManager* audio = AudioManager::instance.Get()) {
    // The sound is started and stopped only when walking begins or ends. walkingSEPlaying
    // remembers which, otherwise the sound would be requested again in each frame of a walk.
    if (moving && !walkingSEPlaying) {
      audio->PlaySoundByType(SE_Type::脚步音效, playerSource.Get(), true);
      walkingSEPlaying = true;
    } else if (!moving && walkingSEPlaying) {
      audio->StopSound(playerSource.Get());
      walkingSEPlaying = false;
    }
  }

  // Movement.
  platform::Vec3 step{h * moveSpeed, v * moveSpeed, 0};
  // Scaled by the frame time, so speed does not depend on the frame rate: a full stick at speed 4
  // and a frame of 0.02 seconds moves 0.08 units.
  step = step * dt;
  if (LiveMapType() == MapType::RougeZone)
    step = step * RougeRunValues::Current().playerMoveSpeedRatio;
  // Comes after the rogue speed factor, so the wall check is given the step that would really be
  // taken, and its answer is what moves the node.
  if (const CharacterWallCheck* walls = wallChecker.Get()) step = walls->OverWriteMoveDir(step);
  GetNode().Translate(step);

  // Facing: a horizontal axis of exactly 0 keeps it.
  if (platform::Node* dog = dogT.Get()) {
    platform::Vec3 s = dog->LocalScale();
    if ((s.x < 0 && h > 0) || (s.x >= 0 && h < 0)) {
      // Flipping the sign keeps the size of the scale, so any scaling of the figure survives the
      // turn.
      s.x = -s.x;
      dog->SetLocalScale(s);
    }
  }

  // Aim, stored every frame, held or not.
  const float a = aim ? aim->Horizontal() : 0.0f;
  const float b = aim ? aim->Vertical() : 0.0f;
  // A released stick changes this value too, but the weapon is turned only while aiming, so it
  // keeps pointing where it was last aimed.
  shotJoyAngle = ToolsManager::JoyPosToRotVector({a, b}).z;
  const bool aiming = hud && hud->shotJoyOnDrag;

  // The weapon sprite is never upside down, whichever side it points to.
  if (aiming) {
    if (platform::Node* turn = gunTrunT.Get()) {
      platform::Vec3 s = turn->LocalScale();
      // Turning the weapon to the left would put it on its head; the mirrored y scale cancels
      // that. The sign is compared first, so it flips once per change of side and not in each
      // frame.
      if ((a < 0 && s.y > 0) || (a >= 0 && s.y <= 0)) {
        s.y = -s.y;
        turn->SetLocalScale(s);
      }
    }
  }
  // During a reload the weapon's angle is left alone, though the mirroring above still follows the
  // stick. Shot reads the angle back from this node, so what is set here is where the bullets go.
  if (nowState != CharacterState::换弹 && aiming) {
    if (platform::Node* weapon = weaponTrans.Get()) weapon->SetLocalEuler({0, 0, shotJoyAngle});
    if (platform::SpriteRenderer* gun = gunSprite.Get())
      CharacterRig::SortWeapon(*gun, shotJoyAngle, CharacterRig::kPlayerLift);
  }

  // Hint countdown.
  if (hintTime > 0) {
    // CloseHint runs once, in the frame the time crosses zero; afterwards the outer test stays
    // false.
    hintTime -= dt;
    if (hintTime <= 0) CloseHint();
  }

  // Camera zoom: a tenth of the way each frame (per frame, not per second).
  if (platform::Camera* camera = playerCamera.Get()) {
    platform::Node& node = camera->GetNode();
    const float z = node.LocalPosition().z;
    float target = 0;
    bool zoom = false;
    // Only the three long-range types move the camera when snipe-ready; with any other type it
    // stays where it is.
    if (SnipeReady) {
      if (nowUseGunType == GunType::狙击枪 && z > snipeCameraZ) {
        target = snipeCameraZ;
        zoom = true;
      } else if (nowUseGunType == GunType::卡宾枪 && z > carbineCameraZ) {
        target = carbineCameraZ;
        zoom = true;
      } else if (nowUseGunType == GunType::射手步枪 && z > shoterCameraZ) {
        target = shoterCameraZ;
        zoom = true;
      }
    } else if (z < defaultCameraZ) {
      target = defaultCameraZ;
      zoom = true;
    }
    // Zooming out, the goal lies 1 percent past the target, because steps of a tenth would never
    // quite reach the target itself. From -10 towards -20 the camera heads for -20.2 and passes
    // -20 after 38 frames, where the test above ends the zoom.
    if (zoom) node.SetLocalPosition(LerpTo(node.LocalPosition(), {0, 0, target * 1.01f}, 0.1f));
  }
}

void Player::OnTriggerEnter(platform::Collider& other) {
  if (RewardBase* reward = other.GetNode().GetComponent<RewardBase>()) {
    const platform::Ref<RewardBase> ref = reward;
    // Keeps one entry per reward, so the HUD is not offered the same one twice.
    if (std::find(canActionProps.begin(), canActionProps.end(), ref) != canActionProps.end()) {
      platform::Log::Error("重复添加");
      return;
    }
    AddPropWhichWaitGet(*reward);
  }
  if (!other.CompareTag("LeavePoint")) return;
  if (LevelBase* level = Game() ? Game()->nowPlayLevel.Get() : nullptr)
    level->TryToSetOnTarget(true);
}

void Player::OnTriggerExit(platform::Collider& other) {
  if (RewardBase* reward = other.GetNode().GetComponent<RewardBase>()) {
    const platform::Ref<RewardBase> ref = reward;
    if (std::find(canActionProps.begin(), canActionProps.end(), ref) == canActionProps.end()) {
      platform::Log::Error("不存在的箱子");
      return;
    }
    RemovePropWhichWaitGet(*reward);
  } else if (std::erase_if(canActionProps, [](const platform::Ref<RewardBase>& r) { return !r; }) >
             0) {
    // The contact of a reward being destroyed (a dropped item taken) ends while it dies: its
    // component already tests false, so it is known only as the entry that went dead.
    CheckGetBtn();
  }
  if (!other.CompareTag("LeavePoint")) return;
  const PanelManager* panels = PanelManager::instance.Get();
  // An exit reported while the loading panel is open does not tell the level that the player has
  // left the point.
  if (panels && panels->nowOpenPanel == PanelType::LoadingPanel) return;
  if (LevelBase* level = Game() ? Game()->nowPlayLevel.Get() : nullptr)
    level->TryToSetOnTarget(false);
}

// -------------------------------------------------------------------------- weapons and ammunition

bool Player::IsNoWeapon(const GunItemData* gun) {
  // An empty slot comes in three forms: null, index -1 and index 0. After a false answer the
  // pointer can be dereferenced.
  return !gun || gun->itemIndex == -1 || gun->itemIndex == 0;
}

void Player::PlayerUpdate() {
  GameManager* game = Game();
  // Equips the current slot again from GameManager's records, so it is the call to make after
  // those records have changed. ChangeGun may refuse, but skin, pictures and defense are refreshed
  // all the same.
  switch (nowUseWeaponType) {
    case NowUseWeaponType::主武器:
      ChangeGun(NowUseWeaponType::主武器, game ? game->nowUseMainWeapon : nullptr);
      break;
    case NowUseWeaponType::副武器:
      ChangeGun(NowUseWeaponType::副武器, game ? game->nowUseSupWeapon : nullptr);
      break;
    case NowUseWeaponType::近战武器:
      ChangeKnife();
      break;
    case NowUseWeaponType::手枪:
      ChangeGun(NowUseWeaponType::手枪, game ? game->nowUseHandGun : nullptr);
      break;
  }
  UpdateSkin();
  // Needed for the melee case above all: ChangeKnife sets the state but not the picture.
  UpdatePlayerEquipImg();
}

void Player::ChangeGun(NowUseWeaponType weaponType, const GunPtr& gun) {
  // No change of weapon during a reload or after death; the caller gets no sign of the refusal.
  if (nowState != CharacterState::无) return;
  // An empty slot normally holds a record with no weapon in it, which passes; null is treated as
  // an error.
  if (weaponType != NowUseWeaponType::近战武器 && !gun) {
    TypeError();
    return;
  }
  nowUseWeaponType = weaponType;
  platform::Node* muzzle = shotT.Get();
  switch (weaponType) {
    case NowUseWeaponType::主武器:
    case NowUseWeaponType::副武器:
      // Pistol rounds belong to the 手枪 slot alone. MagazineAndStock relies on that when it picks
      // the hand gun's magazine by bullet type.
      if (gun->bulletType == BulletType::手枪子弹) {
        TypeError();
        return;
      }
      if (muzzle) muzzle->SetLocalPosition(kGunMuzzle);
      LoadWeapon(gun);
      break;
    case NowUseWeaponType::近战武器:
      ChangeKnife();
      if (muzzle) muzzle->SetLocalPosition(kKnifeMuzzle);
      break;
    case NowUseWeaponType::手枪:
      // The empty record is let through by its item type, since it need not name pistol rounds.
      if (gun->bulletType == BulletType::手枪子弹 || gun->itemType == ItemType::无) {
        LoadWeapon(gun);
        if (muzzle) muzzle->SetLocalPosition(kHandGunMuzzle);
      } else {
        TypeError();
        return;
      }
      break;
    default:
      TypeError();
      break;
  }
  // Changing to anything but a sniper rifle ends the snipe-ready state and hides the aim line.
  if (nowUseGunType != GunType::狙击枪) SetSnipeReady(false);
  UpdatePlayerEquipImg();
}

void Player::ChangeKnife() {
  nowUseGun = nullptr;
  nowUseWeaponType = NowUseWeaponType::近战武器;
  nowUseGunType = GunType::刀;
  // The value is the time between two attacks, not a rate: 0.5 means two swings a second.
  atkSpeed = 0.5f;
  if (platform::SpriteRenderer* renderer = gunSprite.Get())
    renderer->GetNode().SetLocalScale({1.2f, 1.2f, 1.2f});
}

void Player::LoadWeapon(const GunPtr& gun) {
  // An empty record is stored as well, so ask IsNoWeapon before using nowUseGun as a weapon.
  nowUseGun = gun;
  if (IsNoWeapon(gun.get())) return;
  // 无 stands for no match: an unknown item type is logged and leaves the gun type and sprite scale
  // alone, while the rate of fire below is still taken from the record.
  GunType type = GunType::无;
  float scale = 1;
  switch (gun->itemType) {
    case ItemType::突击步枪:
      type = GunType::突击步枪;
      break;
    case ItemType::霰弹枪:
      type = GunType::霰弹枪;
      break;
    case ItemType::手枪:
      type = GunType::手枪;
      scale = 0.5f;
      break;
    case ItemType::狙击枪:
      type = GunType::狙击枪;
      break;
    case ItemType::卡宾枪:
      type = GunType::卡宾枪;
      break;
    case ItemType::冲锋枪:
      type = GunType::冲锋枪;
      break;
    case ItemType::轻机枪:
      type = GunType::轻机枪;
      break;
    case ItemType::射手步枪:
      type = GunType::射手步枪;
      break;
    default:
      TypeError();
      break;
  }
  if (type != GunType::无) {
    nowUseGunType = type;
    if (platform::SpriteRenderer* renderer = gunSprite.Get())
      renderer->GetNode().SetLocalScale({scale, scale, scale});
    if (type == GunType::狙击枪 || type == GunType::卡宾枪) UpdateSnipeHintLine();
  }
  // A record with no rate of fire would stop the HUD's attack timer from ever running out.
  if (gun->shotSpeed > 0) {
    // shotSpeed counts shots per second, so 10 gives an interval of 0.1; the cast avoids an
    // integer division, which would give 0.
    atkSpeed = 1.0f / static_cast<float>(gun->shotSpeed);
  } else {
    platform::Log::Error("数据错误");
    atkSpeed = 1;
  }
}

void Player::UpdateSnipeHintLine() {
  if (nowUseGunType != GunType::卡宾枪 && nowUseGunType != GunType::狙击枪) {
    TypeError();
    return;
  }
  platform::Node* line = snipeHintLine.Get();
  // LoadWeapon sets nowUseGun and nowUseGunType before it calls here, and both are needed for the
  // length.
  if (!line || !nowUseGun) return;
  // The line is as long as the weapon's bullets fly: shotDis in units of the bullets' ratio.
  if (auto* renderer = line->GetComponent<platform::SpriteRenderer>()) {
    // Only the length changes. With shotDis 40 and a ratio of 0.25 the line becomes 10 units long
    // at its old thickness.
    const float height = renderer->Size().y;
    renderer->SetSize(
        {static_cast<float>(nowUseGun->shotDis) * Bullet::Tuning().shotDisRatio, height});
  } else if (auto* rect = line->GetComponent<platform::ui::RectTransform>()) {
    rect->SetWidth(static_cast<float>(nowUseGun->shotDis));
  }
}

bool Player::MagazineAndStock(NowUseWeaponType type, const GunItemData& gun, int*& magazine,
                              int*& stock) {
  // Points the caller at the two live counters, so writing through them changes the magazine and
  // the stock directly. Pistol rounds pick the hand gun's magazine whatever the slot, the long
  // guns' rounds pick by slot. On false, magazine may already be set while stock is not, so test
  // the result before using either.
  GameManager* game = Game();
  switch (gun.bulletType) {
    case BulletType::手枪子弹:
      magazine = &handGunBulletNum;
      break;
    case BulletType::霰弹枪子弹:
    case BulletType::七点六二子弹:
    case BulletType::狙击枪子弹:
    case BulletType::五点五六子弹:
      if (type == NowUseWeaponType::副武器) {
        magazine = &supWeaponBulletNum;
      } else if (type == NowUseWeaponType::主武器) {
        magazine = &mainWeaponBulletNum;
      } else {
        TypeError();
        return false;
      }
      break;
    default:
      TypeError();
      return false;
  }
  stock = game ? game->BulletStock(gun.bulletType) : nullptr;
  return stock != nullptr;
}

void Player::LoadBullet(NowUseWeaponType type, const GunPtr& loadGun, bool isAuto) {
  if (IsNoWeapon(loadGun.get())) {
    if (ControllerPanelBase* hud = controllerPanel.Get()) hud->CloseBulletText(type);
    return;
  }
  // Played before the ammunition is checked, so a reload that finds no rounds is heard too.
  PlaySound(SE_Type::换弹音效);
  int* magazine = nullptr;
  int* stock = nullptr;
  if (!MagazineAndStock(type, *loadGun, magazine, stock)) return;
  // Added in 64 bits, since two large counts could overflow an int. An automatic reload fails
  // silently; only one the player asked for shows the hint.
  if (std::int64_t{*magazine} + *stock <= 0) {
    if (!isAuto) ShowHint(LocalizedText("hint.noAmmo", kNoAmmoHint));
    return;
  }
  // Empty the magazine into the stock, then refill it: a reload never wastes rounds.
  *stock = platform::SaturatedAdd(*stock, *magazine);
  // With 7 loaded, 50 in stock and room for 30, the stock becomes 57, then 30 are loaded and 27
  // remain. With 10 in stock the sum of 17 is all loaded and the stock ends at 0.
  const int capacity = loadGun->saveBulletsNum;
  if (*stock < capacity) {
    *magazine = *stock;
    *stock = 0;
  } else {
    *magazine = capacity;
    *stock -= capacity;
  }
}

void Player::ReturnMagazine(int& magazine, const GunPtr& equipped) {
  if (magazine == 0) return;
  GameManager* game = Game();
  // The magazine is a bare count; the kind of its rounds is known only from the equipped record.
  // Call this before the record is replaced, or the rounds are credited to another kind. With an
  // empty or pistol record the error is logged and the count is still cleared.
  const BulletType kind = equipped ? equipped->bulletType : BulletType::无;
  switch (kind) {
    case BulletType::霰弹枪子弹:
    case BulletType::七点六二子弹:
    case BulletType::狙击枪子弹:
    case BulletType::五点五六子弹:
      if (game) game->ChangeBulletNum(magazine, kind);
      break;
    default:
      TypeError();
      break;
  }
  magazine = 0;
}

void Player::ReturnHandGunBullet() {
  if (handGunBulletNum == 0) return;
  // Needs no weapon record, since this magazine holds a single kind of round.
  if (GameManager* game = Game()) game->ChangeBulletNum(handGunBulletNum, BulletType::手枪子弹);
  handGunBulletNum = 0;
}

void Player::ReturnMainWeaponBullet() {
  GameManager* game = Game();
  ReturnMagazine(mainWeaponBulletNum, game ? game->nowUseMainWeapon : nullptr);
}

void Player::ReturnSupWeaponBullet() {
  GameManager* game = Game();
  ReturnMagazine(supWeaponBulletNum, game ? game->nowUseSupWeapon : nullptr);
}

void Player::ReturnAllBullet() {
  ReturnHandGunBullet();
  ReturnMainWeaponBullet();
  ReturnSupWeaponBullet();
}

void Player::PlaySound(SE_Type type) {
  AudioManager* audio = AudioManager::instance.Get();
  platform::Node* muzzle = shotT.Get();
  if (!audio || !muzzle) return;
  auto* source = muzzle->GetComponent<platform::AudioSource>();
  // The muzzle's source keeps the last shot's pitch: the reload plays as recorded.
  if (source) source->SetPitch(1);
  audio->PlaySoundByType(type, source, false);
}

void Player::FireBullet(float angle, platform::Vec3 rotation) {
  ObjectPool* pool = ObjectPool::instance.Get();
  platform::Node* muzzle = shotT.Get();
  if (!pool || !muzzle) return;
  // The cast gives null both for an empty answer from the pool and for an object of another type,
  // and no bullet is launched then.
  auto* bullet = dynamic_cast<Bullet*>(pool->SpawnFromPool(PoolObjType::子弹, *muzzle, false));
  if (!bullet) return;
  // Flight follows angle, while rotation is the weapon's own. The pellets of a shotgun thus share
  // one rotation but fly apart.
  const platform::Vec2 dir = ToolsManager::RotVectorToJoyPos({0, 0, angle});
  bullet->InitBullet(nowUseGun.get(), CharacterType::Player, rotation, {dir, 0}, nullptr, false);
}

void Player::Shot() {
  ControllerPanelBase* hud = controllerPanel.Get();
  // The HUD owns the attack timer and this method only tests it, so without a HUD nothing limits
  // the rate here.
  if (hud && hud->atkTime > 0) return;
  // Taken from the weapon node rather than the stick, so a shot leaves along the drawn weapon even
  // after the stick is released.
  const platform::Vec3 rotation = weaponTrans ? weaponTrans->LocalEuler() : platform::Vec3{};
  const float theta = rotation.z;
  int* magazine = nullptr;
  switch (nowUseWeaponType) {
    case NowUseWeaponType::主武器:
      magazine = &mainWeaponBulletNum;
      break;
    case NowUseWeaponType::副武器:
      magazine = &supWeaponBulletNum;
      break;
    case NowUseWeaponType::手枪:
      magazine = &handGunBulletNum;
      break;
    // A swing uses a pooled bullet too, but without a gun record and with the muzzle node handed
    // over. It returns before the magazine is looked at, so it costs no rounds and plays no
    // gunshot.
    case NowUseWeaponType::近战武器: {
      ObjectPool* pool = ObjectPool::instance.Get();
      platform::Node* muzzle = shotT.Get();
      if (!pool || !muzzle) return;
      auto* box = dynamic_cast<Bullet*>(pool->SpawnFromPool(PoolObjType::子弹, *muzzle, false));
      if (!box) return;
      const platform::Vec2 dir = ToolsManager::RotVectorToJoyPos({0, 0, theta});
      box->InitBullet(nullptr, CharacterType::Player, rotation, {dir, 0}, muzzle, true);
      if (ShotAnim* anim = shotAnim.Get()) anim->KnifeShotStart();
      return;
    }
    default:
      TypeError();
      return;
  }
  // Firing does not reload by itself; the shot ends with a hint and no other effect.
  if (*magazine == 0) {
    ShowHint(LocalizedText("hint.emptyMagazine", kEmptyMagazineHint));
    return;
  }
  // The player's own shots: full volume, a new pitch each shot.
  ShotSound::Play(shotT ? shotT->GetComponent<platform::AudioSource>() : nullptr,
                  GetNode().Position());
  if (ObjectPool* pool = ObjectPool::instance.Get())
    if (platform::Node* muzzle = shotT.Get())
      pool->SpawnFromPool(PoolObjType::开火特效, *muzzle, true);

  const bool longSlot =
      nowUseWeaponType == NowUseWeaponType::主武器 || nowUseWeaponType == NowUseWeaponType::副武器;
  if (longSlot && nowUseGunType == GunType::霰弹枪) {
    const std::vector<float>& spread = Bullet::TemplateSpread();
    const int n =
        nowUseWeaponType == NowUseWeaponType::主武器 ? static_cast<int>(spread.size()) - 1 : 7;
    ToolsManager::RandomListIndexs(n, 5, pelletIndexes_);
    // Each index picks an offset from the aim: at 90 degrees an entry of -6 sends that pellet
    // along 84. An index outside the table is skipped, so a volley can have fewer than the five
    // asked for.
    for (int index : pelletIndexes_) {
      if (index < 0 || static_cast<std::size_t>(index) >= spread.size()) continue;
      FireBullet(theta + spread[static_cast<std::size_t>(index)], rotation);
    }
  } else {
    FireBullet(theta, rotation);
  }
  // One round is spent per shot, a whole shotgun volley included.
  if (ShotAnim* anim = shotAnim.Get()) anim->GunShotStart();
  *magazine -= 1;
  // Comes after the subtraction, so the HUD sees the new count.
  if (hud) hud->CheckBullet(nowUseWeaponType);
}

Player* LivePlayer() {
  // Null without a level, without a player node, or when that node has no Player, so callers have
  // to test the result.
  LevelBase* level = LiveLevel();
  platform::Node* node = level ? level->PlayerNode() : nullptr;
  return node ? node->GetComponent<Player>() : nullptr;
}
