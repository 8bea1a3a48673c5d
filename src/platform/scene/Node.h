#pragma once
// A scene object: name, tag, layer, active flag, a 2D transform (with z kept for the camera's
// zoom), children in order and components. A node belongs to the Scene of its root.
//
// Transform: local position / Euler rotation (degrees, only z turns a 2D node) / scale. The world
// transform composes parent * local: world position = parent position + rotate(parent scale *
// local position, parent z rotation); world z rotation adds up (a child's z rotation counts
// negated under a parent mirrored on one axis, as the matrix product would have it); world scale
// is the product of the scales; a negative scale component mirrors. Angles are not normalised.
// World values are cached: the first read after a change recomputes them from the parent's
// (itself cached); setting a local value, or moving the node under another parent, marks the
// node and its whole subtree out of date. Reading a world value never allocates.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

namespace platform {

class Scene;
class World;

class Node final : public Object {
 public:
  // Nodes are made by Scene::CreateNode, Node::CreateChild or a template; never directly.
  Node(std::string name, World& world);
  ~Node() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // 0..31; physics uses it with the contact matrix.
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  // 0..31, what cameras select with their culling mask; apart from the physics layer, so that
  // what a camera shows never changes what collides. 0 by default; not inherited by children.
  int RenderLayer() const { return renderLayer_; }
  void SetRenderLayer(int layer) { renderLayer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

  bool ActiveSelf() const { return activeSelf_; }
  // Active itself and every ancestor active.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Runs OnEnable / OnDisable of the components under it whose state changes, at once.
  void SetActive(bool active);

  // --- hierarchy ---
  Node* Parent() const { return parent_; }
  std::size_t ChildCount() const { return children_.size(); }
  Node* Child(std::size_t index) const { return children_[index].get(); }
  const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
  Node& CreateChild(std::string name);
  // Moves this node under `parent` as its last child (nullptr: to the top level of its scene).
  // With keepWorldPosition the world position, rotation and scale stay as they were; without, the
  // local values stay and the world ones change. Moving under a node of another scene moves it to
  // that scene. Refusing to create a cycle, it logs and does nothing.
  void SetParent(Node* parent, bool keepWorldPosition = true);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  // The descendant at "A/B/C" (names of children, one level per part), or nullptr.
  Node* Find(std::string_view path) const;
  // The scene of this node's root.
  Scene& GetScene() const;
  World& GetWorld() const { return *world_; }

  // --- transform ---
  // The world transform (cached, see above).
  struct Pose {
    Vec3 position;
    Vec3 euler;
    Vec3 scale{1, 1, 1};
  };
  const Pose& WorldPose() const;
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Vec3 LocalEuler() const { return localEuler_; }
  void SetLocalEuler(Vec3 e);
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);
  Vec3 Position() const;  // world
  void SetPosition(Vec3 p);
  Vec3 Euler() const;  // world (z is the sum of the z rotations up the chain)
  void SetEuler(Vec3 e);
  Vec3 LossyScale() const;  // world scale (product of scales up the chain)
  void Translate(Vec3 delta) { SetPosition(Position() + delta); }  // in world space
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // --- components ---
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->Alive()) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
      }
    }
    return nullptr;
  }
  // Searches this node then its descendants, depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_) {
      if (T* t = GetComponent<T>()) return t;
    }
    for (const auto& child : children_) {
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_) {
      for (const auto& c : components_) {
        if (c->Alive())
          if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      }
    }
    for (const auto& child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Destroys this node (with its children and components) at the end of the frame. For at
  // once, World::DestroyImmediate.
  void Destroy();

 private:
  friend class Scene;
  friend class World;
  friend class Component;
  void Attach(std::unique_ptr<Component> component);
  // Marks the cached world pose of this node and its subtree out of date. A node out of date has
  // every descendant out of date too, which lets this stop at the first such node.
  void InvalidatePose() const;
  // Sets activeInHierarchy_ down the subtree; true when this node's value changed.
  bool SetHierarchyFlags(bool parentActive);
  // Runs Awake / OnEnable / OnDisable down the subtree where the state changed.
  void SyncSubtree();

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  int renderLayer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyQueued_ = false;
  World* world_;
  Scene* scene_ = nullptr;  // set on scene roots only; others walk to their root
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{};
  Vec3 localEuler_{};
  Vec3 localScale_{1, 1, 1};
  mutable Pose worldPose_;
  mutable bool poseDirty_ = true;
};

}  // namespace platform
