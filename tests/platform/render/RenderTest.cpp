/*
 * Draws small scenes through the world's Renderer into an in-memory surface and checks single
 * pixels, covering camera placement, mirroring, sorting, tint and flash, sprite sharing, shake,
 * render textures and overlay layers. The fixture builds the surface, an SDL software renderer
 * over it, a few solid or two-coloured pictures and a main camera. A test then adds sprites, draws
 * either directly with Render() or through world_.Frame, and reads the result back with At().
 * Direct drawing passes no game time, so tests of time-driven behaviour step the world instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraShake.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TestImages.h"
#include "platform/scene/World.h"

using namespace platform;
using namespace testing_images;

namespace {

// With the camera at its default z of -10, world (x, y) lands on pixel (960 + 100x, 540 - 100y).
// World y points up and screen y down, so (2, 1) is at (1160, 440). Pixel positions in the tests
// below follow from this.
constexpr int kScreenW = 1920, kScreenH = 1080;

// Owns the SDL objects and the world for one test. The camera sits at the origin with nothing else
// in the scene, so pixels no sprite covers come out black.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_ARGB8888);
    // The software renderer writes straight into surface_, so At() can read pixels without a
    // window. The surface has to outlive the renderer.
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(sdl_, nullptr) << SDL_GetError();
    assets_.WritePng("Test/red", 20, 20, kRed, kRed);
    assets_.WritePng("Test/redblue", 20, 10, kRed, kBlue);
    assets_.WritePng("Test/redblue_v", 10, 20, kRed, kBlue, true);
    assets_.WritePng("Test/bar", 40, 10, kRed, kRed);
    assets_.WritePng("Test/blue", 20, 20, kBlue, kBlue);
    camera_ = &world_.FirstScene().CreateNode("Camera");
    camera_->SetLocalPosition({0, 0, -10});
    cam_ = camera_->AddComponent<Camera>();
  }
  // The order matters: the world's Renderer drops what it holds for sdl_ while that renderer still
  // exists, then the renderer goes, then the surface it drew into. The world itself is destroyed
  // only after this, with the fixture.
  void TearDown() override {
    world_.Service<Renderer>().ForgetRenderer(sdl_);
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(surface_);
    Sprite::ReleaseUnused();
  }
  // Sprite::Load gives null for an unknown path, and the component is added all the same; the
  // missing-sprite test relies on that.
  SpriteRenderer* AddSprite(const std::string& path, Vec3 position) {
    Node& n = world_.FirstScene().CreateNode(path);
    n.SetLocalPosition(position);
    return n.AddComponent<SpriteRenderer>(Sprite::Load(path));
  }
  void Render() { world_.Service<Renderer>().Render(sdl_, kScreenW, kScreenH); }
  Rgba At(int x, int y) const { return PixelAt(surface_, x, y); }

  LogCapture log_;
  TempAssets assets_;
  // Declared after log_ and assets_, so it is destroyed before them.
  World world_;
  // camera_ is the node, which tests move to pan and zoom; cam_ is the Camera component on it.
  // Both point into world_.
  Node* camera_ = nullptr;
  Camera* cam_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
};

struct PlacementCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique in the suite.
  const char* name;
  Vec3 camera;                     // camera local position (z = zoom)
  Vec3 sprite;                     // sprite world position
  // Half the drawn side in pixels: 10 at the default zoom, 5 at z = -20 where the view is twice as
  // high, 20 at z = -5.
  int centreX, centreY, halfSize;  // where the 20 px sprite must land
};

class PlacementTest : public RenderTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, RedSpriteLandsWhereTheCameraPutsIt) {
  const PlacementCase& c = GetParam();
  camera_->SetLocalPosition(c.camera);
  AddSprite("Test/red", c.sprite);
  Render();
  EXPECT_TRUE(IsColor(At(c.centreX, c.centreY), kRed)) << c.name;
  // Just inside and just outside each edge.
  const int in = c.halfSize - 2, out = c.halfSize + 2;
  // The 2 pixel margin keeps the probes off the edge itself, where rounding decides the colour.
  // For a half size of 5 they sit 3 and 7 pixels from the centre.
  EXPECT_TRUE(IsColor(At(c.centreX + in, c.centreY - in), kRed)) << c.name;
  EXPECT_TRUE(IsColor(At(c.centreX - in, c.centreY + in), kRed)) << c.name;
  EXPECT_TRUE(IsColor(At(c.centreX + out, c.centreY), kBlack)) << c.name;
  EXPECT_TRUE(IsColor(At(c.centreX - out, c.centreY), kBlack)) << c.name;
  EXPECT_TRUE(IsColor(At(c.centreX, c.centreY + out), kBlack)) << c.name;
  EXPECT_TRUE(IsColor(At(c.centreX, c.centreY - out), kBlack)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, PlacementTest,
    ::testing::Values(
        // 1080 px over 10.8 units: 100 px per unit at the default z.
        PlacementCase{"origin", {0, 0, -10}, {0, 0, 0}, 960, 540, 10},
        PlacementCase{"offset_y_up", {0, 0, -10}, {2, 1, 0}, 1160, 440, 10},
        PlacementCase{"camera_moved", {1, -1, -10}, {2, 1, 0}, 1060, 340, 10},
        PlacementCase{"zoomed_out", {0, 0, -20}, {2, 1, 0}, 1060, 490, 5},
        PlacementCase{"zoomed_in", {0, 0, -5}, {1, 0, 0}, 1160, 540, 20},
        PlacementCase{"z_zero_is_default", {0, 0, 0}, {1, 0, 0}, 1060, 540, 10}),
    [](const ::testing::TestParamInfo<PlacementCase>& p) { return std::string(p.param.name); });

TEST_F(RenderTest, NegativeScaleMirrorsThePicture) {
  // The three sprites are 200 pixels from the centre, left, right and up, so they cannot overlap.
  // Each colour fills 10 of the 20 pixels, which puts a probe 5 pixels off centre in the middle of
  // its half.
  SpriteRenderer* plain = AddSprite("Test/redblue", {-2, 0, 0});
  SpriteRenderer* mirrored = AddSprite("Test/redblue", {2, 0, 0});
  mirrored->GetNode().SetLocalScale({-1, 1, 1});
  SpriteRenderer* upside = AddSprite("Test/redblue_v", {0, 2, 0});
  upside->GetNode().SetLocalScale({1, -1, 1});
  ASSERT_NE(plain->GetSprite(), nullptr);
  Render();
  // Plain at x=760: red on the left, blue on the right.
  EXPECT_TRUE(IsColor(At(760 - 5, 540), kRed));
  EXPECT_TRUE(IsColor(At(760 + 5, 540), kBlue));
  // Mirrored at x=1160: blue on the left.
  EXPECT_TRUE(IsColor(At(1160 - 5, 540), kBlue));
  EXPECT_TRUE(IsColor(At(1160 + 5, 540), kRed));
  // Upside down at y=340: red (authored on top) now at the bottom.
  EXPECT_TRUE(IsColor(At(960, 340 - 5), kBlue));
  EXPECT_TRUE(IsColor(At(960, 340 + 5), kRed));
}

TEST_F(RenderTest, RotationTurnsCounterClockwise) {
  // A 40x10 bar whose left half is red and right half blue, turned 90 degrees: the left end
  // (red) goes to the bottom of the screen, the right end (blue) to the top.
  assets_.WritePng("Test/bar2", 40, 10, kRed, kBlue);
  // The shared Test/bar is one colour and would look the same turned either way; two colours show
  // the direction.
  SpriteRenderer* bar = AddSprite("Test/bar2", {0, 0, 0});
  bar->GetNode().SetLocalEuler({0, 0, 90});
  Render();
  EXPECT_TRUE(IsColor(At(960, 540 + 15), kRed));
  EXPECT_TRUE(IsColor(At(960, 540 - 15), kBlue));
  // The turned bar reaches 20 pixels up and down but only 5 sideways, so 15 is inside it along one
  // axis and outside along the other.
  EXPECT_TRUE(IsColor(At(960 + 15, 540), kBlack));
  EXPECT_TRUE(IsColor(At(960 - 15, 540), kBlack));
}

TEST_F(RenderTest, HigherSortingOrderDrawsOnTopWhateverTheCreationOrder) {
  SpriteRenderer* top = AddSprite("Test/red", {0, 0, 0});
  top->SetSortingOrder(5);
  SpriteRenderer* below = AddSprite("Test/blue", {0, 0, 0});
  below->SetSortingOrder(1);
  Render();
  EXPECT_TRUE(IsColor(At(960, 540), kRed));
  // Now 0 against 1: a changed order must take effect in the next draw, not just when the sprite
  // is added.
  top->SetSortingOrder(0);
  Render();
  EXPECT_TRUE(IsColor(At(960, 540), kBlue));
}

TEST_F(RenderTest, ColourTintsAndAlphaFades) {
  SpriteRenderer* s = AddSprite("Test/red", {0, 0, 0});
  s->SetColor({1, 1, 1, 0.5f});
  Render();
  // Half of full red over the black ground is about 128; the tolerance of 4 leaves room for
  // blending and rounding.
  EXPECT_TRUE(IsColor(At(960, 540), {128, 0, 0, 255}, 4));
  s->SetColor({0, 1, 1, 1});  // no red channel left: black
  Render();
  EXPECT_TRUE(IsColor(At(960, 540), kBlack));
}

TEST_F(RenderTest, AFlashBrightensThePictureInItsShapeAndGoesWithoutATrace) {
  // Twice these values is at most 200, so clamping at 255 cannot hide a wrong sum.
  constexpr Rgba kDim{100, 60, 20, 255};
  assets_.WritePng("Test/dim", 20, 20, kDim, kDim);
  SpriteRenderer* s = AddSprite("Test/dim", {0, 0, 0});
  s->SetFlash({1, 1, 1, 1});  // the picture added onto itself: twice as bright
  Render();
  EXPECT_TRUE(IsColor(At(960, 540), {200, 120, 40, 255}));
  EXPECT_TRUE(IsColor(At(960 + 30, 540), kBlack)) << "only the picture's own shape lights up";
  // The flash adds picture times flash colour times flash alpha: red becomes 100 + 100 * 1 * 0.5 =
  // 150, while green and blue gain nothing.
  s->SetFlash({1, 0, 0, 0.5f});  // half of its red again
  Render();
  EXPECT_TRUE(IsColor(At(960, 540), {150, 60, 20, 255}));
  s->SetFlash(SpriteRenderer::kNoFlash);
  Render();
  EXPECT_TRUE(IsColor(At(960, 540), kDim));
  // The texture is shared: another sprite of the same picture is drawn as usual.
  s->SetFlash({1, 1, 1, 1});
  // Created after the flashing sprite and so drawn after it, this one would show any blend or
  // colour state left on the texture.
  AddSprite("Test/dim", {1, 0, 0});
  Render();
  EXPECT_TRUE(IsColor(At(960 + 100, 540), kDim));
}

TEST_F(RenderTest, SizeInWorldUnitsAndNodeScale) {
  SpriteRenderer* s = AddSprite("Test/red", {0, 0, 0});
  // The size replaces the picture's own 20 x 20 pixels, and the node's scale multiplies it. The
  // half extents end up as 100 and 25 pixels, which the probes straddle.
  s->SetSize({1, 0.5f});                  // 100 x 50 px
  s->GetNode().SetLocalScale({2, 1, 1});  // 200 x 50 px
  Render();
  EXPECT_TRUE(IsColor(At(960 + 95, 540 + 20), kRed));
  EXPECT_TRUE(IsColor(At(960 + 105, 540), kBlack));
  EXPECT_TRUE(IsColor(At(960, 540 + 30), kBlack));
}

TEST_F(RenderTest, InactiveNodesAndDisabledRenderersDrawNothing) {
  SpriteRenderer* a = AddSprite("Test/red", {0, 0, 0});
  SpriteRenderer* b = AddSprite("Test/red", {1, 0, 0});
  a->GetNode().SetActive(false);
  b->SetEnabled(false);
  Render();
  EXPECT_TRUE(IsColor(At(960, 540), kBlack));
  EXPECT_TRUE(IsColor(At(1060, 540), kBlack));
  // Neither sprite reaches the draw count, so they are skipped rather than drawn invisibly.
  EXPECT_EQ(world_.Service<Renderer>().LastSpriteCount(), 0);
}

TEST_F(RenderTest, MissingSpriteDrawsNothingAndLogsItsPathOnce) {
  EXPECT_EQ(Sprite::Load("Test/nothing_here"), nullptr);
  EXPECT_EQ(Sprite::Load("Test/nothing_here"), nullptr);
  AddSprite("Test/nothing_here", {0, 0, 0});
  Render();
  Render();
  // Three loads, one of them inside AddSprite, and two draws still leave a single error.
  EXPECT_EQ(log_.Count(LogLevel::Error, "Test/nothing_here"), 1);
  EXPECT_TRUE(IsColor(At(960, 540), kBlack));
  EXPECT_EQ(world_.Service<Renderer>().LastSpriteCount(), 0);
}

TEST_F(RenderTest, SpritesAreDecodedOnceAndShared) {
  SpritePtr a = Sprite::Load("Test/red");
  SpritePtr b = Sprite::Load("Test/red");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(a->Width(), 20);
  EXPECT_EQ(a->Height(), 20);
  TextureCache& cache = world_.Service<Renderer>().Textures(sdl_);
  SDL_Texture* t = cache.Get(a);
  EXPECT_NE(t, nullptr);
  EXPECT_EQ(cache.Get(b), t);
  EXPECT_EQ(cache.Size(), 1u);
  const std::size_t before = cache.Size();
  // Both handles have to go before the release, as a sprite that is still held is not unused.
  a.reset();
  b.reset();
  EXPECT_GE(Sprite::ReleaseUnused(), 1);
  // The dead sprite's texture went with it.
  EXPECT_EQ(cache.Size(), before - 1);
}

TEST_F(RenderTest, SvgSpriteIsRasterisedAtTheDrawnSize) {
  assets_.WriteText("Test/dot.svg",
                    "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'>"
                    "<rect x='0' y='0' width='20' height='20' fill='#ff0000'/></svg>");
  SpritePtr svg = Sprite::Load("Test/dot");
  ASSERT_NE(svg, nullptr);
  EXPECT_TRUE(svg->IsVector());
  EXPECT_EQ(svg->Width(), 20);
  // 400 pixels per unit makes the half size 40, so 37 is inside and 43 outside.
  camera_->SetLocalPosition({0, 0, -2.5f});  // 4x zoom: 80 px
  AddSprite("Test/dot", {0, 0, 0});
  Render();
  EXPECT_TRUE(IsColor(At(960 + 37, 540 - 37), kRed));
  EXPECT_TRUE(IsColor(At(960 + 43, 540), kBlack));
}

TEST_F(RenderTest, CameraFollowsItsTarget) {
  Node& player = world_.FirstScene().CreateNode("Player");
  player.SetLocalPosition({5, 3, 0});
  player.AddComponent<SpriteRenderer>(Sprite::Load("Test/red"));
  cam_->Follow(&player);
  // No world_.Frame has run, so the draw itself must bring the camera to its target.
  Render();
  EXPECT_FLOAT_EQ(camera_->Position().x, 5);
  EXPECT_FLOAT_EQ(camera_->Position().y, 3);
  EXPECT_FLOAT_EQ(camera_->LocalPosition().z, -10);  // following keeps the zoom
  EXPECT_TRUE(IsColor(At(960, 540), kRed));
  EXPECT_EQ(Camera::Main(world_), cam_);
}

TEST_F(RenderTest, AShakeMovesTheViewAloneAndFadesOutOverItsDuration) {
  Node& player = world_.FirstScene().CreateNode("Player");
  player.SetLocalPosition({5, 3, 0});
  player.AddComponent<SpriteRenderer>(Sprite::Load("Test/red"));
  cam_->Follow(&player);
  CameraShake& shake = CameraShake::Of(*cam_);
  EXPECT_EQ(&CameraShake::Of(*cam_), &shake) << "one per camera";
  shake.Kick(0.5f, 0.2f);
  // Six frames are 0.1 s, half of the 0.2 s shake. The limit of 0.5 holds for each axis, so the
  // offset's length may exceed it.
  float largest = 0;
  for (int f = 0; f < 6; ++f) {
    world_.Frame(1.0f / 60);
    const Vec2 o = shake.Offset();
    EXPECT_LE(std::max(std::abs(o.x), std::abs(o.y)), 0.5f + 1e-5f);
    largest = std::max(largest, o.Length());
    // The view moves, the node (and what follows it) does not.
    EXPECT_FLOAT_EQ(camera_->Position().x, 5);
    EXPECT_NEAR(cam_->Center().x, 5 + o.x, 1e-5f);
    EXPECT_NEAR(cam_->Center().y, 3 + o.y, 1e-5f);
  }
  EXPECT_GT(largest, 0.1f) << "a visible jolt (10 pixels at the default zoom)";
  // A weaker kick during the shake keeps the stronger one.
  shake.Kick(0.01f, 0.2f);
  world_.Frame(1.0f / 60);
  // The weak kick alone could move the view by at most about 0.014 (0.01 on both axes), so a
  // longer offset must come from the first.
  EXPECT_GT(shake.Offset().Length(), 0.05f);
  // With the frame above this makes 16 frames, about 0.27 s, enough to outlast the 0.2 s even if
  // the second kick had restarted it.
  for (int f = 0; f < 15; ++f) world_.Frame(1.0f / 60);
  EXPECT_FALSE(shake.Shaking());
  EXPECT_EQ(cam_->ShakeOffset(), Vec2{});
  EXPECT_FLOAT_EQ(cam_->Center().x, 5);
  // Paused (no game time), a shake stands still; disabling it clears the offset.
  shake.Kick(0.5f, 0.2f);
  world_.Frame(1.0f / 60);
  const Vec2 held = shake.Offset();
  world_.Frame(0);
  EXPECT_EQ(shake.Offset(), held);
  shake.SetEnabled(false);
  EXPECT_EQ(cam_->ShakeOffset(), Vec2{});
}

TEST_F(RenderTest, ScreenAndWorldConversionsRoundTrip) {
  camera_->SetLocalPosition({3, -2, -20});
  const Vec2 size{kScreenW, kScreenH};
  // At z = -20 a unit is 50 pixels, and the point is one unit right of and one above the camera.
  const Vec2 screen = cam_->WorldToScreen({4, -1}, size);
  EXPECT_FLOAT_EQ(screen.x, 960 + 50);
  EXPECT_FLOAT_EQ(screen.y, 540 - 50);
  const Vec2 back = cam_->ScreenToWorld(screen, size);
  EXPECT_NEAR(back.x, 4, 1e-4);
  EXPECT_NEAR(back.y, -1, 1e-4);
}

TEST_F(RenderTest, SecondCameraDrawsARegionIntoARenderTexture) {
  AddSprite("Test/red", {20, 0, 0});  // far outside the main view
  Node& mapCam = world_.FirstScene().CreateNode("MapCamera");
  mapCam.SetLocalPosition({20, 0, -1});  // 1.08 units over 100 px: the sprite is ~18 px
  Camera* map = mapCam.AddComponent<Camera>();
  auto texture = RenderTexture::Create(200, 100);
  map->SetTargetTexture(texture);
  map->SetBackground({0, 1, 0, 1});
  // Without a viewer the camera would idle and the texture would stay without content.
  texture->AddViewer();  // as the small map's image does while it is shown
  Render();
  EXPECT_TRUE(IsColor(At(960, 540), kBlack));  // the main view shows nothing there
  ASSERT_TRUE(texture->HasContent());
  // The picture is this renderer's, in the world renderer's cache. Read it back.
  SDL_Texture* target = world_.Service<Renderer>().Textures(sdl_).ExistingTarget(*texture);
  ASSERT_NE(target, nullptr);
  // SDL_RenderReadPixels reads the current target, so the texture is selected for the read and the
  // surface restored afterwards; otherwise later drawing would go into the texture.
  SDL_SetRenderTarget(sdl_, target);
  SDL_Surface* read = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_EQ(
      SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, read->pixels, read->pitch), 0);
  SDL_SetRenderTarget(sdl_, nullptr);
  EXPECT_TRUE(IsColor(PixelAt(read, 100, 50), kRed));
  // The sprite reaches about 9 pixels from the centre, so 12 already shows the green background.
  EXPECT_TRUE(IsColor(PixelAt(read, 100 + 12, 50), kGreen));
  EXPECT_TRUE(IsColor(PixelAt(read, 5, 5), kGreen));
  SDL_FreeSurface(read);
}

// Records what the Renderer hands to a layer and paints a 10 x 10 blue square in the top-left
// corner as visible proof of the drawing order.
class CountingLayer final : public DrawLayer {
 public:
  void Draw(const DrawContext& c) override {
    ++draws;
    width = c.width;
    height = c.height;
    hasCache = c.textures != nullptr;
    SDL_SetRenderDrawColor(c.renderer, 0, 0, 255, 255);
    SDL_Rect r{0, 0, 10, 10};
    SDL_RenderFillRect(c.renderer, &r);
  }
  int draws = 0, width = 0, height = 0;
  bool hasCache = false;
};

TEST_F(RenderTest, LayersDrawOverTheWorldInOrder) {
  // Centred on pixel (5, 5), the sprite shows up to about 15 on both axes, past the layer's
  // square. So (5, 5) is covered by both and (12, 12) by the sprite alone.
  AddSprite("Test/red", {-9.55f, 5.35f, 0});  // covers the top-left corner
  CountingLayer layer;
  world_.Service<Renderer>().AddLayer(&layer);
  world_.Service<Renderer>().AddLayer(&layer);  // once only
  Render();
  EXPECT_EQ(layer.draws, 1);
  EXPECT_EQ(layer.width, kScreenW);
  EXPECT_EQ(layer.height, kScreenH);
  EXPECT_TRUE(layer.hasCache);
  EXPECT_TRUE(IsColor(At(5, 5), kBlue));  // the layer is over the sprite
  EXPECT_TRUE(IsColor(At(12, 12), kRed));
  // The layer is a local object registered by address, so it must be removed before it goes out of
  // scope.
  world_.Service<Renderer>().RemoveLayer(&layer);
  Render();
  EXPECT_EQ(layer.draws, 1);
}

TEST_F(RenderTest, RendererAsWorldSystemDrawsInLateFrame) {
  AddSprite("Test/red", {0, 0, 0});
  Renderer& renderer = world_.Service<Renderer>();
  // Getting the Renderer as a service does not make it draw in world_.Frame; it has to be added as
  // a system and given a target too.
  world_.AddSystem(&renderer);
  world_.Frame(1.0f / 60);
  EXPECT_TRUE(IsColor(At(960, 540), kBlack));  // no target yet: nothing drawn
  renderer.SetTarget(sdl_, kScreenW, kScreenH);
  world_.Frame(1.0f / 60);
  EXPECT_TRUE(IsColor(At(960, 540), kRed));
  world_.RemoveSystem(&renderer);
}

}  // namespace
