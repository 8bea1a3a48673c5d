#pragma once
// A behaviour attached to a Node. The World calls the virtuals below at fixed points of the
// frame (see World.h for the frame order); a component never calls them itself.

#include <cstddef>
#include <functional>
#include <string_view>

#include "platform/scene/Ref.h"

namespace platform {

class Node;
class World;
class Collider;
struct ContactPoint;
class Task;
class Time;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  Node& GetNode() const { return *node_; }
  World& GetWorld() const;
  const Time& GetTime() const;

  // A disabled component gets no Update and no contacts; its tasks and delayed calls keep their
  // place but do not run until it is enabled and its node is active again.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and the node active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Calls `action` after `seconds` of game time (stands still at time scale 0). Dropped when the
  // component is destroyed. Runs in frame step 5.
  void Invoke(std::function<void()> action, float seconds);
  void CancelInvokes();
  // Runs a coroutine owned by this component (see Task.h): it runs at once up to its first
  // co_await (when the component is active and enabled, otherwise from the next frame step 5 in
  // which it is), is then resumed in frame step 5, and is destroyed, unfinished, with the
  // component.
  void StartTask(Task task);
  void StopAllTasks();

  // Destroys this component at the end of the frame (frame step 6).
  void Destroy();
  // Creation order (increasing); Update runs in this order.
  unsigned long long CreationOrder() const { return order_; }

 protected:
  // At creation: inside Node::AddComponent when the node is active in the hierarchy, otherwise
  // when it first becomes active. Other components of the node may not exist yet: look up
  // siblings in OnInstantiated (or Start), not here.
  virtual void Awake() {}
  // Once, for a component built by a template, when that template has been fully instantiated:
  // Templates::Instantiate calls it after the factory has returned and the new root has been
  // placed, for every living component under that root, active or not, in tree order (a node's
  // components, then its children). Every component and child the factory made exists here,
  // whatever order it added them in, so this is where a component finds its siblings. With
  // templates instantiated inside a factory, all of them wait for the outermost one to finish.
  // Awake has already run for components of active nodes; on an inactive node it comes later,
  // at the first activation. Components made outside a template never get this call.
  virtual void OnInstantiated() {}
  // Each time the component becomes enabled with its node active (after Awake the first time).
  virtual void OnEnable() {}
  // Each time it stops being enabled-and-active, and before OnDestroy.
  virtual void OnDisable() {}
  // Once, in frame step 2 of the first frame in which it is enabled and active, before its
  // first Update. A component created during a frame starts in the next frame.
  virtual void Start() {}
  // Every frame (step 4) while enabled and active, in creation order. Use GetTime() for dt.
  virtual void Update() {}
  // Contacts (frame step 3), delivered to the components of both nodes. `other` is the collider
  // of the other node. Enter and Exit come once per touching pair of colliders; Stay every frame
  // while they touch (also the frame of Enter). A collision of two solid colliders also says how
  // they touch (see ContactPoint in platform/physics/Collider.h).
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionStay(Collider& /*other*/, const ContactPoint& /*contact*/) {}
  // When destroyed (end of frame after Destroy, at once for DestroyImmediate, or with its node
  // or scene). Refs to it already test false here.
  virtual void OnDestroy() {}

 private:
  friend class Node;
  friend class World;
  friend class ContactDispatch;
  friend class Templates;
  // Brings Awake / OnEnable / OnDisable in line with the enabled flag and the node's activity.
  void SyncState();

  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroyQueued_ = false;
  bool destroyNotified_ = false;  // OnDestroy ran
  bool instantiated_ = false;     // OnInstantiated ran
  unsigned long long order_ = 0;  // creation order, for Update
  static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
  std::size_t updateIndex_ = kNoIndex;   // slot in World::components_
  std::size_t pendingIndex_ = kNoIndex;  // slot in World::pendingStart_ until started
};

// Internal: lets the physics module deliver contacts to protected virtuals.
class ContactDispatch final {
 public:
  static void TriggerEnter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
  static void TriggerStay(Component& c, Collider& other) { c.OnTriggerStay(other); }
  static void TriggerExit(Component& c, Collider& other) { c.OnTriggerExit(other); }
  static void CollisionStay(Component& c, Collider& other, const ContactPoint& contact) {
    c.OnCollisionStay(other, contact);
  }
};

}  // namespace platform
