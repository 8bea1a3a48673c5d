// Texts drawn with the UI font: Chinese and English glyphs, colour, size, alignment, wrapping, the
// cached raster, and the font being missing.

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ui/Fonts.h"
#include "platform/ui/PixelProbe.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Widgets.h"

using namespace platform;
using namespace platform::ui;
using ui_test::FindInk;
using ui_test::Ink;

namespace {

// Draws text widgets through a stepped frame and judges them by the pixels of a 1920 x 1080
// picture. A test adds texts under the canvas node, calls Render, then measures the ink, the
// pixels that stand out from the black ground, within a rectangle. Canvas coordinates double as
// picture coordinates here, so box positions go straight into the pixel checks. The font file
// override is shared by the whole process, and the fixture clears it after each test.
constexpr Color kBlack = Color::Black();

}  // namespace

class TextTest : public ui_test::UiTest {
 protected:
  TextTest() : shot_(1920, 1080) {}
  // Runs even when a failed ASSERT ends a test early, so a missing or copied font file set by one
  // test cannot reach the next.
  ~TextTest() override { Fonts::SetFileForTesting({}); }

  // One frame, then the picture of it.
  void Render() {
    // The world steps before the picture is taken, so changes made to a text since the last call
    // have been through a frame.
    Frame();
    shot_.Render(world());
  }
  // FindInk takes edges, not a size: a rectangle at (100, 100) of 400 x 80 is passed as 100, 100,
  // 500, 180.
  Ink InkIn(const Rect& r) const {
    return FindInk(shot_, static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.w),
                   static_cast<int>(r.y + r.h), kBlack);
  }
  // Looks inside the text's box, not around its glyphs, so ink that runs past the box is left out.
  // Tests about overflow use InkEverywhere instead.
  Ink InkOf(const Text& t) const { return InkIn(t.GetRectTransform()->WorldRect()); }
  Ink InkEverywhere() const { return InkIn({0, 0, 1920, 1080}); }

  Snapshot shot_;
};

// The name serves both as the test's name and in failure messages, so names must stay distinct
// once spaces and hyphens have become underscores.
struct GlyphCase {
  const char* name;
  const char* text;
};

class TextGlyphTest : public TextTest, public ::testing::WithParamInterface<GlyphCase> {};

TEST_P(TextGlyphTest, DrawsGlyphPixelsInsideItsRectangleOnly) {
  ASSERT_TRUE(shot_.Valid());
  Text& t = AddText(root(), "Label", GetParam().text, anchor::kTopLeft, {200, 300}, {900, 120}, 60,
                    Color::White());
  Render();
  const Ink ink = InkOf(t);
  // A line of text at 60 px covers a few percent of its box at least.
  EXPECT_GT(ink.count, 800) << GetParam().name;
  EXPECT_GT(ink.Height(), 30) << GetParam().name;
  // The box lies within the picture, so equal counts mean that no ink pixel falls outside the box.
  EXPECT_EQ(InkEverywhere().count, ink.count) << "nothing outside the label";
}

INSTANTIATE_TEST_SUITE_P(Scripts, TextGlyphTest,
                         ::testing::Values(GlyphCase{"Chinese", "开始游戏"},
                                           GlyphCase{"English", "Start game"},
                                           GlyphCase{"mixed", "背包 Bag 123"},
                                           GlyphCase{"full-width punctuation", "确定？（是）"}),
                         [](const ::testing::TestParamInfo<GlyphCase>& p) {
                           // GoogleTest accepts letters, digits and underscores in parameter
                           // names, so "full-width punctuation" becomes "full_width_punctuation".
                           std::string n = p.param.name;
                           for (char& c : n)
                             if (c == ' ' || c == '-') c = '_';
                           return n;
                         });

TEST_F(TextTest, DifferentChineseCharactersDrawDifferentShapes) {
  // A font without Chinese draws the same empty box for every character: real glyphs differ.
  Text& a =
      AddText(root(), "A", "开", anchor::kTopLeft, {100, 100}, {200, 200}, 120, Color::White());
  Text& b =
      AddText(root(), "B", "始", anchor::kTopLeft, {400, 100}, {200, 200}, 120, Color::White());
  Render();
  const Ink ia = InkOf(a), ib = InkOf(b);
  // Both characters need ink of their own: a drawn glyph beside a blank box would also differ in
  // many pixels and pass the last check.
  ASSERT_GT(ia.count, 500);
  ASSERT_GT(ib.count, 500);
  int differing = 0;
  // Compares the two boxes at equal offsets. The 200, 100 and 400 below repeat the sizes and
  // positions given to AddText and must change with them.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      const bool inkA = ui_test::ColourDistance(shot_.PixelColor(100 + x, 100 + y), kBlack) > 0.5f;
      const bool inkB = ui_test::ColourDistance(shot_.PixelColor(400 + x, 100 + y), kBlack) > 0.5f;
      if (inkA != inkB) ++differing;
    }
  }
  EXPECT_GT(differing, 1000);
}

TEST_F(TextTest, ColourAndAlphaTintTheGlyphs) {
  const Color red = Color::Rgba(230, 40, 30);
  Text& t = AddText(root(), "Red", "红色文字", anchor::kTopLeft, {100, 100}, {600, 120}, 80, red);
  Render();
  const Rect r = t.GetRectTransform()->WorldRect();
  const int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y);
  const int x1 = static_cast<int>(r.x + r.w), y1 = static_cast<int>(r.y + r.h);
  const int solid = ui_test::CountNear(shot_, x0, y0, x1, y1, red);
  EXPECT_GT(solid, 500);
  // The wide tolerance of 0.3 around white also catches pale pixels, which a glyph drawn without
  // its tint would leave.
  EXPECT_EQ(ui_test::CountNear(shot_, x0, y0, x1, y1, Color::White(), 0.3f), 0);

  t.SetAlpha(0.5f);
  Render();
  // Half alpha over a black ground halves each channel, so red 230 shows as about 115. The picture
  // itself stays opaque, hence the alpha of 1.
  const Color half{red.r * 0.5f, red.g * 0.5f, red.b * 0.5f, 1};
  EXPECT_EQ(ui_test::CountNear(shot_, x0, y0, x1, y1, red), 0);
  EXPECT_GT(ui_test::CountNear(shot_, x0, y0, x1, y1, half, 0.03f), solid / 2);
}

TEST_F(TextTest, TheFontSizeScalesTheGlyphs) {
  Text& small = AddText(root(), "Small", "装备Armor", anchor::kTopLeft, {100, 100}, {1200, 200}, 40,
                        Color::White());
  Text& large = AddText(root(), "Large", "装备Armor", anchor::kTopLeft, {100, 400}, {1200, 200}, 80,
                        Color::White());
  Render();
  const Ink s = InkOf(small), l = InkOf(large);
  // A ratio of 2 within 0.2: a small text 40 px high needs a large one between 72 and 88 px. The
  // cast keeps the division from dropping the fraction.
  EXPECT_NEAR(static_cast<float>(l.Height()) / s.Height(), 2.0f, 0.2f);
  EXPECT_NEAR(static_cast<float>(l.Width()) / s.Width(), 2.0f, 0.2f);
  EXPECT_NEAR(small.PreferredSize().x * 2, large.PreferredSize().x, 4);
}

// The column and row state the expected place separately from the enum value, so the test body
// needs no knowledge of the enum.
struct AlignCase {
  TextAlign align;
  int column;  // 0 left, 1 centre, 2 right
  int row;     // 0 top, 1 middle, 2 bottom
};

class TextAlignTest : public TextTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, TheTextSitsWhereItsAlignmentSays) {
  const AlignCase& c = GetParam();
  // Far larger than one line of 60 px text, so that each alignment leaves clear space on the
  // opposite sides. Its centre is (800, 450).
  const Rect box{300, 200, 1000, 500};
  Text& t = AddText(root(), "Aligned", "对齐 Align", anchor::kTopLeft, box.Min(), box.Size(), 60,
                    Color::White(), c.align);
  Render();
  const Ink ink = InkOf(t);
  ASSERT_FALSE(ink.Empty());
  const float margin = 40;  // glyph side bearings and line spacing
  switch (c.column) {
    // InkOf sees nothing left of the box, so this difference cannot be negative and an upper bound
    // is enough.
    case 0:
      EXPECT_LT(ink.minX - box.x, margin);
      break;
    case 1:
      EXPECT_NEAR(ink.CentreX(), box.Center().x, margin);
      break;
    default:
      // maxX is the last ink column itself, and the box's last column is 300 + 1000 - 1 = 1299, so
      // ink touching the edge gives 0.
      EXPECT_LT(box.x + box.w - 1 - ink.maxX, margin);
      break;
  }
  switch (c.row) {
    case 0:
      EXPECT_LT(ink.minY - box.y, margin);
      break;
    case 1:
      EXPECT_NEAR(ink.CentreY(), box.Center().y, margin);
      break;
    default:
      EXPECT_LT(box.y + box.h - 1 - ink.maxY, margin);
      break;
  }
  // Far from the other sides.
  if (c.column != 0) {
    EXPECT_GT(ink.minX - box.x, 200);
  }
  if (c.column != 2) {
    EXPECT_GT(box.x + box.w - ink.maxX, 200);
  }
  // A 60 px line centred in 500 px leaves roughly 220 px above and below, so 150 holds for the
  // middle row as well as the bottom one.
  if (c.row != 0) {
    EXPECT_GT(ink.minY - box.y, 150);
  }
  if (c.row != 2) {
    EXPECT_GT(box.y + box.h - ink.maxY, 150);
  }
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignTest,
                         ::testing::Values(AlignCase{TextAlign::UpperLeft, 0, 0},
                                           AlignCase{TextAlign::UpperCenter, 1, 0},
                                           AlignCase{TextAlign::MiddleLeft, 0, 1},
                                           AlignCase{TextAlign::MiddleCenter, 1, 1},
                                           AlignCase{TextAlign::MiddleRight, 2, 1},
                                           AlignCase{TextAlign::LowerCenter, 1, 2},
                                           AlignCase{TextAlign::LowerRight, 2, 2}));

TEST_F(TextTest, WrappingBreaksLinesAtTheWidthAndMakesTheTextTaller) {
  const char* kLong = "击败敌人可以获得金币和经验，Defeat enemies to earn coins.";
  const Rect box{200, 100, 500, 600};
  Text& t = AddText(root(), "Long", kLong, anchor::kTopLeft, box.Min(), box.Size(), 40,
                    Color::White(), TextAlign::UpperLeft);
  Render();
  // Unwrapped, one line runs past the box.
  const Ink line = InkIn({0, 0, 1920, 1080});
  // The box ends at x = 700, so the line must reach beyond 800. This shows that the text is long
  // enough for wrapping to matter.
  EXPECT_GT(line.maxX, box.x + box.w + 100);
  EXPECT_LT(line.Height(), 60);

  t.SetWrap(true);
  Render();
  const Ink wrapped = InkIn({0, 0, 1920, 1080});
  EXPECT_LE(wrapped.maxX, box.x + box.w);
  // Ink height runs from the top of the first line to the bottom of the last, with the gaps
  // between lines included.
  EXPECT_GE(wrapped.Height(), 3 * line.Height());
  EXPECT_NEAR(wrapped.count, line.count, line.count * 0.1f);  // the same glyphs, re-flowed

  // A line break in the text starts a new line even without wrapping.
  t.SetWrap(false);
  t.SetText("第一行");
  // Taken with no frame after SetText, so PreferredSize has to answer for the new string at once.
  const float oneLine = t.PreferredSize().y;
  t.SetText("第一行\n第二行");
  Render();
  EXPECT_GT(InkOf(t).Height(), 80);
  EXPECT_NEAR(t.PreferredSize().y, 2 * oneLine, 0.01f);
  // Without this, a preferred height of 0 would satisfy the doubling check above, since 2 x 0 is
  // 0.
  EXPECT_GT(oneLine, 40);
}

TEST_F(TextTest, AMinimumSizeShrinksALongLineIntoItsBoxAndLeavesShortOnesAlone) {
  const Rect box{200, 100, 300, 80};
  Text& t = AddText(root(), "Name", "Motorcycle Helmet", anchor::kTopLeft, box.Min(), box.Size(),
                    40, Color::White());
  Render();
  const Ink unfitted = InkEverywhere();
  ASSERT_GT(unfitted.Width(), box.w + 20) << "the case needs a line wider than its box";
  EXPECT_EQ(t.DrawnFontSize(), 40);

  t.SetMinFontSize(20);
  Render();
  const Ink fitted = InkEverywhere();
  EXPECT_GE(fitted.minX, box.x);
  EXPECT_LE(fitted.maxX, box.x + box.w);
  EXPECT_LT(t.DrawnFontSize(), 40);
  EXPECT_GE(t.DrawnFontSize(), 20);
  // As large as fits: one size up would not.
  EXPECT_GT(fitted.Width(), box.w * 0.85f);
  EXPECT_LT(fitted.Height(), unfitted.Height());
  EXPECT_EQ(t.FontSize(), 40) << "the authored size is kept for the next text";

  // A text that fits keeps the full size.
  t.SetText("M4A1");
  // Turns fitting off to measure the short text at its full size. The height with fitting on is
  // then compared with this one.
  t.SetMinFontSize(0);
  Render();
  const int fullHeight = InkEverywhere().Height();
  t.SetMinFontSize(20);
  Render();
  EXPECT_EQ(t.DrawnFontSize(), 40);
  EXPECT_EQ(InkEverywhere().Height(), fullHeight);

  // Never below the minimum, even if the line then runs past the box.
  t.SetText("Motorcycle Helmet Motorcycle Helmet Motorcycle Helmet");
  Render();
  // One copy is wider than 320 px at size 40, so about 160 px or more at size 20. Three copies
  // need some 480 px, well past the 300 px box.
  EXPECT_EQ(t.DrawnFontSize(), 20);
  EXPECT_GT(InkEverywhere().maxX, box.x + box.w);

  // Wrapped texts flow onto more lines instead.
  t.SetText("Motorcycle Helmet");
  // The minimum size is still 20 here, so this shows that wrapping takes precedence over
  // shrinking.
  t.SetWrap(true);
  Render();
  EXPECT_EQ(t.DrawnFontSize(), 40);
}

TEST_F(TextTest, TheRasterIsMadeOnceAndReusedUntilTheTextChanges) {
  Text& t = AddText(root(), "Coins", "金币 100", anchor::kTopLeft, {100, 100}, {400, 80}, 40,
                    Color::White());
  EXPECT_EQ(t.RenderCount(), 0);  // nothing is drawn headless unless asked
  Render();
  EXPECT_EQ(t.RenderCount(), 1);
  const int firstInk = InkOf(t).count;

  // The steps act on one text in turn and expectCount is the running total, so adding or
  // reordering a step that makes a raster shifts the numbers after it.
  struct Step {
    const char* name;
    void (*change)(Text&);
    int expectCount;
  };
  const Step steps[] = {
      {"another frame", [](Text&) {}, 1},
      {"the same string again", [](Text& x) { x.SetText("金币 100"); }, 1},
      {"a new colour", [](Text& x) { x.SetColor(Color::Rgba(240, 200, 60)); }, 1},
      {"a new alpha", [](Text& x) { x.SetAlpha(0.7f); }, 1},
      {"moved",
       [](Text& x) {
         x.GetRectTransform()->SetAnchoredPosition({150, 120});
       },
       1},
      {"a new string", [](Text& x) { x.SetText("金币 250"); }, 2},
      {"a number", [](Text& x) { x.SetNumber(250); }, 3},  // "250" is not "金币 250"
      {"the number again", [](Text& x) { x.SetNumber(250); }, 3},
      {"a new size", [](Text& x) { x.SetFontSize(48); }, 4},
      {"wrapping", [](Text& x) { x.SetWrap(true); }, 5},
  };
  for (const Step& s : steps) {
    // Two renders follow each change: the first may make a new raster, the second must reuse it.
    s.change(t);
    Render();
    Render();
    EXPECT_EQ(t.RenderCount(), s.expectCount) << s.name;
  }
  EXPECT_GT(firstInk, 100);

  // A different output size changes the canvas scale: the glyphs are made again, sharp.
  Snapshot half(960, 540);
  // Nothing on the text has changed since the last step, so the rise from 5 to 6 comes from the
  // output size alone.
  half.Render(world());
  EXPECT_EQ(t.RenderCount(), 6);
}

TEST_F(TextTest, WithoutTheFontNothingIsDrawnAndTheMessageNamesIt) {
  const std::filesystem::path missing = dataFolder() / "fonts" / "wqy-microhei.ttc";
  Fonts::SetFileForTesting(missing);
  const std::string message = Fonts::Require();
  EXPECT_NE(message.find("WenQuanYi Micro Hei"), std::string::npos) << message;
  EXPECT_NE(message.find(missing.string()), std::string::npos) << message;

  Text& t = AddText(root(), "Label", "开始", anchor::kTopLeft, {100, 100}, {400, 100}, 60,
                    Color::White());
  // Drops whatever Require or the setup logged, so the count below covers the five frames.
  log().Clear();
  for (int i = 0; i < 5; ++i) Render();
  EXPECT_TRUE(InkOf(t).Empty()) << "no boxes in place of glyphs";
  EXPECT_EQ(log().Count(LogLevel::Error, "WenQuanYi Micro Hei"), 1) << "said once, not per frame";
  EXPECT_EQ(t.PreferredSize(), Vec2{});

  // A file that is there but is no font.
  std::filesystem::create_directories(missing.parent_path());
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // Require opens the file.
  std::ofstream(missing) << "not a font";
  // The path was not set again, so Require has to look at the disk anew rather than repeat its
  // earlier "missing" answer.
  const std::string broken = Fonts::Require();
  EXPECT_NE(broken.find("WenQuanYi Micro Hei"), std::string::npos) << broken;
  EXPECT_NE(broken.find("cannot be opened"), std::string::npos) << broken;

  // Back to the real font: the same text draws.
  Fonts::SetFileForTesting({});
  EXPECT_EQ(Fonts::Require(), "");
  t.SetText("开始游戏");
  Render();
  EXPECT_GT(InkOf(t).count, 300);
}

TEST_F(TextTest, TheFontFileIsReadOnceForEverySize) {
  const auto system = Fonts::Find();
  ASSERT_TRUE(system.has_value());
  // A private copy, so that the removal below does not touch the installed font.
  const std::filesystem::path copy = dataFolder() / "once" / "wqy-microhei.ttc";
  std::filesystem::create_directories(copy.parent_path());
  std::filesystem::copy_file(*system, copy);
  Fonts::SetFileForTesting(copy);
  ASSERT_EQ(Fonts::Require(), "");  // opens one size from the file
  // Gone from the disk: the sizes not opened yet still come from what was read.
  std::filesystem::remove(copy);
  Text& small = AddText(root(), "Small", "开始", anchor::kTopLeft, {100, 100}, {400, 100}, 24,
                        Color::White());
  Text& large = AddText(root(), "Large", "开始", anchor::kTopLeft, {100, 300}, {400, 200}, 90,
                        Color::White());
  log().Clear();
  Render();
  EXPECT_GT(InkOf(small).count, 30);
  // Size 90 is 3.75 times 24, which makes the glyph area about 14 times as large, so a factor of 4
  // leaves ample room.
  EXPECT_GT(InkOf(large).count, 4 * InkOf(small).count);
  EXPECT_EQ(log().Count(LogLevel::Error, "WenQuanYi Micro Hei"), 0);
}
