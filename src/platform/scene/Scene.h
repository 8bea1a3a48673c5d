#pragma once
// One loaded scene: a hidden root whose children are the scene's top-level nodes. Owned by the
// World; hold a Ref<Scene> to keep track of one: it tests false from the moment the scene is
// unloaded (World::UnloadScene, the scene loader) or its world is destroyed.

#include <memory>
#include <string>

#include "platform/scene/Node.h"

namespace platform {

class Scene final : public Object {
 public:
  Scene(std::string name, World& world, bool isFirst);
  ~Scene() override;

  const std::string& Name() const { return name_; }
  // The first scene holds the managers and the UI and is never unloaded.
  bool IsFirst() const { return isFirst_; }
  // The hidden root; its children are the top-level nodes of the scene.
  Node& Root() { return *root_; }
  // A new top-level node of this scene.
  Node& CreateNode(std::string name);
  // Finds a top-level node by path ("Canvas/Panels/Menu").
  Node* Find(std::string_view path) const { return root_->Find(path); }

 private:
  friend class World;
  std::string name_;
  bool isFirst_;
  std::unique_ptr<Node> root_;
};

}  // namespace platform
