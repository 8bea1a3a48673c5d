#include "platform/scene/Templates.h"

#include <utility>

#include "platform/log/Log.h"

namespace platform {

void Templates::Register(std::string path, Factory factory) {
  factories_[std::move(path)] = std::move(factory);
}

bool Templates::Has(std::string_view path) const {
  return factories_.find(path) != factories_.end();
}

Node* Templates::Instantiate(std::string_view path, Node& parent) {
  auto it = factories_.find(path);
  if (it == factories_.end()) {
    Log::Error("Templates: no template registered under \"" + std::string(path) + "\"");
    return nullptr;
  }
  // std::map nodes are stable, so a factory that registers other templates is fine.
  return &it->second(parent);
}

Node* Templates::Instantiate(std::string_view path, Node& parent, Vec3 worldPosition,
                             Vec3 worldEuler) {
  Node* node = Instantiate(path, parent);
  if (node) {
    node->SetPosition(worldPosition);
    node->SetEuler(worldEuler);
  }
  return node;
}

}  // namespace platform
