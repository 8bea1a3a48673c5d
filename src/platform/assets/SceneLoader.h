#pragma once
// Asynchronous, additive loading and unloading of scenes, spread over frames on the main thread
// (no second thread is involved, so it behaves the same in a browser build).
//
// A scene is made by a builder registered with the world's loader under the scene's name (a
// level's builder reads its map and creates the nodes), optionally with a preparer that does the
// slow part beforehand (read and check the map) and may refuse. A load runs in the world's frames, in frame step 1 (Input):
//   frame 1 after LoadAsync: the builder is looked up; progress 0.5
//   frame 2: the preparer runs, if any; progress 0.9 ("loaded, activation held")
//   frame 3 or later, once allowSceneActivation is true: the scene is created and the builder
//   runs (Awake of its components at once; Start as for any component created in frame
//   step 1, before its first Update); progress 1, done.
// A scene registered as a job (RegisterJob) instead prepares over as many frames as it needs, so
// the progress moves in real steps:
//   frame 1 after LoadAsync: a job is made for this load; progress 0
//   frames 2..: the job's Prepare() runs once a frame; progress 0.9 × what it returns, until it
//   returns 1 (progress 0.9, activation held) or fails
//   then, once allowSceneActivation is true: the scene is created and the job's Build() runs.
// While activation is held the scene does not exist yet, so nothing in it wakes or ticks.
// An unload removes the scene (OnDestroy of everything in it) in the first frame after
// UnloadAsync; progress 1, done. Operations run side by side; a held load blocks nothing else.
//
// Failures never throw: the operation ends done with Failed() and a message naming the scene,
// which is also logged (an unknown scene name, a builder that threw, the first scene asked to
// unload, a scene unloaded by someone else before its operation finished).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/World.h"

namespace platform {

class SceneLoader;

// The work of one load, spread over frames (see RegisterJob).
class SceneJob {
 public:
  virtual ~SceneJob() = default;
  // Does the next part of the preparation and returns how far it is, 0..1 (1: ready to build).
  // May throw, or set `error` non-empty, to refuse the load with that message.
  virtual float Prepare(std::string& error) = 0;
  // Creates the scene's nodes in the new, empty scene (after Prepare returned 1).
  virtual void Build(Scene& scene) = 0;
};

// The state of one load or unload, shared between the loader and whoever waits for it.
class SceneOperation final {
 public:
  // 0..1; a load stops at 0.9 while its activation is held.
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool Failed() const { return failed_; }
  // Why it failed; empty otherwise.
  const std::string& Error() const { return error_; }
  const std::string& SceneName() const { return sceneName_; }
  bool IsUnload() const { return unload_; }
  // A load: the scene it created, once done (empty before, and after a failure). An unload:
  // always empty. The scene is owned by the World; the handle tests false once it is unloaded,
  // by whoever, so an operation kept longer than its scene never hands out a dangling one.
  Ref<Scene> GetScene() const { return done_ && !unload_ ? scene_ : Ref<Scene>(); }

  // When false, a load stops at progress 0.9 (prepared, scene not yet created) until set true.
  bool allowSceneActivation = true;

 private:
  friend class SceneLoader;
  enum class Stage { Lookup, Prepare, Activate, Unload, Finished };
  std::string sceneName_;
  bool unload_ = false;
  Stage stage_ = Stage::Lookup;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  std::string error_;
  Ref<Scene> scene_;
  std::unique_ptr<SceneJob> job_;
};

using SceneOperationPtr = std::shared_ptr<SceneOperation>;

// A world service (World::Service<SceneLoader>()) that advances the operations of its world.
class SceneLoader final : public WorldSystem {
 public:
  // Creates the scene's nodes in the new, empty scene.
  using Builder = std::function<void(Scene&)>;
  // Runs one frame before the build; returns an empty string when ready, else what is wrong
  // (the load then fails with that message).
  using Preparer = std::function<std::string()>;

  // The loader of `world` (the same as world.Service<SceneLoader>()), made on first use.
  static SceneLoader& Of(World& world) { return world.Service<SceneLoader>(); }

  // Builders belong to this loader, so to its world: another world (a test's, a second game
  // instance) knows only its own. Registering a name again replaces its builder.
  void Register(std::string name, Builder builder, Preparer prepare = {});
  // Makes a new job for every load of `name`. Registering a name again replaces what it had.
  using JobFactory = std::function<std::unique_ptr<SceneJob>()>;
  void RegisterJob(std::string name, JobFactory factory);
  void Unregister(std::string_view name);
  bool IsRegistered(std::string_view name) const;

  // Starts loading the scene `name` beside the others in `world`. Never nullptr.
  static SceneOperationPtr LoadAsync(World& world, std::string_view name);
  // Starts unloading `scene` from `world`. Never nullptr.
  static SceneOperationPtr UnloadAsync(World& world, Scene& scene);
  // The same for the scene called `name`, looked up now (the oldest of that name, so that a
  // level being replaced by a new load of the same map is the one that goes). No such scene:
  // the operation is done and failed.
  static SceneOperationPtr UnloadAsync(World& world, std::string_view name);

  // Made by World::Service; adds itself to the world's systems and removes itself when destroyed.
  explicit SceneLoader(World& world);
  ~SceneLoader() override;
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  SceneOperationPtr Load(std::string_view name);
  SceneOperationPtr Unload(Scene& scene);
  SceneOperationPtr Unload(std::string_view name);
  // Operations not finished yet.
  std::size_t Pending() const { return operations_.size(); }

  void Input() override;

 private:
  struct Recipe {
    Builder build;
    Preparer prepare;
    JobFactory job;
  };
  // A copy of the recipe (callbacks may register or unregister while they run), if registered.
  std::optional<Recipe> FindRecipe(std::string_view name) const;
  void Step(SceneOperation& op);
  void Finish(SceneOperation& op);
  void Fail(SceneOperation& op, std::string message);
  bool StillLoaded(const Scene* scene) const;

  World& world_;
  std::map<std::string, Recipe, std::less<>> recipes_;
  std::vector<SceneOperationPtr> operations_;
  std::vector<SceneOperationPtr> stepping_;  // reused each frame
};

}  // namespace platform
