/*
 * Populates a raid's map and keeps the books behind it. Spawns draw at random from the free points
 * and names, and an entry leaves its free list only once the spawn has worked. An enemy's death
 * comes back through DeleteEnmeyData, which, depending on the map type, frees the point and name
 * again and has InsEnemy draw anew. The hate checks read the player and the two lists of live
 * characters to choose targets. Start has to run before InitLevel, because InsEnemy refuses to
 * spawn while enemyPrefab is empty.
 */
#include "levels/Level.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

#include "combat/Enemy.h"
#include "combat/Player.h"
#include "combat/Teammate.h"
#include "core/GameManager.h"
#include "core/RougeRunValues.h"
#include "core/panels/LevelHintPanel.h"
#include "core/panels/PanelManager.h"
#include "levels/ControllerPanel.h"
#include "levels/RewardBox.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/random/Random.h"
#include "platform/render/Camera.h"
#include "platform/scene/Math.h"
#include "platform/scene/Node.h"
#include "platform/scene/Templates.h"
#include "platform/scene/World.h"

namespace {

bool FirstRougeMap() {
  return RougeRunValues::Current().mapLevel == 0;
}

// A node that is gone gives a default Vec3, so callers place things without a check of their own.
platform::Vec3 PositionOf(const platform::Ref<platform::Node>& node) {
  return node ? node->Position() : platform::Vec3{};
}

// Keeps the order of the rest and moves the later entries down by one, so an index drawn before
// the erase no longer names the same entry after it. The index must be inside the list.
template <class T>
void EraseAt(std::vector<T>& list, int index) {
  list.erase(list.begin() + index);
}

}  // namespace

void Level::Start() {
  platform::Templates& templates = GetWorld().GetTemplates();
  if (templates.Has(Enemy::kTemplatePath)) {
    enemyPrefab = std::string(Enemy::kTemplatePath);
  } else {
    platform::Log::Error("没找到对应类型: " + std::string(Enemy::kTemplatePath));
  }
  if (GameManager* game = Game()) game->nowPlayLevel = this;
  if (PanelManager* panels = PanelManager::instance.Get())
    if (LevelHintPanel* hint = panels->leveltHintPanel.Get()) hint->OpenHintPanel(thisMapType);
}

void Level::OnDestroy() {
  // The first scene's camera draws the menus again once the raid's camera is gone.
  if (platform::Camera* camera = restCamera_.Get()) camera->SetEnabled(true);
}

void Level::InitLevel() {
  // On a rogue run the player and the two teammates are made here for the first map only; with
  // mapLevel at 1 this goes straight on to the enemies and containers.
  if (thisMapType != MapType::RougeZone) {
    PlayerInit();
  } else if (FirstRougeMap()) {
    PlayerInit();
    InsTeammate();
    InsTeammate();
  }
  if (ControllerPanel* hud = Hud()) hud->MutekiOff();

  // Filled before the loop because each successful InsEnemy takes a name out: with 44 names and 10
  // enemies, 34 are left for replacements.
  waitEnemyNames.assign(kEnemyNames.begin(), kEnemyNames.end());
  for (int i = 0; i < enemyInsNum; ++i) InsEnemy();
  for (BoxType type : kBoxOrder) InsBox(type);

  if (ControllerPanel* hud = Hud()) hud->LevelNumTextSwtich(thisMapType == MapType::RougeZone);
}

void Level::PlayerInit() {
  // A carried-over player must already be in m_player. It keeps its hit points, but is moved to
  // the start point and has its state set up like a new one.
  const bool carriedOver = thisMapType == MapType::RougeZone && !FirstRougeMap();
  if (!carriedOver) {
    platform::Node* node = GetWorld().GetTemplates().Instantiate(Player::kTemplatePath, GetNode());
    m_player = node ? node->GetComponent<Player>() : nullptr;
    if (Player* p = m_player.Get()) p->SetHP(p->HPMax);
  }
  Player* player = m_player.Get();
  if (!player) {
    platform::Log::Error("没找到对应类型: " + std::string(Player::kTemplatePath));
    return;
  }
  player->GetNode().SetPosition(PositionOf(originalPointer));
  // A placement is a jump, not a walk: the body and the wall sensors start afresh there.
  if (auto* body = player->GetNode().GetComponent<platform::Collider>()) body->ResetSweep();
  player->InitPlayerState();
  player->CloseHint();
  TakeCamera();
}

void Level::TakeCamera() {
  Player* player = m_player.Get();
  platform::Camera* own = player ? player->playerCamera.Get() : nullptr;
  if (!own) return;
  platform::Camera* current = platform::Camera::Main(GetWorld());
  // Only the first camera replaced is remembered. A second call while it lives leaves restCamera_
  // alone, so OnDestroy wakes the camera that drew before the raid and not a later one.
  if (current && current != own && !restCamera_) {
    restCamera_ = current;
    current->SetEnabled(false);
  }
  own->SetMain(true);
  own->SetEnabled(true);
}

void Level::InsTeammate() {
  // Only the rogue level makes teammates; it replaces this.
  platform::Log::Error("类型错误");
}

void Level::InsEnemy() {
  if (emptyEnemyPoints.empty()) {
    platform::Log::Error("生成点不够");
    return;
  }
  if (waitEnemyNames.empty()) {
    platform::Log::Error("没有空闲的名字: " + std::string(EnumName(thisMapName)));
    return;
  }
  if (enemyPrefab.empty() || !enemyInsT) {
    platform::Log::Error("没找到对应类型: " + std::string(Enemy::kTemplatePath));
    return;
  }
  platform::Random& random = platform::Random::Shared();
  // Both lists are known to hold something here, so there is an index to draw. The two draws are
  // independent: a name is not tied to a point.
  const int p = random.Range(0, static_cast<int>(emptyEnemyPoints.size()));
  const int k = random.Range(0, static_cast<int>(waitEnemyNames.size()));
  platform::Node* node = GetWorld().GetTemplates().Instantiate(enemyPrefab, *enemyInsT);
  Enemy* enemy = node ? node->GetComponent<Enemy>() : nullptr;
  platform::Node* point = emptyEnemyPoints[p].Get();
  // The node was made before the point could be checked, so a failure has to destroy it again.
  // Neither list has been touched yet, and the point and name stay free.
  if (!enemy || !point) {
    if (node) node->Destroy();
    platform::Log::Error("数据错误: 敌人没有生成");
    return;
  }
  enemy->InitEnemy(*point, waitEnemyNames[k], thisMapType);
  insEnemyPoints.push_back(emptyEnemyPoints[p]);
  // The deathmatch keeps its enemies listed too, so that a respawn clears their targets.
  if (thisMapType == MapType::RougeZone || thisMapType == MapType::ChickenZone)
    enemysList.push_back(enemy);
  // Erased last, because p and k stop naming the drawn entries from here on.
  EraseAt(emptyEnemyPoints, p);
  EraseAt(waitEnemyNames, k);
}

void Level::InsBox(BoxType type) {
  if (type == BoxType::EnemyBox) {
    platform::Log::Error("类型错误");
    return;
  }
  if (emptyBoxPoints.empty()) {
    platform::Log::Error("没有空闲的箱子点: " + std::string(EnumName(thisMapName)));
    return;
  }
  const int p = platform::Random::Shared().Range(0, static_cast<int>(emptyBoxPoints.size()));
  // When no container was made, the point stays in the free list.
  if (!SpawnBox(type, PositionOf(emptyBoxPoints[p]))) return;
  insBoxPoints.push_back(emptyBoxPoints[p]);
  EraseAt(emptyBoxPoints, p);
}

platform::Node* Level::SpawnBox(BoxType type, platform::Vec3 position) {
  platform::Templates& templates = GetWorld().GetTemplates();
  if (!templates.Has(boxPrefab) || !boxInsT) {
    platform::Log::Error("没找到对应类型: " + boxPrefab);
    return nullptr;
  }
  platform::Node* node = templates.Instantiate(boxPrefab, *boxInsT);
  if (!node) return nullptr;
  if (RewardBox* box = node->GetComponent<RewardBox>()) {
    box->InitBox(type, position);
  } else {
    node->SetPosition(position);
  }
  return node;
}

// Takes a dead enemy out of the level: its point and name, its replacement, its container, then
// its node. An enemy whose insPointT is empty or not in insEnemyPoints is refused as a whole, with
// no container and its node left alone.
void Level::DeleteEnmeyData(Enemy& dieEnemy) {
  auto held = std::find(insEnemyPoints.begin(), insEnemyPoints.end(), dieEnemy.insPointT);
  if (!dieEnemy.insPointT || held == insEnemyPoints.end()) {
    platform::Log::Error("点位不匹配");
    return;
  }
  switch (thisMapType) {
    case MapType::RougeZone:
      // Rogue enemies are not replaced, so the point stays in insEnemyPoints and the name stays
      // out of waitEnemyNames. References whose enemy is already gone are dropped in the same
      // pass.
      std::erase_if(enemysList,
                    [&](const platform::Ref<Enemy>& e) { return !e || e.Get() == &dieEnemy; });
      break;
    case MapType::ChickenZone:
    case MapType::DarkZone:
      // Point and name go back before any InsEnemy. If all the other points are held, the one just
      // freed is the only place the replacement can go.
      emptyEnemyPoints.push_back(dieEnemy.insPointT);
      waitEnemyNames.push_back(dieEnemy.enemyName);
      // This must come before InsEnemy, whose push_back on insEnemyPoints can reallocate the
      // vector and leave `held` dangling.
      insEnemyPoints.erase(held);
      if (thisMapType == MapType::ChickenZone) {
        std::erase_if(enemysList,
                      [&](const platform::Ref<Enemy>& e) { return !e || e.Get() == &dieEnemy; });
        InsEnemy();
      } else {
        // Two deaths inside the 15 s make this 2. The delayed call lowers it before InsEnemy runs,
        // so it also falls when that spawn is skipped.
        ++pendingReplacements_;
        Invoke(
            [this] {
              --pendingReplacements_;
              InsEnemy();
            },
            kEnemyReplaceTime);
      }
      break;
  }
  // What the enemy carried stays where it fell, in a container of its own.
  platform::Templates& templates = GetWorld().GetTemplates();
  if (templates.Has(boxPrefab) && boxInsT) {
    if (platform::Node* node = templates.Instantiate(boxPrefab, *boxInsT)) {
      if (RewardBox* box = node->GetComponent<RewardBox>()) {
        box->InitBox(dieEnemy);  // also places it where the enemy fell
      } else {
        node->SetPosition(dieEnemy.GetNode().Position());
      }
    }
  } else {
    platform::Log::Error("没找到对应类型: " + boxPrefab);
  }
  // Destroyed last: the container above is filled and placed from the enemy.
  dieEnemy.GetNode().Destroy();
}

void Level::DeleteTeammateData(Teammate& tm) {
  std::erase_if(teammatesList,
                [&](const platform::Ref<Teammate>& t) { return !t || t.Get() == &tm; });
  tm.GetNode().Destroy();
}

void Level::AddTeammatesHP(const std::function<int(int hpMax)>& gain) {
  for (const platform::Ref<Teammate>& ref : teammatesList) {
    Teammate* tm = ref.Get();
    if (!tm || tm->nowState == CharacterState::死亡) continue;
    // Added in 64 bits so that the sum cannot overflow before it is clamped: 2147483600 + 100
    // becomes 2147483647 instead of wrapping to a negative number. Dead teammates were passed over
    // above, so a gain does not give them hit points.
    const std::int64_t sum = std::int64_t{tm->HP()} + gain(tm->HPMax);
    tm->SetHP(platform::ClampToInt(sum));
  }
}

// Finds the nearest of the player and the teammates first and applies the range to that one only.
// With the player at 8, teammates at 5 and 5 and checkDis 6, the second teammate is returned; with
// checkDis 4 the answer is nullptr.
platform::Node* Level::EnemyHateCheck(const platform::Node& enemyTrans, float checkDis) {
  Player* player = m_player.Get();
  platform::Node* candidate = player ? &player->GetNode() : nullptr;
  const platform::Vec3 at = enemyTrans.Position();
  float best = candidate ? platform::Vec3::Distance(at, candidate->Position()) : 0;
  for (const platform::Ref<Teammate>& tm : teammatesList) {
    if (!tm) continue;
    const float d = platform::Vec3::Distance(tm->GetNode().Position(), at);
    // Without a player `best` starts at 0 and means nothing yet, so the first teammate is taken
    // whatever its distance; the comparison alone would turn down one at 5.
    if (!candidate || d <= best) {
      candidate = &tm->GetNode();
      best = d;
    }
  }
  return candidate && best <= checkDis ? candidate : nullptr;
}

// Searches enemysList, which InsEnemy fills on rogue maps and in the deathmatch only; enemies it
// spawns on an extraction map are not found here.
platform::Node* Level::TeammateHateCheck(const platform::Node& tmTrans, float disMin) {
  platform::Node* candidate = nullptr;
  float best = 0;
  const platform::Vec3 at = tmTrans.Position();
  for (const platform::Ref<Enemy>& e : enemysList) {
    if (!e) continue;
    const float d = platform::Vec3::Distance(e->GetNode().Position(), at);
    if (!candidate || d <= best) {
      candidate = &e->GetNode();
      best = d;
    }
  }
  return candidate && best <= disMin ? candidate : nullptr;
}

void Level::LevelClear() {
  // Set before the panel or the game state takes over, so the player is already invincible while
  // they react.
  if (Player* player = m_player.Get()) player->muteki = true;
  if (thisMapType == MapType::RougeZone) {
    if (PanelManager* panels = PanelManager::instance.Get())
      panels->OpenPanel(PanelType::RougeRewardPanel);
    return;
  }
  if (GameManager* game = Game()) game->LevelClear(thisMapType);
}

void Level::TryToSetOnTarget(bool on) {
  if (thisMapType == MapType::ChickenZone) return;
  SetOnTarget(on);
}

// Without a player the answer is nullopt, which a caller can tell apart from three empty
// magazines.
std::optional<LevelBase::MagazineCounts> Level::PlayerMagazines() const {
  const Player* p = m_player.Get();
  if (!p) return std::nullopt;
  return MagazineCounts{p->mainWeaponBulletNum, p->supWeaponBulletNum, p->handGunBulletNum};
}

platform::Node* Level::PlayerNode() const {
  Player* p = m_player.Get();
  return p ? &p->GetNode() : nullptr;
}

platform::Vec3 Level::OriginalPointerPosition() const {
  return PositionOf(originalPointer);
}
