// The widget gallery: one panel with every kind of widget the toolkit has, drawn off-screen by the
// software renderer and written to gallery.png in the build folder, then checked by its pixels.
// Presses reach the widgets through the pointer path, as a finger's would.

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PixelProbe.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Widgets.h"

#ifndef RAIDLINE_GALLERY_DIR
#error "the build gives the folder the gallery picture is written to"
#endif

using namespace platform;
using namespace platform::ui;
using ui_test::ColourDistance;
using ui_test::FindInk;
using ui_test::PointerPhase;

namespace {

// `top` blended over an opaque `bottom`, as the renderer blends.
Color Over(Color top, Color bottom) {
  const float a = top.a;
  return {top.r * a + bottom.r * (1 - a), top.g * a + bottom.g * (1 - a),
          top.b * a + bottom.b * (1 - a), 1};
}

Color Times(Color c, Color tint) {
  return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

constexpr Color kSpriteRed = Color::Rgba(0xE5, 0x39, 0x35);
constexpr Color kSpriteBlue = Color::Rgba(0x1E, 0x88, 0xE5);

// A two-colour picture, red on the left half, blue on the right: an SVG needs no image library to
// write, and the renderer rasterises it at the size it is drawn.
constexpr const char* kTwoToneSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"160\" height=\"80\" viewBox=\"0 0 160 "
    "80\"><rect x=\"0\" y=\"0\" width=\"80\" height=\"80\" fill=\"#E53935\"/><rect x=\"80\" "
    "y=\"0\" width=\"80\" height=\"80\" fill=\"#1E88E5\"/></svg>";

}  // namespace

class GalleryTest : public ui_test::UiTest {
 protected:
  GalleryTest() : shot_(1920, 1080) {
    // The sprite comes from a resource folder of our own; the font stays the one found now.
    const auto font = Fonts::Find();
    if (font) Fonts::SetFileForTesting(*font);
    previousRoot_ = Resources::Root();
    const std::filesystem::path root = dataFolder() / "gallery-assets";
    std::filesystem::create_directories(root / "Resources" / "Gallery");
    std::ofstream(root / "Resources" / "Gallery" / "twotone.svg") << kTwoToneSvg;
    Resources::SetRoot(root);
  }
  ~GalleryTest() override {
    DestroyWorld();
    Sprite::ReleaseUnused();
    Resources::SetRoot(previousRoot_);
    Fonts::SetFileForTesting({});
  }

  // Builds the panel; returns nothing, keeps what the checks look at.
  void Build() {
    AddImage(root(), "Background", anchor::kTopLeft, {0, 0}, {1920, 1080}, style::kBackground);
    Node& panel = AddPanel(root(), "Panel", anchor::kTopLeft, {40, 40}, {1840, 1000}).GetNode();
    // Offsets below are from the panel's top-left corner, which is canvas (40, 40).
    title_ = &AddText(panel, "Title", "界面组件一览", anchor::kTopLeft, {40, 20}, {900, 80},
                      style::kTitleSize, style::kText, TextAlign::MiddleLeft);
    subtitle_ =
        &AddText(panel, "Subtitle", "Widget gallery: every kind of widget", anchor::kTopLeft,
                 {40, 100}, {900, 50}, style::kSmallSize, style::kTextDim, TextAlign::MiddleLeft);

    start_ = &AddButton(panel, "Start", "开始游戏", anchor::kTopLeft, {40, 180}, {300, 110},
                        style::kPrimaryButton);
    settings_ = &AddButton(panel, "Settings", "Settings", anchor::kTopLeft, {370, 180}, {300, 110});
    held_ = &AddButton(panel, "Held", "按住 Held", anchor::kTopLeft, {700, 180}, {300, 110});
    locked_ = &AddButton(panel, "Locked", "已锁定", anchor::kTopLeft, {1030, 180}, {300, 110},
                         style::kPrimaryButton);
    locked_->SetInteractable(false);
    start_->OnClick().AddListener([this] { ++startClicks_; });

    AddText(panel, "ProgressLabel", "进度 Progress 60%", anchor::kTopLeft, {40, 330}, {600, 50},
            style::kSmallSize, style::kText, TextAlign::MiddleLeft);
    fill_ = &AddBar(panel, "Progress", anchor::kTopLeft, {40, 390}, {800, 48}, style::kGood);
    fill_->SetFillAmount(0.6f);

    AddText(panel, "ImageLabel", "图片 Image", anchor::kTopLeft, {1200, 330}, {300, 50},
            style::kSmallSize, style::kText, TextAlign::MiddleLeft);
    picture_ = &AddImage(panel, "Picture", anchor::kTopLeft, {1200, 390}, {10, 10}, Color::White());
    picture_->SetSprite(Sprite::Load("Gallery/twotone"));
    picture_->SetNativeSize();
    veil_ =
        &AddImage(panel, "Veil", anchor::kTopLeft, {1420, 370}, {120, 120}, Color{1, 1, 1, 0.5f});

    grid_ =
        &AddGrid(panel, "Grid", anchor::kTopLeft, {40, 480}, {600, 300}, 4, {128, 128}, {16, 16});
    for (int i = 0; i < 6; ++i) {
      Image& tile = AddImage(grid_->GetNode(), "Tile" + std::to_string(i), anchor::kTopLeft, {0, 0},
                             {1, 1}, style::kPanelRaised, 12);
      Text& number = AddText(tile.GetNode(), "Number", std::to_string(i + 1), anchor::kCenter,
                             {0, 0}, {128, 128}, style::kNumberSize, style::kGold);
      (void)number;
    }

    AddImage(panel, "ListBack", anchor::kTopLeft, {720, 480}, {420, 300}, style::kBackground);
    scroll_ = &AddScrollView(panel, "List", anchor::kTopLeft, {720, 480}, {420, 300});
    RectTransform* content = scroll_->Content();
    content->SetHeight(8 * 90);
    for (int i = 0; i < 8; ++i) {
      Image& row = AddImage(content->GetNode(), "Row" + std::to_string(i), anchor::kTopLeft,
                            {10, i * 90.0f}, {400, 80}, style::kPanelRaised, 10);
      AddText(row.GetNode(), "Label",
              "第" + std::to_string(i + 1) + "项 Item " + std::to_string(i + 1), anchor::kCenter,
              {0, 0}, {380, 70}, style::kSmallSize);
    }

    move_ = &AddJoystick(panel, "MoveStick", StickRole::Move, anchor::kTopLeft, {1200, 660},
                         {280, 280});
    shoot_ = &AddJoystick(panel, "ShootStick", StickRole::Shoot, anchor::kTopLeft, {1520, 660},
                          {280, 280});
    AddText(panel, "SticksLabel", "摇杆 Sticks", anchor::kTopLeft, {1200, 600}, {600, 50},
            style::kSmallSize, style::kText, TextAlign::MiddleLeft);
  }

  Rect RectOf(const Component& c) const {
    return c.GetNode().GetComponent<RectTransform>()->WorldRect();
  }
  Color At(float x, float y) const {
    return shot_.PixelColor(static_cast<int>(x), static_cast<int>(y));
  }
  void ExpectColour(Vec2 at, Color want, const char* what, float tolerance = 0.03f) const {
    const Color got = At(at.x, at.y);
    EXPECT_LE(ColourDistance(got, want), tolerance)
        << what << " at (" << at.x << ", " << at.y << "): got " << got.r * 255 << "," << got.g * 255
        << "," << got.b * 255 << " want " << want.r * 255 << "," << want.g * 255 << ","
        << want.b * 255;
  }
  ui_test::Ink InkIn(const Rect& r, Color background) const {
    return FindInk(shot_, static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.w),
                   static_cast<int>(r.y + r.h), background);
  }

  Snapshot shot_;
  std::filesystem::path previousRoot_;
  Text* title_ = nullptr;
  Text* subtitle_ = nullptr;
  Button *start_ = nullptr, *settings_ = nullptr, *held_ = nullptr, *locked_ = nullptr;
  Image* fill_ = nullptr;
  Image* picture_ = nullptr;
  Image* veil_ = nullptr;
  GridLayout* grid_ = nullptr;
  ScrollView* scroll_ = nullptr;
  FixedJoystick* move_ = nullptr;
  FixedJoystick* shoot_ = nullptr;
  int startClicks_ = 0;
};

TEST_F(GalleryTest, EveryWidgetShowsWhatItShould) {
  ASSERT_TRUE(shot_.Valid());
  ASSERT_EQ(Fonts::Require(), "");
  Build();
  ASSERT_NE(picture_->GetSprite(), nullptr);

  // Played through the pointer path: a tap on the start button, the list dragged up by 100,
  // then one finger holding a button and another the shooting stick while the picture is taken.
  const Rect list = RectOf(*scroll_);
  const Rect heldRect = RectOf(*held_);
  const Rect shootRect = RectOf(*shoot_);
  const Vec2 shootFinger = shootRect.Center() + Vec2{80, -60};
  Tap(RectOf(*start_).Center());
  Frame({{3, PointerPhase::Down, list.Center() + Vec2{0, 50}}});
  Frame({{3, PointerPhase::Move, list.Center() + Vec2{0, -50}}});
  Frame({{3, PointerPhase::Up, list.Center() + Vec2{0, -50}}});
  Frame({{1, PointerPhase::Down, heldRect.Center()}, {2, PointerPhase::Down, shootFinger}});
  Frame();
  shot_.Render(world());
  const std::filesystem::path png = std::filesystem::path(RAIDLINE_GALLERY_DIR) / "gallery.png";
  ASSERT_TRUE(shot_.SavePng(png)) << png;
  RecordProperty("gallery", png.string());

  EXPECT_EQ(startClicks_, 1);
  EXPECT_NEAR(scroll_->Offset().y, 100, 0.01f);
  EXPECT_TRUE(held_->IsPressed());
  EXPECT_TRUE(shoot_->IsHeld());
  EXPECT_FALSE(move_->IsHeld());

  // Texts: Chinese and English glyphs on the panel where the labels are.
  EXPECT_GT(InkIn(RectOf(*title_), style::kPanel).count, 2000) << "title";
  EXPECT_GT(InkIn(RectOf(*subtitle_), style::kPanel).count, 800) << "subtitle";
  // Button labels: pixels of the label colour inside each button.
  struct LabelCase {
    const char* name;
    const Button* button;
    Color label;
  };
  const LabelCase labels[] = {{"start", start_, style::kTextOnAccent},
                              {"settings", settings_, style::kText}};
  for (const LabelCase& c : labels) {
    const Rect r = RectOf(*c.button);
    EXPECT_GT(ui_test::CountNear(shot_, static_cast<int>(r.x), static_cast<int>(r.y),
                                 static_cast<int>(r.x + r.w), static_cast<int>(r.y + r.h), c.label,
                                 0.08f),
              150)
        << c.name;
  }
  // Button looks: plain, held (darker and shrunk), greyed out.
  ExpectColour(RectOf(*start_).Min() + Vec2{30, 12}, style::kAccent, "start button fill");
  ExpectColour(RectOf(*settings_).Min() + Vec2{30, 12}, style::kPanelRaised, "settings fill");
  const Color heldFill = Times(style::kPanelRaised, style::kSecondaryButton.pressedTint);
  ExpectColour(heldRect.Min() + Vec2{30, 16}, heldFill, "held button fill");
  // Shrunk to 94 % about its centre: the panel shows where its edges were on both sides, and the
  // outline, darkened with the rest, has moved in by 3 % of the size.
  const float cy = heldRect.Center().y;
  const Color heldOutline = Times(style::kOutline, style::kSecondaryButton.pressedTint);
  ExpectColour({heldRect.x + 1, cy}, style::kPanel, "held button's old left edge");
  ExpectColour({heldRect.x + heldRect.w - 2, cy}, style::kPanel, "held button's old right edge");
  ExpectColour({heldRect.x + heldRect.w * 0.03f + 1.5f, cy}, heldOutline, "held outline, left");
  ExpectColour({heldRect.x + heldRect.w * 0.97f - 1.5f, cy}, heldOutline, "held outline, right");
  ExpectColour({RectOf(*settings_).x + 1.5f, cy}, style::kOutline, "plain outline");
  const Color lockedFill =
      Over(Times(style::kAccent, style::kPrimaryButton.disabledTint), style::kPanel);
  ExpectColour(RectOf(*locked_).Min() + Vec2{30, 12}, lockedFill, "locked button fill");

  // The fill bar covers 60 % of its fill area, from the left; the track shows after it.
  const Rect fillArea = RectOf(*fill_);
  const int row = static_cast<int>(fillArea.Center().y);
  int filled = 0, firstFilled = -1, lastFilled = -1;
  for (int x = static_cast<int>(fillArea.x) - 10; x < fillArea.x + fillArea.w + 10; ++x) {
    if (ColourDistance(shot_.PixelColor(x, row), style::kGood) <= 0.03f) {
      ++filled;
      if (firstFilled < 0) firstFilled = x;
      lastFilled = x;
    }
  }
  EXPECT_NEAR(filled, 0.6f * fillArea.w, 2);
  EXPECT_NEAR(firstFilled, fillArea.x, 1);
  EXPECT_NEAR(lastFilled, fillArea.x + 0.6f * fillArea.w - 1, 1);
  EXPECT_GT(ColourDistance(At(fillArea.x + 0.8f * fillArea.w, fillArea.Center().y), style::kGood),
            0.2f);

  // The sprite at its native size (160 x 80), red on the left and blue on the right.
  const Rect pic = RectOf(*picture_);
  EXPECT_FLOAT_EQ(pic.w, 160);
  EXPECT_FLOAT_EQ(pic.h, 80);
  ExpectColour(pic.Min() + Vec2{40, 40}, kSpriteRed, "sprite left half");
  ExpectColour(pic.Min() + Vec2{120, 40}, kSpriteBlue, "sprite right half");
  ExpectColour(pic.Min() + Vec2{170, 40}, style::kPanel, "nothing beyond the sprite");
  // Colour alpha: half white over the panel.
  ExpectColour(RectOf(*veil_).Center(), Over({1, 1, 1, 0.5f}, style::kPanel), "half alpha");

  // Grid: six tiles in rows of four, 144 apart; the last two cells of the second row are empty.
  const Rect grid = RectOf(*grid_);
  for (int cell = 0; cell < 8; ++cell) {
    const Vec2 corner = grid.Min() + Vec2{(cell % 4) * 144.0f, (cell / 4) * 144.0f};
    const Color want = cell < 6 ? style::kPanelRaised : style::kPanel;
    ExpectColour(corner + Vec2{20, 20}, want, cell < 6 ? "tile" : "empty cell");
    if (cell % 4 < 3) ExpectColour(corner + Vec2{136, 64}, style::kPanel, "gap between tiles");
  }
  for (int tile = 0; tile < 6; ++tile) {
    const Vec2 corner = grid.Min() + Vec2{(tile % 4) * 144.0f, (tile / 4) * 144.0f};
    EXPECT_GT(InkIn({corner.x + 24, corner.y + 24, 80, 80}, style::kPanelRaised).count, 100)
        << "number on tile " << tile;
  }

  // Scroll view: rows moved up by 100 and cut at the viewport's edges.
  // Row 0 (content 0..80) is gone; row 1 (90..170) shows from the top edge down to 70.
  ExpectColour(list.Min() + Vec2{40, 35}, style::kPanelRaised, "row 1 under the top edge");
  ExpectColour(list.Min() + Vec2{40, 75}, style::kBackground, "gap between rows 1 and 2");
  ExpectColour(list.Min() + Vec2{40, 90}, style::kPanelRaised, "row 2");
  const Rect above{list.x, list.y - 30, list.w, 30};
  const Rect below{list.x, list.y + list.h, list.w, 30};
  EXPECT_TRUE(InkIn(above, style::kPanel).Empty()) << "nothing drawn above the list";
  EXPECT_TRUE(InkIn(below, style::kPanel).Empty()) << "nothing drawn below the list";
  EXPECT_GT(InkIn({list.x + 20, list.y + 80, 380, 80}, style::kPanelRaised).count, 300)
      << "row 2's label";

  // Sticks: the movement stick's handle rests in the centre; the held shooting stick's handle sits
  // under the finger and its centre shows the base.
  const Rect moveRect = RectOf(*move_);
  const Color onBase = Over(style::kStickBase, style::kPanel);
  Color moveHandle = style::kStickHandle;
  moveHandle.a *= 0.8f;  // resting handles are fainter
  ExpectColour(moveRect.Center() + Vec2{0, 40}, Over(moveHandle, onBase), "move handle");
  ExpectColour(moveRect.Center() + Vec2{0, 90}, onBase, "move base");
  ExpectColour(shootFinger + Vec2{0, 40}, Over(style::kStickHandleShoot, onBase), "shoot handle");
  ExpectColour(shootRect.Center() + Vec2{-20, 20}, onBase, "shoot base where the handle left");
  ExpectColour(shootRect.Min() + Vec2{2, 2}, style::kPanel, "outside the round base");
}
