#include "combat/Teammate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "combat/CharacterRig.h"
#include "combat/CharacterWallCheck.h"
#include "combat/CombatConfig.h"
#include "combat/CombatLayers.h"
#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "core/RougeRunValues.h"
#include "core/items/ItemDicManager.h"
#include "core/localization/LocalizedText.h"
#include "core/panels/PanelManager.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Math.h"
#include "platform/scene/Node.h"
#include "platform/scene/Templates.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Style.h"
#include "platform/ui/Text.h"

namespace ui = platform::ui;

namespace {

// The side's colour of a teammate's label and ring: a light blue that reads on the maps' greys,
// greens and hazard stripes alike (the enemies' labels are white, their bars red).
constexpr platform::Color kFriendly = platform::Color::Rgba(0x7C, 0xC8, 0xFF);

}  // namespace

TeammateTuning TeammateTuning::Read(std::string_view name) {
  TeammateTuning t;
  const CombatConfig config(name);
  config.Read("atkCheckDis", t.atkCheckDis);
  config.Read("playerDismin", t.playerDismin);
  config.Read("playerDismax", t.playerDismax);
  config.Read("moveSpeedRatio", t.moveSpeedRatio);
  config.Read("atkDeviation", t.atkDeviation);
  config.Read("bodyRadius", t.bodyRadius);
  config.Read("wallReach", t.wallReach);
  // A call-back lands up to kCallBackMax on each axis from the player; a shorter leash than that
  // diagonal would call it back again at once, every frame.
  const float landing = Teammate::kCallBackMax * 1.4143f;
  if (t.playerDismax <= landing) {
    platform::Log::Error("config/" + std::string(name) + ".json: playerDismax " +
                         std::to_string(t.playerDismax) + " is within a call-back's reach; " +
                         std::to_string(landing) + " used");
    t.playerDismax = landing;
  }
  return t;
}

const TeammateTuning& Teammate::Tuning() {
  static const TeammateTuning tuning = TeammateTuning::Read();
  return tuning;
}

void Teammate::RegisterTemplate(platform::Templates& templates) {
  templates.Register(std::string(kTemplatePath), [](platform::Node& parent) -> platform::Node& {
    const TeammateTuning& t = Tuning();
    const Rig rig =
        BuildRig(parent, "Teammate", {t.bodyRadius, t.wallReach, ui::style::kGood, kFriendly});
    // Until InitTeammate shows the skin: a teammate in the dog's body.
    CharacterRig::ShowBody(*rig.body.look, platform::Sprite::Load("PlayerSkin/狗"));
    if (ui::Text* label = rig.label) {
      label->SetText(std::string(kTeammateName));
      label->SetShadow(true);
    }

    // The ring under its feet: flat, in the friendly colour, under every body.
    CharacterRig::BuildMarker(*rig.root, "UI/ally_ring", kFriendly, CharacterRig::kMarkerSize,
                              CharacterRig::kMarkerOrder);

    auto* mate = rig.root->AddComponent<Teammate>();
    mate->atkCheckDis = t.atkCheckDis;
    mate->playerDismin = t.playerDismin;
    mate->playerDismax = t.playerDismax;
    mate->moveSpeedRatio = t.moveSpeedRatio;
    mate->atkDeviation = t.atkDeviation;
    mate->Link(rig);
    mate->characterSprite = rig.body.look;
    mate->overlay = rig.overlay;
    return *rig.root;
  });
}

int Teammate::CurrentHPMax() const {
  std::int64_t max = HPMax;
  if (Player::LiveMapType() == MapType::RougeZone) max += RougeRunValues::Current().teammateHPMaxUp;
  return platform::ClampToInt(max);
}

float Teammate::PlayerSpeed(const Player* player) {
  return player ? player->moveSpeed : Player::Tuning().moveSpeed;
}

void Teammate::InitTeammate(platform::Vec3 deviation) {
  SetHP(CurrentHPMax());
  const Player* player = LivePlayer();
  const platform::Vec3 at = player ? player->GetNode().Position() : GetNode().Position();
  GetNode().SetPosition(at + deviation);
  // Placed, not walked there: the body starts afresh at its new place.
  if (auto* body = GetNode().GetComponent<platform::Collider>()) body->ResetSweep();

  const ItemDicManager* dic = ItemDicManager::instance.Get();
  platform::Random& random = platform::Random::Shared();
  DrawWeapon(dic, random);

  const GameManager* game = GameManager::instance.Get();
  const PlayerSkin skin = game ? game->nowSkin : PlayerSkin::悟空;
  if (const char* picture = CharacterRig::SkinPicture(skin)) {
    if (platform::SpritePtr sprite = platform::Sprite::Load(picture))
      if (platform::SpriteRenderer* look = characterSprite.Get())
        CharacterRig::ShowBody(*look, sprite);
    // The monkey king's clones are the player himself, bare; the others are armoured soldiers.
    const bool clone = skin == PlayerSkin::悟空;
    for (const auto& piece : {headArmorSprite, bodyArmorSprite})
      if (platform::SpriteRenderer* r = piece.Get()) r->GetNode().SetActive(!clone);
    if (ui::Text* label = nameText.Get())
      label->SetText(clone ? LocalizedText("teammate.clone", kCloneName)
                           : LocalizedText("teammate.mate", kTeammateName));
  } else {
    platform::Log::Error("皮肤错误");
  }

  // A teammate carries no loot: its armour only protects it, so it is not worn down first.
  DrawArmour(dic, random, false);
}

void Teammate::StartReset() {
  Player* player = LivePlayer();
  followTarget = player ? &player->GetNode() : nullptr;
  atkTarget = nullptr;
  moveSpeed = PlayerSpeed(player) * moveSpeedRatio;
}

void Teammate::Start() {
  StartReset();
}

void Teammate::Update() {
  ShowInSquad(GetTime().UnscaledDeltaTime());
  if (!PanelManager::HudOpen()) return;
  const float dt = GetTime().DeltaTime();
  FlashStep(dt);
  LevelBase* level = LiveLevel();

  platform::Node* player = followTarget.Get();
  const platform::Vec3 own = GetNode().Position();
  platform::Vec3 f{};
  if (player) {
    const platform::Vec3 to = player->Position() - own;
    const platform::Vec3 flat{to.x, to.y, 0};
    disToPlayer = flat.Length();
    f = flat.Normalized();
  } else {
    disToPlayer = 0;
  }
  if (shotInterval > 0) shotInterval -= dt;

  if (player) {
    // Distance and direction are this frame's, taken before a call-back moves it.
    if (disToPlayer > playerDismax) CallBackToPlayer();
    FaceAlong(f.x);
    if (disToPlayer > playerDismin) {
      float speed = moveSpeed * dt;
      if (Player::LiveMapType() == MapType::RougeZone)
        speed *= RougeRunValues::Current().teammateMoveSpeedRatio;
      platform::Vec3 step = platform::Vec3{f.x, f.y, 0} * speed;
      if (const CharacterWallCheck* walls = wallChecker.Get()) step = walls->OverWriteMoveDir(step);
      GetNode().Translate(step);
      // Walled in on its way (a corner, the far side of a wall) it would wait there for as long
      // as the player stays within its leash: after kStuckTime of walking into walls it is
      // called back beside the player instead.
      const bool blocked = speed > 0 && step.x == 0 && step.y == 0;
      stuckTime_ = blocked ? stuckTime_ + dt : 0;
      if (stuckTime_ >= kStuckTime) {
        stuckTime_ = 0;
        CallBackToPlayer();
      }
    } else {
      stuckTime_ = 0;
    }
    KeepApart(dt);
  }

  platform::Node* target = atkTarget.Get();
  if (!target) {
    atkTarget = level ? level->TeammateHateCheck(GetNode(), atkCheckDis) : nullptr;
    if (atkTarget) {
      findEnemyCD = findEnemyCDFull;
      moveSpeed = PlayerSpeed(LivePlayer()) * moveSpeedRatio;
    }
    return;
  }

  // It fires while it is itself near the player, wherever its target has gone meanwhile.
  if (disToPlayer < atkCheckDis) {
    const platform::Vec3 here = GetNode().Position();
    const platform::Vec3 to = target->Position() - here;
    const platform::Vec3 e = platform::Vec3{to.x, to.y, 0}.Normalized();
    // Facing and holding the weapon toward what it shoots at, so a teammate firing past the
    // player never shoots over its shoulder or with its weapon upside down.
    FaceAlong(e.x);
    float interval = atkInterval;
    if (Player::LiveMapType() == MapType::RougeZone) {
      const float ratio = RougeRunValues::Current().teammateShotSpeedRatio;
      if (ratio > 0) interval /= ratio;
    }
    AimAndFire(e, to.x, interval);
  }

  findEnemyCD -= dt;
  if (findEnemyCD < 0) {
    atkTarget = level ? level->TeammateHateCheck(GetNode(), atkCheckDis) : nullptr;
    findEnemyCD = findEnemyCDFull;
  }
}

bool Teammate::OverPlayer() const {
  const Player* player = LivePlayer();
  if (!player) return false;
  const platform::Vec3 d = GetNode().Position() - player->GetNode().Position();
  const ui::Canvas* label = overlay.Get();
  const float top = label && label->Enabled() ? kOverlayTop : kFigure.y;
  return std::fabs(d.x) < kFigure.x + kPlayerFigure.x && d.y - kFigure.y < kPlayerFigure.y &&
         d.y + top > -kPlayerFigure.y;
}

void Teammate::ShowInSquad(float dt) {
  const LevelBase* level = LiveLevel();
  if (ui::Canvas* label = overlay.Get()) {
    const bool quiet = !level || level->TeammateCount() <= kQuietSquad;
    const bool show = quiet || hp < CurrentHPMax();
    if (label->Enabled() != show) label->SetEnabled(show);
  }
  const float target = OverPlayer() ? kSeeThrough : 1.0f;
  const float step = dt / kFadeTime * (1 - kSeeThrough);
  opacity_ =
      opacity_ < target ? std::min(target, opacity_ + step) : std::max(target, opacity_ - step);
  for (const auto& piece : {characterSprite, headArmorSprite, bodyArmorSprite, weaponSprite}) {
    if (platform::SpriteRenderer* r = piece.Get()) {
      platform::Color c = r->GetColor();
      c.a = opacity_;
      r->SetColor(c);
    }
  }
  if (ui::Canvas* label = overlay.Get()) label->SetAlpha(opacity_);
}

void Teammate::KeepApart(float dt) {
  const platform::Node* root = GetNode().Parent();
  if (!root) return;
  const auto& siblings = root->Children();
  int ownPlace = 0;
  while (ownPlace < static_cast<int>(siblings.size()) &&
         siblings[static_cast<std::size_t>(ownPlace)].get() != &GetNode())
    ++ownPlace;
  const platform::Vec3 own = GetNode().Position();
  platform::Vec3 push{};
  for (int place = 0; place < static_cast<int>(siblings.size()); ++place) {
    const platform::Node& node = *siblings[static_cast<std::size_t>(place)];
    const Teammate* other = node.GetComponent<Teammate>();
    if (!other || other == this || other->nowState == CharacterState::死亡) continue;
    const platform::Vec3 to = own - node.Position();
    const platform::Vec3 away{to.x, to.y, 0};
    const float distance = away.Length();
    if (distance >= kPersonalSpace) continue;
    platform::Vec3 dir;
    if (distance > 1e-4f) {
      dir = away * (1 / distance);
    } else {
      // On the very same spot: the pair parts along a way of its own (the golden angle times
      // the sum of their places under the root), the earlier one forward, the later back.
      const float angle = 2.39996323f * static_cast<float>(place + ownPlace);
      dir = platform::Vec3{std::cos(angle), std::sin(angle), 0} * (ownPlace < place ? 1.0f : -1.0f);
    }
    push = push + dir * ((kPersonalSpace - distance) / kPersonalSpace);
  }
  const float strength = push.Length() * kApartGain;
  if (strength <= 0) return;
  // Up to a little over its walking speed, so a crowd parts even while it still walks to
  // the player.
  push = push * (std::min(strength, 1.0f) / push.Length());
  platform::Vec3 step = push * (kApartSpeed * moveSpeed * dt);
  if (const CharacterWallCheck* walls = wallChecker.Get()) step = walls->OverWriteMoveDir(step);
  GetNode().Translate(step);
}

platform::Vec3 Teammate::CallBackOffset(const platform::Node& player) {
  platform::Random& random = platform::Random::Shared();
  auto axis = [&random] {
    return random.Range(0.0f, 1.0f) < 0.5f ? random.Range(kCallBackMin, kCallBackMax)
                                           : random.Range(-kCallBackMax, -kCallBackMin);
  };
  // Beside the player means reachable from it: a place behind a wall, in one or off the map
  // would leave the teammate stuck there, within its leash and never called back again. So a
  // landing its body cannot go to in a straight line from the player is drawn again; if every
  // draw is walled off, the last one is cut short in front of the wall.
  const platform::Physics& physics = platform::Physics::Of(GetWorld());
  const float radius = Tuning().bodyRadius + Tuning().wallReach;
  const platform::Vec2 from = player.Position().xy();
  platform::Vec2 offset{};
  for (int attempt = 0; attempt < kCallBackDraws; ++attempt) {
    const float ox = axis();
    const float oy = axis();
    offset = {ox, oy};
    const float length = offset.Length();
    const platform::RaycastHit hit =
        physics.CircleCast(from, radius, offset, length, 1u << CombatLayers::kWall, "Wall");
    if (!hit) return {offset, 0};
    if (attempt + 1 == kCallBackDraws)
      offset = offset * (std::max(0.0f, hit.distance - kWallMargin) / length);
  }
  return {offset, 0};
}

void Teammate::CallBackToPlayer() {
  platform::Node* player = followTarget.Get();
  if (!player) return;
  const platform::Vec3 offset = CallBackOffset(*player);
  platform::Node& node = GetNode();
  platform::Node* home = node.Parent();
  if (LevelBase* level = LiveLevel()) {
    home = level->TeammateRoot();
    if (!home) home = &level->GetNode();
  }
  node.SetParent(player, true);
  node.SetLocalPosition(offset);
  node.SetParent(home, true);
  if (auto* body = node.GetComponent<platform::Collider>()) body->ResetSweep();
  if (CharacterWallCheck* walls = wallChecker.Get()) walls->ClearTouched();
}

void Teammate::Hurt(int hurtNum, CharacterType from) {
  if (nowState == CharacterState::死亡) return;
  // Friendly fire never hurts: only the enemy side's hits count.
  if (from != CharacterType::Enemy) return;
  SetHP(hp - GameManager::DamageCompute(hurtNum, defense, from));
  HitFlash();
  if (hp <= 0) {
    SetHP(0);
    nowState = CharacterState::死亡;
    EnemyDie();
  }
}

void Teammate::EnemyDie() {
  if (LevelBase* level = LiveLevel()) level->DeleteTeammateData(*this);
  GetNode().Destroy();
}

void Teammate::OnTriggerStay(platform::Collider& other) {
  if (!PanelManager::HudOpen() || !other.GetNode().CompareTag("Wall")) return;
  LevelBase* level = LiveLevel();
  const platform::Node* player = level ? level->PlayerNode() : nullptr;
  if (!player) return;
  const platform::Vec3 to = player->Position() - GetNode().Position();
  GetNode().Translate(platform::Vec3{to.x, to.y, 0}.Normalized() *
                      (moveSpeed * GetTime().DeltaTime()));
}
