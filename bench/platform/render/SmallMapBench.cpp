// What the small map costs a frame: the largest shipped map built from its Tiled file, the main
// camera at the start, and a second camera of 44 units' view drawing into a 1600 x 900 render
// texture that a UI image shows over the screen. Argument 0: the image hidden (the map closed,
// so its camera must cost nothing); 1: the image shown. The headless backend draws every frame
// off-screen with SDL's software renderer, so the figures are CPU pixel work, an upper bound for a
// phone's GPU; sprites_drawn counts the quads both cameras drew.

#include <benchmark/benchmark.h>

#include "platform/assets/MapBuilder.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"

using namespace platform;

static void BM_SmallMapFrame(benchmark::State& state) {
  const bool shown = state.range(0) != 0;
  World world;
  BackendOptions options;
  options.headless = true;
  options.width = 1920;
  options.height = 1080;
  HeadlessBackend backend(options);
  backend.SetOffscreenEveryFrame(true);
  backend.Attach(world);

  MapBuild build = MapBuild::FromScene("Frontier");
  MapScene* map = build.Instantiate(world.CreateScene("Frontier"));
  if (!map) {
    state.SkipWithError(build.Error().c_str());
    backend.Detach();
    return;
  }
  const Vec3 start = map->FindPoint("originalPointer")->Position();
  Node& eye = world.FirstScene().CreateNode("Main Camera");
  eye.SetLocalPosition({start.x, start.y, Camera::kDefaultZ});
  eye.AddComponent<Camera>()->SetMain(true);

  RenderTexturePtr picture = RenderTexture::Create(1600, 900);
  Node& mapEye = *map->FindPoint("mapCameraT");
  auto* mapCamera = mapEye.AddComponent<Camera>();
  mapCamera->SetViewHeight(44);
  mapCamera->SetTargetTexture(picture);

  Node& canvasNode = world.FirstScene().CreateNode("Canvas");
  canvasNode.AddComponent<ui::Canvas>();
  ui::Image& image =
      ui::AddImage(canvasNode, "Map", ui::anchor::kTop, {0, 148}, {1600, 900}, Color::White());
  image.SetRenderTexture(picture);
  image.GetNode().SetActive(shown);

  backend.Step();  // first frame: textures made
  for (auto _ : state) {
    backend.Step();
    benchmark::DoNotOptimize(backend.OffscreenSurface());
  }
  const Renderer& renderer = world.Service<Renderer>();
  state.counters["sprites_drawn"] = renderer.LastSpriteCount();
  state.counters["map_cameras_drawn"] = renderer.LastTextureCameraCount();
  backend.Detach();
}
BENCHMARK(BM_SmallMapFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
