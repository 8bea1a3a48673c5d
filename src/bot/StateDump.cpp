#include "bot/StateDump.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "combat/Bullet.h"
#include "combat/Enemy.h"
#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/panels/PanelManager.h"
#include "core/save/SaveCodec.h"
#include "levels/RewardBox.h"
#include "levels/RewardProp.h"
#include "platform/scene/World.h"

namespace {

using nlohmann::json;

double Round(double v) {
  const double r = std::round(v * 1000) / 1000;
  return r == 0 ? 0.0 : r;  // no "-0"
}

json Position(const platform::Node& node) {
  const platform::Vec3 p = node.Position();
  return json::array({Round(p.x), Round(p.y)});
}

json Items(const std::vector<ItemPtr>& items) {
  // The save's own form of each record: every field of its kind.
  return json::parse(SaveCodec::WriteList(items), nullptr, false);
}

template <class T>
std::vector<T*> Live(platform::World& world) {
  std::vector<T*> found;
  for (const auto& scene : world.Scenes()) scene->Root().GetComponentsInChildren<T>(found);
  return found;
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
  json players = json::array();
  for (Player* p : Live<Player>(world)) {
    players.push_back(
        {{"hp", p->HP()},
         {"position", Position(p->GetNode())},
         {"slot", ToInt(p->nowUseWeaponType)},
         {"magazines", {p->mainWeaponBulletNum, p->supWeaponBulletNum, p->handGunBulletNum}},
         {"aim", Round(p->shotJoyAngle)}});
  }
  s["players"] = std::move(players);
  json enemies = json::array();
  for (Enemy* e : Live<Enemy>(world)) {
    enemies.push_back(
        {{"name", e->enemyName}, {"hp", e->HP()}, {"position", Position(e->GetNode())}});
  }
  s["enemies"] = std::move(enemies);
  json containers = json::array();
  for (RewardBox* b : Live<RewardBox>(world)) {
    containers.push_back({{"kind", std::string(RewardBox::KindName(b->boxType))},
                          {"opened", b->isOpening},
                          {"position", Position(b->GetNode())},
                          {"items", Items(b->saveItems)}});
  }
  s["containers"] = std::move(containers);
  json dropped = json::array();
  for (RewardProp* r : Live<RewardProp>(world)) {
    dropped.push_back({{"position", Position(r->GetNode())},
                       {"item", r->saveProp ? Items({r->saveProp}) : json()}});
  }
  s["dropped"] = std::move(dropped);
  json bullets = json::array();
  for (Bullet* b : Live<Bullet>(world)) bullets.push_back(Position(b->GetNode()));
  s["bullets"] = std::move(bullets);
  return s;
}

std::string StateDump::Canonical(platform::World& world) {
  // nlohmann's object keeps its keys sorted; dump() has no spaces and escapes nothing but what
  // JSON needs, so equal states give equal bytes.
  return Collect(world).dump();
}

std::uint64_t StateDump::Hash(platform::World& world) {
  std::uint64_t hash = 1469598103934665603ull;
  for (const char c : Canonical(world)) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  return hash;
}

std::string StateDump::HashText(std::uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string StateDump::Line(platform::World& world) {
  json s = Collect(world);
  std::uint64_t hash = 1469598103934665603ull;
  for (const char c : s.dump()) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  s["frame"] = world.GetTime().FrameCount();
  s["state_hash"] = HashText(hash);
  return s.dump();
}
