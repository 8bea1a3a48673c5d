#pragma once
// The loaded scenes and the frame loop.
//
// One frame, in this order, so behaviour never depends on chance:
//   1. Input: every WorldSystem's Input() (platform events become pointer events and axes).
//   2. Start() of every component that has not started yet and is enabled and active.
//   3. Physics: every WorldSystem's Physics() (contacts computed and dispatched).
//   4. Update() of every enabled, active component, in creation order.
//   5. Tasks and delayed calls whose condition is met; tweens advance.
//   6. Deferred destruction (Destroy).
//   7. Every WorldSystem's LateUpdate() (cameras follow their targets), then every LateFrame()
//      (render, store flush).
// Components and nodes created during a step join from the next step on; a component created
// during Update gets Start in the next frame, before its first Update.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/time/Time.h"

namespace platform {

class TaskScheduler;
class Tweener;

// A part of the engine that runs at fixed steps of every frame (input, physics, render).
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void Input() {}
  virtual void Physics() {}
  // After destruction, before any LateFrame: what must see the frame's final positions and must
  // run headless too (a camera following its target).
  virtual void LateUpdate() {}
  virtual void LateFrame() {}
  // The app is about to lose focus, go to the background or quit (World::Suspend, called by the
  // backend and at exit, outside any frame): write what must survive, the store is flushed
  // right after. The process may be killed without another call.
  virtual void Suspend() {}
};

class World final {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The scene created with the world; never unloaded.
  Scene& FirstScene() { return *scenes_.front(); }
  // A new, empty scene loaded beside the others.
  Scene& CreateScene(std::string name);
  Scene* FindScene(std::string_view name) const;
  const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
  // Every live component of type T on an active node of the loaded scenes, scene by scene, each
  // in tree order.
  template <class T>
  std::vector<T*> FindAll() const {
    std::vector<T*> found;
    for (const auto& scene : scenes_) scene->Root().GetComponentsInChildren<T>(found);
    return found;
  }
  // Destroys everything in the scene (OnDestroy of each component) and removes it. The first
  // scene cannot be unloaded (logs and returns false).
  bool UnloadScene(Scene& scene);

  // Runs one frame of `unscaledDt` seconds (see the frame order above).
  void Frame(float unscaledDt);

  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }
  Templates& GetTemplates() { return templates_; }
  TaskScheduler& Tasks() { return *tasks_; }
  Tweener& Tweens() { return *tweens_; }

  // Destruction of nodes and components: at the end of the frame, or at once. At once means:
  // OnDisable, then Refs test false, then OnDestroy, and the node leaves its parent; its memory is
  // kept until the end of the frame, so destroying the object whose callback is running is safe.
  // Scene roots cannot be destroyed (use UnloadScene).
  void Destroy(Node& node);
  void Destroy(Component& component);
  void DestroyImmediate(Node& node);
  void DestroyImmediate(Component& component);
  // Runs `then` once the memory of everything destroyed so far is released: at once between
  // frames, else at the very end of this frame (after the graveyards are emptied), in the order
  // asked. What a destroyed object held (a sprite, a clip) is only let go then, so a release of
  // unused assets after an unload waits for it.
  void WhenFreed(std::function<void()> then);

  // Systems run at fixed steps of every frame, in the order added. Not owned.
  void AddSystem(WorldSystem* system);
  void RemoveSystem(WorldSystem* system);
  // Tells every system that the app is being suspended or closed (see WorldSystem::Suspend).
  void Suspend();

  // A per-world service of type T, created on first use as T(World&) and owned by the world
  // (the physics contact system, the render list, ...).
  template <class T>
  T& Service() {
    auto it = services_.find(std::type_index(typeid(T)));
    if (it == services_.end()) {
      auto holder = std::make_shared<T>(*this);
      it = services_.emplace(std::type_index(typeid(T)), holder).first;
    }
    return *static_cast<T*>(it->second.get());
  }

  // True between the start and the end of Frame().
  bool InFrame() const { return inFrame_; }
  // Components alive in the world (for tests and statistics).
  std::size_t ComponentCount() const { return components_.size() - nullComponents_; }

 private:
  friend class Node;
  friend class Component;
  void RegisterComponent(Component& component);
  void RunStarts();
  void RunUpdates();
  void RunDestroys();
  void DestroyNow(Node& node);
  void DestroyNow(Component& component);
  // Destruction helpers (see World.cpp): OnDisable down a subtree, marking it destroyed and
  // unregistering it, OnDestroy down a subtree.
  void DisableSubtree(Node& node);
  void KillSubtree(Node& node);
  void Kill(Component& component);
  void NotifySubtree(Node& node);
  void Unregister(Component& component);
  void ClearSceneNodes(Scene& scene, bool lastFirst);
  void Compact();

  Time time_;
  Templates templates_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<Component*> components_;  // creation order; nulled when destroyed, compacted later
  std::vector<Component*> pendingStart_;
  std::size_t nullComponents_ = 0;
  std::size_t startLimit_ = 0;  // pendingStart_ entries older than this frame
  std::vector<Node*> destroyNodes_;
  std::vector<Component*> destroyComponents_;
  // What DestroyImmediate took out of the tree: already destroyed (Refs false, callbacks done),
  // its memory released at the end of the frame so that code still running on it stays safe.
  std::vector<std::unique_ptr<Node>> nodeGraveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  std::vector<std::unique_ptr<Scene>> sceneGraveyard_;
  std::vector<std::function<void()>> whenFreed_;
  std::vector<WorldSystem*> systems_;
  bool systemsRemoved_ = false;
  bool inFrame_ = false;
  std::unique_ptr<TaskScheduler> tasks_;
  std::unique_ptr<Tweener> tweens_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  unsigned long long nextOrder_ = 0;
};

}  // namespace platform
