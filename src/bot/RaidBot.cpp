#include "bot/RaidBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <queue>

#include "bot/BotPanels.h"
#include "bot/ItemWorth.h"
#include "combat/CombatLayers.h"
#include "combat/Enemy.h"
#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/panels/PanelManager.h"
#include "inventory/BackPackPanel.h"
#include "inventory/MainMenuPanel.h"
#include "levels/Chicken_Level.h"
#include "levels/ControllerPanel.h"
#include "levels/DarkLevelChoosePanel.h"
#include "levels/RewardBox.h"
#include "platform/backend/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {

using platform::Vec2;

constexpr int kTouchId = 7;              // the finger the bot taps menus with
constexpr int kMenuPause = 20;           // frames between two menu taps (the menus settle)
constexpr int kItemPause = 6;            // frames between two taps on the item window
constexpr float kBodyClearance = 0.45f;  // world units kept from walls when planning
constexpr float kFightRange = 10;        // world units: enemies nearer than this are fought
constexpr float kBackAway = 6.0f;        // world units: nearer enemies are backed away from
constexpr float kWaypointReach = 0.35f;
constexpr float kKnifeReach = 1.5f;  // world units: an unarmed bot fights only this close
constexpr float kBoxDetour = 9;  // world units: containers nearer than this are opened on the way

Vec2 Flat(platform::Vec3 v) {
  return {v.x, v.y};
}

int Magazine(const Player& p, NowUseWeaponType slot) {
  switch (slot) {
    case NowUseWeaponType::主武器:
      return p.mainWeaponBulletNum;
    case NowUseWeaponType::副武器:
      return p.supWeaponBulletNum;
    case NowUseWeaponType::手枪:
      return p.handGunBulletNum;
    default:
      return 0;
  }
}

const GunPtr& SlotGun(const GameManager& gm, NowUseWeaponType slot) {
  static const GunPtr none;
  switch (slot) {
    case NowUseWeaponType::主武器:
      return gm.nowUseMainWeapon;
    case NowUseWeaponType::副武器:
      return gm.nowUseSupWeapon;
    case NowUseWeaponType::手枪:
      return gm.nowUseHandGun;
    default:
      return none;
  }
}

// Rounds a slot can still fire: its magazine and the stock of its kind.
int RoundsLeft(GameManager& gm, const Player& p, NowUseWeaponType slot) {
  const GunPtr& gun = SlotGun(gm, slot);
  if (!gun || gun->itemIndex <= 0) return 0;
  const int* stock = gm.BulletStock(gun->bulletType);
  return Magazine(p, slot) + (stock ? *stock : 0);
}

// A stick as a thumb holds it: one of 64 directions, pushed fully or halfway (or let go), so
// that it stays put from frame to frame as a real stick does.
Vec2 Thumb(Vec2 v) {
  const float length = v.Length();
  if (length < 0.05f) return {};
  constexpr float kStep = 6.28318531f / 64;
  const float angle = std::round(std::atan2(v.y, v.x) / kStep) * kStep;
  const float push = length > 0.75f ? 1.0f : 0.5f;
  return {std::cos(angle) * push, std::sin(angle) * push};
}

}  // namespace

RaidBot::RaidBot(platform::World& world, MapName map)
    : world_(world), map_(map), hands_(kTouchId) {}

std::string RaidBot::Report() const {
  // By Outcome; in the deathmatch a win and a loss stand where an extraction and a death do.
  static constexpr const char* kOutcomeWords[2][3] = {{"still playing", "extracted", "died"},
                                                      {"still playing", "won", "lost"}};
  const char* what = kOutcomeWords[Deathmatch() ? 1 : 0][static_cast<int>(outcome_)];
  char line[256];
  if (Deathmatch()) {
    std::snprintf(line, sizeof line,
                  "deathmatch %s: %s %d:%d after %.1f s of game time, damage taken %d, "
                  "containers opened %d",
                  std::string(EnumName(map_)).c_str(), what, score_, deaths_, raidTime_,
                  damageTaken_, containersOpened_);
    return line;
  }
  std::snprintf(line, sizeof line,
                "raid %s: %s after %.1f s of game time, kills %d, damage taken %d, containers "
                "opened %d",
                std::string(EnumName(map_)).c_str(), what, raidTime_, kills_, damageTaken_,
                containersOpened_);
  return line;
}

void RaidBot::Act(platform::Input& input) {
  ++frame_;
  // What was pressed last frame is let go in this one, as a finger or thumb does.
  hands_.Begin(input);
  if (padRelease_ >= 0) {
    input.SetPadButton(static_cast<platform::PadButton>(padRelease_), false);
    padRelease_ = -1;
  }
  if (outcome_ != Outcome::Playing) return;
  PanelManager* panels = PanelManager::instance.Get();
  if (!panels) return;
  const PanelType open = panels->nowOpenPanel;
  if (inRaid_) raidTime_ = world_.GetTime().GameTime() - raidStart_;
  GameManager* gm = GameManager::instance.Get();
  LevelBase* level = gm ? gm->nowPlayLevel.Get() : nullptr;
  platform::Node* playerNode = level ? level->PlayerNode() : nullptr;
  Player* player = playerNode ? playerNode->GetComponent<Player>() : nullptr;
  // Hits taken count up to the end, the one that killed included.
  if (inRaid_ && player) {
    const int hp = std::max(0, player->HP());
    if (lastHp_ >= 0 && hp < lastHp_) damageTaken_ += lastHp_ - hp;
    lastHp_ = hp;
  }
  if (open == PanelType::GameClearPanel) {
    outcome_ = Outcome::Extracted;
  } else if (open == PanelType::GameOverPanel ||
             (player && player->nowState == CharacterState::死亡 && !Deathmatch())) {
    // In the deathmatch a death respawns at once; only the enemies' tenth point ends it.
    outcome_ = Outcome::Died;
  }
  if (auto* chicken = dynamic_cast<Chicken_Level*>(level)) {
    score_ = chicken->playerScore;
    deaths_ = chicken->enemyScore;
  }
  if (outcome_ != Outcome::Playing) {
    input.SetGamepadSticks({}, {});
    return;
  }
  if (open == PanelType::ControllerPanel && panels->TeachHintOpen()) {
    // The first raid of a kind teaches the controls: read, then on with A, as a player on the
    // pad does (the press fires nothing).
    input.SetGamepadSticks({}, {});
    PressPad(input, static_cast<int>(platform::PadButton::A));
    return;
  }
  if (open == PanelType::ControllerPanel && player) {
    if (!inRaid_) {
      inRaid_ = true;
      raidStart_ = world_.GetTime().GameTime();
      lastHp_ = player->HP();
    }
    Raid(input, *player);
    return;
  }
  // Out of the fight: thumbs off the pad.
  input.SetGamepadSticks({}, {});
  Menu(input);
}

void RaidBot::Menu(platform::Input& input) {
  PanelManager* panels = PanelManager::instance.Get();
  const PanelType open = panels->nowOpenPanel;
  if (open != PanelType::BackpackPanel) lootOpen_ = false;
  if (frame_ < nextMenuAction_ || hands_.Busy()) return;
  if (open == PanelType::MainMenuPanel) {
    auto* menu = PanelOf<MainMenuPanel>(*panels, PanelType::MainMenuPanel);
    const bool rogue = map_ == MapName::RougeMap1 || map_ == MapName::RougeMap2;
    platform::ui::Button* entry = !menu                          ? nullptr
                                  : rogue                        ? menu->rougeZoneEnter.Get()
                                  : map_ == MapName::ChickenZone ? menu->chickenZoneEnter.Get()
                                                                 : menu->darkZoneEnter.Get();
    if (entry) Tap(input, entry->GetNode());
  } else if (open == PanelType::DarkLevelChoosePanel) {
    auto* choose = PanelOf<DarkLevelChoosePanel>(*panels, PanelType::DarkLevelChoosePanel);
    if (!choose) return;
    platform::ui::Button* card = map_ == MapName::Arena           ? choose->arenaBtn.Get()
                                 : map_ == MapName::ForbiddenZone ? choose->forbiddenZoneBtn.Get()
                                                                  : choose->frontierBtn.Get();
    if (choose->nowChoose != map_ && card) {
      Tap(input, card->GetNode());
    } else if (choose->startBtn) {
      Tap(input, choose->startBtn->GetNode());
    }
  } else if (open == PanelType::BackpackPanel) {
    // A container's loot, or the backpack opened to heal: the item moves worth making, then
    // back to the raid by the panel's return button.
    auto* backpack = PanelOf<BackPackPanel>(*panels, PanelType::BackpackPanel);
    if (!backpack) return;
    if (!lootOpen_) {
      looter_.Reset();
      lootOpen_ = true;
    }
    GameManager* gm = GameManager::instance.Get();
    LevelBase* level = gm ? gm->nowPlayLevel.Get() : nullptr;
    platform::Node* node = level ? level->PlayerNode() : nullptr;
    const Player* player = node ? node->GetComponent<Player>() : nullptr;
    if (looter_.Act(input, *backpack, Looter::Mode::Raid, player)) {
      nextMenuAction_ = frame_ + kItemPause;
      return;
    }
    if (backpack->returnBtn) Tap(input, backpack->returnBtn->GetNode());
  } else if (open == PanelType::SmallMapPanel) {
    // Opened by chance: B returns to the raid.
    PressPad(input, static_cast<int>(platform::PadButton::B));
    nextMenuAction_ = frame_ + kMenuPause;
  }
}

void RaidBot::Tap(platform::Input& input, const platform::Node& widget) {
  if (hands_.Tap(input, widget)) nextMenuAction_ = frame_ + kMenuPause;
}

void RaidBot::PressPad(platform::Input& input, int button) {
  if (padRelease_ >= 0 || frame_ < nextPadPress_) return;
  input.SetPadButton(static_cast<platform::PadButton>(button), true);
  padRelease_ = button;
  nextPadPress_ = frame_ + 6;
}

// ------------------------------------------------------------------ the raid

void RaidBot::BuildGrid(platform::Scene& scene) {
  std::vector<platform::Collider*> colliders;
  scene.Root().GetComponentsInChildren<platform::Collider>(colliders);
  std::vector<platform::Aabb> walls;
  hasLeavePoint_ = false;
  platform::Aabb bounds{
      {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
      {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
  for (platform::Collider* c : colliders) {
    const platform::Aabb b = c->WorldBounds();
    if (c->IsTrigger() && c->CompareTag("LeavePoint")) {
      leavePoint_ = b.Center();
      hasLeavePoint_ = true;
      continue;
    }
    if (c->IsTrigger() || !c->CompareTag("Wall")) continue;
    walls.push_back(b);
    bounds.min = {std::min(bounds.min.x, b.min.x), std::min(bounds.min.y, b.min.y)};
    bounds.max = {std::max(bounds.max.x, b.max.x), std::max(bounds.max.y, b.max.y)};
  }
  grid_ = Grid{};
  if (walls.empty()) return;
  grid_.origin = bounds.min;
  grid_.w = static_cast<int>(std::ceil((bounds.max.x - bounds.min.x) / grid_.cell)) + 1;
  grid_.h = static_cast<int>(std::ceil((bounds.max.y - bounds.min.y) / grid_.cell)) + 1;
  grid_.blocked.assign(static_cast<std::size_t>(grid_.w) * static_cast<std::size_t>(grid_.h), 0);
  for (const platform::Aabb& b : walls) {
    // Every cell whose centre is nearer than the body's clearance to the wall.
    const int x0 = std::max(
        0, static_cast<int>(std::floor((b.min.x - kBodyClearance - grid_.origin.x) / grid_.cell)));
    const int y0 = std::max(
        0, static_cast<int>(std::floor((b.min.y - kBodyClearance - grid_.origin.y) / grid_.cell)));
    const int x1 = std::min(
        grid_.w - 1,
        static_cast<int>(std::ceil((b.max.x + kBodyClearance - grid_.origin.x) / grid_.cell)));
    const int y1 = std::min(
        grid_.h - 1,
        static_cast<int>(std::ceil((b.max.y + kBodyClearance - grid_.origin.y) / grid_.cell)));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const Vec2 c = ToWorld({x, y});
        const float dx = std::max({b.min.x - c.x, 0.0f, c.x - b.max.x});
        const float dy = std::max({b.min.y - c.y, 0.0f, c.y - b.max.y});
        if (dx * dx + dy * dy < kBodyClearance * kBodyClearance) {
          grid_.blocked[static_cast<std::size_t>(y) * static_cast<std::size_t>(grid_.w) +
                        static_cast<std::size_t>(x)] = 1;
        }
      }
    }
  }
}

RaidBot::Cell RaidBot::ToCell(Vec2 p) const {
  return {static_cast<int>(std::floor((p.x - grid_.origin.x) / grid_.cell)),
          static_cast<int>(std::floor((p.y - grid_.origin.y) / grid_.cell))};
}

Vec2 RaidBot::ToWorld(Cell c) const {
  return {grid_.origin.x + (static_cast<float>(c.x) + 0.5f) * grid_.cell,
          grid_.origin.y + (static_cast<float>(c.y) + 0.5f) * grid_.cell};
}

RaidBot::Cell RaidBot::NearestFree(Cell c) const {
  if (!grid_.Blocked(c.x, c.y)) return c;
  for (int r = 1; r < 12; ++r) {
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = -r; dx <= r; ++dx) {
        if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
        if (!grid_.Blocked(c.x + dx, c.y + dy)) return {c.x + dx, c.y + dy};
      }
    }
  }
  return c;
}

bool RaidBot::GridSees(Vec2 a, Vec2 b) const {
  const Vec2 d = b - a;
  const float length = d.Length();
  const int steps = static_cast<int>(length / (grid_.cell * 0.5f)) + 1;
  for (int i = 0; i <= steps; ++i) {
    const Vec2 p = a + d * (static_cast<float>(i) / static_cast<float>(steps));
    const Cell c = ToCell(p);
    if (grid_.Blocked(c.x, c.y)) return false;
  }
  return true;
}

bool RaidBot::Plan(Vec2 from, Vec2 to) {
  path_.clear();
  pathNext_ = 0;
  if (grid_.w == 0) {
    path_.push_back(to);
    return true;
  }
  const Cell start = NearestFree(ToCell(from));
  const Cell end = NearestFree(ToCell(to));
  const int w = grid_.w;
  const auto index = [w](Cell c) {
    return static_cast<std::size_t>(c.y) * static_cast<std::size_t>(w) +
           static_cast<std::size_t>(c.x);
  };
  const std::size_t n = grid_.blocked.size();
  std::vector<float> cost(n, std::numeric_limits<float>::max());
  std::vector<int> from_(n, -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  const auto h = [&](Cell c) {
    const float dx = static_cast<float>(std::abs(c.x - end.x));
    const float dy = static_cast<float>(std::abs(c.y - end.y));
    return std::max(dx, dy) + 0.41421356f * std::min(dx, dy);
  };
  cost[index(start)] = 0;
  open.push({h(start), static_cast<int>(index(start))});
  bool found = false;
  while (!open.empty()) {
    const auto [f, i] = open.top();
    open.pop();
    const Cell c{i % w, i / w};
    if (c.x == end.x && c.y == end.y) {
      found = true;
      break;
    }
    const float g = cost[static_cast<std::size_t>(i)];
    if (f > g + h(c) + 1e-3f) continue;  // an older, longer entry
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx == 0 && dy == 0) continue;
        const Cell next{c.x + dx, c.y + dy};
        if (grid_.Blocked(next.x, next.y)) continue;
        // No cutting a corner past a wall.
        if (dx != 0 && dy != 0 && (grid_.Blocked(c.x + dx, c.y) || grid_.Blocked(c.x, c.y + dy)))
          continue;
        const float step = dx != 0 && dy != 0 ? 1.41421356f : 1.0f;
        const std::size_t j = index(next);
        if (g + step < cost[j]) {
          cost[j] = g + step;
          from_[j] = i;
          open.push({g + step + h(next), static_cast<int>(j)});
        }
      }
    }
  }
  if (!found) return false;
  std::vector<Vec2> cells;
  for (int i = static_cast<int>(index(end)); i >= 0; i = from_[static_cast<std::size_t>(i)]) {
    cells.push_back(ToWorld({i % w, i / w}));
    if (i == static_cast<int>(index(start))) break;
  }
  std::reverse(cells.begin(), cells.end());
  cells.push_back(to);
  // Straightened: from each point, on to the farthest one the grid sees.
  Vec2 at = from;
  std::size_t k = 0;
  while (k < cells.size()) {
    std::size_t far = k;
    for (std::size_t j = cells.size(); j-- > k;) {
      if (GridSees(at, cells[j])) {
        far = j;
        break;
      }
    }
    path_.push_back(cells[far]);
    at = cells[far];
    k = far + 1;
  }
  return true;
}

bool RaidBot::WallBetween(Vec2 a, Vec2 b) const {
  const Vec2 d = b - a;
  const float length = d.Length();
  if (length < 1e-4f) return false;
  const platform::Physics& physics = platform::Physics::Of(world_);
  return static_cast<bool>(
      physics.Raycast(a, d * (1 / length), length, 1u << CombatLayers::kWall, "Wall"));
}

Vec2 RaidBot::Steer(Vec2 at) {
  while (pathNext_ < path_.size() && Vec2::Distance(at, path_[pathNext_]) < kWaypointReach) {
    ++pathNext_;
  }
  if (pathNext_ >= path_.size()) return {};
  return (path_[pathNext_] - at).Normalized();
}

void RaidBot::CountKills() {
  for (std::size_t i = 0; i < seen_.size();) {
    Enemy* e = seen_[i].Get();
    if (!e || e->HP() <= 0) {
      ++kills_;
      seen_.erase(seen_.begin() + static_cast<std::ptrdiff_t>(i));
      seenHp_.erase(seenHp_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
}

void RaidBot::Raid(platform::Input& input, Player& player) {
  GameManager& gm = *GameManager::instance;
  platform::Scene& scene = player.GetNode().GetScene();
  if (gridScene_.Get() != &scene) {
    gridScene_ = &scene;
    BuildGrid(scene);
    nextPlan_ = 0;
    // A new map (the rogue run goes on from map to map): the hurt enemies of the one left
    // behind were not killed, and its containers are gone.
    seen_.clear();
    seenHp_.clear();
    openedBoxes_.clear();
    boxTarget_ = nullptr;
  }
  input.SetGamepadConnected(true);
  input.SetLastDevice(platform::InputDevice::Gamepad);

  const Vec2 at = Flat(player.GetNode().Position());
  const int hp = player.HP();

  // The enemies: kills are enemies the bot saw hurt that died.
  CountKills();
  Enemy* target = nullptr;
  float targetDistance = kFightRange;
  for (Enemy* e : world_.FindAll<Enemy>()) {
    if (e->HP() <= 0) continue;
    const Vec2 p = Flat(e->GetNode().Position());
    const float d = Vec2::Distance(at, p);
    const bool hurt = e->HP() < e->HPmax;
    if (hurt && std::none_of(seen_.begin(), seen_.end(),
                             [e](const platform::Ref<Enemy>& r) { return r.Get() == e; })) {
      seen_.emplace_back(e);
      seenHp_.push_back(e->HP());
    }
    if (d < targetDistance && !WallBetween(at, p)) {
      target = e;
      targetDistance = d;
    }
  }

  // The slot: by the distance of the fight, among the weapons that can still fire.
  const NowUseWeaponType now = player.nowUseWeaponType;
  NowUseWeaponType want = now;
  const bool mainOk = RoundsLeft(gm, player, NowUseWeaponType::主武器) > 0;
  const bool supOk = RoundsLeft(gm, player, NowUseWeaponType::副武器) > 0;
  const bool handOk = RoundsLeft(gm, player, NowUseWeaponType::手枪) > 0;
  if (target && targetDistance < 2.5f && handOk) {
    want = NowUseWeaponType::手枪;
  } else if (mainOk) {
    want = NowUseWeaponType::主武器;
  } else if (supOk) {
    want = NowUseWeaponType::副武器;
  } else if (handOk) {
    want = NowUseWeaponType::手枪;
  } else {
    want = NowUseWeaponType::近战武器;
  }
  // Nothing left to fire: an enemy out of the knife's reach is no fight to stand in (a stand-off
  // with one behind cover never ends); the way goes on, to the containers' ammunition or out.
  if (want == NowUseWeaponType::近战武器 && targetDistance > kKnifeReach) target = nullptr;
  const bool reloading = player.nowState == CharacterState::换弹;
  if (want != now && !reloading) {
    PressPad(input, static_cast<int>(platform::PadButton::RightShoulder));
  } else if (!reloading && now != NowUseWeaponType::近战武器 &&
             RoundsLeft(gm, player, now) > Magazine(player, now) &&
             (Magazine(player, now) == 0 ||
              (!target && SlotGun(gm, now) &&
               Magazine(player, now) * 2 < SlotGun(gm, now)->saveBulletsNum))) {
    // Empty, or half empty with nobody in sight.
    PressPad(input, static_cast<int>(platform::PadButton::X));
  }

  // Containers on the way: the nearest one not yet opened, unless it takes too long to reach.
  RewardBox* box = nullptr;
  {
    RewardBox* current = nullptr;
    if (platform::Node* n = boxTarget_.Get()) current = n->GetComponent<RewardBox>();
    if (current && current->isOpening) {
      ++containersOpened_;
      openedBoxes_.emplace_back(&current->GetNode());
      current = nullptr;
      boxTarget_ = nullptr;
    }
    if (current && frame_ - boxTargetSince_ > 60 * 12) {
      openedBoxes_.emplace_back(&current->GetNode());  // given up: not reachable in time
      current = nullptr;
      boxTarget_ = nullptr;
    }
    if (!current) {
      float best = kBoxDetour;
      for (RewardBox* b : world_.FindAll<RewardBox>()) {
        if (b->isOpening) continue;
        if (std::any_of(
                openedBoxes_.begin(), openedBoxes_.end(),
                [b](const platform::Ref<platform::Node>& n) { return n.Get() == &b->GetNode(); })) {
          continue;
        }
        const float d = Vec2::Distance(at, Flat(b->GetNode().Position()));
        if (d < best) {
          best = d;
          current = b;
        }
      }
      if (current) {
        boxTarget_ = &current->GetNode();
        boxTargetSince_ = frame_;
      }
    }
    box = current;
  }
  if (box && !target) {
    // In reach: the pick-up button opens it.
    const bool inReach =
        std::any_of(player.canActionProps.begin(), player.canActionProps.end(),
                    [box](const platform::Ref<RewardBase>& r) { return r.Get() == box; });
    if (inReach && frame_ - lastOpenPress_ > 30) {
      PressPad(input, static_cast<int>(platform::PadButton::A));
      lastOpenPress_ = frame_;
    }
  }

  // Out of a fight, the backpack (the HUD's button) when something in it helps now: its own
  // ammunition, medicine while hurt, a better gun or armour.
  if (!target && frame_ >= nextBagLook_ && frame_ >= nextMenuAction_ && !hands_.Busy()) {
    nextBagLook_ = frame_ + 60;
    bool helps = false;
    for (const ItemPtr& i : gm.backpackItems) {
      if (i && (worth::UseNow(gm, *i, hp, player.CurrentHPMax()) || worth::BetterSlot(gm, *i)))
        helps = true;
    }
    PanelManager* panels = PanelManager::instance.Get();
    auto* hud = panels ? dynamic_cast<ControllerPanel*>(panels->controllerPanel.Get()) : nullptr;
    if (helps && hud && hud->backpackBtn && hud->backpackBtn->GetNode().ActiveInHierarchy()) {
      Tap(input, hud->backpackBtn->GetNode());
      nextBagLook_ = frame_ + 600;  // not again at once if nothing came of it
    }
  }

  // The goal: a container, else the leave point (or, without one, wherever the enemies are).
  // A map with no way out (the deathmatch): the hunt, toward the nearest enemy.
  Vec2 goal = hasLeavePoint_ ? leavePoint_ : at;
  if (!hasLeavePoint_) {
    float nearest = std::numeric_limits<float>::max();
    for (Enemy* e : world_.FindAll<Enemy>()) {
      const float d = Vec2::Distance(at, Flat(e->GetNode().Position()));
      if (e->HP() > 0 && d < nearest) {
        nearest = d;
        goal = Flat(e->GetNode().Position());
      }
    }
  }
  if (box) {
    goal = Flat(box->GetNode().Position());
  } else if (detour_ && !target) {
    if (const std::optional<Vec2> detour = detour_(at)) goal = *detour;
  }
  if (frame_ >= nextPlan_ || Vec2::Distance(goal, goal_) > 0.5f) {
    goal_ = goal;
    Plan(at, goal);
    nextPlan_ = frame_ + 60;
  }

  // Moving: along the way; away from an enemy that is too close; sideways now and then while
  // firing; out of a jam.
  Vec2 move = Steer(at);
  const bool onLeavePoint = hasLeavePoint_ && Vec2::Distance(at, leavePoint_) < 0.4f;
  if (onLeavePoint) move = {};
  if (target) {
    const Vec2 away = (at - Flat(target->GetNode().Position())).Normalized();
    if (frame_ >= nextStrafeSwap_) {
      strafeSign_ = -strafeSign_;
      nextStrafeSwap_ = frame_ + 50;
    }
    const Vec2 side{-away.y * strafeSign_, away.x * strafeSign_};
    // Out of the enemy's reach (it walks slower than the player), hurt or not, then fired at
    // from there; hurt, farther.
    const float keep = hp * 10 < player.CurrentHPMax() * 4 ? kBackAway + 2.5f : kBackAway;
    if (targetDistance < keep && !(onLeavePoint && targetDistance > 3)) {
      // The free direction that goes farthest from the enemy.
      Vec2 best = side;
      float bestScore = -2;
      for (int i = 0; i < 16; ++i) {
        const float a = static_cast<float>(i) * 6.28318531f / 16;
        const Vec2 d{std::cos(a), std::sin(a)};
        const Cell c1 = ToCell(at + d * 0.6f), c2 = ToCell(at + d * 1.4f);
        if (grid_.w > 0 && (grid_.Blocked(c1.x, c1.y) || grid_.Blocked(c2.x, c2.y))) continue;
        const float score = d.x * away.x + d.y * away.y;
        if (score > bestScore) {
          bestScore = score;
          best = d;
        }
      }
      move = best;
    } else if (move.SqrLength() == 0 && !onLeavePoint) {
      move = side * 0.5f;
    }
  }
  if (Vec2::Distance(at, lastPosition_) > 0.05f || move.SqrLength() == 0) {
    lastPosition_ = at;
    stillSince_ = frame_;
  } else if (frame_ - stillSince_ > 40 && frame_ >= sidestepUntil_) {
    // Jammed: a few steps to one side, then a new way.
    const Vec2 d = move.Normalized();
    sidestep_ = Vec2{-d.y, d.x} * strafeSign_;
    strafeSign_ = -strafeSign_;
    sidestepUntil_ = frame_ + 20;
    nextPlan_ = sidestepUntil_;
    stillSince_ = frame_;
  }
  if (frame_ < sidestepUntil_) move = sidestep_;

  // Aiming fires; at rest the aiming stick is let go. A thumb that held it for a while without
  // a shot (a press the weapon did not take: a reload, a slot change) lifts and presses again.
  Vec2 aim;
  if (target && world_.GetTime().GameTime() - raidStart_ > 0.3) {
    aim = (Flat(target->GetNode().Position()) - at).Normalized();
  }
  const int rounds = Magazine(player, now);
  if (aim.SqrLength() > 0 && aimHeld_ && rounds == aimRounds_ && frame_ - aimSince_ > 45) {
    aim = {};
  }
  if (aim.SqrLength() > 0) {
    if (!aimHeld_ || rounds != aimRounds_) {
      aimSince_ = frame_;
      aimRounds_ = rounds;
    }
    aimHeld_ = true;
  } else {
    aimHeld_ = false;
  }
  input.SetGamepadSticks(Thumb(move), Thumb(aim));
}
