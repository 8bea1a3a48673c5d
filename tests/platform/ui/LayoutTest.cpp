// Rectangles, canvas scaling, grid and scroll layout, image fill and native size.

#include <cmath>

#include <SDL2/SDL.h>

#include "platform/render/Sprite.h"
#include "platform/render/TestImages.h"
#include "platform/ui/PixelProbe.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Widgets.h"

using namespace platform;
using namespace platform::ui;
using ui_test::PointerPhase;
using ui_test::UiTest;

namespace {

// Each side is compared on its own, so a failure shows which of x, y, w or h is off. The checks
// are non-fatal and all four get reported. The 0.01 tolerance absorbs float rounding in canvas
// units.
void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
  EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
  EXPECT_NEAR(actual.w, expected.w, 0.01f) << what;
  EXPECT_NEAR(actual.h, expected.h, 0.01f) << what;
}

// One row of the table below. Anchors and pivot are fractions of the parent's and the rectangle's
// own size, with (0, 0) at the top left and y growing downwards. The expected rectangle is x, y,
// width, height in canvas units.
struct RectCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
  Rect expected;
};

}  // namespace

class RectLayoutTest : public UiTest {};

TEST_F(RectLayoutTest, AnchorsPivotAndSizeGiveTheRectangleInTheCanvas) {
  // Position offsets the pivot from the anchor, and sizeDelta is added to the span between the
  // anchors. Bottom-right: anchor (1920, 1080) plus (-30, -40) puts the pivot at (1890, 1040), and
  // taking off the size of 110 gives (1780, 930). Stretched: 1920 - 100 = 1820 wide, and the
  // centred pivot leaves 50 on each side.
  const RectCase cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {200, 100},
       {860, 490, 200, 100}},
      {"top-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
      {"bottom-right", {1, 1}, {1, 1}, {1, 1}, {-30, -40}, {110, 110}, {1780, 930, 110, 110}},
      {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -50}, {50, 25, 1820, 1030}},
      {"top band", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 120}, {0, 10, 1920, 120}},
      {"right half", {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {960, 0, 960, 1080}},
  };
  for (const RectCase& c : cases) {
    Node& n = root().CreateChild(c.name);
    auto* rt = n.AddComponent<RectTransform>();
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetAnchoredPosition(c.position);
    rt->SetSizeDelta(c.sizeDelta);
    // The rectangle is read straight after the setters with no Frame between, so it has to be
    // right on demand and not only after a layout pass.
    ExpectRect(rt->WorldRect(), c.expected, c.name);
    EXPECT_NEAR(rt->Size().x, c.expected.w, 0.01f) << c.name;
  }
}

TEST_F(RectLayoutTest, ChildrenAreLaidOutInsideTheirParentAndFollowItsScale) {
  RectTransform& parent = AddRect(root(), "Parent", {0, 0}, {100, 100}, {400, 300});
  RectTransform& child = AddRect(parent.GetNode(), "Child", {0.5f, 0.5f}, {0, 0}, {50, 50});
  RectTransform& corner = AddRect(parent.GetNode(), "Corner", {1, 1}, {0, 0}, {20, 20});
  // The parent covers x 100..500 and y 100..400, so its centre is (300, 250) and half of 50 less
  // gives (275, 225). The corner rectangle ends exactly at (500, 400), which shows that AddRect
  // uses the given anchor as the pivot too.
  ExpectRect(child.WorldRect(), {275, 225, 50, 50}, "child");
  ExpectRect(corner.WorldRect(), {480, 380, 20, 20}, "corner");

  // Scale 2 about the parent's pivot (its top-left corner here).
  parent.SetScale({2, 2});
  ExpectRect(parent.WorldRect(), {100, 100, 800, 600}, "scaled parent");
  // Unscaled, the child starts 175 right of and 125 below the parent's corner. Scale 2 doubles
  // those offsets and the child's size, giving (450, 350, 100, 100), while the parent's own corner
  // stays at (100, 100).
  ExpectRect(child.WorldRect(), {100 + 2 * 175, 100 + 2 * 125, 100, 100}, "scaled child");

  // Canvas points to local (relative to the pivot) and back.
  const Vec2 local = child.CanvasToLocal({500, 400});
  // The scaled child's centre is (450 + 50, 350 + 50) = (500, 400), the very point converted here.
  // Its pivot is the centre, so the local point is about zero, and the way back has to restore the
  // parent's scale and offset.
  const Vec2 back = child.LocalToCanvas(local);
  EXPECT_NEAR(back.x, 500, 0.01f);
  EXPECT_NEAR(back.y, 400, 0.01f);
  EXPECT_NEAR(child.CanvasToLocal(child.WorldRect().Center()).x, 0, 0.01f);
}

TEST_F(RectLayoutTest, SetSizeWorksUnderStretchedAnchorsAndStretchKeepsInsets) {
  RectTransform& panel = AddRect(root(), "Panel", {0, 0}, {0, 0}, {1000, 800});
  // The insets run left, top, right, bottom: 1000 - 10 - 30 = 960 wide and 800 - 20 - 40 = 740
  // high.
  RectTransform& band = AddStretch(panel.GetNode(), "Band", {10, 20, 30, 40});
  ExpectRect(band.WorldRect(), {10, 20, 960, 740}, "stretched with insets");
  // Under stretched anchors the size delta is relative to the parent, so SetSize has to store 500
  // - 1000 = -500 for a width of 500. That is why a parent widened by 100 later gives 600.
  band.SetSize({500, 300});
  EXPECT_NEAR(band.Size().x, 500, 0.01f);
  EXPECT_NEAR(band.Size().y, 300, 0.01f);
  // Still anchored to the parent: growing the parent grows the band by as much.
  panel.SetSize({1100, 900});
  EXPECT_NEAR(band.Size().x, 600, 0.01f);
}

// The screen and the safe insets are in output pixels; the last three fields are the results
// expected from them.
struct ScaleCase {
  const char* name;
  Vec2 screen;
  Insets safe;
  ScaleMode mode;
  float scale;
  Vec2 size;    // canvas size, reference pixels
  Vec2 origin;  // output pixel of canvas (0, 0)
};

// The scale is the smaller of the two ratios of safe area to reference size. Tablet: min(1440 /
// 1920, 1080 / 1080) = 0.75, so the canvas is 810 pixels high and the bars are (1080 - 810) / 2 =
// 135. For the 32:9 monitor the width stops at 2.4 * 1080 = 2592, leaving (3840 - 2592) / 2 = 624
// on each side. Notch and bar: 1080 - 60 = 1020 usable pixels set the scale.
TEST_F(RectLayoutTest, CanvasScalesTheReferenceResolutionIntoTheSafeArea) {
  const ScaleCase cases[] = {
      {"reference", {1920, 1080}, {}, ScaleMode::Expand, 1, {1920, 1080}, {0, 0}},
      {"half", {960, 540}, {}, ScaleMode::Expand, 0.5f, {1920, 1080}, {0, 0}},
      {"long phone", {2400, 1080}, {}, ScaleMode::Expand, 1, {2400, 1080}, {0, 0}},
      // Squarer and portrait windows: the landscape layout whole, centred between bars.
      {"tablet 4:3", {1440, 1080}, {}, ScaleMode::Expand, 0.75f, {1920, 1080}, {0, 135}},
      {"portrait", {1080, 1920}, {}, ScaleMode::Expand, 0.5625f, {1920, 1080}, {0, 656.25f}},
      {"square window",
       {1000, 1000},
       {},
       ScaleMode::Expand,
       1000.0f / 1920,
       {1920, 1080},
       {0, (1000 - 1080 * 1000.0f / 1920) / 2}},
      // Wider than any phone: widened up to 2.4 : 1, then bars at the sides.
      {"21:9 monitor", {2520, 1080}, {}, ScaleMode::Expand, 1, {2520, 1080}, {0, 0}},
      {"32:9 monitor", {3840, 1080}, {}, ScaleMode::Expand, 1, {2592, 1080}, {624, 0}},
      {"letterboxed", {2400, 1080}, {}, ScaleMode::Fit, 1, {1920, 1080}, {240, 0}},
      {"notch", {2400, 1080}, {80, 0, 80, 0}, ScaleMode::Expand, 1, {2240, 1080}, {80, 0}},
      {"notch and bar",
       {2340, 1080},
       {0, 0, 120, 60},
       ScaleMode::Expand,
       1020.0f / 1080,
       {2220 * 1080.0f / 1020, 1080},
       {0, 0}},
  };
  for (const ScaleCase& c : cases) {
    // All three settings are written for every case, because the canvas is shared by the loop and
    // would otherwise keep the safe area or mode of the case before.
    canvas().SetScreenSize(c.screen);
    canvas().SetSafeArea(c.safe);
    canvas().SetScaleMode(c.mode);
    EXPECT_NEAR(canvas().ScaleFactor(), c.scale, 1e-4f) << c.name;
    EXPECT_NEAR(canvas().Size().x, c.size.x, 0.05f) << c.name;
    EXPECT_NEAR(canvas().Size().y, c.size.y, 0.05f) << c.name;
    const Vec2 o = canvas().CanvasToScreen({0, 0});
    EXPECT_NEAR(o.x, c.origin.x, 0.05f) << c.name;
    EXPECT_NEAR(o.y, c.origin.y, 0.05f) << c.name;
    const Vec2 round = canvas().ScreenToCanvas(canvas().CanvasToScreen({123, 456}));
    EXPECT_NEAR(round.x, 123, 0.01f) << c.name;
    EXPECT_NEAR(round.y, 456, 0.01f) << c.name;
    // A widget anchored to the bottom-right corner sits at the canvas's corner: the safe area's
    // where the canvas fills it, as far from it as the top-left corner otherwise (centred).
    const Vec2 corner = canvas().CanvasToScreen(canvas().Size());
    // On the tablet the top bar is 135, so the bottom edge is expected at 1080 - 135 = 945, which
    // is also 135 + 1080 * 0.75. With a notch the origin equals the inset, the bracket is zero and
    // the corner is the safe area's own.
    EXPECT_NEAR(corner.x, c.screen.x - c.safe.right - (c.origin.x - c.safe.left), 0.05f) << c.name;
    EXPECT_NEAR(corner.y, c.screen.y - c.safe.bottom - (c.origin.y - c.safe.top), 0.05f) << c.name;
    // Equal proportions on the screen and in the canvas mean that one scale serves both axes.
    const Rect r = canvas().ScreenRect();
    EXPECT_NEAR(r.w / r.h, c.size.x / c.size.y, 1e-3f) << c.name << ": never stretched";
  }
}

TEST_F(RectLayoutTest, TheDrawnCanvasFillsTheSafeAreaAtTheWindowScale) {
  const struct {
    const char* name;
    int width, height;
    Insets safe;
  } cases[] = {
      {"half size", 960, 540, {}},
      {"long phone with a notch", 1200, 540, {40, 0, 40, 20}},
  };
  for (const auto& c : cases) {
    canvas().SetSafeArea(c.safe);
    Node& group = root().CreateChild(c.name);
    group.AddComponent<RectTransform>()->Stretch();
    const Color red = Color::Rgba(255, 0, 0), green = Color::Rgba(0, 255, 0);
    AddImage(group, "TopLeft", anchor::kTopLeft, {0, 0}, {200, 200}, red);
    AddImage(group, "BottomRight", anchor::kBottomRight, {0, 0}, {200, 200}, green);
    Snapshot shot(c.width, c.height);
    shot.Render(world());
    // The scale is read after Render because the test sets no screen size itself: the canvas has
    // to have taken the snapshot's. With the notch it is (540 - 20) / 1080, about 0.481, so a 200
    // square is drawn about 96 pixels wide.
    const float scale = canvas().ScaleFactor();
    EXPECT_NEAR(scale, (c.height - c.safe.top - c.safe.bottom) / 1080.0f, 1e-4f) << c.name;
    // The image is searched in two halves so that each square gets its own bounding box. At these
    // scales a square is at most 100 pixels high, well within its half of 270.
    const ui_test::Ink r = ui_test::FindInk(shot, 0, 0, c.width, c.height / 2, Color::Black());
    EXPECT_EQ(r.minX, static_cast<int>(c.safe.left)) << c.name;
    EXPECT_EQ(r.minY, static_cast<int>(c.safe.top)) << c.name;
    EXPECT_NEAR(r.Width(), 200 * scale, 1) << c.name;
    const ui_test::Ink g =
        ui_test::FindInk(shot, 0, c.height / 2, c.width, c.height, Color::Black());
    // At a scale that is not a whole number the renderer may round the last pixel away.
    EXPECT_NEAR(g.maxX, c.width - 1 - c.safe.right, 1) << c.name;
    EXPECT_NEAR(g.maxY, c.height - 1 - c.safe.bottom, 1) << c.name;
    EXPECT_NEAR(g.Height(), 200 * scale, 1) << c.name;
    // Switched off so that this case's squares are not drawn, and not found as ink, in the next
    // case's snapshot.
    group.SetActive(false);
  }
}

class GridTest : public UiTest {};

TEST_F(GridTest, CellsFollowColumnsSpacingAndMarginsAndSkipInactiveChildren) {
  GridLayout& grid =
      AddGrid(root(), "Grid", {0, 0}, {100, 50}, {800, 900}, 4, {128, 128}, {16, 24});
  grid.SetTopMargin(30);
  grid.SetLeftMargin(10);
  RectTransform* tiles[7];
  // The tiles start centred and one unit in size, so the rectangles checked below can only come
  // from the grid setting both place and size.
  for (int i = 0; i < 7; ++i)
    tiles[i] = &AddRect(grid.GetNode(), "Tile", {0.5f, 0.5f}, {0, 0}, {1, 1});
  tiles[2]->GetNode().SetActive(false);
  // Apply lays the grid out at once, without waiting for a frame.
  grid.Apply();

  struct Expect {
    int tile;
    int cell;
  };
  // Tile 2 is inactive: the later tiles move up one cell.
  const Expect expected[] = {{0, 0}, {1, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}};
  // Cells fill row by row, at a pitch of 128 + 16 = 144 across and 128 + 24 = 152 down. Tile 5
  // takes cell 4, which is column 0 of row 1, so it starts at (110, 80 + 152) = (110, 232).
  for (const Expect& e : expected) {
    const int col = e.cell % 4, row = e.cell / 4;
    const Rect want{100 + 10 + col * 144.0f, 50 + 30 + row * 152.0f, 128, 128};
    ExpectRect(tiles[e.tile]->WorldRect(), want, "tile");
  }
  EXPECT_EQ(grid.LaidOutCount(), 6);
}

TEST_F(GridTest, HeightCountsRowsAndTheTopMarginAndFitHeightApplies) {
  GridLayout& grid = AddGrid(root(), "Grid", {0, 0}, {0, 0}, {600, 10}, 4, {128, 100}, {16, 20});
  grid.SetTopMargin(30);
  // An empty grid is just its top margin. Spacing counts only between rows, so one row adds none,
  // and 1 and 4 items in four columns have the same height. 13 items need four rows: 30 + 400 + 60
  // = 490.
  EXPECT_FLOAT_EQ(grid.HeightFor(0), 30);
  EXPECT_FLOAT_EQ(grid.HeightFor(1), 130);
  EXPECT_FLOAT_EQ(grid.HeightFor(4), 130);
  EXPECT_FLOAT_EQ(grid.HeightFor(13), 30 + 4 * 100 + 3 * 20);
  grid.SetFitHeight(true);
  // Five tiles in four columns make two rows, so the fitted height of 250 has to replace the 10
  // the grid was created with.
  for (int i = 0; i < 5; ++i) AddRect(grid.GetNode(), "Tile", {0, 0}, {0, 0}, {1, 1});
  // The canvas runs layouts before input and drawing.
  Frame();
  EXPECT_FLOAT_EQ(grid.GetNode().GetComponent<RectTransform>()->Size().y, 30 + 2 * 100 + 20);
}

class ScrollTest : public UiTest {
 protected:
  // The view covers x 100..500 and y 100..400 of the canvas. With content 1000 high the offset can
  // run from 0 to 1000 - 300 = 700.
  ScrollTest() {
    view_ = &AddScrollView(root(), "Scroll", {0, 0}, {100, 100}, {400, 300});
    view_->Content()->SetHeight(1000);
  }
  ScrollView* view_;
};

TEST_F(ScrollTest, DragMovesTheContentWithTheFingerAndStopsAtTheEnds) {
  Frame({{1, PointerPhase::Down, {300, 350}}});
  // The finger moves up by 200, so the offset grows by 200 and the content's top goes up from 100
  // to -100.
  Frame({{1, PointerPhase::Move, {300, 150}}});
  EXPECT_NEAR(view_->Offset().y, 200, 0.01f);
  EXPECT_NEAR(view_->Content()->WorldRect().y, 100 - 200, 0.01f);
  Frame({{1, PointerPhase::Move, {300, -2000}}});
  EXPECT_NEAR(view_->Offset().y, 700, 0.01f);  // content 1000 in a view of 300
  // The finger is far outside the view by now and still drags the content, which is held at its
  // limits.
  Frame({{1, PointerPhase::Move, {300, 5000}}});
  EXPECT_NEAR(view_->Offset().y, 0, 0.01f);
  Frame({{1, PointerPhase::Up, {300, 5000}}});
  EXPECT_NEAR(view_->Offset().x, 0, 0.01f);  // vertical only
}

TEST_F(ScrollTest, MouseWheelScrollsAndContentShorterThanTheViewDoesNotMove) {
  // Starting in the middle leaves room both ways, so a wheel step is not hidden by clamping at an
  // end.
  view_->SetOffset({0, 500});
  input().BeginFrame();
  // Mouse positions are in output pixels, so the canvas point has to be converted first.
  input().SetMousePosition(canvas().CanvasToScreen({200, 200}));
  input().AddWheel(1);  // away from the user: towards the top
  Step(1);
  EXPECT_NEAR(view_->Offset().y, 500 - view_->WheelStep(), 0.01f);

  // The wheel outside the view does nothing.
  input().BeginFrame();
  input().SetMousePosition(canvas().CanvasToScreen({1500, 900}));
  input().AddWheel(-1);
  Step(1);
  EXPECT_NEAR(view_->Offset().y, 500 - view_->WheelStep(), 0.01f);

  // Content of 200 in a view of 300 leaves nothing to scroll, so the range shrinks to 0 instead of
  // going to -100. The old offset is pulled back by the layout in Frame, while SetOffset below
  // clamps at once.
  view_->Content()->SetHeight(200);
  Frame();  // layout clamps
  EXPECT_NEAR(view_->Offset().y, 0, 0.01f);
  view_->SetOffset({0, 50});
  EXPECT_NEAR(view_->Offset().y, 0, 0.01f);
}

TEST_F(ScrollTest, ButtonsInTheContentClickOnTapButNotWhenTheContentIsDragged) {
  int clicks = 0;
  Button& b = AddButton(view_->Content()->GetNode(), "Item", "A", {0, 0}, {0, 0}, {400, 120});
  b.OnClick().AddListener([&] { ++clicks; });
  Tap({200, 160});
  EXPECT_EQ(clicks, 1);

  Frame({{1, PointerPhase::Down, {200, 160}}});
  EXPECT_TRUE(b.IsPressed());
  // The content follows by the full 30, threshold included. The button moves along to y 70..190,
  // so the finger is still over it at the release: the click is missing because the drag cancelled
  // the press, not because the finger missed.
  Frame({{1, PointerPhase::Move, {200, 130}}});  // past the drag threshold
  EXPECT_FALSE(b.IsPressed());
  Frame({{1, PointerPhase::Up, {200, 130}}});
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(view_->Offset().y, 30, 0.01f);
}

TEST_F(ScrollTest, ItemsScrolledOutOfTheViewCannotBePressed) {
  int clicks = 0;
  // At y 350..470 of the content: below the 300-high view while not scrolled.
  Button& b = AddButton(view_->Content()->GetNode(), "Low", "B", {0, 0}, {0, 350}, {400, 120});
  b.OnClick().AddListener([&] { ++clicks; });
  // Unscrolled, the button lies at canvas y 450..570, and the tap at 500 is inside its rectangle
  // but below the view's end at 400. Scrolled by 300 it lies at 150..270, where the tap at 200
  // reaches it.
  Tap({200, 100 + 400});
  EXPECT_EQ(clicks, 0);
  view_->SetOffset({0, 300});
  Tap({200, 100 + 100});
  EXPECT_EQ(clicks, 1);
}

class ImageTest : public UiTest {};

TEST_F(ImageTest, FillAmountIsClampedAndCutsFromTheOrigin) {
  Image& bar = AddImage(root(), "Bar", {0, 0}, {100, 50}, {400, 40}, Color::White());
  // NaN compares false with everything, so a clamp built on comparisons alone can let it through;
  // here it has to read as empty.
  const struct {
    float set, expect;
  } fills[] = {{-0.5f, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {1.7f, 1}, {std::nanf(""), 0}};
  for (const auto& f : fills) {
    bar.SetFillAmount(f.set);
    EXPECT_FLOAT_EQ(bar.FillAmount(), f.expect) << f.set;
  }
  bar.SetFillAmount(0.25f);
  const Rect r = bar.GetRectTransform()->WorldRect();
  // A quarter of 400 is 100. From the left the bar keeps its x of 100; from the right it starts at
  // 500 - 100 = 400.
  ExpectRect(bar.FilledRect(r), {100, 50, 100, 40}, "from the left");
  bar.SetFillOrigin(FillOrigin::Right);
  ExpectRect(bar.FilledRect(r), {400, 50, 100, 40}, "from the right");
}

TEST_F(ImageTest, SetNativeSizeTakesTheSpriteSizeAndNothingWithoutASprite) {
  Image& icon = AddImage(root(), "Icon", {0.5f, 0.5f}, {0, 0}, {128, 128}, Color::White());
  icon.SetNativeSize();  // no sprite: unchanged
  EXPECT_FLOAT_EQ(icon.GetRectTransform()->Size().x, 128);
  // The sprite has no surface, so the native size has to come from the width and height given to
  // it and not from pixels.
  icon.SetSprite(std::make_shared<const Sprite>("test/wide", nullptr, 366, 108));
  icon.SetNativeSize();
  EXPECT_FLOAT_EQ(icon.GetRectTransform()->Size().x, 366);
  EXPECT_FLOAT_EQ(icon.GetRectTransform()->Size().y, 108);
}

// Stretched pictures and large rounded panels are drawn in nine slices. At a fractional place
// and scale the slices must still meet on whole pixels: no hairline of the background between.
struct SliceCase {
  const char* name;
  Vec2 screen;  // output size: the canvas scale is min(w / 1920, h / 1080)
  Vec2 offset, size;
  bool sprite;  // a sliced picture, else a plain rounded panel
};

// Each case runs in a fixture of its own, so no panel or screen size carries over from another.
class NineSliceTest : public UiTest, public ::testing::WithParamInterface<SliceCase> {};

TEST_P(NineSliceTest, SlicesMeetWithoutSeams) {
  const SliceCase& c = GetParam();
  input().SetScreenSize(c.screen);
  Image& img =
      AddImage(root(), "Panel", {0, 0}, c.offset, c.size, Color::White(), c.sprite ? 0 : 24);
  if (c.sprite) {
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 12, 12, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(white, nullptr);
    // The picture is solid opaque white, so a darker pixel inside the panel can only be background
    // showing through. The border of 4 set below leaves a middle of 4 out of 12 pixels to stretch.
    SDL_FillRect(white, nullptr, 0xFFFFFFFFu);
    img.SetSprite(std::make_shared<const Sprite>("test/white", white, 12, 12));
    img.SetSliceBorder(4);
  }
  Frame();
  Snapshot shot(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
  ASSERT_TRUE(shot.Valid());
  shot.Render(world());
  const Vec2 a = canvas().CanvasToScreen(c.offset);
  const Vec2 b = canvas().CanvasToScreen(c.offset + c.size);
  // Inside by two pixels (and by the corners for the rounded panel) everything is the panel.
  const int corner = c.sprite ? 2 : static_cast<int>(std::ceil(24 * canvas().ScaleFactor())) + 2;
  // The start is rounded up and the end down before going two pixels in, so partly covered edge
  // pixels are not taken for seams. In the small-scale case the left edge is at about 41.7 * 0.444
  // = 18.5, so the scan starts at 19 + 2 = 21.
  const int x0 = static_cast<int>(std::ceil(a.x)) + 2, x1 = static_cast<int>(std::floor(b.x)) - 2;
  const int y0 = static_cast<int>(std::ceil(a.y)) + 2, y1 = static_cast<int>(std::floor(b.y)) - 2;
  // Seams are counted and checked once at the end, so a broken slice gives one failure and not one
  // for each pixel.
  int seams = 0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Both coordinates have to be near an end, so only the four corner squares are skipped and
      // the straight edges between them are still scanned. For the panel at scale 0.521 the radius
      // of 24 is 12.5 pixels, so each square is 13 + 2 = 15 wide.
      const bool inCorner =
          (x < x0 + corner || x > x1 - corner) && (y < y0 + corner || y > y1 - corner);
      if (inCorner) continue;
      // White reads 1 and the background 0, so a partly covered seam also falls below 0.9. One
      // channel is enough for grey values.
      if (shot.PixelColor(x, y).r < 0.9f) ++seams;
    }
  }
  EXPECT_EQ(seams, 0) << "background showing between the slices";
  // And the panel ends where its rectangle does, within a pixel.
  const ui_test::Ink ink =
      ui_test::FindInk(shot, 0, 0, shot.Width(), shot.Height(), Color::Black());
  // This guards against the opposite fault, slices that close their gaps by growing past the
  // rectangle. The ink's maximum is the last pixel covered, hence the 1 added before comparing it
  // with the edge.
  EXPECT_NEAR(ink.minX, a.x, 1.01f);
  EXPECT_NEAR(ink.maxX + 1, b.x, 1.01f);
  EXPECT_NEAR(ink.minY, a.y, 1.01f);
  EXPECT_NEAR(ink.maxY + 1, b.y, 1.01f);
}

// The last argument turns the case's name into the test's suffix. GoogleTest accepts only unique
// names of letters, digits and underscores there, so the names have no spaces.
INSTANTIATE_TEST_SUITE_P(
    Places, NineSliceTest,
    ::testing::Values(
        SliceCase{"sprite_fractional_scale", {1366, 768}, {100.3f, 50.7f}, {333.3f, 177.7f}, true},
        SliceCase{"sprite_whole_scale", {1920, 1080}, {100.5f, 50.5f}, {300.25f, 170.75f}, true},
        SliceCase{"sprite_small_scale", {853, 480}, {41.7f, 33.1f}, {505.9f, 301.3f}, true},
        SliceCase{"panel_fractional_scale", {1366, 768}, {100.3f, 50.7f}, {700.3f, 400.6f}, false},
        SliceCase{"panel_odd_scale", {1001, 563}, {77.7f, 91.1f}, {1100.9f, 700.3f}, false}),
    [](const auto& sliceCase) { return std::string(sliceCase.param.name); });

// A vector picture is rasterised at the size it is drawn; all of that raster is the picture, so a
// card stretched to twice its document size shows its right and bottom edges too, sliced or not.
class VectorImageTest : public UiTest {};

TEST_F(VectorImageTest, AStretchedVectorPictureIsDrawnWhole) {
  testing_images::TempAssets assets;
  // Blue inside a red frame four document pixels wide.
  assets.WriteText("Test/card.svg",
                   "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                   "<rect x='0' y='0' width='40' height='20' fill='#ff0000'/>"
                   "<rect x='4' y='4' width='32' height='12' fill='#0000ff'/></svg>");
  const SpritePtr card = Sprite::Load("Test/card");
  ASSERT_NE(card, nullptr);
  // The same sprite is drawn whole with border 0 and then in slices, as both ways have to show all
  // of the raster.
  for (const float border : {0.0f, 8.0f}) {
    SCOPED_TRACE(border > 0 ? "sliced" : "stretched");
    Image& img = AddImage(root(), "Card", {0, 0}, {100, 100}, {400, 200}, Color::White());
    img.SetSprite(card);
    img.SetSliceBorder(border);
    Frame();
    Snapshot shot(1920, 1080);
    ASSERT_TRUE(shot.Valid());
    shot.Render(world());
    const Vec2 a = canvas().CanvasToScreen({100, 100}), b = canvas().CanvasToScreen({500, 300});
    const int x0 = static_cast<int>(a.x), y0 = static_cast<int>(a.y);
    const int x1 = static_cast<int>(b.x) - 1, y1 = static_cast<int>(b.y) - 1;
    const int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    // The canvas scale is 1 here, so the card covers pixels 100..499 by 100..299. The four samples
    // lie one pixel inside the middle of each side, such as (498, 199) on the right, where a
    // raster cut short at the right or bottom would not show the red frame.
    for (const auto& [x, y] : {std::pair{x0 + 1, my}, {x1 - 1, my}, {mx, y0 + 1}, {mx, y1 - 1}}) {
      const Color c = shot.PixelColor(x, y);
      EXPECT_GT(c.r, 0.9f) << "the frame at " << x << ", " << y;
      EXPECT_LT(c.b, 0.1f) << "the frame at " << x << ", " << y;
    }
    const Color inside = shot.PixelColor(mx, my);
    EXPECT_GT(inside.b, 0.9f);
    EXPECT_LT(inside.r, 0.1f);
    // The card is removed and a frame run so that the next pass draws its own card alone, not
    // together with this one at the same place.
    img.GetNode().Destroy();
    Frame();
  }
}
