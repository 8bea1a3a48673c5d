/*
 * Runs the frame loop and takes objects apart in stages. Components sit in lists of raw pointers
 * and remember their index there; a destroyed one has its slot set to null, so loops under way
 * keep their place and the gaps are closed later. Destruction goes through OnDisable, marking dead
 * and unregistering, OnDestroy, then a move of the owning pointer into a graveyard that Frame
 * empties after the last system step. Destroy only queues an object for this same path. Callbacks
 * may create or destroy objects, so the walks that run them go by index.
 */
#include "platform/scene/World.h"

#include <algorithm>
#include <utility>

#include "platform/log/Log.h"
#include "platform/time/Task.h"
#include "platform/time/Tween.h"

namespace platform {
namespace {

// Blanks the entry instead of erasing it, because RunDestroys may be walking the same list by
// index.
template <class T>
void NullOut(std::vector<T*>& list, const T* item) {
  for (T*& entry : list) {
    if (entry == item) entry = nullptr;
  }
}

}  // namespace

World::World()
    : tasks_(std::make_unique<TaskScheduler>(*this)), tweens_(std::make_unique<Tweener>(*this)) {
  components_.reserve(4096);
  pendingStart_.reserve(1024);
  destroyNodes_.reserve(256);
  destroyComponents_.reserve(256);
  nodeGraveyard_.reserve(256);
  componentGraveyard_.reserve(256);
  systems_.reserve(16);
  scenes_.reserve(8);
  // FirstScene() returns scenes_.front(), so this scene must be added before any other;
  // UnloadScene refuses it, which keeps it at index 0.
  scenes_.push_back(std::make_unique<Scene>("First", *this, true));
}

World::~World() {
  // Level scenes first, then the first scene; newest nodes first, so that what was built on the
  // managers goes before the managers.
  for (std::size_t i = scenes_.size(); i-- > 0;) ClearSceneNodes(*scenes_[i], true);
  destroyNodes_.clear();
  destroyComponents_.clear();
  nodeGraveyard_.clear();
  componentGraveyard_.clear();
  // Reset only after the scenes were emptied above, since Kill calls into both for each component
  // it destroys.
  tweens_.reset();
  tasks_.reset();
  services_.clear();
  scenes_.clear();
  sceneGraveyard_.clear();
}

// --- scenes ---

Scene& World::CreateScene(std::string name) {
  scenes_.push_back(std::make_unique<Scene>(std::move(name), *this, false));
  return *scenes_.back();
}

// Names are not checked for duplicates on creation; with two scenes of the same name the one
// created earlier is returned.
Scene* World::FindScene(std::string_view name) const {
  for (const auto& scene : scenes_) {
    if (scene->Name() == name) return scene.get();
  }
  return nullptr;
}

bool World::UnloadScene(Scene& scene) {
  if (scene.IsFirst()) {
    Log::Error("World: the first scene \"" + scene.Name() + "\" cannot be unloaded");
    return false;
  }
  auto it = std::find_if(scenes_.begin(), scenes_.end(),
                         [&scene](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
  if (it == scenes_.end()) {
    Log::Error("World: scene \"" + scene.Name() + "\" is not loaded");
    return false;
  }
  // The scene is still in scenes_ while its callbacks run, so FindScene and FindAll keep reaching
  // it until they are done.
  ClearSceneNodes(scene, false);
  // Re-find: callbacks may have created or unloaded scenes.
  it = std::find_if(scenes_.begin(), scenes_.end(),
                    [&scene](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
  // A callback unloaded this same scene: the nested call has already moved it to the graveyard, so
  // nothing is left to do.
  if (it == scenes_.end()) return true;
  // The root is marked by hand because DestroyNow refuses a node without a parent.
  scene.Root().MarkDestroyed();
  scene.MarkDestroyed();
  sceneGraveyard_.push_back(std::move(*it));
  scenes_.erase(it);
  return true;
}

// Takes one node at a time until none is left, so nodes that callbacks add to the root meanwhile
// are destroyed too. With three nodes and no additions, lastFirst takes indexes 2, 1, 0; otherwise
// index 0 is taken three times.
void World::ClearSceneNodes(Scene& scene, bool lastFirst) {
  Node& root = scene.Root();
  auto& top = root.children_;
  while (!top.empty()) {
    const std::size_t index = lastFirst ? top.size() - 1 : 0;
    Node* node = top[index].get();
    DestroyNow(*node);
    // DestroyNow detaches the node; a node that was already destroyed is only taken out.
    if (index < top.size() && top[index].get() == node) {
      nodeGraveyard_.push_back(std::move(top[index]));
      top.erase(top.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }
  // Components on the hidden root go with the scene too: left registered, they would tick on a
  // root whose memory is released with the scene.
  auto& onRoot = root.components_;
  while (!onRoot.empty()) {
    Component* c = onRoot.back().get();
    DestroyNow(*c);
    if (!onRoot.empty() && onRoot.back().get() == c) {
      componentGraveyard_.push_back(std::move(onRoot.back()));
      onRoot.pop_back();
    }
  }
}

// --- the frame ---

void World::Frame(float unscaledDt) {
  time_.BeginFrame(unscaledDt);
  inFrame_ = true;
  // Recorded before Input, so what input handlers create waits a frame: with 5 components pending
  // and 2 more made during Input, the limit stays 5 and the last two are left for the next frame.
  startLimit_ = pendingStart_.size();

  // The size is read again on each pass, so a system added by another one's Input still gets its
  // turn; a removed one is a null slot until the frame ends.
  for (std::size_t i = 0; i < systems_.size(); ++i) {  // 1. input
    if (systems_[i]) systems_[i]->Input();
  }
  RunStarts();                                         // 2. Start
  for (std::size_t i = 0; i < systems_.size(); ++i) {  // 3. physics
    if (systems_[i]) systems_[i]->Physics();
  }
  RunUpdates();    // 4. Update
  tasks_->Step();  // 5. tasks, delayed calls, tweens
  tweens_->Step();
  RunDestroys();                                       // 6. deferred destruction
  for (std::size_t i = 0; i < systems_.size(); ++i) {  // 7. late step, then render, store
    if (systems_[i]) systems_[i]->LateUpdate();
  }
  for (std::size_t i = 0; i < systems_.size(); ++i) {
    if (systems_[i]) systems_[i]->LateFrame();
  }

  // Between frames nothing runs, so the memory of destroyed objects can go now.
  componentGraveyard_.clear();
  // Follows the component graveyard, so a component destroyed on its own is released before the
  // node its node_ points to.
  nodeGraveyard_.clear();
  sceneGraveyard_.clear();
  Compact();
  inFrame_ = false;
  // Taken first: a callback may ask for another one, which then runs at once.
  std::vector<std::function<void()>> freed;
  freed.swap(whenFreed_);
  for (const std::function<void()>& then : freed) then();
}

void World::WhenFreed(std::function<void()> then) {
  // Calling an empty std::function would throw, so it is dropped here and never reaches the queue.
  if (!then) return;
  if (inFrame_) {
    whenFreed_.push_back(std::move(then));
  } else {
    then();
  }
}

// Keeps components_[updateIndex_] and pendingStart_[pendingIndex_] pointing back at the component,
// which lets Unregister blank both slots without a search. Code that moves entries must rewrite
// these indexes.
void World::RegisterComponent(Component& component) {
  component.updateIndex_ = components_.size();
  components_.push_back(&component);
  component.pendingIndex_ = pendingStart_.size();
  pendingStart_.push_back(&component);
}

void World::RunStarts() {
  // Only components that existed when the frame began: those made during it start next frame.
  const std::size_t limit = std::min(startLimit_, pendingStart_.size());
  for (std::size_t i = 0; i < limit; ++i) {
    Component* c = pendingStart_[i];
    // A component that is not yet awoken, disabled or inactive keeps its slot and is tried again
    // next frame, ahead of those created after it.
    if (c == nullptr || !c->awoken_ || !c->IsActiveAndEnabled()) continue;
    // The slot is given up before Start runs, so a component that destroys itself there has no
    // pending entry left to unregister.
    pendingStart_[i] = nullptr;
    c->pendingIndex_ = Component::kNoIndex;
    c->started_ = true;
    c->Start();
  }
  // Stable, in place: never reallocates.
  std::size_t out = 0;
  // Closes the gaps over the whole list, including entries past the limit: [null, B, null, D]
  // becomes [B, D] with pending indexes 0 and 1.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (c == nullptr) continue;
    c->pendingIndex_ = out;
    pendingStart_[out++] = c;
  }
  pendingStart_.resize(out);
  startLimit_ = 0;
}

void World::RunUpdates() {
  // Components created during Update are appended past `count` and have not started anyway;
  // destroyed ones are nulled in place, so indexes stay valid.
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    // A component enabled after this frame's start step has started_ still false, so its first
    // Update waits until its Start has run in a later frame.
    if (c != nullptr && c->started_ && c->enabled_ && c->node_->activeInHierarchy_) c->Update();
  }
}

// Repeats until a full pass finds nothing, because OnDisable and OnDestroy may queue more. A
// component queued while the nodes are handled, for example, is picked up by the next round of the
// same frame.
void World::RunDestroys() {
  bool any = true;
  while (any) {
    any = false;
    for (std::size_t i = 0; i < destroyComponents_.size(); ++i) {
      Component* c = destroyComponents_[i];
      if (c == nullptr) continue;
      // Slot and flag are cleared first, so the unregistering inside DestroyNow need not search
      // the queue for this entry.
      destroyComponents_[i] = nullptr;
      c->destroyQueued_ = false;
      any = true;
      DestroyNow(*c);
    }
    destroyComponents_.clear();
    for (std::size_t i = 0; i < destroyNodes_.size(); ++i) {
      Node* n = destroyNodes_[i];
      if (n == nullptr) continue;
      destroyNodes_[i] = nullptr;
      n->destroyQueued_ = false;
      any = true;
      DestroyNow(*n);
    }
    destroyNodes_.clear();
  }
}

// Moves entries, so it must not run while a loop is walking these lists. [A, null, C] becomes [A,
// C], and C's updateIndex_ drops from 2 to 1; creation order is kept.
void World::Compact() {
  if (nullComponents_ > 0) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i];
      if (c == nullptr) continue;
      c->updateIndex_ = out;
      components_[out++] = c;
    }
    components_.resize(out);
    nullComponents_ = 0;
  }
  if (systemsRemoved_) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), nullptr), systems_.end());
    systemsRemoved_ = false;
  }
}

// --- destruction ---

void World::Destroy(Node& node) {
  if (!node.Alive() || node.destroyQueued_) return;
  if (node.parent_ == nullptr) {
    Log::Error("World: a scene root cannot be destroyed; unload the scene");
    return;
  }
  // The queue holds a raw pointer. The flag prevents a second entry and tells KillSubtree to blank
  // this one if the node dies before the queue is worked off.
  node.destroyQueued_ = true;
  destroyNodes_.push_back(&node);
}

void World::Destroy(Component& component) {
  if (!component.Alive() || component.destroyQueued_) return;
  component.destroyQueued_ = true;
  destroyComponents_.push_back(&component);
}

void World::DestroyImmediate(Node& node) {
  if (node.parent_ == nullptr) {
    Log::Error("World: a scene root cannot be destroyed; unload the scene");
    return;
  }
  DestroyNow(node);
}

void World::DestroyImmediate(Component& component) {
  DestroyNow(component);
}

// Each index is reset to kNoIndex once its slot is blanked, so a slot later reused by another
// component cannot be cleared through it.
void World::Unregister(Component& c) {
  if (c.updateIndex_ != Component::kNoIndex) {
    components_[c.updateIndex_] = nullptr;
    c.updateIndex_ = Component::kNoIndex;
    ++nullComponents_;
  }
  if (c.pendingIndex_ != Component::kNoIndex) {
    pendingStart_[c.pendingIndex_] = nullptr;
    c.pendingIndex_ = Component::kNoIndex;
  }
  if (c.destroyQueued_) {
    NullOut(destroyComponents_, &c);
    c.destroyQueued_ = false;
  }
}

// Refs turn false before the component's tasks and tweens are dropped. The Alive test makes a
// repeated call harmless, which DestroyNow needs when it kills a subtree twice.
void World::Kill(Component& c) {
  if (!c.Alive()) return;
  c.MarkDestroyed();
  Unregister(c);
  if (tasks_) tasks_->DropOwner(c);
  if (tweens_) tweens_->KillAll(c);
}

void World::DisableSubtree(Node& node) {
  for (std::size_t i = 0; i < node.components_.size() && node.Alive(); ++i) {
    Component* c = node.components_[i].get();
    if (c->Alive() && c->enabledCalled_) {
      // Cleared before the call, so a destruction started from inside OnDisable does not call it a
      // second time.
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  }
  for (std::size_t i = 0; i < node.children_.size() && node.Alive(); ++i) {
    DisableSubtree(*node.children_[i]);
  }
}

// Does not stop at a dead node: the second call from DestroyNow has to go down again to reach what
// OnDestroy added, while Kill skips components already done.
void World::KillSubtree(Node& node) {
  node.MarkDestroyed();
  if (node.destroyQueued_) {
    NullOut(destroyNodes_, &node);
    node.destroyQueued_ = false;
  }
  for (auto& c : node.components_) Kill(*c);
  for (auto& child : node.children_) KillSubtree(*child);
}

// Everything here is already marked dead, so Alive() cannot tell who was notified;
// destroyNotified_ does. Components that never awoke get no OnDestroy.
void World::NotifySubtree(Node& node) {
  for (std::size_t i = 0; i < node.components_.size(); ++i) {
    Component* c = node.components_[i].get();
    if (c->awoken_ && !c->destroyNotified_) {
      c->destroyNotified_ = true;
      c->OnDestroy();
    }
  }
  for (std::size_t i = 0; i < node.children_.size(); ++i) NotifySubtree(*node.children_[i]);
}

void World::DestroyNow(Node& node) {
  if (!node.Alive() || node.parent_ == nullptr) return;
  DisableSubtree(node);       // OnDisable while everything is still alive
  if (!node.Alive()) return;  // a callback destroyed it already
  KillSubtree(node);          // Refs test false from here on
  NotifySubtree(node);        // OnDestroy
  KillSubtree(node);          // whatever OnDestroy added to the dying subtree
  Node* parent = node.parent_;
  auto& siblings = parent->children_;
  // Searched only now, since the callbacks may have added or removed siblings and shifted
  // positions.
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [&node](const std::unique_ptr<Node>& n) { return n.get() == &node; });
  if (it != siblings.end()) {
    // Ownership moves out before the erase, so only an empty pointer is erased and the node's
    // memory outlives the callback that may be running on it.
    nodeGraveyard_.push_back(std::move(*it));
    siblings.erase(it);
  }
}

void World::DestroyNow(Component& component) {
  if (!component.Alive()) return;
  if (component.enabledCalled_) {
    component.enabledCalled_ = false;
    component.OnDisable();
    // OnDisable may itself have destroyed the component, in which case the nested call has
    // finished the remaining stages.
    if (!component.Alive()) return;
  }
  Kill(component);
  if (component.awoken_ && !component.destroyNotified_) {
    component.destroyNotified_ = true;
    component.OnDestroy();
  }
  auto& list = component.node_->components_;
  auto it = std::find_if(
      list.begin(), list.end(),
      [&component](const std::unique_ptr<Component>& c) { return c.get() == &component; });
  if (it != list.end()) {
    componentGraveyard_.push_back(std::move(*it));
    list.erase(it);
  }
}

// --- systems ---

void World::AddSystem(WorldSystem* system) {
  if (system == nullptr) return;
  // A second entry would run the system twice per step. A system removed and added again during a
  // frame goes to the end of the order, as its old slot is already null.
  if (std::find(systems_.begin(), systems_.end(), system) != systems_.end()) return;
  systems_.push_back(system);
}

void World::Suspend() {
  // As in a frame: systems removed meanwhile are only blanked, so the walk misses none.
  const bool wasInFrame = inFrame_;
  inFrame_ = true;
  for (std::size_t i = 0; i < systems_.size(); ++i) {
    if (systems_[i]) systems_[i]->Suspend();
  }
  // Restored rather than set to false, so a call made during a frame leaves the closing of gaps to
  // the end of Frame.
  inFrame_ = wasInFrame;
  if (!inFrame_) Compact();
}

void World::RemoveSystem(WorldSystem* system) {
  for (auto& s : systems_) {
    if (s == system) {
      s = nullptr;
      systemsRemoved_ = true;
    }
  }
  // During a frame the null slot stays, because erasing it would shift the next system into a
  // position the running loop has already passed.
  if (!inFrame_) Compact();
}

}  // namespace platform
