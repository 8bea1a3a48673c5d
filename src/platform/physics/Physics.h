#pragma once
// The contact system of one World: finds which colliders touch, dispatches the contacts to the
// components of both nodes, and answers point, box and ray queries.
//
// It is a per-world service: `Physics::Of(world)` (the same as `world.Service<Physics>()`)
// creates it on first use, and it registers its step with the world so that it runs in frame
// step 3 from then on. Enabling the first collider of a world creates it.
//
// Every step (the world steps it in every frame in which its time runs, none at time scale 0;
// Step() may be called directly too):
//   - each enabled collider with an active node is placed from its node's current transform;
//   - pairs of colliders that touch are found through a uniform grid (see SetCellSize), skipping
//     pairs on the same node, pairs whose layers the contact matrix keeps apart, and pairs of two
//     static colliders (see Collider::SetStatic);
//   - for a touching pair where either collider is a trigger: OnTriggerEnter the first step
//     they touch, OnTriggerStay every step they touch (the entering one included), OnTriggerExit
//     the first step they no longer touch; for two non-triggers: OnCollisionStay every step, with
//     a ContactPoint (see Collider.h) whose normal points from the other collider towards the
//     receiving one. Each call goes to every enabled component of an active node, on both nodes
//     (the collider components included), with the OTHER node's collider as argument.
//   - order: every exit of the step first, then the pairs of non-continuous colliders in the
//     order their colliders were registered (a slot left by a collider that has gone is reused
//     by the next one enabled, so this is registration order only until colliders come and go),
//     then each continuous collider's pairs in the order met along its path. Once a continuous
//     collider is disabled (a bullet going back to its pool after a hit), the rest of its path
//     is not reported.
//
// Colliders leaving the system while touching:
//   - disabled, or their node deactivated: the exit comes in the next step (for both nodes, to
//     those of their components that are still enabled and active);
//   - destroyed: the exit is delivered at once, during the destruction, to the surviving side
//     only. The dying collider passed as `other` is valid for the length of that call but
//     already tests false as a Ref; do not keep a pointer to it.
// Colliders enabled, created or moved during a step take part from the next step on.
//
// Static colliders (walls, fixed triggers) live in a grid of their own, filled when the set of
// static colliders changes (one joins, leaves or is refreshed) and left alone by every other
// step, so a map's walls cost nothing per step but the lookups of the colliders that move. A
// static collider covering a great many cells (a map-long border wall) is listed in each of its
// cells once; only one beyond kMaxStaticCells cells is tested against every moving collider.
//
// Queries see the colliders as they stood at the last step (positions, sizes, enabled state
// except that colliders disabled or destroyed since are left out). Walls do not move, so
// checks against walls are exact. They answer with Ref<Collider>, never a raw pointer: a result
// kept past the frame tests false once its collider is destroyed.
//
// A frame step allocates nothing once its containers have grown to the scene's size.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/scene/World.h"

namespace platform {

// Bit i selects layer i (0..31).
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

// What a ray or a shape cast met first.
struct RaycastHit {
  Ref<Collider> collider;  // what was met; tests false once that collider is destroyed
  // A ray: where it enters the shape. A shape cast: the point of the collider's shape nearest to
  // the cast shape where it first touches it. The origin when the ray or the cast shape starts
  // inside or overlapping.
  Vec2 point{};
  Vec2 normal{};       // outward unit normal of the collider there; (0, 0) when starting inside
  float distance = 0;  // world units travelled from the origin (0 when starting inside)
  Vec2 centroid{};     // a shape cast: the cast shape's centre when it touches; a ray: `point`
  explicit operator bool() const { return collider != nullptr; }
};

class Physics final {
 public:
  explicit Physics(World& world);
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  static Physics& Of(World& world) { return world.Service<Physics>(); }

  // --- settings ---
  // The contact matrix (symmetric), layers 0..31. By default every layer meets every layer.
  // Out-of-range layers are logged and ignored. Node layers outside 0..31 count as layer 0.
  void SetLayerCollision(int a, int b, bool collide);
  bool GetLayerCollision(int a, int b) const;
  // Side of a grid cell in world units (default 2). Roughly the size of the common small
  // colliders works best. Non-positive or non-finite values are logged and ignored.
  void SetCellSize(float worldUnits);
  float CellSize() const { return cellSize_; }
  // Whether queries report trigger colliders (default true).
  void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }
  bool QueriesHitTriggers() const { return queriesHitTriggers_; }

  // --- the step ---
  // Runs one physics step (the world calls it in frame step 3; tests and benchmarks may call it
  // directly). Re-entrant calls from inside a contact callback are ignored.
  void Step();

  // --- queries (see the header comment for what they see) ---
  // `tag` empty: any tag. `layerMask`: layers whose colliders may be reported.
  // A collider whose shape contains `point`, or an empty Ref. With several, the one enabled first.
  Ref<Collider> OverlapPoint(Vec2 point, std::uint32_t layerMask = kAllLayers,
                             std::string_view tag = {}) const;
  // A collider whose shape overlaps the axis-aligned box (`size` full width and height), or an
  // empty Ref. With several, the one enabled first.
  Ref<Collider> OverlapBox(Vec2 center, Vec2 size, std::uint32_t layerMask = kAllLayers,
                           std::string_view tag = {}) const;
  // Appends every collider overlapping the box to `out` (in enabling order) and returns how
  // many it appended. `out` is not cleared; a caller that reserves it allocates nothing.
  int OverlapBoxAll(Vec2 center, Vec2 size, std::vector<Ref<Collider>>& out,
                    std::uint32_t layerMask = kAllLayers, std::string_view tag = {}) const;
  // A collider whose shape overlaps the circle, or an empty Ref. With several, the one enabled
  // first.
  Ref<Collider> OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask = kAllLayers,
                              std::string_view tag = {}) const;
  // Appends every collider overlapping the circle to `out` (in enabling order); returns how many.
  int OverlapCircleAll(Vec2 center, float radius, std::vector<Ref<Collider>>& out,
                       std::uint32_t layerMask = kAllLayers, std::string_view tag = {}) const;
  // The first collider met by the ray from `origin` along `direction` (any length; a zero
  // direction hits only what contains the origin) within `distance` world units.
  RaycastHit Raycast(Vec2 origin, Vec2 direction, float distance,
                     std::uint32_t layerMask = kAllLayers, std::string_view tag = {}) const;
  // Shape casts: the first collider met by a circle (`radius`) or an axis-aligned box (`size`,
  // full width and height) moved from `origin` along `direction` for `distance` world units.
  // What the shape overlaps at the origin is met at distance 0. A negative radius or size counts
  // as its absolute value; a zero-sized shape casts like a ray. Ties go to the one enabled first.
  RaycastHit CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                        std::uint32_t layerMask = kAllLayers, std::string_view tag = {}) const;
  RaycastHit BoxCast(Vec2 origin, Vec2 size, Vec2 direction, float distance,
                     std::uint32_t layerMask = kAllLayers, std::string_view tag = {}) const;

  // --- figures ---
  // Colliders registered (enabled with an active node), whether or not they have been stepped.
  std::size_t ColliderCount() const { return registered_; }
  // Touching pairs after the last step.
  std::size_t ContactCount() const;
  long long StepCount() const { return stepCount_; }
  // Pairs whose bounds the last step compared (after the grid and layer filters): what the
  // broad phase left to test.
  std::size_t CandidatePairs() const { return candidates_; }
  // Static colliders placed in their grid, and how often that grid has been filled.
  std::size_t StaticCount() const { return statics_.size() + staticOversized_.size(); }
  long long StaticGridBuilds() const { return staticBuilds_; }
  // A static collider covering more grid cells than this is tested against every moving one.
  static constexpr std::int64_t kMaxStaticCells = 16384;

 private:
  friend class Collider;

  // The world calls Step() through this: a class cannot have a member named like itself.
  class StepHook final : public WorldSystem {
   public:
    explicit StepHook(platform::Physics& owner) : owner_(owner) {}
    // While the game's time stands still (time scale 0) nothing moves and nothing steps: the
    // contacts of the last running frame come with the first step after it runs again.
    void Physics() override {
      if (owner_.world_.GetTime().TimeScale() > 0) owner_.Step();
    }

   private:
    platform::Physics& owner_;
  };

  enum class SlotState : std::uint8_t { Free, Live, Ghost, Dead };
  enum class Call : std::uint8_t { Enter, Stay, Exit, CollisionStay };

  struct Proxy {
    Collider* collider = nullptr;
    const Node* node = nullptr;
    Aabb box{};                // shape bounds at this step's position
    Aabb fat{};                // `box` grown to cover the sweep
    Vec2 center{};             // shape centre at this step
    Vec2 from{};               // where the sweep of this step starts (== center when not swept)
    Vec2 last{};               // centre at the previous step
    Vec2 core{};               // box half extents, (0, 0) for circles
    float radius = 0;          // circle radius, 0 for boxes
    std::uint64_t serial = 0;  // enabling order, for queries that report one of several
    std::uint32_t layer = 0;
    long long ghostStep = 0;
    SlotState state = SlotState::Free;
    bool circle = false;
    bool trigger = false;
    bool continuous = false;
    bool placed = false;  // took part in a step (has `last`)
    bool valid = false;   // placed this step with a finite shape
    bool resetSweep = false;
    bool oversized = false;   // too big for the grid this step; tested against everything
    bool isStatic = false;    // placed once, kept in the static grid
    bool needsPlace = false;  // a static collider to place at the next step
  };

  struct Pair {
    std::uint64_t key;  // (lower slot << 32) | higher slot
    float toi;          // fraction of the sweep where they first touch (0 when not swept)
    std::uint8_t flags;
  };
  static constexpr std::uint8_t kLive = 1;      // touching at the end of its step
  static constexpr std::uint8_t kEnteredA = 2;  // OnTriggerEnter delivered to the lower slot
  static constexpr std::uint8_t kEnteredB = 4;  // ... to the higher slot
  static constexpr std::uint8_t kTrigger = 8;   // trigger contact this step (else collision)
  static constexpr std::uint8_t kSwept = 16;    // involves a continuous collider

  struct CellEntry {
    std::int32_t cx, cy;
    std::uint32_t slot;
  };
  // Entries grouped by bucket: the hash of their cell, or (a dense grid, used for the static
  // colliders when their bounds span few enough cells) the cell's index in those bounds.
  struct Grid {
    std::vector<CellEntry> cells;
    std::vector<std::uint32_t> start;  // bucket b holds cells[start[b] .. start[b + 1])
    std::uint32_t mask = 0;
    bool dense = false;
    std::int32_t x0 = 0, y0 = 0, width = 0, height = 0;  // a dense grid's cells
  };
  struct SweptOrder {
    std::uint32_t mover;
    float toi;
    std::uint32_t pair;
  };

  // Collider hooks.
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void Destroyed(Collider& collider);
  void ResetSweep(const Collider& collider);
  void StaticChanged(const Collider& collider);

  // Step parts.
  void Place(std::uint32_t slot);
  void BuildGrid();
  void BuildStaticGrid();
  void Bucketize(Grid& grid);
  // The bucket holding cell (cx, cy), or false when the grid has none there.
  bool BucketOf(const Grid& grid, std::int32_t cx, std::int32_t cy, std::uint32_t& bucket) const;
  void FindPairs();
  void FindStaticPairs(std::uint32_t mover);
  void TestPair(std::uint32_t a, std::uint32_t b, bool checkCell, std::int32_t cx, std::int32_t cy);
  void Dispatch();
  void Process(Pair& pair);
  // `contact` only for CollisionStay.
  bool Deliver(Call call, std::uint32_t receiver, std::uint32_t other,
               const ContactPoint* contact = nullptr);
  void Kill(std::uint32_t slot);
  void ExitAtOnce(std::uint32_t slot);
  void FreeSlot(std::uint32_t slot);
  bool Participating(std::uint32_t slot) const {
    const Proxy& p = proxies_[slot];
    return p.state == SlotState::Live && p.valid;
  }

  // Queries.
  bool Passes(std::uint32_t slot, std::uint32_t layerMask, std::string_view tag) const;
  template <class Visit>
  void VisitBox(const Aabb& box, Visit&& visit) const;
  template <class Visit>
  void VisitCells(const Grid& grid, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                  std::int32_t y1, Visit&& visit) const;
  template <class Visit>
  void VisitAll(Visit&& visit) const;
  void NewQueryMark() const;
  RaycastHit Cast(Vec2 origin, Vec2 core, float radius, Vec2 direction, float distance,
                  std::uint32_t layerMask, std::string_view tag) const;
  template <class Test>
  int OverlapAll(Vec2 center, Vec2 reach, std::vector<Ref<Collider>>& out, std::uint32_t layerMask,
                 std::string_view tag, Test&& test) const;
  ContactPoint ContactOf(std::uint32_t receiver, std::uint32_t other, const Pair& pair) const;

  std::int32_t CellOf(float v) const;
  static std::uint32_t Bucket(std::int32_t cx, std::int32_t cy, std::uint32_t mask);

  World& world_;
  StepHook hook_;
  std::uint32_t layerMasks_[32];
  float cellSize_ = 2.0f;
  float invCellSize_ = 0.5f;
  bool queriesHitTriggers_ = true;
  bool stepping_ = false;
  long long stepCount_ = 0;
  std::size_t registered_ = 0;
  std::uint64_t nextSerial_ = 1;

  std::vector<Proxy> proxies_;            // by slot
  std::vector<std::uint32_t> freeSlots_;  // slots to reuse, last freed first
  std::vector<std::uint32_t> deadSlots_;  // freed at the end of the step
  std::vector<std::uint32_t> ghosts_;     // disabled while touching; exits pending
  std::vector<std::uint32_t> placed_;     // moving slots placed this step, ascending
  std::vector<std::uint32_t> oversized_;  // moving slots covering too many cells for the grid
  std::vector<CellEntry> entries_;        // (cell, slot) before bucketing
  Grid grid_;                             // the moving colliders of this step
  // Static colliders: in their grid, or (covering too many cells) in a list of their own.
  std::vector<std::uint32_t> statics_;
  std::vector<std::uint32_t> staticOversized_;
  Grid staticGrid_;
  std::uint32_t staticLayers_ = 0;  // layers (bits) of the static colliders
  bool staticDirty_ = false;
  long long staticBuilds_ = 0;
  std::size_t candidates_ = 0;
  std::vector<Pair> prev_;  // pairs of the previous step, by key
  std::vector<Pair> cur_;   // pairs of this step, by key
  std::vector<SweptOrder> swept_;
  mutable std::vector<std::uint32_t> queryStamp_;  // per slot, to visit each collider once
  mutable std::uint32_t queryMark_ = 0;
};

}  // namespace platform
