// Our frame: the headless backend drawing off-screen through the scene graph, the camera, the
// sprite renderers and the UI's text labels.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bench/platform/render/BenchScene.h"
#include "platform/assets/Resources.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"

using namespace platform;
using namespace bench_render;

// Writes the pictures into a throwaway assets root, builds the scene from them and times nothing
// but backend.Step(). Scene building, the first frame and the clean-up stay outside the loop.
static void BM_EngineSprites(benchmark::State& state) {
  // The process id in the name keeps two runs at the same time from sharing a folder that each
  // deletes at its end.
  const auto root = std::filesystem::temp_directory_path() /
                    ("raidline-bench-render-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Resources" / "Bench");
  if (!WritePictures((root / "Resources" / "Bench").string())) {
    state.SkipWithError("could not write the pictures");
    return;
  }
  const auto previousRoot = Resources::Root();
  // Has to come before Sprite::Load below, whose names, such as "Bench/0", stand for
  // Resources/Bench/0.png under this root.
  Resources::SetRoot(root);
  {
    // The inner block ends the life of the world, the backend and the sprites before the old root
    // returns and the folder goes. The backend is declared after the world, so it is destroyed
    // first.
    World world;
    BackendOptions options;
    options.headless = true;
    options.width = kWidth;
    options.height = kHeight;
    HeadlessBackend backend(options);
    backend.SetOffscreenEveryFrame(true);
    backend.Attach(world);
    std::vector<SpritePtr> pictures;
    for (int p = 0; p < kPictures; ++p)
      pictures.push_back(Sprite::Load("Bench/" + std::to_string(p)));
    Scene& scene = world.FirstScene();
    Node& cam = scene.CreateNode("Camera");
    cam.SetLocalPosition({0, 0, Camera::kDefaultZ});
    cam.AddComponent<Camera>();
    for (const SpritePlacement& s : Sprites()) {
      Node& n = scene.CreateNode("Sprite");
      n.SetLocalPosition({s.x, s.y, 0});
      n.SetLocalEuler({0, 0, s.angle});
      // A negative x scale mirrors the sprite left to right.
      if (s.mirrored) n.SetLocalScale({-1, 1, 1});
      n.AddComponent<SpriteRenderer>(pictures[static_cast<std::size_t>(s.picture)]);
    }
    Node& canvasNode = scene.CreateNode("Canvas");
    canvasNode.AddComponent<ui::Canvas>();
    for (const LabelPlacement& l : Labels()) {
      ui::AddText(canvasNode, "Label", l.text, ui::anchor::kTopLeft, {l.x, l.y}, {340, 60}, 32,
                  Color::White(), ui::TextAlign::UpperLeft);
    }
    backend.Step();  // first frame: textures made and text rasterised
    for (auto _ : state) {
      backend.Step();
      benchmark::DoNotOptimize(backend.OffscreenSurface());
    }
    state.counters["sprites_drawn"] = world.Service<Renderer>().LastSpriteCount();
    backend.Detach();
  }
  Resources::SetRoot(previousRoot);
  // With an error code remove_all does not throw, so a folder that cannot be deleted leaves the
  // result standing.
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_EngineSprites)->Unit(benchmark::kMillisecond)->MinTime(2.0);
