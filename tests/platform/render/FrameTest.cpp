// What the renderer decides each frame: fill amounts cut sprites on the right side, culling
// masks read the render layer, viewports place a camera's picture, a render-texture camera
// idles while nothing shows its picture, cameras follow in the late step (headless too), lines
// draw as bands.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <tuple>
#include <vector>

#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TestImages.h"
#include "platform/render/TextureCache.h"
#include "platform/scene/World.h"

using namespace platform;
using namespace testing_images;

namespace {

constexpr int kW = 400, kH = 300;
constexpr float kUnit = Camera::kDefaultViewHeight / kH;  // one screen pixel at the default zoom

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(sdl_, nullptr) << SDL_GetError();
    // 40 x 10: red on the left half, blue on the right; and a 10 x 40 one red above blue.
    assets_.WritePng("Frame/bar", 40, 10, kRed, kBlue);
    assets_.WritePng("Frame/column", 10, 40, kRed, kBlue, true);
    assets_.WritePng("Frame/green", 10, 10, kGreen, kGreen);
    cameraNode_ = &world_.FirstScene().CreateNode("Camera");
    cameraNode_->SetLocalPosition({0, 0, -10});
    camera_ = cameraNode_->AddComponent<Camera>();
  }
  void TearDown() override {
    world_.Service<Renderer>().ForgetRenderer(sdl_);
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(surface_);
    Sprite::ReleaseUnused();
  }
  void Render() { world_.Service<Renderer>().Render(sdl_, kW, kH); }
  Rgba At(int x, int y) const { return PixelAt(surface_, x, y); }
  // One sprite pixel per screen pixel, centred on screen pixel `at`.
  SpriteRenderer* Add(const std::string& path, Vec2 at = {kW / 2.0f, kH / 2.0f}) {
    Node& n = world_.FirstScene().CreateNode(path);
    n.SetLocalPosition({(at.x - kW / 2.0f) * kUnit, (kH / 2.0f - at.y) * kUnit, 0});
    auto* sr = n.AddComponent<SpriteRenderer>(Sprite::Load(path));
    sr->SetPixelsPerUnit(1 / kUnit);
    return sr;
  }
  // The first and last x (or y) of row y (column x) that are not black, within [from, to).
  std::array<int, 2> SpanX(int y, int from, int to) const {
    std::array<int, 2> s{-1, -1};
    for (int x = from; x < to; ++x) {
      if (Same(At(x, y), kBlack)) continue;
      if (s[0] < 0) s[0] = x;
      s[1] = x;
    }
    return s;
  }

  LogCapture log_;
  TempAssets assets_;
  World world_;
  Node* cameraNode_ = nullptr;
  Camera* camera_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
};

struct FillCase {
  const char* name;
  SpriteRenderer::FillOrigin origin;
  bool mirrored;     // node scale -1 on the bar's axis
  int first, last;   // screen span of what is left (the bar spans 180..219 or 130..169)
  Rgba firstColour;  // colour at the span's first pixel
};

class FillTest : public FrameTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, AFillAmountKeepsTheSideOfItsOriginInPlace) {
  const FillCase& c = GetParam();
  using O = SpriteRenderer::FillOrigin;
  const bool horizontal = c.origin == O::Left || c.origin == O::Right;
  SpriteRenderer* sr = Add(horizontal ? "Frame/bar" : "Frame/column");
  sr->SetFillOrigin(c.origin);
  sr->SetFillAmount(0.25f);
  if (c.mirrored) sr->GetNode().SetLocalScale(horizontal ? Vec3{-1, 1, 1} : Vec3{1, -1, 1});
  Render();
  if (horizontal) {
    EXPECT_EQ(SpanX(150, 0, kW), (std::array<int, 2>{c.first, c.last})) << c.name;
    EXPECT_TRUE(Same(At(c.first, 150), c.firstColour)) << c.name;
  } else {
    std::array<int, 2> s{-1, -1};
    for (int y = 0; y < kH; ++y) {
      if (Same(At(200, y), kBlack)) continue;
      if (s[0] < 0) s[0] = y;
      s[1] = y;
    }
    EXPECT_EQ(s, (std::array<int, 2>{c.first, c.last})) << c.name;
    EXPECT_TRUE(Same(At(200, c.first), c.firstColour)) << c.name;
  }
}

using O = SpriteRenderer::FillOrigin;
INSTANTIATE_TEST_SUITE_P(
    Origins, FillTest,
    ::testing::Values(FillCase{"left", O::Left, false, 180, 189, kRed},
                      FillCase{"right", O::Right, false, 210, 219, kBlue},
                      // Mirrored, the picture's left edge (and the fill's origin) is on the right.
                      FillCase{"left_mirrored", O::Left, true, 210, 219, kRed},
                      FillCase{"right_mirrored", O::Right, true, 180, 189, kBlue},
                      FillCase{"top", O::Top, false, 130, 139, kRed},
                      FillCase{"bottom", O::Bottom, false, 160, 169, kBlue},
                      FillCase{"bottom_mirrored", O::Bottom, true, 130, 139, kBlue}),
    [](const ::testing::TestParamInfo<FillCase>& p) { return std::string(p.param.name); });

TEST_F(FrameTest, FillAmountsAtTheEndsAndOutOfRange) {
  SpriteRenderer* sr = Add("Frame/bar");
  sr->SetFillAmount(2);
  EXPECT_EQ(sr->FillAmount(), 1);
  Render();
  EXPECT_EQ(SpanX(150, 0, kW), (std::array<int, 2>{180, 219}));
  sr->SetFillAmount(-1);
  EXPECT_EQ(sr->FillAmount(), 0);
  Render();
  EXPECT_EQ(world_.Service<Renderer>().LastSpriteCount(), 0);
  sr->SetFillAmount(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(sr->FillAmount(), 0);
}

TEST_F(FrameTest, CullingMasksSelectRenderLayersAndTheMainCameraSkipsTheMapsIcons) {
  SpriteRenderer* world = Add("Frame/green", {100, 150});
  SpriteRenderer* icon = Add("Frame/green", {300, 150});
  icon->GetNode().SetRenderLayer(5);
  world->GetNode().SetLayer(5);  // a physics layer changes nothing here
  camera_->SetCullingMask(~(1u << 5));
  Render();
  EXPECT_TRUE(Same(At(100, 150), kGreen));
  EXPECT_TRUE(Same(At(300, 150), kBlack));
  camera_->SetCullingMask(1u << 5);
  Render();
  EXPECT_TRUE(Same(At(100, 150), kBlack));
  EXPECT_TRUE(Same(At(300, 150), kGreen));
  icon->GetNode().SetRenderLayer(99);  // clamped to 31
  EXPECT_EQ(icon->GetNode().RenderLayer(), 31);
}

TEST_F(FrameTest, AViewportCameraDrawsOnlyInsideItsRectangleAndConvertsPointsThere) {
  Add("Frame/green");  // at the world origin
  // A second camera over the right half's top, looking at the same origin, on a red ground.
  Node& pip = world_.FirstScene().CreateNode("PictureInPicture");
  pip.SetLocalPosition({0, 0, -10});
  Camera* inset = pip.AddComponent<Camera>();
  inset->SetViewport({0.5f, 0, 0.5f, 0.5f});
  inset->SetDepth(1);
  inset->SetBackground({1, 0, 0, 1});
  Render();
  EXPECT_TRUE(Same(At(200, 150), kGreen));  // the main camera, whole screen
  // The inset: 200 x 150 pixels at (200, 0); its view of the origin is its centre (300, 75),
  // at half the scale (150 px over the view height): 5 x 5 pixels.
  EXPECT_TRUE(Same(At(300, 75), kGreen));
  EXPECT_TRUE(Same(At(304, 75), kRed));
  EXPECT_TRUE(Same(At(210, 10), kRed));
  EXPECT_TRUE(Same(At(190, 10), kBlack));  // outside the inset
  EXPECT_TRUE(Same(At(300, 160), kBlack));
  const Vec2 screen = inset->WorldToScreen({0, 0}, {kW, kH});
  EXPECT_FLOAT_EQ(screen.x, 300);
  EXPECT_FLOAT_EQ(screen.y, 75);
  const Vec2 back = inset->ScreenToWorld({300 + 15, 75}, {kW, kH});
  EXPECT_NEAR(back.x, 15 * Camera::kDefaultViewHeight / 150, 1e-4);
  EXPECT_NEAR(back.y, 0, 1e-4);
  // Out-of-range viewports are clamped to the output.
  inset->SetViewport({0.8f, -1, 0.5f, 2});
  const Camera::Viewport v = inset->GetViewport();
  EXPECT_FLOAT_EQ(v.x, 0.8f);
  EXPECT_FLOAT_EQ(v.y, 0);
  EXPECT_NEAR(v.w, 0.2f, 1e-6);
  EXPECT_FLOAT_EQ(v.h, 1);
}

TEST_F(FrameTest, ARenderTextureCameraIdlesWhileNothingShowsItsPicture) {
  Add("Frame/green");
  Node& mapNode = world_.FirstScene().CreateNode("MapCamera");
  mapNode.SetLocalPosition({0, 0, -10});
  Camera* map = mapNode.AddComponent<Camera>();
  auto texture = RenderTexture::Create(64, 64);
  map->SetTargetTexture(texture);
  Renderer& renderer = world_.Service<Renderer>();
  Render();
  EXPECT_EQ(renderer.LastTextureCameraCount(), 0);
  EXPECT_FALSE(texture->HasContent());
  EXPECT_EQ(renderer.LastSpriteCount(), 1);  // the main camera only
  texture->AddViewer();
  texture->AddViewer();
  Render();
  EXPECT_EQ(renderer.LastTextureCameraCount(), 1);
  EXPECT_TRUE(texture->HasContent());
  EXPECT_EQ(renderer.LastSpriteCount(), 2);
  texture->RemoveViewer();
  Render();
  EXPECT_EQ(renderer.LastTextureCameraCount(), 1);  // one viewer left
  texture->RemoveViewer();
  texture->RemoveViewer();  // one too many: stays at 0
  EXPECT_EQ(texture->Viewers(), 0);
  Render();
  EXPECT_EQ(renderer.LastTextureCameraCount(), 0);
  // A texture camera never counts as the main camera.
  EXPECT_EQ(Camera::Main(world_), camera_);
}

TEST_F(FrameTest, RenderTargetsBelongToTheRendererThatDrewThemNotToThePicture) {
  auto texture = RenderTexture::Create(32, 32);
  texture->AddViewer();
  Node& mapNode = world_.FirstScene().CreateNode("MapCamera");
  mapNode.AddComponent<Camera>()->SetTargetTexture(texture);
  TextureCache& cache = world_.Service<Renderer>().Textures(sdl_);
  EXPECT_EQ(cache.ExistingTarget(*texture), nullptr);  // nothing made before the first draw
  Render();
  SDL_Texture* mine = cache.ExistingTarget(*texture);
  ASSERT_NE(mine, nullptr);
  // Another world drawing the same picture with its own renderer has its own target.
  SDL_Surface* otherSurface =
      SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* otherSdl = SDL_CreateSoftwareRenderer(otherSurface);
  {
    World other;
    other.FirstScene().CreateNode("MapCamera").AddComponent<Camera>()->SetTargetTexture(texture);
    Renderer& renderer = other.Service<Renderer>();
    renderer.Render(otherSdl, 64, 64);
    SDL_Texture* theirs = renderer.Textures(otherSdl).ExistingTarget(*texture);
    EXPECT_NE(theirs, nullptr);
    EXPECT_NE(theirs, mine);
    renderer.ForgetRenderer(otherSdl);
  }
  SDL_DestroyRenderer(otherSdl);
  SDL_FreeSurface(otherSurface);
  EXPECT_EQ(cache.ExistingTarget(*texture), mine);  // untouched by the other world going
  Render();
  EXPECT_TRUE(texture->HasContent());
}

// Moves its node in Update, as a player's movement does.
class Walker final : public Component {
 protected:
  void Update() override { GetNode().Translate({1, 0.5f, 0}); }
};

TEST_F(FrameTest, CamerasFollowInTheLateStepSoAHeadlessFrameSeesTheFinalPosition) {
  Node& player = world_.FirstScene().CreateNode("Player");
  player.AddComponent<Walker>();
  camera_->Follow(&player, {0, 0.25f});
  world_.Frame(1.0f / 60);  // no drawing at all
  EXPECT_FLOAT_EQ(cameraNode_->Position().x, 1);
  EXPECT_FLOAT_EQ(cameraNode_->Position().y, 0.75f);
  EXPECT_FLOAT_EQ(cameraNode_->LocalPosition().z, -10);
  world_.Frame(1.0f / 60);
  EXPECT_FLOAT_EQ(cameraNode_->Position().x, 2);
  // A disabled camera stays where it is.
  camera_->SetEnabled(false);
  world_.Frame(1.0f / 60);
  EXPECT_FLOAT_EQ(cameraNode_->Position().x, 2);
  EXPECT_EQ(Camera::Main(world_), nullptr);
}

TEST_F(FrameTest, EqualOrdersDrawInCreationOrderAndReEnablingKeepsThePlace) {
  SpriteRenderer* first = Add("Frame/green");
  SpriteRenderer* second = Add("Frame/bar");  // over the green one
  Render();
  EXPECT_TRUE(Same(At(198, 150), kRed));
  first->SetEnabled(false);
  first->SetEnabled(true);  // registers again, but creation order decides
  Render();
  EXPECT_TRUE(Same(At(198, 150), kRed));
  second->SetSortingOrder(-1);
  Render();
  EXPECT_TRUE(Same(At(198, 150), kGreen));
}

TEST_F(FrameTest, TheTopSpriteIsAlwaysTheLastByOrderTextureAndCreationWhateverChanges) {
  // Many sprites over one pixel; each frame some change their order or leave and come back
  // (a few, and then many at once), and the pixel must show the one the rule puts last.
  const char* paths[3] = {"Frame/green", "Frame/bar", "Frame/column"};
  std::vector<SpriteRenderer*> all;
  for (int i = 0; i < 150; ++i) all.push_back(Add(paths[i % 3]));
  std::uint32_t seed = 7;
  const auto next = [&seed](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
  };
  for (int frame = 0; frame < 40; ++frame) {
    const int changes = frame % 10 == 9 ? 120 : 2 + (frame * 7) % 30;
    for (int c = 0; c < changes; ++c) {
      SpriteRenderer* sr = all[static_cast<std::size_t>(next(150))];
      if (next(3) == 0) {
        sr->SetEnabled(false);
        sr->SetEnabled(true);
      } else {
        sr->SetSortingOrder(next(6));
      }
    }
    Render();
    const SpriteRenderer* top = nullptr;
    for (const SpriteRenderer* sr : all) {
      if (!top) {
        top = sr;
        continue;
      }
      const auto key = [](const SpriteRenderer* r) {
        return std::tuple(r->SortingOrder(), r->GetSprite()->TextureId(), r->CreationOrder());
      };
      if (key(top) < key(sr)) top = sr;
    }
    // At (198, 151): the bar shows its red left half, the column its blue lower half.
    const std::string& path = top->GetSprite()->Path();
    const Rgba want = path == "Frame/green" ? kGreen : path == "Frame/bar" ? kRed : kBlue;
    ASSERT_TRUE(Same(At(198, 151), want)) << "frame " << frame;
  }
}

TEST_F(FrameTest, ALineDrawsABandAlongItsPointsInTheNodesSpace) {
  Node& n = world_.FirstScene().CreateNode("Aim");
  n.SetLocalPosition({-50 * kUnit, 0, 0});
  auto* line = n.AddComponent<LineRenderer>();
  line->Reserve(4);
  line->SetColor({0, 1, 0, 1});
  line->SetWidth(6 * kUnit);
  const Vec2 points[] = {{0, 0}, {100 * kUnit, 0}};
  line->SetPoints(points);
  Render();
  // From x 150 to 250 on row 150, 6 px thick.
  EXPECT_TRUE(Same(At(152, 150), kGreen));
  EXPECT_TRUE(Same(At(248, 150), kGreen));
  EXPECT_TRUE(Same(At(200, 148), kGreen));
  EXPECT_TRUE(Same(At(200, 155), kBlack));
  EXPECT_TRUE(Same(At(146, 150), kBlack));
  EXPECT_TRUE(Same(At(254, 150), kBlack));
  // Turning the node turns the line: now straight up from (150, 150).
  n.SetLocalEuler({0, 0, 90});
  Render();
  EXPECT_TRUE(Same(At(150, 100), kGreen));
  EXPECT_TRUE(Same(At(200, 150), kBlack));
  // One point draws nothing.
  line->SetPointCount(1);
  Render();
  EXPECT_EQ(world_.Service<Renderer>().LastSpriteCount(), 0);
}

}  // namespace
