/*
 * Advances queued scene loads and unloads by at most one stage per frame. Load and Unload check
 * the request, then queue a shared SceneOperation; Input passes the unfinished ones to Step, which
 * moves a load through Lookup, Prepare and Activate and an unload through its single stage. An
 * operation ends in Finish or Fail, which set done_, and Input then drops it while callers may
 * keep their pointer. Builder loads look their recipe up again at each stage, because callbacks
 * can change the registry between frames.
 */
#include "platform/assets/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <optional>
#include <utility>

#include "platform/log/Log.h"

namespace platform {

// A recipe with neither builder nor job counts as unregistered, so registering an empty Builder
// makes Load fail at once instead of calling an empty function later.
std::optional<SceneLoader::Recipe> SceneLoader::FindRecipe(std::string_view name) const {
  auto it = recipes_.find(name);
  if (it == recipes_.end() || (!it->second.build && !it->second.job)) return std::nullopt;
  return it->second;
}

void SceneLoader::Register(std::string name, Builder builder, Preparer prepare) {
  recipes_.insert_or_assign(std::move(name), Recipe{std::move(builder), std::move(prepare), {}});
}

void SceneLoader::RegisterJob(std::string name, JobFactory factory) {
  recipes_.insert_or_assign(std::move(name), Recipe{{}, {}, std::move(factory)});
}

void SceneLoader::Unregister(std::string_view name) {
  if (auto it = recipes_.find(name); it != recipes_.end()) recipes_.erase(it);
}

bool SceneLoader::IsRegistered(std::string_view name) const {
  return FindRecipe(name).has_value();
}

SceneOperationPtr SceneLoader::LoadAsync(World& world, std::string_view name) {
  return world.Service<SceneLoader>().Load(name);
}

SceneOperationPtr SceneLoader::UnloadAsync(World& world, Scene& scene) {
  return world.Service<SceneLoader>().Unload(scene);
}

SceneOperationPtr SceneLoader::UnloadAsync(World& world, std::string_view name) {
  return world.Service<SceneLoader>().Unload(name);
}

SceneLoader::SceneLoader(World& world) : world_(world) {
  operations_.reserve(8);
  stepping_.reserve(8);
  world_.AddSystem(this);
}

// Pending operations are failed so that whoever still holds one sees IsDone turn true; no later
// Input would advance them.
SceneLoader::~SceneLoader() {
  world_.RemoveSystem(this);
  for (const SceneOperationPtr& op : operations_) {
    if (!op->done_) Fail(*op, "the world closed before it finished");
  }
}

SceneOperationPtr SceneLoader::Load(std::string_view name) {
  auto op = std::make_shared<SceneOperation>();
  op->sceneName_ = std::string(name);
  op->stage_ = SceneOperation::Stage::Lookup;
  if (!IsRegistered(name)) {
    Fail(*op, "no scene is registered under that name");
    return op;
  }
  operations_.push_back(op);
  return op;
}

SceneOperationPtr SceneLoader::Unload(Scene& scene) {
  auto op = std::make_shared<SceneOperation>();
  op->sceneName_ = scene.Name();
  op->unload_ = true;
  op->stage_ = SceneOperation::Stage::Unload;
  op->scene_ = &scene;
  if (scene.IsFirst()) {
    Fail(*op, "the first scene is never unloaded");
    return op;
  }
  // Two unloads of one scene can both pass this test and be queued; after the first removes the
  // scene, the second ends with "it was already unloaded".
  if (!StillLoaded(&scene)) {
    Fail(*op, "it is not loaded in this world");
    return op;
  }
  operations_.push_back(op);
  return op;
}

SceneOperationPtr SceneLoader::Unload(std::string_view name) {
  for (const std::unique_ptr<Scene>& scene : world_.Scenes()) {
    if (scene->Name() == name) return Unload(*scene);
  }
  auto op = std::make_shared<SceneOperation>();
  op->sceneName_ = std::string(name);
  op->unload_ = true;
  Fail(*op, "no scene of that name is loaded");
  return op;
}

void SceneLoader::Input() {
  if (operations_.empty()) return;
  // Step a snapshot: operations started by a builder begin in the next frame.
  stepping_.assign(operations_.begin(), operations_.end());
  // Load called from a builder pushes into operations_ and may reallocate it, which would break a
  // loop over that vector.
  for (const SceneOperationPtr& op : stepping_) {
    if (!op->done_) Step(*op);
  }
  stepping_.clear();
  std::erase_if(operations_, [](const SceneOperationPtr& op) { return op->done_; });
}

// Compares addresses and does not dereference scene, so it can be asked about one that a builder
// has just destroyed.
bool SceneLoader::StillLoaded(const Scene* scene) const {
  if (!scene) return false;
  const auto& scenes = world_.Scenes();
  return std::any_of(scenes.begin(), scenes.end(),
                     [scene](const std::unique_ptr<Scene>& s) { return s.get() == scene; });
}

void SceneLoader::Step(SceneOperation& op) {
  using Stage = SceneOperation::Stage;
  switch (op.stage_) {
    case Stage::Lookup: {
      std::optional<Recipe> recipe = FindRecipe(op.sceneName_);
      if (!recipe) {
        Fail(op, "its builder was unregistered while it loaded");
        return;
      }
      if (recipe->job) {
        try {
          op.job_ = recipe->job();
        } catch (const std::exception& e) {
          Fail(op, std::string("its job could not be made: ") + e.what());
          return;
        }
        if (!op.job_) {
          Fail(op, "its job could not be made");
          return;
        }
        op.progress_ = 0;
      } else {
        op.progress_ = 0.5f;
      }
      // From here op.job_, not the recipe, tells the two kinds apart, so a job load goes on even
      // if its name is unregistered or replaced.
      op.stage_ = Stage::Prepare;
      return;
    }
    case Stage::Prepare: {
      if (op.job_) {
        std::string problem;
        float done = 0;
        try {
          done = op.job_->Prepare(problem);
        } catch (const std::exception& e) {
          // The prefix keeps problem non-empty even when what() is empty; an empty string would
          // read as success below.
          problem = std::string("its preparation failed: ") + e.what();
        } catch (...) {
          problem = "its preparation failed";
        }
        if (!problem.empty()) {
          op.job_.reset();
          Fail(op, std::move(problem));
          return;
        }
        // Written as a negation so that NaN, which fails this comparison, is taken as not ready.
        if (!(done >= 1)) {
          // NaN counts as no progress; never backwards, never 0.9 before it is ready.
          const float p = std::isfinite(done) ? std::clamp(done, 0.0f, 0.99f) * 0.9f : 0.0f;
          // A job returning 0.5 shows 0.45; if it then returns 0.3, p is 0.27 and 0.45 stays. A
          // return of 0.995 is clamped to 0.99 and shows 0.891.
          op.progress_ = std::max(op.progress_, p);
          return;
        }
        op.progress_ = 0.9f;
        op.stage_ = Stage::Activate;
        return;
      }
      std::optional<Recipe> recipe = FindRecipe(op.sceneName_);
      if (!recipe) {
        Fail(op, "its builder was unregistered while it loaded");
        return;
      }
      if (recipe->prepare) {
        std::string problem;
        try {
          problem = recipe->prepare();
        } catch (const std::exception& e) {
          problem = std::string("its preparation failed: ") + e.what();
        } catch (...) {
          problem = "its preparation failed";
        }
        if (!problem.empty()) {
          Fail(op, std::move(problem));
          return;
        }
      }
      op.progress_ = 0.9f;
      op.stage_ = Stage::Activate;
      return;
    }
    case Stage::Activate: {
      // Tested again every frame; the operation stays in this stage, keeping its progress and its
      // prepared job, until the flag is set.
      if (!op.allowSceneActivation) return;
      std::optional<Recipe> recipe;
      if (!op.job_) {
        recipe = FindRecipe(op.sceneName_);
        // A name turned into a job since the lookup has a recipe without a build, so it fails here
        // too.
        if (!recipe || !recipe->build) {
          Fail(op, "its builder was unregistered while it loaded");
          return;
        }
      }
      Scene* scene = &world_.CreateScene(op.sceneName_);
      std::string problem;
      try {
        if (op.job_) {
          op.job_->Build(*scene);
          // Frees the prepared data as soon as the scene is built, since a caller may keep the
          // operation for long. If Build throws, Fail frees it.
          op.job_.reset();
        } else {
          recipe->build(*scene);
        }
      } catch (const std::exception& e) {
        problem = std::string("its builder failed: ") + e.what();
      } catch (...) {
        problem = "its builder failed";
      }
      if (!problem.empty()) {
        // Leave no half-built scene behind.
        if (StillLoaded(scene)) world_.UnloadScene(*scene);
        Fail(op, std::move(problem));
        return;
      }
      if (!StillLoaded(scene)) {
        Fail(op, "its builder unloaded it");
        return;
      }
      op.scene_ = scene;
      Finish(op);
      return;
    }
    case Stage::Unload: {
      Scene* scene = op.scene_.Get();
      op.scene_.Reset();
      if (!StillLoaded(scene)) {
        Fail(op, "it was already unloaded");
        return;
      }
      if (!world_.UnloadScene(*scene)) {
        Fail(op, "the world refused to unload it");
        return;
      }
      Finish(op);
      return;
    }
    case Stage::Finished:
      return;
  }
}

void SceneLoader::Finish(SceneOperation& op) {
  op.progress_ = 1.0f;
  op.done_ = true;
  op.stage_ = SceneOperation::Stage::Finished;
}

// A failure also ends with done_ and progress 1, so a caller waiting on either is released and
// must ask Failed() to tell the outcomes apart.
void SceneLoader::Fail(SceneOperation& op, std::string message) {
  op.error_ = std::string(op.unload_ ? "SceneLoader: cannot unload scene \""
                                     : "SceneLoader: cannot load scene \"") +
              op.sceneName_ + "\": " + message;
  Log::Error(op.error_);
  op.job_.reset();
  op.failed_ = true;
  op.done_ = true;
  op.progress_ = 1.0f;
  op.stage_ = SceneOperation::Stage::Finished;
  if (!op.unload_) op.scene_.Reset();
}

}  // namespace platform
