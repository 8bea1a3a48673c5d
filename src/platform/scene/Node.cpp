/*
 * Maintains the tree of nodes: ownership and order of children, activity passed down to
 * components, and world transforms worked out on demand. Each parent owns its children, while
 * parent_ is a plain pointer back. An activity change first updates the flags of the whole subtree
 * and only then runs callbacks. Transform setters store local values and mark cached poses out of
 * date; the next read of WorldPose recomputes them, going up through the parents as far as needed.
 */
#include "platform/scene/Node.h"

#include <algorithm>
#include <utility>

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

namespace platform {
namespace {

float SafeDiv(float a, float b) {
  // A zero scale has no inverse, so that axis yields 0 instead of an infinity or NaN that would
  // spread through the local values.
  return b == 0 ? 0.0f : a / b;
}

Vec2 RotateFast(Vec2 v, float degrees) {
  // Skips the sine and cosine for the unrotated case and returns the vector unchanged.
  return degrees == 0 ? v : Rotate(v, degrees);
}

// -1 when the pose mirrors on exactly one axis (a child's z rotation then turns the other way).
float MirrorSign(const Node::Pose& parent) {
  // Scale (-1, 1) gives -1, but (-1, -1) gives 1, because mirroring both axes amounts to a half
  // turn and keeps the direction of rotation.
  return parent.scale.x * parent.scale.y < 0 ? -1.0f : 1.0f;
}

Node::Pose Compose(const Node::Pose& parent, Vec3 position, Vec3 euler, Vec3 scale) {
  Node::Pose out;
  // Scale comes first, then rotation, then the parent's position. For a parent at (10, 0) with
  // scale 2 and z rotation 90, local (1, 0) becomes (2, 0), then (0, 2), and ends at (10, 2).
  const Vec2 offset =
      RotateFast({parent.scale.x * position.x, parent.scale.y * position.y}, parent.euler.z);
  out.position = {parent.position.x + offset.x, parent.position.y + offset.y,
                  parent.position.z + parent.scale.z * position.z};
  out.euler = {parent.euler.x + euler.x, parent.euler.y + euler.y,
               parent.euler.z + MirrorSign(parent) * euler.z};
  out.scale = {parent.scale.x * scale.x, parent.scale.y * scale.y, parent.scale.z * scale.z};
  return out;
}

Vec3 InversePoint(const Node::Pose& parent, Vec3 world) {
  // Undoes Compose in reverse order: world (10, 2) under that same parent becomes (0, 2), then (2,
  // 0), and after the division (1, 0).
  const Vec2 d =
      RotateFast({world.x - parent.position.x, world.y - parent.position.y}, -parent.euler.z);
  return {SafeDiv(d.x, parent.scale.x), SafeDiv(d.y, parent.scale.y),
          SafeDiv(world.z - parent.position.z, parent.scale.z)};
}

Vec3 InverseEuler(const Node::Pose& parent, Vec3 world) {
  // The sign is its own inverse. Under a mirrored parent at z 30, a local z of 10 composes to 20,
  // and -(20 - 30) gives 10 again.
  return {world.x - parent.euler.x, world.y - parent.euler.y,
          MirrorSign(parent) * (world.z - parent.euler.z)};
}

Vec3 InverseScale(const Node::Pose& parent, Vec3 world) {
  return {SafeDiv(world.x, parent.scale.x), SafeDiv(world.y, parent.scale.y),
          SafeDiv(world.z, parent.scale.z)};
}

}  // namespace

Node::Node(std::string name, World& world) : name_(std::move(name)), world_(&world) {}

Node::~Node() = default;

// --- activation ---

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  if (parent_ == nullptr) return;  // a scene root is always active
  activeSelf_ = active;
  if (!Alive()) return;
  // Under an inactive parent the hierarchy value does not change, so only activeSelf_ is
  // remembered and no callback runs.
  if (SetHierarchyFlags(parent_->activeInHierarchy_)) SyncSubtree();
}

bool Node::SetHierarchyFlags(bool parentActive) {
  const bool value = parentActive && activeSelf_;
  // The children's flags follow from this value, so when it stays the same the subtree below is
  // already right.
  if (value == activeInHierarchy_) return false;
  activeInHierarchy_ = value;
  for (auto& child : children_) child->SetHierarchyFlags(value);
  return true;
}

void Node::SyncSubtree() {
  // Callbacks may add or remove components and children: walk by index and stop when this node
  // itself has been destroyed (its memory stays valid until the end of the frame).
  for (std::size_t i = 0; i < components_.size() && Alive(); ++i) components_[i]->SyncState();
  for (std::size_t i = 0; i < children_.size() && Alive(); ++i) {
    Node* child = children_[i].get();
    // A child inactive by itself was inactive before and stays so, with its whole subtree.
    if (child->activeSelf_) child->SyncSubtree();
  }
}

// --- hierarchy ---

Node& Node::CreateChild(std::string name) {
  auto child = std::make_unique<Node>(std::move(name), *world_);
  child->parent_ = this;
  child->activeInHierarchy_ = activeInHierarchy_;
  if (!Alive()) {
    Log::Error("Node: child \"" + child->name_ + "\" created under the destroyed node \"" + name_ +
               "\"");
    // The child is still added, so the returned reference stays valid, but it starts out destroyed
    // and inactive.
    child->MarkDestroyed();
    child->activeInHierarchy_ = false;
  }
  Node& ref = *child;
  children_.push_back(std::move(child));
  return ref;
}

void Node::SetParent(Node* parent, bool keepWorldPosition) {
  if (parent_ == nullptr) {
    Log::Error("Node: a scene root cannot be re-parented");
    return;
  }
  Node* target = parent != nullptr ? parent : &GetScene().Root();
  if (!Alive() || !target->Alive()) {
    Log::Error("Node: cannot move \"" + name_ + "\" under \"" + target->name_ +
               "\": destroyed node");
    return;
  }
  // The walk begins at the target itself, so making a node its own parent is refused as well.
  for (const Node* p = target; p != nullptr; p = p->parent_) {
    if (p == this) {
      Log::Error("Node: cannot move \"" + name_ + "\" under its own descendant \"" + target->name_ +
                 "\"");
      return;
    }
  }
  if (target == parent_) return;

  const Pose world = keepWorldPosition ? WorldPose() : Pose{};  // a copy: the cache changes
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const std::unique_ptr<Node>& n) { return n.get() == this; });
  // Ownership is taken out of the slot before the erase, which would otherwise delete this node.
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  target->children_.push_back(std::move(self));
  parent_ = target;

  // Local values written below need no second invalidation, because nothing in between reads this
  // node's pose.
  InvalidatePose();
  if (keepWorldPosition) {
    // A scene root's own transform is not applied to its children, so the world values serve
    // directly as local ones.
    if (target->parent_ == nullptr) {
      localPosition_ = world.position;
      localEuler_ = world.euler;
      localScale_ = world.scale;
    } else {
      const Pose p = target->WorldPose();
      localPosition_ = InversePoint(p, world.position);
      localEuler_ = InverseEuler(p, world.euler);
      localScale_ = InverseScale(p, world.scale);
    }
  }
  // Callbacks run last, when links, order and local values are all in place for them to see.
  if (SetHierarchyFlags(target->activeInHierarchy_)) SyncSubtree();
}

int Node::SiblingIndex() const {
  if (parent_ == nullptr) return 0;
  const auto& siblings = parent_->children_;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

void Node::SetSiblingIndex(int index) {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  const int from = SiblingIndex();
  if (from < 0) return;
  const int last = static_cast<int>(siblings.size()) - 1;
  // Out-of-range indexes go to the nearest end, so -5 means first and 99 means last.
  const int to = std::clamp(index, 0, last);
  if (to == from) return;
  auto first = siblings.begin();
  if (from < to) {
    // Shifts the nodes in between by one place and keeps their order: in A B C D, moving index 0
    // to 2 gives B C A D.
    std::rotate(first + from, first + from + 1, first + to + 1);
  } else {
    // The opposite direction: in A B C D, moving index 3 to 1 gives A D B C.
    std::rotate(first + to, first + from, first + from + 1);
  }
}

void Node::SetAsLastSibling() {
  if (parent_ != nullptr) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

Node* Node::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  const Node* current = this;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find('/', start);
    const std::string_view part = path.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // A leading, trailing or doubled slash produces an empty part, so "/A", "A/" and "A//B" all
    // find nothing.
    if (part.empty()) return nullptr;
    const Node* next = nullptr;
    for (const auto& child : current->children_) {
      // The first child with the name wins and there is no backtracking: with two children named
      // A, "A/B" looks for B under the first alone.
      if (child->name_ == part) {
        next = child.get();
        break;
      }
    }
    if (next == nullptr) return nullptr;
    if (slash == std::string_view::npos) return const_cast<Node*>(next);
    current = next;
    start = slash + 1;
  }
}

Scene& Node::GetScene() const {
  const Node* n = this;
  while (n->parent_ != nullptr) n = n->parent_;
  return *n->scene_;
}

// --- transform ---

const Node::Pose& Node::WorldPose() const {
  if (!poseDirty_) return worldPose_;
  // Top-level nodes (children of a scene root) and roots: world = local.
  if (parent_ == nullptr || parent_->parent_ == nullptr) {
    worldPose_ = {localPosition_, localEuler_, localScale_};
  } else {
    // Recursion stops at the first ancestor whose cache is current, or at the top-level node.
    worldPose_ = Compose(parent_->WorldPose(), localPosition_, localEuler_, localScale_);
  }
  poseDirty_ = false;
  return worldPose_;
}

void Node::InvalidatePose() const {
  // Stopping here is sound because WorldPose brings the parent up to date before a node below the
  // top level, so such a node is never current under an outdated parent.
  if (poseDirty_) return;
  poseDirty_ = true;
  for (const auto& child : children_) child->InvalidatePose();
}

void Node::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  InvalidatePose();
}
void Node::SetLocalEuler(Vec3 e) {
  localEuler_ = e;
  InvalidatePose();
}
void Node::SetLocalScale(Vec3 s) {
  localScale_ = s;
  InvalidatePose();
}

Vec3 Node::Position() const {
  return WorldPose().position;
}

void Node::SetPosition(Vec3 p) {
  if (parent_ == nullptr || parent_->parent_ == nullptr) {
    localPosition_ = p;
  } else {
    // The parent's pose is used only at this moment; if the parent moves later, this node moves
    // along with it.
    localPosition_ = InversePoint(parent_->WorldPose(), p);
  }
  InvalidatePose();
}

Vec3 Node::Euler() const {
  return WorldPose().euler;
}

void Node::SetEuler(Vec3 e) {
  if (parent_ == nullptr || parent_->parent_ == nullptr) {
    localEuler_ = e;
  } else {
    localEuler_ = InverseEuler(parent_->WorldPose(), e);
  }
  InvalidatePose();
}

Vec3 Node::LossyScale() const {
  return WorldPose().scale;
}

Vec3 Node::TransformPoint(Vec3 local) const {
  // Treats the point as the local position of an imaginary child of this node, so rotation and
  // scale passed in have no effect on the result.
  return Compose(WorldPose(), local, {}, {1, 1, 1}).position;
}

Vec3 Node::InverseTransformPoint(Vec3 world) const {
  return InversePoint(WorldPose(), world);
}

// --- components ---

void Node::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->node_ = this;
  c->order_ = world_->nextOrder_++;
  components_.push_back(std::move(component));
  if (!Alive()) {
    Log::Error("Node: component added to the destroyed node \"" + name_ + "\"");
    // The node keeps the component so that the pointer AddComponent returns stays valid, but the
    // world never registers it and no Awake follows.
    c->MarkDestroyed();
    return;
  }
  // Registration precedes SyncState, so Awake and OnEnable run on a component the world already
  // knows.
  world_->RegisterComponent(*c);
  c->SyncState();
}

void Node::Destroy() {
  world_->Destroy(*this);
}

}  // namespace platform
