#pragma once
// Object templates: factories registered under a resource path ("Prefabs/GameCore/Player")
// that build a node tree as a child of a given parent. Once the factory has returned (and the
// root has been placed), every component of the new tree gets Component::OnInstantiated.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Node.h"

namespace platform {

class Templates final {
 public:
  // Builds the template's nodes under `parent` and returns the template's root node.
  using Factory = std::function<Node&(Node& parent)>;

  Templates();

  void Register(std::string path, Factory factory);
  bool Has(std::string_view path) const;
  // nullptr (and an error naming the path) when no factory is registered.
  Node* Instantiate(std::string_view path, Node& parent);
  // The same, placing the new node at a world position and z rotation before OnInstantiated.
  Node* Instantiate(std::string_view path, Node& parent, Vec3 worldPosition, Vec3 worldEuler);

 private:
  // Builds the template; with `place`, puts its root at the given world pose. Then, when this
  // is the outermost instantiation, runs OnInstantiated over every tree built meanwhile.
  Node* Build(std::string_view path, Node& parent, const Vec3* worldPosition,
              const Vec3* worldEuler);
  void NotifyInstantiated(Node& node);

  std::map<std::string, Factory, std::less<>> factories_;
  int depth_ = 0;                 // instantiations under way (a factory may instantiate)
  std::vector<Ref<Node>> built_;  // roots made since the outermost one began, innermost first
};

}  // namespace platform
