#pragma once
// Object templates: factories registered under a resource path ("Prefabs/GameCore/Player")
// that build a node tree as a child of a given parent.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/scene/Node.h"

namespace platform {

class Templates final {
 public:
  // Builds the template's nodes under `parent` and returns the template's root node.
  using Factory = std::function<Node&(Node& parent)>;

  void Register(std::string path, Factory factory);
  bool Has(std::string_view path) const;
  // nullptr (and an error naming the path) when no factory is registered.
  Node* Instantiate(std::string_view path, Node& parent);
  // The same, then places the new node at a world position and z rotation.
  Node* Instantiate(std::string_view path, Node& parent, Vec3 worldPosition, Vec3 worldEuler);

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace platform
