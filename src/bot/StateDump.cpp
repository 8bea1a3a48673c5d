/*
 * Gathers the running game into one JSON object and reduces it to text and a hash. Collect reads
 * the panel and game singletons first, then searches the world for live objects, and the other
 * entry points build on its result. Rounding happens as values are stored, so the dumped text
 * needs no further treatment. Whatever key is added to Collect also enters the hash, so hashes
 * taken before and after such a change no longer compare.
 */
#include "bot/StateDump.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "combat/Bullet.h"
#include "combat/Enemy.h"
#include "combat/Player.h"
#include "combat/Teammate.h"
#include "core/GameManager.h"
#include "core/panels/PanelManager.h"
#include "core/save/SaveCodec.h"
#include "levels/RewardBox.h"
#include "levels/RewardProp.h"
#include "levels/rouge/RougeManager.h"
#include "platform/scene/World.h"

namespace {

using nlohmann::json;

// Rounds to three decimals, halves away from zero. For -0.0004 the scaled -0.4 rounds to -0.0,
// which equals 0 and so leaves as plain 0.0; otherwise the sign alone would change the text and
// the hash.
double Round(double v) {
  const double r = std::round(v * 1000) / 1000;
  return r == 0 ? 0.0 : r;  // no "-0"
}

// Leaves z out, so two states that differ only in depth give the same text.
json Position(const platform::Node& node) {
  const platform::Vec3 p = node.Position();
  return json::array({Round(p.x), Round(p.y)});
}

// With exceptions turned off, text that fails to parse yields a discarded JSON value instead of a
// throw.
json Items(const std::vector<ItemPtr>& items) {
  // The save's own form of each record: every field of its kind.
  return json::parse(SaveCodec::WriteList(items), nullptr, false);
}

}  // namespace

nlohmann::json StateDump::Collect(platform::World& world) {
  json s = json::object();
  s["gameTime"] = Round(world.GetTime().GameTime());
  s["timeScale"] = Round(world.GetTime().TimeScale());
  if (PanelManager::instance) {
    s["panel"] = std::string(EnumName(PanelManager::instance->nowOpenPanel));
  } else {
    s["panel"] = nullptr;
  }
  // With no GameManager the keys from coins to level are absent altogether, whereas a GameManager
  // without a level writes level as null, so the two states stay distinguishable.
  if (GameManager* gm = GameManager::instance.Get()) {
    s["coins"] = gm->coinNum;
    s["stocks"] = {{"HG", gm->HGBulletNum},
                   {"AR", gm->ARBulletNum},
                   {"SMG", gm->SMGBulletNum},
                   {"SG", gm->SGBulletNum},
                   {"RF", gm->RFBulletNum}};
    s["equipment"] = Items({gm->nowUseMainWeapon, gm->nowUseSupWeapon, gm->nowUseHandGun,
                            gm->nowUseBodyArmor, gm->nowUseHeadArmor});
    s["backpack"] = Items(gm->backpackItems);
    s["warehouse"] = Items(gm->wareHourseItems);
    if (LevelBase* level = gm->nowPlayLevel.Get()) {
      s["level"] = {{"map", std::string(EnumName(level->thisMapName))},
                    {"mode", std::string(EnumName(level->thisMapType))},
                    {"scene", level->GetNode().GetScene().Name()}};
    } else {
      s["level"] = nullptr;
    }
  }
  // Starting from json::array() makes an empty list dump as [] and not null. Arrays keep the order
  // FindAll returns, so the same objects found in another order give another hash.
  json players = json::array();
  for (Player* p : world.FindAll<Player>()) {
    players.push_back(
        {{"hp", p->HP()},
         {"position", Position(p->GetNode())},
         {"slot", ToInt(p->nowUseWeaponType)},
         {"magazines", {p->mainWeaponBulletNum, p->supWeaponBulletNum, p->handGunBulletNum}},
         {"aim", Round(p->shotJoyAngle)}});
  }
  s["players"] = std::move(players);
  json enemies = json::array();
  for (Enemy* e : world.FindAll<Enemy>()) {
    enemies.push_back(
        {{"name", e->enemyName}, {"hp", e->HP()}, {"position", Position(e->GetNode())}});
  }
  s["enemies"] = std::move(enemies);
  // The rogue run's squad and values, only where there are any (other states keep their form).
  json teammates = json::array();
  for (Teammate* t : world.FindAll<Teammate>())
    teammates.push_back({{"hp", t->HP()}, {"position", Position(t->GetNode())}});
  if (!teammates.empty()) s["teammates"] = std::move(teammates);
  const GameManager* game = GameManager::instance.Get();
  const LevelBase* live = game ? game->nowPlayLevel.Get() : nullptr;
  // A manager alone is not enough: the live level must also be a rogue one, and the null tests
  // come first because the last test dereferences live. In the pairs below the player's value
  // precedes the teammate's.
  if (const RougeManager* rogue = RougeManager::instance.Get();
      rogue && live && live->thisMapType == MapType::RougeZone) {
    s["rogue"] = {
        {"mapLevel", rogue->mapLevel},
        {"damageUp", {rogue->playerFinalDamageUp, rogue->teammateFinalDamageUp}},
        {"hpMaxUp", {rogue->playerHPMaxUp, rogue->teammateHPMaxUp}},
        {"shotSpeed", {Round(rogue->playerShotSpeedRatio), Round(rogue->teammateShotSpeedRatio)}},
        {"moveSpeed", {Round(rogue->playerMoveSpeedRatio), Round(rogue->teammateMoveSpeedRatio)}}};
  }
  json containers = json::array();
  for (RewardBox* b : world.FindAll<RewardBox>()) {
    containers.push_back({{"kind", std::string(RewardBox::KindName(b->boxType))},
                          {"opened", b->isOpening},
                          {"position", Position(b->GetNode())},
                          {"items", Items(b->saveItems)}});
  }
  s["containers"] = std::move(containers);
  json dropped = json::array();
  for (RewardProp* r : world.FindAll<RewardProp>()) {
    // A drop that holds a record gives a one-element array, one without gives null.
    dropped.push_back({{"position", Position(r->GetNode())},
                       {"item", r->saveProp ? Items({r->saveProp}) : json()}});
  }
  s["dropped"] = std::move(dropped);
  json bullets = json::array();
  for (Bullet* b : world.FindAll<Bullet>()) bullets.push_back(Position(b->GetNode()));
  s["bullets"] = std::move(bullets);
  return s;
}

// Strings stored by Collect must be valid UTF-8, since dump() throws on anything else.
std::string StateDump::Canonical(platform::World& world) {
  // nlohmann's object keeps its keys sorted; dump() has no spaces and escapes nothing but what
  // JSON needs, so equal states give equal bytes.
  return Collect(world).dump();
}

std::uint64_t StateDump::Hash(platform::World& world) {
  std::uint64_t hash = 1469598103934665603ull;
  // The cast matters where char is signed: byte 0xC3 would otherwise widen to a negative number
  // and flip the upper 56 bits of the hash. The multiplication wraps modulo 2^64 by design of
  // unsigned arithmetic.
  for (const char c : Canonical(world)) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  return hash;
}

std::string StateDump::HashText(std::uint64_t hash) {
  // Sixteen digits plus the terminating zero. The padding keeps the width fixed, so 255 becomes
  // 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// Collects once, so the hash and the printed state describe the same moment. The hash is taken
// before frame and state_hash are added, which lets equal states at different frames share it; its
// start value and loop must match those in Hash.
std::string StateDump::Line(platform::World& world) {
  json s = Collect(world);
  std::uint64_t hash = 1469598103934665603ull;
  for (const char c : s.dump()) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  s["frame"] = world.GetTime().FrameCount();
  s["state_hash"] = HashText(hash);
  return s.dump();
}
