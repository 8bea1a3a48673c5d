/*
 * Wraps a hidden root node, linked back to its scene, under which the scene's top-level nodes are
 * created.
 */
#include "platform/scene/Scene.h"

#include <utility>

namespace platform {

Scene::Scene(std::string name, World& world, bool isFirst)
    : name_(std::move(name)), isFirst_(isFirst), root_(std::make_unique<Node>(name_, world)) {
  root_->scene_ = this;
}

Scene::~Scene() = default;

Node& Scene::CreateNode(std::string name) {
  return root_->CreateChild(std::move(name));
}

}  // namespace platform
