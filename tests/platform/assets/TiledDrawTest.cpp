// The test map opens in Tiled itself, and the builder draws its tiles as Tiled does: Tiled's own
// renderer (tmxrasterizer, from Debian's tiled package, run headless) draws the tile layers, our
// renderer draws the built scene at the same scale, and the two pictures agree inside every
// tile, flipped tiles included.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "AssetsTestData.h"
#include "platform/assets/MapBuilder.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/TestImages.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"

namespace platform {
namespace {

using testing_images::PixelAt;
using testing_images::Rgba;

constexpr int kWidth = 12 * 32, kHeight = 8 * 32;

bool HasRasterizer() {
  return std::system("command -v tmxrasterizer >/dev/null 2>&1") == 0;
}

TEST(TiledDrawTest, OurDrawingOfTheTestMapMatchesTiledsOwn) {
  if (!HasRasterizer()) GTEST_SKIP() << "tmxrasterizer (Debian package tiled) is not installed";
  Log::SetEcho(false);
  LogCapture capture;
  const std::filesystem::path map = AssetsTestData() / "Scenes" / "Walled.tmj";
  const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                    ("raidline-tiled-" + std::to_string(::getpid()) + ".png");
  const std::string command =
      "QT_QPA_PLATFORM=offscreen tmxrasterizer --no-smoothing --hide-layer Walls "
      "--hide-layer Points --hide-layer Backdrop '" +
      map.string() + "' '" + out.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "Tiled could not draw " << map;
  SDL_Surface* tiled = IMG_Load(out.string().c_str());
  std::filesystem::remove(out);
  ASSERT_NE(tiled, nullptr) << IMG_GetError();
  // Tiled's picture also spans the hidden image layer's offset; the map is at its top-left.
  ASSERT_GE(tiled->w, kWidth);
  ASSERT_GE(tiled->h, kHeight);

  World world;
  {
    ScopedAssetsRoot root;
    MapBuild build = MapBuild::FromScene("Walled");
    ASSERT_NE(build.Instantiate(world.FirstScene()), nullptr) << build.Error();
  }
  Node& eye = world.FirstScene().CreateNode("Camera");
  eye.SetLocalPosition({6, 4, -10});
  Camera* camera = eye.AddComponent<Camera>();
  camera->SetViewHeight(8);  // 32 pixels per unit over 256 pixels: one tile, one map tile
  camera->SetBackground({0, 0, 0, 1});
  SDL_Surface* ours =
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(ours);
  ASSERT_NE(sdl, nullptr) << SDL_GetError();
  world.Frame(1.0f / 60.0f);
  world.Service<Renderer>().Render(sdl, kWidth, kHeight);

  // Inside every tile (a few pixels clear of its edges, where filtering may differ).
  int compared = 0, differing = 0;
  std::string first;
  for (int ty = 0; ty < 8; ++ty) {
    for (int tx = 0; tx < 12; ++tx) {
      for (int y = 3; y < 32; y += 4) {
        for (int x = 3; x < 32; x += 4) {
          const int px = tx * 32 + x, py = ty * 32 + y;
          const Rgba a = PixelAt(tiled, px, py), b = PixelAt(ours, px, py);
          ++compared;
          if (std::abs(a.r - b.r) > 8 || std::abs(a.g - b.g) > 8 || std::abs(a.b - b.b) > 8) {
            if (differing++ == 0) {
              first = "tile " + std::to_string(tx) + "," + std::to_string(ty) + " pixel " +
                      std::to_string(x) + "," + std::to_string(y) + ": Tiled " +
                      std::to_string(a.r) + " " + std::to_string(a.g) + " " + std::to_string(a.b) +
                      ", ours " + std::to_string(b.r) + " " + std::to_string(b.g) + " " +
                      std::to_string(b.b);
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(differing, 0) << "of " << compared << "; first: " << first;
  // The picture is really the map: the water tile at column 2, row 5, and the arrow flipped
  // left-right at column 3, row 2 (its white half now on the left).
  const Rgba water = PixelAt(ours, 2 * 32 + 16, 5 * 32 + 16);
  EXPECT_EQ(water.b, 170);
  const Rgba flipped = PixelAt(ours, 3 * 32 + 4, 2 * 32 + 4);
  EXPECT_EQ(flipped.r, 230);

  world.Service<Renderer>().ForgetRenderer(sdl);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(ours);
  SDL_FreeSurface(tiled);
}

}  // namespace
}  // namespace platform
