#include "platform/scene/Templates.h"

#include <utility>

#include "platform/log/Log.h"

namespace platform {

Templates::Templates() {
  built_.reserve(8);
}

void Templates::Register(std::string path, Factory factory) {
  factories_[std::move(path)] = std::move(factory);
}

bool Templates::Has(std::string_view path) const {
  return factories_.find(path) != factories_.end();
}

Node* Templates::Instantiate(std::string_view path, Node& parent) {
  return Build(path, parent, nullptr, nullptr);
}

Node* Templates::Instantiate(std::string_view path, Node& parent, Vec3 worldPosition,
                             Vec3 worldEuler) {
  return Build(path, parent, &worldPosition, &worldEuler);
}

Node* Templates::Build(std::string_view path, Node& parent, const Vec3* worldPosition,
                       const Vec3* worldEuler) {
  auto it = factories_.find(path);
  if (it == factories_.end()) {
    Log::Error("Templates: no template registered under \"" + std::string(path) + "\"");
    return nullptr;
  }
  // Whatever the factory throws, the depth must come down, or no later template would ever get
  // its OnInstantiated.
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  };
  Node* node = nullptr;
  {
    Depth depth(depth_);
    // std::map nodes are stable, so a factory that registers other templates is fine.
    node = &it->second(parent);
    if (worldPosition) node->SetPosition(*worldPosition);
    if (worldEuler) node->SetEuler(*worldEuler);
    built_.emplace_back(node);
  }
  if (depth_ > 0) return node;
  // The outermost template is complete: notify every tree made meanwhile, outermost first (the
  // inner ones are usually inside it and are reached there). A hook that instantiates again is
  // itself an outermost instantiation and notifies what it made at once.
  while (!built_.empty()) {
    Ref<Node> root = std::move(built_.back());
    built_.pop_back();
    if (root) NotifyInstantiated(*root);
  }
  return node->Alive() ? node : nullptr;
}

void Templates::NotifyInstantiated(Node& node) {
  // Index loops with checks: a hook may add or destroy components and nodes as it runs.
  for (std::size_t i = 0; i < node.Components().size() && node.Alive(); ++i) {
    Component* c = node.Components()[i].get();
    if (!c->Alive() || c->instantiated_) continue;
    c->instantiated_ = true;
    c->OnInstantiated();
  }
  for (std::size_t i = 0; i < node.ChildCount() && node.Alive(); ++i) {
    NotifyInstantiated(*node.Child(i));
  }
}

}  // namespace platform
