// Sprite sheets: frames cut from one picture draw exactly their own pixels, share one texture,
// and a sheet description that is wrong is refused with the file and the entry named. Sprite
// batches (tile chunks) place and flip their quads as a tile layer means them.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteBatch.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/SpriteSheet.h"
#include "platform/render/TestImages.h"
#include "platform/scene/World.h"

using namespace platform;
using namespace testing_images;

namespace {

constexpr int kPictureW = 400, kPictureH = 300;  // 300 px over 10.8 units at the default zoom
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kYellow{255, 255, 0, 255};

// Writes a PNG whose pixel (x, y) is colour(x, y).
void WritePicture(const TempAssets& assets, const std::string& path, int w, int h,
                  const std::function<Rgba(int, int)>& colour) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<Uint32*>(s->pixels) + y * (s->pitch / 4);
    for (int x = 0; x < w; ++x) {
      const Rgba c = colour(x, y);
      row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g),
                           static_cast<Uint8>(c.b), static_cast<Uint8>(c.a));
    }
  }
  IMG_SavePNG(s, assets.Resource(path + ".png").string().c_str());
  SDL_FreeSurface(s);
}

// Four 10 px cells in a row, 2 px apart after a 1 px margin (magenta around and between):
// red, green, blue, yellow.
Rgba SheetPixel(int x, int y) {
  constexpr Rgba kMagenta{255, 0, 255, 255};
  const Rgba cells[4] = {kRed, kGreen, kBlue, kYellow};
  if (y < 1 || y >= 11) return kMagenta;
  for (int i = 0; i < 4; ++i) {
    const int x0 = 1 + i * 12;
    if (x >= x0 && x < x0 + 10) return cells[i];
  }
  return kMagenta;
}

class SpriteSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    surface_ =
        SDL_CreateRGBSurfaceWithFormat(0, kPictureW, kPictureH, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(sdl_, nullptr) << SDL_GetError();
    WritePicture(assets_, "Sheets/cells", 48, 12, SheetPixel);
    Node& cam = world_.FirstScene().CreateNode("Camera");
    cam.SetLocalPosition({0, 0, -10});
    cam.AddComponent<Camera>();
  }
  void TearDown() override {
    world_.Service<Renderer>().ForgetRenderer(sdl_);
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(surface_);
    SpriteSheet::ReleaseUnused();
    Sprite::ReleaseUnused();
  }
  void Render() { world_.Service<Renderer>().Render(sdl_, kPictureW, kPictureH); }
  Rgba At(int x, int y) const { return PixelAt(surface_, x, y); }
  // A sprite renderer drawing one sprite pixel as one screen pixel at `pixel` (screen).
  SpriteRenderer* Draw(SpritePtr sprite, Vec2 pixel) {
    Node& n = world_.FirstScene().CreateNode("S");
    const float ppu = kPictureH / Camera::kDefaultViewHeight;
    n.SetLocalPosition({(pixel.x - kPictureW / 2.0f) / ppu, (kPictureH / 2.0f - pixel.y) / ppu, 0});
    auto* sr = n.AddComponent<SpriteRenderer>(std::move(sprite));
    sr->SetPixelsPerUnit(ppu);
    return sr;
  }

  LogCapture log_;
  TempAssets assets_;
  World world_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
};

TEST_F(SpriteSheetTest, GridCellsSkipMarginAndSpacingAndDrawOnlyTheirOwnPixels) {
  SpriteSheet sheet(Sprite::Load("Sheets/cells"));
  ASSERT_EQ(sheet.AddGrid(10, 10, 1, 2), 4);
  ASSERT_EQ(sheet.Count(), 4u);
  EXPECT_EQ(sheet.Frame(2)->Region(), (PixelRect{25, 1, 10, 10}));
  EXPECT_EQ(sheet.Frame(2)->Width(), 10);
  EXPECT_EQ(sheet.Frame(4), nullptr);
  EXPECT_EQ(sheet.Frame(-1), nullptr);

  const Rgba want[4] = {kRed, kGreen, kBlue, kYellow};
  for (int i = 0; i < 4; ++i) Draw(sheet.Frame(i), {50.0f + 40 * i, 100});
  Render();
  for (int i = 0; i < 4; ++i) {
    const int cx = 50 + 40 * i;
    // Every pixel of the 10 x 10 frame is the cell's colour, and the neighbours' magenta
    // margin never shows around it.
    for (int y = 95; y < 105; ++y) {
      for (int x = cx - 5; x < cx + 5; ++x) {
        ASSERT_TRUE(Same(At(x, y), want[i])) << "frame " << i << " at " << x << "," << y;
      }
    }
    EXPECT_TRUE(Same(At(cx - 6, 100), kBlack)) << i;
    EXPECT_TRUE(Same(At(cx + 5, 100), kBlack)) << i;
    EXPECT_TRUE(Same(At(cx, 94), kBlack)) << i;
    EXPECT_TRUE(Same(At(cx, 105), kBlack)) << i;
  }
  // One picture, one texture for all four frames.
  EXPECT_EQ(world_.Service<Renderer>().Textures(sdl_).Size(), 1u);
  EXPECT_EQ(sheet.Frame(0)->TextureId(), sheet.Frame(3)->TextureId());
}

TEST_F(SpriteSheetTest, RegionsAreClippedNamedAndNestInsideEachOther) {
  SpritePtr picture = Sprite::Load("Sheets/cells");
  SpriteSheet sheet(picture);
  EXPECT_EQ(sheet.Add({13, 1, 10, 10}, "green"), 0);
  EXPECT_EQ(sheet.Add({0, 0, 4, 4}, "green"), -1);      // name taken
  EXPECT_EQ(sheet.Add({100, 0, 4, 4}, "outside"), -1);  // nothing on the picture
  EXPECT_EQ(sheet.Add({40, 0, 20, 20}, "corner"), 1);   // clipped to 8 x 12
  EXPECT_EQ(sheet.Find("corner")->Region(), (PixelRect{40, 0, 8, 12}));
  EXPECT_EQ(sheet.Find("nothing"), nullptr);
  EXPECT_EQ(sheet.IndexOf("green"), 0);
  EXPECT_EQ(sheet.NameOf(1), "corner");
  // A region of a region lies inside it, and holds the picture, not the outer region.
  SpritePtr inner = Sprite::Region(sheet.Find("green"), {2, 3, 4, 4});
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Region(), (PixelRect{15, 4, 4, 4}));
  EXPECT_EQ(&inner->Picture(), picture.get());
  EXPECT_EQ(Sprite::Region(nullptr, {0, 0, 1, 1}), nullptr);
  Draw(inner, {200, 150});
  Render();
  for (int y = 148; y < 152; ++y)
    for (int x = 198; x < 202; ++x) ASSERT_TRUE(Same(At(x, y), kGreen)) << x << "," << y;
  EXPECT_TRUE(Same(At(197, 150), kBlack));
  EXPECT_TRUE(Same(At(202, 150), kBlack));
}

TEST_F(SpriteSheetTest, ADescriptionCutsTheGridNamesCellsAndAddsFrames) {
  assets_.WriteText("Sheets/cells.json", R"({
    "cellWidth": 10, "cellHeight": 10, "margin": 1, "spacing": 2,
    "names": ["red", "green"],
    "frames": [{"name": "strip", "x": 0, "y": 0, "w": 48, "h": 1}]
  })");
  SpriteSheetPtr sheet = SpriteSheet::Load("Sheets/cells");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->Count(), 5u);
  EXPECT_EQ(sheet->IndexOf("green"), 1);
  EXPECT_EQ(sheet->Find("red")->Region(), (PixelRect{1, 1, 10, 10}));
  EXPECT_EQ(sheet->Frame(3)->Region(), (PixelRect{37, 1, 10, 10}));
  EXPECT_EQ(sheet->Find("strip")->Region(), (PixelRect{0, 0, 48, 1}));
  EXPECT_EQ(SpriteSheet::Load("Sheets/cells"), sheet);  // cached
  EXPECT_EQ(log_.Count(LogLevel::Error, ""), 0);
}

struct BadSheet {
  const char* name;
  const char* json;
  const char* message;  // part of the logged line
};

class BadSheetTest : public SpriteSheetTest, public ::testing::WithParamInterface<BadSheet> {};

TEST_P(BadSheetTest, IsRefusedWithTheFileAndTheEntryNamed) {
  const BadSheet& c = GetParam();
  assets_.WriteText("Sheets/bad.json", c.json);
  EXPECT_EQ(SpriteSheet::Load("Sheets/bad"), nullptr);
  EXPECT_EQ(SpriteSheet::Load("Sheets/bad"), nullptr);  // said once
  EXPECT_EQ(log_.Count(LogLevel::Error, "Sheets/bad.json"), 1) << c.name;
  EXPECT_EQ(log_.Count(LogLevel::Error, c.message), 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSheetTest,
    ::testing::Values(
        BadSheet{"not_json", "{ cells", "not a JSON object"},
        BadSheet{"no_picture", R"({"image": "Sheets/none", "cellWidth": 4, "cellHeight": 4})",
                 "\"Sheets/none\" cannot be loaded"},
        BadSheet{"empty", R"({"image": "Sheets/cells"})", "would be empty"},
        BadSheet{"half_grid", R"({"image": "Sheets/cells", "cellWidth": 4})", "given together"},
        BadSheet{"cells_too_big", R"({"image": "Sheets/cells", "cellWidth": 99, "cellHeight": 9})",
                 "do not fit"},
        BadSheet{"too_many_names",
                 R"({"image": "Sheets/cells", "cellWidth": 24, "cellHeight": 12,
                     "names": ["a", "b", "c"]})",
                 "3 names for 2 grid cells"},
        BadSheet{"twice_named",
                 R"({"image": "Sheets/cells", "cellWidth": 24, "cellHeight": 12,
                     "names": ["a", "a"]})",
                 "names\"[1]"},
        BadSheet{"frame_outside",
                 R"({"image": "Sheets/cells", "frames": [{"x": 40, "y": 0, "w": 10, "h": 4}]})",
                 "frames[0]: lies outside the 48x12 picture"},
        BadSheet{"frame_not_number",
                 R"({"image": "Sheets/cells", "frames": [{"x": "a", "w": 1, "h": 1}]})",
                 "frames[0]: \"x\" must be a whole number"},
        BadSheet{"frame_empty",
                 R"({"image": "Sheets/cells", "frames": [{"x": 1, "y": 1, "w": 0, "h": 1}]})",
                 "frames[0]: \"w\" and \"h\" must be above 0"}),
    [](const ::testing::TestParamInfo<BadSheet>& p) { return std::string(p.param.name); });

// A tile whose quadrants are red (top-left), green (top-right), blue (bottom-left) and white.
Rgba QuadrantPixel(int x, int y) {
  if (y < 4) return x < 4 ? kRed : kGreen;
  return x < 4 ? kBlue : kWhite;
}

struct FlipCase {
  const char* name;
  unsigned flips;
  Rgba topLeft, topRight, bottomLeft, bottomRight;
};

class TileFlipTest : public SpriteSheetTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(TileFlipTest, FlipsAsATileLayerMeansThem) {
  const FlipCase& c = GetParam();
  WritePicture(assets_, "Sheets/quad", 8, 8, QuadrantPixel);
  Node& n = world_.FirstScene().CreateNode("Chunk");
  auto* batch = n.AddComponent<SpriteBatch>();
  const float unit = Camera::kDefaultViewHeight / kPictureH;  // one screen pixel
  // 40 x 40 screen pixels centred on the screen's centre.
  batch->Add(Sprite::Load("Sheets/quad"), {0, 0}, {40 * unit, 40 * unit}, c.flips);
  Render();
  EXPECT_TRUE(Same(At(190, 140), c.topLeft)) << c.name;
  EXPECT_TRUE(Same(At(210, 140), c.topRight)) << c.name;
  EXPECT_TRUE(Same(At(190, 160), c.bottomLeft)) << c.name;
  EXPECT_TRUE(Same(At(210, 160), c.bottomRight)) << c.name;
  EXPECT_TRUE(Same(At(178, 150), kBlack)) << c.name;
  EXPECT_TRUE(Same(At(222, 150), kBlack)) << c.name;
}

using B = SpriteBatch;
INSTANTIATE_TEST_SUITE_P(
    AllEight, TileFlipTest,
    ::testing::Values(
        FlipCase{"none", B::kFlipNone, kRed, kGreen, kBlue, kWhite},
        FlipCase{"horizontal", B::kFlipHorizontal, kGreen, kRed, kWhite, kBlue},
        FlipCase{"vertical", B::kFlipVertical, kBlue, kWhite, kRed, kGreen},
        FlipCase{"both", B::kFlipHorizontal | B::kFlipVertical, kWhite, kBlue, kGreen, kRed},
        // The diagonal flip swaps x and y: green (top-right) and blue (bottom-left) trade places.
        FlipCase{"diagonal", B::kFlipDiagonal, kRed, kBlue, kGreen, kWhite},
        // Then the horizontal and vertical flips act on the swapped picture (a quarter turn
        // clockwise, a quarter turn counter-clockwise, a half turn of the diagonal).
        FlipCase{"diagonal_horizontal", B::kFlipDiagonal | B::kFlipHorizontal, kBlue, kRed, kWhite,
                 kGreen},
        FlipCase{"diagonal_vertical", B::kFlipDiagonal | B::kFlipVertical, kGreen, kWhite, kRed,
                 kBlue},
        FlipCase{"diagonal_both", B::kFlipDiagonal | B::kFlipHorizontal | B::kFlipVertical, kWhite,
                 kGreen, kBlue, kRed}),
    [](const ::testing::TestParamInfo<FlipCase>& p) { return std::string(p.param.name); });

TEST_F(SpriteSheetTest, ABatchPlacesTilesInItsNodesSpaceAndSkipsWhatIsOffScreen) {
  SpriteSheet sheet(Sprite::Load("Sheets/cells"));
  sheet.AddGrid(10, 10, 1, 2);
  Node& n = world_.FirstScene().CreateNode("Chunk");
  const float unit = Camera::kDefaultViewHeight / kPictureH;
  n.SetLocalPosition({-100 * unit, 0, 0});  // the chunk's origin 100 px left of the centre
  auto* batch = n.AddComponent<SpriteBatch>();
  batch->Reserve(64);
  for (int i = 0; i < 4; ++i)
    batch->Add(sheet.Frame(i), {20.0f * i * unit, 0}, {10 * unit, 10 * unit});
  batch->Add(sheet.Frame(0), {5000 * unit, 0}, {10 * unit, 10 * unit});  // far off screen
  Render();
  const Rgba want[4] = {kRed, kGreen, kBlue, kYellow};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Same(At(100 + 20 * i, 150), want[i])) << i;
  EXPECT_EQ(world_.Service<Renderer>().LastSpriteCount(), 4);
  // Moving the node moves the whole chunk; mirroring it mirrors the row.
  n.SetLocalScale({-1, 1, 1});
  n.SetLocalPosition({100 * unit, 0, 0});
  Render();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Same(At(300 - 20 * i, 150), want[i])) << i;
  // A chunk wholly off screen costs nothing.
  n.SetLocalPosition({-1000 * unit, 0, 0});
  Render();
  EXPECT_EQ(world_.Service<Renderer>().LastSpriteCount(), 0);
}

// Tiles laid edge to edge stay closed at zooms that put their edges between pixels (a map
// seen from far away, a camera zoomed out for a long gun): no background between them, inside a
// chunk or where two chunks meet.
TEST_F(SpriteSheetTest, TilesMeetWithoutSeamsAtAFractionalZoom) {
  SpriteSheet sheet(Sprite::Load("Sheets/cells"));
  sheet.AddGrid(10, 10, 1, 2);
  // Two chunks side by side, each at its own origin, as a tile layer makes them.
  for (int c = 0; c < 2; ++c) {
    Node& n = world_.FirstScene().CreateNode("Chunk");
    n.SetLocalPosition({6.0f * c, 0, 0});
    auto* batch = n.AddComponent<SpriteBatch>();
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 6; ++x) batch->Add(sheet.Frame(3), {x + 0.5f, y + 0.5f}, {1, 1});
  }
  for (const float z : {-23.7f, -31.3f, -37.9f, -44.1f}) {
    SCOPED_TRACE(z);
    Node* camera = world_.FirstScene().Find("Camera");
    camera->SetLocalPosition({6.1f, 3.9f, z});  // 6.8 to 12.7 pixels a tile
    SDL_FillRect(surface_, nullptr, 0);
    Render();
    const Camera* cam = camera->GetComponent<Camera>();
    const Vec2 lo = cam->WorldToScreen({0, 8}, {kPictureW, kPictureH}),
               hi = cam->WorldToScreen({12, 0}, {kPictureW, kPictureH});
    int gaps = 0;
    for (int y = static_cast<int>(std::ceil(lo.y)) + 1; y < static_cast<int>(hi.y) - 1; ++y)
      for (int x = static_cast<int>(std::ceil(lo.x)) + 1; x < static_cast<int>(hi.x) - 1; ++x)
        gaps += !Same(At(x, y), kYellow);
    EXPECT_EQ(gaps, 0) << "pixels of the background between the tiles";
  }
}

}  // namespace
