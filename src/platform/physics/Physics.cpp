#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "platform/log/Log.h"
#include "platform/scene/Node.h"

namespace platform {

namespace {

// A collider whose bounds cover more grid cells than this is tested against everything instead
// (a huge background trigger would otherwise fill thousands of cells every step).
constexpr std::int64_t kMaxCellsPerCollider = 64;
// Queries that would walk more cells than this test every collider instead.
constexpr std::int64_t kMaxQueryCells = 4096;
// The static colliders' cells are kept in a table over their bounds when it has at most this many
// cells (4 bytes each).
constexpr std::int64_t kMaxDenseStaticCells = std::int64_t{1} << 20;
// Cell coordinates are clamped to this so that far-away or huge values stay in range.
constexpr float kMaxCell = 1.0e9f;

bool Finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

bool Overlap(const Aabb& a, const Aabb& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

Aabb Union(const Aabb& a, const Aabb& b) {
  return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)},
          {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)}};
}

// Every shape pair reduces to a point against a rounded rectangle centred on the origin: the
// Minkowski sum of a box core (half extents h, zero for circles) and a disc (radius r, zero for
// boxes). True when `p` lies strictly inside it.
bool InsideRounded(Vec2 p, Vec2 h, float r) {
  const float dx = std::fabs(p.x) - h.x, dy = std::fabs(p.y) - h.y;
  if (r <= 0) return dx < 0 && dy < 0;
  const float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
  return ox * ox + oy * oy < r * r;
}

// The segment p + t·d, t in [0, 1], against that rounded rectangle: the first t where it is
// inside (0 when p already is), with the outward normal there ((0, 0) when p is inside).
bool SegmentRounded(Vec2 p, Vec2 d, Vec2 h, float r, float& tOut, Vec2& normal) {
  if (InsideRounded(p, h, r)) {
    tOut = 0;
    normal = {};
    return true;
  }
  // Slabs of the rectangle grown by r.
  const float ex = h.x + r, ey = h.y + r;
  float t0 = 0, t1 = 1;
  int axis = -1;
  float sign = 0;
  if (d.x == 0) {
    if (p.x <= -ex || p.x >= ex) return false;
  } else {
    const float inv = 1.0f / d.x;
    float ta = (-ex - p.x) * inv, tb = (ex - p.x) * inv;
    if (ta > tb) std::swap(ta, tb);
    if (ta > t0) {
      t0 = ta;
      axis = 0;
      sign = d.x > 0 ? -1.0f : 1.0f;
    }
    t1 = std::min(t1, tb);
    if (t0 >= t1) return false;
  }
  if (d.y == 0) {
    if (p.y <= -ey || p.y >= ey) return false;
  } else {
    const float inv = 1.0f / d.y;
    float ta = (-ey - p.y) * inv, tb = (ey - p.y) * inv;
    if (ta > tb) std::swap(ta, tb);
    if (ta > t0) {
      t0 = ta;
      axis = 1;
      sign = d.y > 0 ? -1.0f : 1.0f;
    }
    t1 = std::min(t1, tb);
    if (t0 >= t1) return false;
  }
  const Vec2 q = p + d * t0;
  if (r > 0 && std::fabs(q.x) > h.x && std::fabs(q.y) > h.y) {
    // Entering through a corner square: the shape there is the disc around the box corner. A
    // segment that misses that disc leaves the grown rectangle without touching the shape.
    const Vec2 c{std::copysign(h.x, q.x), std::copysign(h.y, q.y)};
    const Vec2 m = p - c;
    const float a = Vec2::Dot(d, d), b = Vec2::Dot(m, d), cc = Vec2::Dot(m, m) - r * r;
    const float disc = b * b - a * cc;
    if (a <= 0 || disc <= 0) return false;
    const float t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) return false;
    tOut = t;
    normal = (m + d * t) / r;
    return true;
  }
  if (axis < 0) return false;  // only reachable on a boundary, within rounding
  tOut = t0;
  normal = axis == 0 ? Vec2{sign, 0} : Vec2{0, sign};
  return true;
}

// Where `p` lies inside the rounded rectangle (h, r): the way out along the shortest path and how
// far it is. The normal points away from the rectangle's centre.
ContactPoint Penetration(Vec2 p, Vec2 h, float r) {
  const float ax = std::fabs(p.x), ay = std::fabs(p.y);
  const float sx = p.x < 0 ? -1.0f : 1.0f, sy = p.y < 0 ? -1.0f : 1.0f;
  if (r > 0 && ax > h.x && ay > h.y) {
    const Vec2 q{ax - h.x, ay - h.y};
    const float len = q.Length();
    if (len > 0) return {{sx * q.x / len, sy * q.y / len}, std::max(0.0f, r - len)};
  }
  const float dx = h.x + r - ax, dy = h.y + r - ay;
  if (dx <= dy) return {{sx, 0}, std::max(0.0f, dx)};
  return {{0, sy}, std::max(0.0f, dy)};
}

std::uint32_t NextPow2(std::size_t v) {
  std::uint32_t n = 64;
  while (n < v) n <<= 1;
  return n;
}

}  // namespace

Physics::Physics(World& world) : world_(world), hook_(*this) {
  std::fill(std::begin(layerMasks_), std::end(layerMasks_), kAllLayers);
  world_.AddSystem(&hook_);
}

Physics::~Physics() {
  world_.RemoveSystem(&hook_);
  for (Proxy& p : proxies_) {
    if (p.collider && p.collider->physics_ == this) {
      p.collider->physics_ = nullptr;
      p.collider->slot_ = Collider::kNoSlot;
    }
  }
}

// --- settings ---

void Physics::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("Physics: layer out of range 0..31 in SetLayerCollision(" + std::to_string(a) +
               ", " + std::to_string(b) + ")");
    return;
  }
  const std::uint32_t bitA = 1u << a, bitB = 1u << b;
  if (collide) {
    layerMasks_[a] |= bitB;
    layerMasks_[b] |= bitA;
  } else {
    layerMasks_[a] &= ~bitB;
    layerMasks_[b] &= ~bitA;
  }
}

bool Physics::GetLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (layerMasks_[a] >> b) & 1u;
}

void Physics::SetCellSize(float worldUnits) {
  if (!std::isfinite(worldUnits) || worldUnits <= 0) {
    Log::Error("Physics: cell size must be a positive number of world units, got " +
               std::to_string(worldUnits));
    return;
  }
  cellSize_ = worldUnits;
  invCellSize_ = 1.0f / worldUnits;
}

std::size_t Physics::ContactCount() const {
  return static_cast<std::size_t>(
      std::count_if(prev_.begin(), prev_.end(), [](const Pair& p) { return p.flags & kLive; }));
}

// --- collider hooks ---

void Physics::Register(Collider& collider) {
  if (collider.slot_ != Collider::kNoSlot) return;
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(proxies_.size());
    proxies_.emplace_back();
    queryStamp_.resize(proxies_.size(), 0);
    // Room for every slot to be free at once: freeing never allocates, however many colliders
    // a step lets go together (a burst of bullets ending on one wall).
    if (freeSlots_.capacity() < proxies_.capacity()) freeSlots_.reserve(proxies_.capacity());
  }
  Proxy& p = proxies_[slot];
  p = Proxy{};
  p.collider = &collider;
  p.node = &collider.GetNode();
  p.serial = nextSerial_++;
  p.state = SlotState::Live;
  p.needsPlace = collider.static_;
  if (collider.static_) staticDirty_ = true;
  collider.slot_ = slot;
  ++registered_;
}

void Physics::Unregister(Collider& collider) {
  if (collider.slot_ == Collider::kNoSlot) return;
  const std::uint32_t slot = collider.slot_;
  collider.slot_ = Collider::kNoSlot;
  --registered_;
  Proxy& p = proxies_[slot];
  if (p.isStatic) staticDirty_ = true;
  if (!p.placed) {
    // Never stepped, so no pair refers to it.
    FreeSlot(slot);
    return;
  }
  // Keep the slot, pointing at the still-living collider, until the next step has delivered
  // the exits of its pairs.
  p.state = SlotState::Ghost;
  p.ghostStep = stepCount_;
  ghosts_.push_back(slot);
}

void Physics::Destroyed(Collider& collider) {
  if (collider.slot_ != Collider::kNoSlot) {
    const std::uint32_t slot = collider.slot_;
    collider.slot_ = Collider::kNoSlot;
    --registered_;
    Kill(slot);
  }
  for (std::size_t i = 0; i < ghosts_.size();) {
    const std::uint32_t g = ghosts_[i];
    if (proxies_[g].collider == &collider) {
      ghosts_.erase(ghosts_.begin() + static_cast<std::ptrdiff_t>(i));
      Kill(g);
    } else {
      ++i;
    }
  }
  collider.physics_ = nullptr;
}

void Physics::ResetSweep(const Collider& collider) {
  if (collider.slot_ != Collider::kNoSlot) proxies_[collider.slot_].resetSweep = true;
}

void Physics::StaticChanged(const Collider& collider) {
  if (collider.slot_ == Collider::kNoSlot) return;
  Proxy& p = proxies_[collider.slot_];
  if (p.isStatic || collider.static_) {
    p.needsPlace = true;
    staticDirty_ = true;
  }
}

void Physics::Kill(std::uint32_t slot) {
  // Dead first, so nothing reached from the exits below delivers to it again; the collider
  // pointer stays until the survivors have been told.
  if (proxies_[slot].isStatic) staticDirty_ = true;
  proxies_[slot].state = SlotState::Dead;
  ExitAtOnce(slot);
  proxies_[slot].collider = nullptr;
  proxies_[slot].node = nullptr;
  if (stepping_) {
    deadSlots_.push_back(slot);  // pairs of this step still name it
  } else {
    FreeSlot(slot);
  }
}

void Physics::ExitAtOnce(std::uint32_t slot) {
  auto scan = [&](std::vector<Pair>& pairs) {
    // By index: a callback may destroy more colliders, which only clears flags here.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      Pair& pair = pairs[i];
      if (!(pair.flags & kLive)) continue;
      const auto lo = static_cast<std::uint32_t>(pair.key >> 32);
      const auto hi = static_cast<std::uint32_t>(pair.key);
      if (lo != slot && hi != slot) continue;
      const std::uint8_t flags = pair.flags;
      pair.flags = 0;
      const bool otherEntered = lo == slot ? (flags & kEnteredB) : (flags & kEnteredA);
      if (otherEntered) Deliver(Call::Exit, lo == slot ? hi : lo, slot);
    }
  };
  scan(prev_);
  scan(cur_);
}

void Physics::FreeSlot(std::uint32_t slot) {
  proxies_[slot] = Proxy{};
  freeSlots_.push_back(slot);
}

// --- the step ---

std::int32_t Physics::CellOf(float v) const {
  float q = std::floor(v * invCellSize_);
  if (!(q > -kMaxCell)) q = -kMaxCell;  // also catches NaN
  if (q > kMaxCell) q = kMaxCell;
  return static_cast<std::int32_t>(q);
}

std::uint32_t Physics::Bucket(std::int32_t cx, std::int32_t cy, std::uint32_t mask) {
  const std::uint32_t h =
      (static_cast<std::uint32_t>(cx) * 73856093u) ^ (static_cast<std::uint32_t>(cy) * 19349663u);
  return (h ^ (h >> 15)) & mask;
}

void Physics::Step() {
  if (stepping_) return;
  stepping_ = true;
  ++stepCount_;

  placed_.clear();
  for (std::uint32_t s = 0; s < proxies_.size(); ++s) {
    Proxy& p = proxies_[s];
    if (p.state != SlotState::Live) continue;
    if (p.collider->static_) {
      if (p.needsPlace || !p.isStatic) {
        Place(s);
        p.needsPlace = false;
        staticDirty_ = true;
      }
      continue;
    }
    if (p.isStatic) staticDirty_ = true;  // turned into a moving collider
    Place(s);
    if (p.valid) placed_.push_back(s);
  }
  if (staticDirty_) BuildStaticGrid();
  BuildGrid();
  FindPairs();
  Dispatch();

  std::swap(prev_, cur_);
  cur_.clear();
  std::erase_if(prev_, [](const Pair& p) { return !(p.flags & kLive); });
  // Ghosts made before this step have had their exits; those made during it wait a step more.
  for (std::size_t i = 0; i < ghosts_.size();) {
    const std::uint32_t g = ghosts_[i];
    if (proxies_[g].ghostStep < stepCount_) {
      ghosts_[i] = ghosts_.back();
      ghosts_.pop_back();
      FreeSlot(g);
    } else {
      ++i;
    }
  }
  for (std::uint32_t d : deadSlots_) FreeSlot(d);
  deadSlots_.clear();
  stepping_ = false;
}

void Physics::Place(std::uint32_t slot) {
  Proxy& p = proxies_[slot];
  const Collider& c = *p.collider;
  const Node& node = *p.node;
  const Vec2 off = c.offset_;
  const Vec2 center =
      (off.x == 0 && off.y == 0) ? node.Position().xy() : node.TransformPoint(Vec3(off)).xy();
  const Vec3 scale = node.LossyScale();
  const float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
  if (c.shape_ == Collider::Shape::Circle) {
    p.core = {};
    p.radius = c.radius_ * std::max(sx, sy);
  } else {
    p.core = {c.size_.x * sx * 0.5f, c.size_.y * sy * 0.5f};
    p.radius = 0;
  }
  p.valid = Finite(center) && Finite(p.core) && std::isfinite(p.radius);
  if (!p.valid) return;  // a NaN or infinite transform touches nothing
  p.trigger = c.trigger_;
  p.isStatic = c.static_;
  p.continuous = c.continuous_ && !c.static_;
  p.center = center;
  p.from = (p.continuous && p.placed && !p.resetSweep) ? p.last : center;
  p.last = center;
  p.placed = true;
  p.resetSweep = false;
  const Vec2 ext = p.core + Vec2{p.radius, p.radius};
  p.box = {center - ext, center + ext};
  p.fat = p.from == center ? p.box : Union(p.box, Aabb{p.from - ext, p.from + ext});
  const int layer = node.Layer();
  p.layer = (layer >= 0 && layer <= 31) ? static_cast<std::uint32_t>(layer) : 0u;
  p.oversized = false;
}

void Physics::BuildGrid() {
  entries_.clear();
  oversized_.clear();
  for (std::uint32_t s : placed_) {
    Proxy& p = proxies_[s];
    const std::int32_t x0 = CellOf(p.fat.min.x), x1 = CellOf(p.fat.max.x);
    const std::int32_t y0 = CellOf(p.fat.min.y), y1 = CellOf(p.fat.max.y);
    const std::int64_t cells = (std::int64_t{x1} - x0 + 1) * (std::int64_t{y1} - y0 + 1);
    if (cells > kMaxCellsPerCollider) {
      p.oversized = true;
      oversized_.push_back(s);
      continue;
    }
    for (std::int32_t cy = y0; cy <= y1; ++cy)
      for (std::int32_t cx = x0; cx <= x1; ++cx) entries_.push_back({cx, cy, s});
  }
  Bucketize(grid_);
}

void Physics::BuildStaticGrid() {
  staticDirty_ = false;
  ++staticBuilds_;
  statics_.clear();
  staticOversized_.clear();
  staticLayers_ = 0;
  entries_.clear();
  const float inf = std::numeric_limits<float>::infinity();
  Vec2 lo{inf, inf}, hi{-inf, -inf};
  for (std::uint32_t s = 0; s < proxies_.size(); ++s) {
    Proxy& p = proxies_[s];
    if (p.state != SlotState::Live || !p.isStatic || !p.valid || p.needsPlace) continue;
    staticLayers_ |= 1u << p.layer;
    const std::int32_t x0 = CellOf(p.box.min.x), x1 = CellOf(p.box.max.x);
    const std::int32_t y0 = CellOf(p.box.min.y), y1 = CellOf(p.box.max.y);
    const std::int64_t cells = (std::int64_t{x1} - x0 + 1) * (std::int64_t{y1} - y0 + 1);
    if (cells > kMaxStaticCells) {
      p.oversized = true;
      staticOversized_.push_back(s);
      continue;
    }
    p.oversized = false;
    statics_.push_back(s);
    for (std::int32_t cy = y0; cy <= y1; ++cy)
      for (std::int32_t cx = x0; cx <= x1; ++cx) entries_.push_back({cx, cy, s});
    lo = {std::min(lo.x, p.box.min.x), std::min(lo.y, p.box.min.y)};
    hi = {std::max(hi.x, p.box.max.x), std::max(hi.y, p.box.max.y)};
  }
  // Walls fill a map, so a table over the map's cells is small and needs no hashing; walls
  // scattered over a huge area keep the hashed buckets.
  const std::int64_t span = statics_.empty() ? 0
                                             : (std::int64_t{CellOf(hi.x)} - CellOf(lo.x) + 1) *
                                                   (std::int64_t{CellOf(hi.y)} - CellOf(lo.y) + 1);
  staticGrid_.dense = span <= kMaxDenseStaticCells;
  Bucketize(staticGrid_);
  entries_.clear();
}

void Physics::Bucketize(Grid& grid) {
  std::uint32_t buckets;
  if (grid.dense) {
    std::int32_t x0 = std::numeric_limits<std::int32_t>::max(), y0 = x0;
    std::int32_t x1 = std::numeric_limits<std::int32_t>::min(), y1 = x1;
    for (const CellEntry& e : entries_) {
      x0 = std::min(x0, e.cx), x1 = std::max(x1, e.cx);
      y0 = std::min(y0, e.cy), y1 = std::max(y1, e.cy);
    }
    grid.x0 = x0, grid.y0 = y0;
    grid.width = entries_.empty() ? 0 : x1 - x0 + 1;
    grid.height = entries_.empty() ? 0 : y1 - y0 + 1;
    buckets = static_cast<std::uint32_t>(grid.width) * static_cast<std::uint32_t>(grid.height);
  } else {
    buckets = NextPow2(entries_.size() * 2);
    grid.mask = buckets - 1;
  }
  auto bucket = [&](const CellEntry& e) {
    return grid.dense ? static_cast<std::uint32_t>(e.cy - grid.y0) *
                                static_cast<std::uint32_t>(grid.width) +
                            static_cast<std::uint32_t>(e.cx - grid.x0)
                      : Bucket(e.cx, e.cy, grid.mask);
  };
  // Counting sort by bucket: count, running sum (end of each bucket), then place from the back
  // so that each bucket's start is left behind and its entries keep their order.
  grid.start.assign(buckets + 1, 0);
  for (const CellEntry& e : entries_) ++grid.start[bucket(e)];
  std::uint32_t sum = 0;
  for (std::uint32_t& v : grid.start) {
    sum += v;
    v = sum;
  }
  grid.cells.resize(entries_.size());
  for (std::size_t i = entries_.size(); i-- > 0;) {
    const CellEntry& e = entries_[i];
    grid.cells[--grid.start[bucket(e)]] = e;
  }
}

bool Physics::BucketOf(const Grid& grid, std::int32_t cx, std::int32_t cy,
                       std::uint32_t& bucket) const {
  if (grid.cells.empty()) return false;
  if (!grid.dense) {
    bucket = Bucket(cx, cy, grid.mask);
    return true;
  }
  const std::int64_t x = std::int64_t{cx} - grid.x0, y = std::int64_t{cy} - grid.y0;
  if (x < 0 || y < 0 || x >= grid.width || y >= grid.height) return false;
  bucket = static_cast<std::uint32_t>(y * grid.width + x);
  return true;
}

void Physics::FindPairs() {
  cur_.clear();
  candidates_ = 0;
  const std::uint32_t buckets = grid_.mask + 1;
  for (std::uint32_t b = 0; b < buckets; ++b) {
    const std::uint32_t begin = grid_.start[b], end = grid_.start[b + 1];
    for (std::uint32_t u = begin; u + 1 < end; ++u) {
      const CellEntry eu = grid_.cells[u];
      for (std::uint32_t v = u + 1; v < end; ++v) {
        const CellEntry& ev = grid_.cells[v];
        if (ev.cx == eu.cx && ev.cy == eu.cy) TestPair(eu.slot, ev.slot, true, eu.cx, eu.cy);
      }
    }
  }
  for (std::uint32_t o : oversized_) {
    for (std::uint32_t s : placed_) {
      if (s == o || (proxies_[s].oversized && s < o)) continue;
      TestPair(o, s, false, 0, 0);
    }
  }
  if (!statics_.empty() || !staticOversized_.empty()) {
    for (std::uint32_t m : placed_) FindStaticPairs(m);
  }
  std::sort(cur_.begin(), cur_.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; });
}

void Physics::FindStaticPairs(std::uint32_t mover) {
  const Proxy& m = proxies_[mover];
  if (!(layerMasks_[m.layer] & staticLayers_)) return;
  for (std::uint32_t s : staticOversized_) TestPair(mover, s, false, 0, 0);
  if (staticGrid_.cells.empty()) return;
  const std::int32_t x0 = CellOf(m.fat.min.x), x1 = CellOf(m.fat.max.x);
  const std::int32_t y0 = CellOf(m.fat.min.y), y1 = CellOf(m.fat.max.y);
  const std::int64_t cells = (std::int64_t{x1} - x0 + 1) * (std::int64_t{y1} - y0 + 1);
  if (cells > kMaxQueryCells) {
    // A huge mover: cheaper to try each static collider than to walk its cells.
    for (std::uint32_t s : statics_) TestPair(mover, s, false, 0, 0);
    return;
  }
  // A pair met in several cells is kept in one only (see TestPair), so no marks are needed.
  for (std::int32_t cy = y0; cy <= y1; ++cy) {
    for (std::int32_t cx = x0; cx <= x1; ++cx) {
      std::uint32_t b;
      if (!BucketOf(staticGrid_, cx, cy, b)) continue;
      for (std::uint32_t k = staticGrid_.start[b], end = staticGrid_.start[b + 1]; k < end; ++k) {
        const CellEntry& e = staticGrid_.cells[k];
        if (e.cx == cx && e.cy == cy) TestPair(mover, e.slot, true, cx, cy);
      }
    }
  }
}

void Physics::TestPair(std::uint32_t a, std::uint32_t b, bool checkCell, std::int32_t cx,
                       std::int32_t cy) {
  const Proxy& A = proxies_[a];
  const Proxy& B = proxies_[b];
  if (!((layerMasks_[A.layer] >> B.layer) & 1u)) return;
  if (checkCell) {
    // A pair sharing several cells is kept only in the cell holding the lower corner of the
    // overlap of their bounds' cells, so each pair is looked at once.
    if (CellOf(std::max(A.fat.min.x, B.fat.min.x)) != cx ||
        CellOf(std::max(A.fat.min.y, B.fat.min.y)) != cy)
      return;
  }
  ++candidates_;
  if (!Overlap(A.fat, B.fat)) return;
  if (A.node == B.node) return;
  const Vec2 h = A.core + B.core;
  const float r = A.radius + B.radius;
  const bool swept = A.continuous || B.continuous;
  // Relative motion: B stands still at its start, A moves by the difference of displacements.
  const Vec2 start = A.from - B.from;
  const Vec2 d = (A.center - A.from) - (B.center - B.from);
  float toi = 0;
  if (!swept || (d.x == 0 && d.y == 0)) {
    if (!InsideRounded(A.center - B.center, h, r)) return;
  } else {
    Vec2 normal;
    if (!SegmentRounded(start, d, h, r, toi, normal)) return;
  }
  const std::uint32_t lo = std::min(a, b), hi = std::max(a, b);
  std::uint8_t flags = kLive;
  if (A.trigger || B.trigger) flags |= kTrigger;
  if (swept) flags |= kSwept;
  cur_.push_back({(std::uint64_t{lo} << 32) | hi, toi, flags});
}

void Physics::Dispatch() {
  swept_.clear();
  const std::size_t np = prev_.size(), nc = cur_.size();
  // Both lists are sorted by key: a key only in prev_ has ended, only in cur_ has begun.
  // Neither list changes shape during the callbacks (a destruction only clears flags).
  // First carry the state of the pairs that go on over to this step, with no callback yet.
  for (std::size_t i = 0, j = 0; i < np && j < nc;) {
    if (prev_[i].key < cur_[j].key) {
      ++i;
    } else if (cur_[j].key < prev_[i].key) {
      ++j;
    } else {
      Pair& before = prev_[i++];
      Pair& pair = cur_[j++];
      if (before.flags & kLive) {
        pair.flags |= before.flags & (kEnteredA | kEnteredB);
        before.flags = 0;  // its state now lives in `pair`
      }
    }
  }
  // Then every exit, before any enter or stay: a sensor sliding from one wall box onto the next
  // must hear that it left the first before it hears the second, whatever their slots.
  for (std::size_t i = 0; i < np; ++i) {
    Pair& ended = prev_[i];
    if (!(ended.flags & kLive)) continue;
    const std::uint8_t flags = ended.flags;
    ended.flags = 0;
    const auto lo = static_cast<std::uint32_t>(ended.key >> 32);
    const auto hi = static_cast<std::uint32_t>(ended.key);
    if ((flags & kEnteredA) && !Deliver(Call::Exit, lo, hi)) continue;
    if (flags & kEnteredB) Deliver(Call::Exit, hi, lo);
  }
  for (std::size_t j = 0; j < nc; ++j) {
    Pair& pair = cur_[j];
    if (pair.flags & kSwept) {
      const auto lo = static_cast<std::uint32_t>(pair.key >> 32);
      const auto hi = static_cast<std::uint32_t>(pair.key);
      const std::uint32_t mover = proxies_[lo].continuous ? lo : hi;
      swept_.push_back({mover, pair.toi, static_cast<std::uint32_t>(j)});
    } else {
      Process(pair);
    }
  }
  // Each continuous collider meets what lies on its path in order, so a bullet stops at the
  // first wall even when a target lies behind it within the same step.
  std::sort(swept_.begin(), swept_.end(), [](const SweptOrder& a, const SweptOrder& b) {
    if (a.mover != b.mover) return a.mover < b.mover;
    if (a.toi != b.toi) return a.toi < b.toi;
    return a.pair < b.pair;
  });
  for (const SweptOrder& s : swept_) Process(cur_[s.pair]);
}

void Physics::Process(Pair& pair) {
  if (!(pair.flags & kLive)) return;  // a collider of it was destroyed by an earlier callback
  const auto a = static_cast<std::uint32_t>(pair.key >> 32);
  const auto b = static_cast<std::uint32_t>(pair.key);
  if (!Participating(a) || !Participating(b)) {
    // Disabled by an earlier callback of this step. A contact never entered is dropped; one
    // entered before keeps its record so that the next step delivers its exit.
    if (!(pair.flags & (kEnteredA | kEnteredB))) pair.flags &= static_cast<std::uint8_t>(~kLive);
    return;
  }
  if (pair.flags & kTrigger) {
    if (!(pair.flags & kEnteredA)) {
      pair.flags |= kEnteredA;
      if (!Deliver(Call::Enter, a, b)) return;
    }
    if (!(pair.flags & kEnteredB)) {
      pair.flags |= kEnteredB;
      if (!Deliver(Call::Enter, b, a)) return;
    }
    if (!Participating(a) || !Participating(b)) return;
    if (!Deliver(Call::Stay, a, b)) return;
    if (!Participating(a) || !Participating(b)) return;
    Deliver(Call::Stay, b, a);
    return;
  }
  // Two non-triggers. A pair that was a trigger contact until a flag changed ends that first.
  if (pair.flags & (kEnteredA | kEnteredB)) {
    const std::uint8_t flags = pair.flags;
    pair.flags &= static_cast<std::uint8_t>(~(kEnteredA | kEnteredB));
    if ((flags & kEnteredA) && !Deliver(Call::Exit, a, b)) return;
    if ((flags & kEnteredB) && !Deliver(Call::Exit, b, a)) return;
    if (!Participating(a) || !Participating(b)) return;
  }
  const ContactPoint contact = ContactOf(a, b, pair);
  if (!Deliver(Call::CollisionStay, a, b, &contact)) return;
  if (!Participating(a) || !Participating(b)) return;
  const ContactPoint mirrored{-contact.normal, contact.depth};
  Deliver(Call::CollisionStay, b, a, &mirrored);
}

ContactPoint Physics::ContactOf(std::uint32_t receiver, std::uint32_t other,
                                const Pair& pair) const {
  const Proxy& A = proxies_[receiver];
  const Proxy& B = proxies_[other];
  const Vec2 h = A.core + B.core;
  const float r = A.radius + B.radius;
  const Vec2 p = A.center - B.center;
  if (pair.flags & kSwept) {
    // Met along the path: the surface where they met tells which side was hit, even when the
    // mover ends deep inside (or past) the other.
    const Vec2 start = A.from - B.from;
    const Vec2 d = (A.center - A.from) - (B.center - B.from);
    float t;
    Vec2 n;
    if ((d.x != 0 || d.y != 0) && SegmentRounded(start, d, h, r, t, n) && (n.x != 0 || n.y != 0)) {
      float depth = 0;
      if (InsideRounded(p, h, r)) {
        const float support = std::fabs(n.x) * h.x + std::fabs(n.y) * h.y + r;
        depth = std::max(0.0f, support - Vec2::Dot(p, n));
      }
      return {n, depth};
    }
  }
  return Penetration(p, h, r);
}

bool Physics::Deliver(Call call, std::uint32_t receiver, std::uint32_t other,
                      const ContactPoint* contact) {
  Collider* self = proxies_[receiver].collider;
  Collider* otherCollider = proxies_[other].collider;
  if (!self || !otherCollider) return false;
  const Node& node = self->GetNode();
  const auto& components = node.Components();
  std::size_t n = components.size();  // components added by a callback join next step
  for (std::size_t k = 0; k < n; ++k) {
    Component* c = components[k].get();
    if (!c->Alive() || !c->IsActiveAndEnabled()) continue;
    switch (call) {
      case Call::Enter:
        ContactDispatch::TriggerEnter(*c, *otherCollider);
        break;
      case Call::Stay:
        ContactDispatch::TriggerStay(*c, *otherCollider);
        break;
      case Call::Exit:
        ContactDispatch::TriggerExit(*c, *otherCollider);
        break;
      case Call::CollisionStay:
        ContactDispatch::CollisionStay(*c, *otherCollider, *contact);
        break;
    }
    // proxies_ may have grown (new colliders): index again. A destroyed collider (and with it
    // possibly this node) ends the delivery before anything of it is touched again.
    if (proxies_[receiver].collider != self || proxies_[other].collider != otherCollider)
      return false;
    n = std::min(n, components.size());
  }
  return true;
}

// --- queries ---

bool Physics::Passes(std::uint32_t slot, std::uint32_t layerMask, std::string_view tag) const {
  const Proxy& p = proxies_[slot];
  if (p.state != SlotState::Live || !p.valid) return false;
  if (!((layerMask >> p.layer) & 1u)) return false;
  if (p.trigger && !queriesHitTriggers_) return false;
  if (!tag.empty() && !p.collider->CompareTag(tag)) return false;
  return true;
}

template <class Visit>
void Physics::VisitCells(const Grid& grid, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                         std::int32_t y1, Visit&& visit) const {
  if (grid.cells.empty()) return;
  for (std::int32_t cy = y0; cy <= y1; ++cy) {
    for (std::int32_t cx = x0; cx <= x1; ++cx) {
      std::uint32_t b;
      if (!BucketOf(grid, cx, cy, b)) continue;
      for (std::uint32_t k = grid.start[b], end = grid.start[b + 1]; k < end; ++k) {
        const CellEntry& e = grid.cells[k];
        if (e.cx != cx || e.cy != cy) continue;
        if (queryStamp_[e.slot] == queryMark_) continue;
        queryStamp_[e.slot] = queryMark_;
        visit(e.slot);
      }
    }
  }
}

template <class Visit>
void Physics::VisitAll(Visit&& visit) const {
  for (std::uint32_t s : placed_)
    if (!proxies_[s].oversized) visit(s);
  for (std::uint32_t s : statics_) visit(s);
}

void Physics::NewQueryMark() const {
  if (++queryMark_ == 0) {
    std::fill(queryStamp_.begin(), queryStamp_.end(), 0u);
    queryMark_ = 1;
  }
}

template <class Visit>
void Physics::VisitBox(const Aabb& box, Visit&& visit) const {
  for (std::uint32_t o : oversized_) visit(o);
  for (std::uint32_t o : staticOversized_) visit(o);
  const std::int32_t x0 = CellOf(box.min.x), x1 = CellOf(box.max.x);
  const std::int32_t y0 = CellOf(box.min.y), y1 = CellOf(box.max.y);
  const std::int64_t cells = (std::int64_t{x1} - x0 + 1) * (std::int64_t{y1} - y0 + 1);
  if (cells > kMaxQueryCells) {
    VisitAll(visit);
    return;
  }
  NewQueryMark();
  VisitCells(grid_, x0, y0, x1, y1, visit);
  VisitCells(staticGrid_, x0, y0, x1, y1, visit);
}

Ref<Collider> Physics::OverlapPoint(Vec2 point, std::uint32_t layerMask,
                                    std::string_view tag) const {
  return OverlapBox(point, {0, 0}, layerMask, tag);
}

Ref<Collider> Physics::OverlapBox(Vec2 center, Vec2 size, std::uint32_t layerMask,
                                  std::string_view tag) const {
  if (!Finite(center) || !Finite(size)) return {};
  const Vec2 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
  const Proxy* best = nullptr;
  VisitBox({center - h, center + h}, [&](std::uint32_t s) {
    const Proxy& p = proxies_[s];
    if (best && p.serial >= best->serial) return;
    if (!Passes(s, layerMask, tag)) return;
    if (InsideRounded(center - p.center, p.core + h, p.radius)) best = &p;
  });
  return best ? Ref<Collider>(best->collider) : Ref<Collider>();
}

Ref<Collider> Physics::OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask,
                                     std::string_view tag) const {
  if (!Finite(center) || !std::isfinite(radius)) return {};
  const float r = std::fabs(radius);
  const Proxy* best = nullptr;
  VisitBox({center - Vec2{r, r}, center + Vec2{r, r}}, [&](std::uint32_t s) {
    const Proxy& p = proxies_[s];
    if (best && p.serial >= best->serial) return;
    if (!Passes(s, layerMask, tag)) return;
    if (InsideRounded(center - p.center, p.core, p.radius + r)) best = &p;
  });
  return best ? Ref<Collider>(best->collider) : Ref<Collider>();
}

template <class Test>
int Physics::OverlapAll(Vec2 center, Vec2 reach, std::vector<Ref<Collider>>& out,
                        std::uint32_t layerMask, std::string_view tag, Test&& test) const {
  const std::size_t first = out.size();
  VisitBox({center - reach, center + reach}, [&](std::uint32_t s) {
    if (Passes(s, layerMask, tag) && test(proxies_[s])) out.push_back(proxies_[s].collider);
  });
  // Everything appended here is alive: it was just found registered.
  auto serialOf = [this](const Ref<Collider>& c) { return proxies_[c->slot_].serial; };
  std::sort(
      out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
      [&](const Ref<Collider>& a, const Ref<Collider>& b) { return serialOf(a) < serialOf(b); });
  return static_cast<int>(out.size() - first);
}

int Physics::OverlapBoxAll(Vec2 center, Vec2 size, std::vector<Ref<Collider>>& out,
                           std::uint32_t layerMask, std::string_view tag) const {
  if (!Finite(center) || !Finite(size)) return 0;
  const Vec2 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
  return OverlapAll(center, h, out, layerMask, tag, [&](const Proxy& p) {
    return InsideRounded(center - p.center, p.core + h, p.radius);
  });
}

int Physics::OverlapCircleAll(Vec2 center, float radius, std::vector<Ref<Collider>>& out,
                              std::uint32_t layerMask, std::string_view tag) const {
  if (!Finite(center) || !std::isfinite(radius)) return 0;
  const float r = std::fabs(radius);
  return OverlapAll(center, {r, r}, out, layerMask, tag, [&](const Proxy& p) {
    return InsideRounded(center - p.center, p.core, p.radius + r);
  });
}

RaycastHit Physics::Raycast(Vec2 origin, Vec2 direction, float distance, std::uint32_t layerMask,
                            std::string_view tag) const {
  return Cast(origin, {}, 0, direction, distance, layerMask, tag);
}

RaycastHit Physics::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                               std::uint32_t layerMask, std::string_view tag) const {
  if (!std::isfinite(radius)) return {};
  return Cast(origin, {}, std::fabs(radius), direction, distance, layerMask, tag);
}

RaycastHit Physics::BoxCast(Vec2 origin, Vec2 size, Vec2 direction, float distance,
                            std::uint32_t layerMask, std::string_view tag) const {
  if (!Finite(size)) return {};
  return Cast(origin, {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f}, 0, direction, distance,
              layerMask, tag);
}

// A ray is a cast of a shape with no extent: core (0, 0), radius 0. Either way the cast shape
// meets a collider where its centre enters the collider's shape grown by the cast shape.
RaycastHit Physics::Cast(Vec2 origin, Vec2 core, float radius, Vec2 direction, float distance,
                         std::uint32_t layerMask, std::string_view tag) const {
  RaycastHit hit;
  if (!Finite(origin) || !Finite(direction) || !std::isfinite(distance) || distance < 0) return hit;
  const Vec2 dir = direction.Normalized();
  const Vec2 d = dir * distance;  // the segment, parameter t in [0, 1]
  float bestT = std::numeric_limits<float>::infinity();
  const Proxy* best = nullptr;
  Vec2 bestNormal{};
  auto test = [&](std::uint32_t s) {
    if (!Passes(s, layerMask, tag)) return;
    const Proxy& p = proxies_[s];
    float t;
    Vec2 normal;
    if (!SegmentRounded(origin - p.center, d, p.core + core, p.radius + radius, t, normal)) return;
    if (t < bestT || (t == bestT && best && p.serial < best->serial)) {
      bestT = t;
      best = &p;
      bestNormal = normal;
    }
  };
  const Vec2 end = origin + d;
  const Vec2 reach = core + Vec2{radius, radius};
  const bool ray = reach.x == 0 && reach.y == 0;
  const bool far = std::fabs(origin.x) * invCellSize_ > kMaxCell * 0.5f ||
                   std::fabs(origin.y) * invCellSize_ > kMaxCell * 0.5f ||
                   std::fabs(end.x) * invCellSize_ > kMaxCell * 0.5f ||
                   std::fabs(end.y) * invCellSize_ > kMaxCell * 0.5f;
  const std::int64_t cells = (std::llabs(std::int64_t{CellOf(end.x)} - CellOf(origin.x)) + 1) +
                             (std::llabs(std::int64_t{CellOf(end.y)} - CellOf(origin.y)) + 1);
  if (ray || far || cells > kMaxQueryCells) {
    for (std::uint32_t o : oversized_) test(o);
    for (std::uint32_t o : staticOversized_) test(o);
  }
  NewQueryMark();
  if (far || cells > kMaxQueryCells) {
    VisitAll(test);
  } else if (!ray) {
    // A shape sweeps a band, not a line of cells: visit the cells of the band's bounds.
    const Aabb box{{std::min(origin.x, end.x) - reach.x, std::min(origin.y, end.y) - reach.y},
                   {std::max(origin.x, end.x) + reach.x, std::max(origin.y, end.y) + reach.y}};
    VisitBox(box, test);
  } else {
    // Walk the cells the segment crosses, in order. A collider is listed in every cell its
    // bounds cover, so it is met no later than the cell where the ray enters it: once the
    // best hit lies before the exit of the current cell, nothing further can beat it.
    std::int32_t cx = CellOf(origin.x), cy = CellOf(origin.y);
    const std::int32_t stepX = d.x > 0 ? 1 : -1, stepY = d.y > 0 ? 1 : -1;
    const float inf = std::numeric_limits<float>::infinity();
    float tMaxX = inf, tMaxY = inf, tDeltaX = inf, tDeltaY = inf;
    if (d.x != 0) {
      const float edge = static_cast<float>(d.x > 0 ? cx + 1 : cx) * cellSize_;
      tMaxX = (edge - origin.x) / d.x;
      tDeltaX = cellSize_ / std::fabs(d.x);
    }
    if (d.y != 0) {
      const float edge = static_cast<float>(d.y > 0 ? cy + 1 : cy) * cellSize_;
      tMaxY = (edge - origin.y) / d.y;
      tDeltaY = cellSize_ / std::fabs(d.y);
    }
    for (std::int64_t walked = 0; walked <= cells + 2; ++walked) {
      VisitCells(grid_, cx, cy, cx, cy, test);
      VisitCells(staticGrid_, cx, cy, cx, cy, test);
      const float tExit = std::min(tMaxX, tMaxY);
      if (bestT < tExit || tExit > 1) break;
      if (tMaxX < tMaxY) {
        cx += stepX;
        tMaxX += tDeltaX;
      } else {
        cy += stepY;
        tMaxY += tDeltaY;
      }
    }
  }
  if (!best) return hit;
  hit.collider = best->collider;
  hit.distance = bestT * distance;
  hit.centroid = origin + d * bestT;
  hit.normal = bestNormal;
  if (ray || bestT == 0) {
    hit.point = hit.centroid;
  } else {
    // The collider's point nearest to the cast shape's centre: on a box its clamp, on a circle
    // the point towards the centre.
    const Vec2 rel = hit.centroid - best->center;
    const Vec2 onCore{std::clamp(rel.x, -best->core.x, best->core.x),
                      std::clamp(rel.y, -best->core.y, best->core.y)};
    const Vec2 out = rel - onCore;
    hit.point = best->center + onCore + out.Normalized() * best->radius;
  }
  return hit;
}

}  // namespace platform
