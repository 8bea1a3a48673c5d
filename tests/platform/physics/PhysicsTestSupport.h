#pragma once
// Shared pieces of the contact tests: a world stepped at 1/60 s with the log captured, and
// components that record what the contact system delivers.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"

namespace physics_test {

using platform::BoxCollider;
using platform::CircleCollider;
using platform::Collider;
using platform::Component;
using platform::Node;
using platform::Physics;
using platform::Vec2;
using platform::Vec3;
using platform::World;

enum class Ev { Enter, Stay, Exit, Collision };

inline const char* Name(Ev e) {
  switch (e) {
    case Ev::Enter:
      return "Enter";
    case Ev::Stay:
      return "Stay";
    case Ev::Exit:
      return "Exit";
    case Ev::Collision:
      return "Collision";
  }
  return "?";
}

struct Event {
  std::string receiver;  // name of the receiving node
  Ev kind;
  std::string other;  // name of the other collider's node
  bool operator==(const Event&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Event& e) {
  return os << e.receiver << ":" << Name(e.kind) << ":" << e.other;
}

// Appends every contact callback to a shared journal; optional hooks act on them.
class Recorder final : public Component {
 public:
  explicit Recorder(std::vector<Event>& journal) : journal_(journal) {}

  std::function<void(Collider&)> onEnter;
  std::function<void(Collider&)> onExit;
  std::vector<std::string> otherTags;            // tag of `other` as seen in each callback
  std::vector<platform::ContactPoint> contacts;  // of each OnCollisionStay, in order

 protected:
  void OnTriggerEnter(Collider& other) override {
    Add(Ev::Enter, other);
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay(Collider& other) override { Add(Ev::Stay, other); }
  void OnTriggerExit(Collider& other) override {
    Add(Ev::Exit, other);
    if (onExit) onExit(other);
  }
  void OnCollisionStay(Collider& other, const platform::ContactPoint& contact) override {
    Add(Ev::Collision, other);
    contacts.push_back(contact);
  }

 private:
  void Add(Ev kind, Collider& other) {
    journal_.push_back({GetNode().Name(), kind, other.GetNode().Name()});
    otherTags.push_back(other.GetNode().Tag());
  }
  std::vector<Event>& journal_;
};

// Moves its node by a fixed displacement every Update (world units per frame).
class Mover final : public Component {
 public:
  explicit Mover(Vec2 perFrame) : perFrame_(perFrame) {}
  Vec2 perFrame_;

 protected:
  void Update() override { GetNode().Translate(Vec3(perFrame_)); }
};

// The component of type T on `node`; a missing one fails the test (by exception, which
// GoogleTest reports) instead of dereferencing null.
template <class T>
T& Get(const Node& node) {
  T* t = node.GetComponent<T>();
  if (t == nullptr) throw std::runtime_error("missing component on " + node.Name());
  return *t;
}

// Deactivates its bullet at the first wall, as a pooled bullet does, and remembers where.
class StopAtWall final : public Component {
 public:
  int wallHits = 0;
  Vec2 stoppedAt{};

 protected:
  void OnTriggerEnter(Collider& other) override {
    if (!other.CompareTag("Wall")) return;
    ++wallHits;
    stoppedAt = GetNode().Position().xy();
    GetNode().SetActive(false);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  PhysicsTest() { platform::Log::SetEcho(false); }

  World& world() { return *world_; }
  Physics& physics() { return Physics::Of(*world_); }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) world_->Frame(kDt);
  }
  // Journal entries since the last call.
  std::vector<Event> Take() {
    std::vector<Event> out;
    out.swap(journal_);
    return out;
  }

  Node& MakeBox(const std::string& name, Vec2 pos, Vec2 size, bool trigger = true) {
    Node& n = world_->FirstScene().CreateNode(name);
    n.SetPosition(Vec3(pos));
    n.AddComponent<BoxCollider>(size)->SetTrigger(trigger);
    n.AddComponent<Recorder>(journal_);
    return n;
  }
  Node& MakeCircle(const std::string& name, Vec2 pos, float radius, bool trigger = true) {
    Node& n = world_->FirstScene().CreateNode(name);
    n.SetPosition(Vec3(pos));
    n.AddComponent<CircleCollider>(radius)->SetTrigger(trigger);
    n.AddComponent<Recorder>(journal_);
    return n;
  }

  platform::LogCapture capture_;
  std::vector<Event> journal_;
  std::unique_ptr<World> world_ = std::make_unique<World>();
};

}  // namespace physics_test
