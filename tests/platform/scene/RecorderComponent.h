#pragma once
// A component that writes each lifecycle call into a shared journal ("A.Awake", "A.Update", ...).

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"

namespace scenetest {

using Journal = std::vector<std::string>;

class Recorder : public platform::Component {
 public:
  Recorder(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}

  // Optional hooks run after the call has been written.
  std::function<void(Recorder&)> onAwake, onStart, onUpdate, onEnable, onDisable, onDestroy;
  int updates = 0;

 protected:
  void Awake() override { Run("Awake", onAwake); }
  void OnEnable() override { Run("OnEnable", onEnable); }
  void OnDisable() override { Run("OnDisable", onDisable); }
  void Start() override { Run("Start", onStart); }
  void Update() override {
    ++updates;
    Run("Update", onUpdate);
  }
  void OnDestroy() override { Run("OnDestroy", onDestroy); }

 private:
  void Run(const char* what, const std::function<void(Recorder&)>& hook) {
    journal_.push_back(name_ + "." + what);
    if (hook) hook(*this);
  }
  std::string name_;
  Journal& journal_;
};

}  // namespace scenetest
