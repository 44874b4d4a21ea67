// The string drawers on the fake face: every character is a fully inked 8 × 10 box 1 right of
// and 2 below the pen (ascent 14 less 12) and advances 20.
#include <gtest/gtest.h>

#include "base/numbers/trig_tables.h"
#include "gfx/images/image.h"
#include "pixel/kernels/pixel_kernel_choice.h"
#include "pixel/kernels/pixel_tables.h"
#include "support/fake_font_face.h"
#include "ui/fonts/font.h"
#include "ui/fonts/gdi_font.h"
#include "ui/fonts/text_image.h"
#include "ui/fonts/text_markup.h"

namespace {

// The alpha byte 0x80 lets the tests see whether a drawer keeps or replaces the paper's alpha.
constexpr uint32_t kPaper = 0x80102030;

class StringDrawingTest : public ::testing::Test {
 protected:
  // The pixel tables are built before any drawing in these tests.
  void SetUp() override { BuildPixelTables(); }

  template <typename Font>
  std::unique_ptr<Font> MakeFont(uint8_t format) {
    auto font = std::make_unique<Font>(FakeFontFace::Factory(std::make_shared<FakeFontFaceLog>()));
    EXPECT_EQ(font->SetFont(16, 0, 0, "face"), 0U);
    font->SetGlyphFormat(format);
    font->text_color = Rgb{255, 255, 255};
    font->decoration_color = Rgb{0, 0, 255};
    return font;
  }
  static void Paint(CImage& image, int32_t width, int32_t height, uint32_t fill = kPaper, uint32_t flags = 0) {
    ASSERT_EQ(image.Create(width, height, 32, flags), 0U);
    image.FillRectArgb(fill, nullptr);
    // The modified flag is cleared after the fill, so IsModified afterwards reports only the
    // drawing.
    image.ClearModified();
  }
};

TEST_F(StringDrawingTest, EmptyStringDrawsNothingAndEndsAtTheStart) {
  auto font = MakeFont<CFont>(2);
  CImage image;
  Paint(image, 40, 40);
  plat::Rect bounds{1, 1, 1, 1};
  plat::Point end{-1, -1};
  // Empty text leaves the end at the start point, the bounds empty and every pixel paper.
  EXPECT_EQ(font->DrawText(&image, 7, 9, "", &bounds, &end), 0U);
  EXPECT_EQ(end.x, 7);
  EXPECT_EQ(end.y, 9);
  EXPECT_EQ(bounds.Width(), 0);
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(image.GetPixel(x, y), kPaper);
  }
}

TEST_F(StringDrawingTest, NewLineStartsTheSecondLineOneLineStepLower) {
  auto font = MakeFont<CFont>(2);
  font->line_spacing = 3;
  CImage image;
  Paint(image, 60, 60);
  plat::Rect bounds;
  plat::Point end;
  ASSERT_EQ(font->DrawText(&image, 5, 4, "A\nB", &bounds, &end), 0U);
  // A at (6, 6)-(14, 16); B one step of 16 + 3 lower.
  EXPECT_EQ(bounds.left, 6);
  EXPECT_EQ(bounds.top, 6);
  // B's box starts 19 lower, at 25, and ends 10 below that: 6 + 19 + 10 = 35.
  EXPECT_EQ(bounds.bottom, 6 + 19 + 10);
  // The end point lies after B: x = 5 + 20 and y = 4 + 19.
  EXPECT_EQ(end.x, 25);
  EXPECT_EQ(end.y, 23);
  EXPECT_EQ(image.GetPixel(6, 25) & 0xFFFFFF, 0xFFFFFFU);
  EXPECT_EQ(image.GetPixel(6, 24), kPaper);  // between the lines
}

TEST_F(StringDrawingTest, ShadowGoesUnderTheFaceInTheDecorationColour) {
  auto font = MakeFont<CFont>(2);
  font->decoration = 1;
  font->shadow_x = 2;
  font->shadow_y = 2;
  CImage image;
  Paint(image, 40, 40);
  plat::Rect bounds;
  // A's face box is (1, 2)-(9, 12); its shadow, moved by (2, 2), is (3, 4)-(11, 14).
  ASSERT_EQ(font->DrawText(&image, 0, 0, "A", &bounds, nullptr), 0U);
  EXPECT_EQ(image.GetPixel(10, 13), 0x800000FFU);  // shadow only, alpha kept
  EXPECT_EQ(image.GetPixel(3, 4), 0x80FFFFFFU);   // face over shadow
  EXPECT_EQ(image.GetPixel(1, 2), 0x80FFFFFFU);   // face only
  // The bounds take in the shadow's right and bottom edges.
  EXPECT_EQ(bounds.right, 11);
  EXPECT_EQ(bounds.bottom, 14);
}

TEST_F(StringDrawingTest, OneBitGlyphsOnThirtyTwoBitsWriteAlphaZero) {
  auto font = MakeFont<CFont>(0);
  CImage image;
  Paint(image, 40, 40);
  // Format 0 writes the text colour with alpha 0 over the box (1, 2)-(9, 12); x = 10 lies past the
  // box and stays paper.
  ASSERT_EQ(font->DrawText(&image, 0, 0, "A", nullptr, nullptr), 0U);
  EXPECT_EQ(image.GetPixel(4, 4), 0x00FFFFFFU);
  EXPECT_EQ(image.GetPixel(10, 4), kPaper);
}

TEST_F(StringDrawingTest, ClippedTextBoundsStartAtTheEdgeAndTextOutsideAddsNoDirtyRectangle) {
  auto font = MakeFont<CFont>(2);
  CImage image;
  Paint(image, 40, 40, kPaper, CImage::kOwnDirtyRegion);
  plat::Rect bounds;
  // At x = -5, A's box from -4 is clipped to start at 0. B's pen is at 15, so its box ends at 15 +
  // 1 + 8 = 24.
  ASSERT_EQ(font->DrawText(&image, -5, 0, "AB", &bounds, nullptr), 0U);
  EXPECT_EQ(bounds.left, 0);
  EXPECT_EQ(bounds.right, -5 + 21 + 8);
  EXPECT_EQ(image.GetPixel(0, 5) & 0xFFFFFF, 0xFFFFFFU);
  // The dirty region is emptied so that the next draws are seen on their own.
  image.GetOwnedDirtyRegion()->Clear();
  // At (100, 100) nothing lands in the 40 × 40 image, so no dirty rectangle is added, yet the
  // image is still marked modified.
  EXPECT_EQ(text_image::DrawText(image, 100, 100, "AB", font.get()), 0U);
  EXPECT_EQ(image.GetOwnedDirtyRegion()->Count(), 0U);
  EXPECT_TRUE(image.IsModified());
  EXPECT_EQ(text_image::DrawText(image, -5, 0, "A", font.get()), 0U);
  EXPECT_EQ(image.GetOwnedDirtyRegion()->BoundingBox().left, 0);
  // DrawString with a CGdiFont is refused with 2.
  EXPECT_EQ(text_image::DrawString(image, 0, 0, "A", MakeFont<CGdiFont>(2).get()), 2U);
}

TEST_F(StringDrawingTest, TurnedBoundsSwapTheSidesAtNinetyDegrees) {
  CTrigTables tables;
  // GetRotatedBounds reads the global trig table, so it is set for these calls and cleared
  // afterwards.
  g_TrigTable = &tables;
  auto font = MakeFont<CFont>(2);
  ASSERT_EQ(font->SetAngle(900), 0U);
  // At 900 the 100 × 20 box turns into 20 × 100. At 0 it is only moved to (3, 4), so its bottom is
  // 4 + 20.
  const plat::Rect turned = font->GetRotatedBounds(0, 0, 100, 20);
  ASSERT_EQ(font->SetAngle(0), 0U);
  const plat::Rect upright = font->GetRotatedBounds(3, 4, 100, 20);
  g_TrigTable = nullptr;
  EXPECT_EQ(turned.Width(), 20);
  EXPECT_EQ(turned.Height(), 100);
  EXPECT_EQ(upright.left, 3);
  EXPECT_EQ(upright.bottom, 24);
}

TEST_F(StringDrawingTest, WithAlphaGivesCoverageAsAlphaAndKeepsThePixelsBetweenGlyphs) {
  auto font = MakeFont<CFont>(2);
  font->text_color = Rgb{10, 20, 30};
  CImage image;
  Paint(image, 60, 20);
  // Where the box is fully covered, the pixel takes the text colour with alpha 0xFF. (15, 5) lies
  // between A's box and B's box and keeps the paper.
  ASSERT_EQ(font->DrawTextWithAlpha(&image, 0, 0, "AB", nullptr, nullptr), 0U);
  EXPECT_EQ(image.GetPixel(1, 2), 0xFF0A141EU);
  EXPECT_EQ(image.GetPixel(21, 11), 0xFF0A141EU);
  EXPECT_EQ(image.GetPixel(15, 5), kPaper);
  CImage eight;
  ASSERT_EQ(eight.Create(20, 20, 8, 0), 0U);
  // An 8-bit image is refused with 1.
  EXPECT_EQ(font->DrawTextWithAlpha(&eight, 0, 0, "A", nullptr, nullptr), 1U);
}

// The text box takes the decoration colour; the alpha comes from the outline, which holds the face.
TEST_F(StringDrawingTest, WithAlphaAndOutlineMakesTheOutlineTheAlpha) {
  auto font = MakeFont<CFont>(2);
  font->decoration = 2;
  CImage image;
  // The image is filled with 0, so only drawn pixels change.
  Paint(image, 40, 40, 0);
  plat::Rect bounds;
  ASSERT_EQ(font->DrawTextWithAlpha(&image, 10, 10, "A", &bounds, nullptr), 0U);
  EXPECT_EQ(image.GetPixel(15, 15), 0xFFFFFFFFU);        // face
  EXPECT_EQ(image.GetPixel(10, 12) & 0xFFFFFF, 0xFFU);  // the outline left of the face
  EXPECT_GT(image.GetPixel(10, 12) >> 24, 0U);
  // (30, 26) lies inside the measured text box but outside the glyph, so it holds the decoration
  // colour with alpha 0.
  EXPECT_EQ(image.GetPixel(30, 26), 0x000000FFU);  // measured box, no glyph
  EXPECT_EQ(image.GetPixel(5, 5), 0U);
  // The bounds start at 9, one pixel left of the draw point, where the outline begins.
  EXPECT_EQ(bounds.left, 9);
  EXPECT_EQ(bounds.bottom, 24);
}

TEST_F(StringDrawingTest, GlyphFontTextImageOfFormatZeroIsKeyedOnTheGreenBackground) {
  auto font = MakeFont<CFont>(0);
  CImage image;
  // Format 0 makes a 40 × 16 image for two characters: the width is 2 × 20 and the height is the
  // size 16. The background is the green key with alpha 0.
  ASSERT_EQ(text_image::CreateFromText(image, "AB", font.get(), 0), 0U);
  EXPECT_EQ(image.GetWidth(), 40);
  EXPECT_EQ(image.GetHeight(), 16);
  EXPECT_EQ(image.GetPixel(0, 0), 0x0000FF00U);
  EXPECT_EQ(image.GetPixel(2, 3), 0x00FFFFFFU);
  EXPECT_EQ(image.GetColorKey(), 0x00FF00U);
  // Empty text fails with 1, and a null font fails with 2.
  EXPECT_EQ(text_image::CreateFromText(image, "", font.get(), 0), 1U);
  EXPECT_EQ(text_image::CreateFromText(image, "A", nullptr, 0), 2U);
}

// Drawn away from the corner, the plain font's colours and alpha land on the same box, and the
// one-pixel outline of one-bit text is as opaque as the face.
TEST_F(StringDrawingTest, PlainFontWithAlphaPutsColoursAndOutlineAlphaOnTheTextBox) {
  auto font = MakeFont<CGdiFont>(0);
  font->decoration = 2;
  CImage image;
  Paint(image, 60, 40, 0);
  ASSERT_EQ(font->DrawTextWithAlpha(&image, 20, 10, "A", nullptr, nullptr), 0U);
  // With the pen at x = 20 the face box starts at 21, so x = 20 is the outline pixel left of the
  // face, as opaque as the face.
  EXPECT_EQ(image.GetPixel(20, 12), 0xFF0000FFU);  // the outline left of the face
  EXPECT_EQ(image.GetPixel(21, 12), 0xFFFFFFFFU);  // the face
  EXPECT_EQ(image.GetPixel(1, 2), 0U);
}

// Rows upright, columns in vertical writing; the vector kernels give the same pixels.
TEST_F(StringDrawingTest, GradientColoursGlyphRowsOrColumnsAndSkipsEightBitImages) {
  auto font = MakeFont<CFont>(2);
  ASSERT_EQ(font->SetGradient(1, 0xFF0000, 0x0000FF, 1), 0U);
  // Ramp entry 2 is the colour of the glyph's first row, because the box starts 2 rows below the
  // pen.
  const uint32_t first_row = font->gradient_ramp().GetEntry(2) & 0xFFFFFF;  // the glyph starts 2 down
  for (int32_t angle : {0, 2700}) {
    ASSERT_EQ(font->SetAngle(angle), 0U);
    std::vector<uint32_t> results[2];
    for (int vector : {0, 1}) {
      // Each angle is drawn once with the plain kernels and once with the vector ones, chosen by
      // the CPU flag. The two pixel lists must match, and the flag is reset to 0 afterwards.
      g_CpuHasMmx = static_cast<uint8_t>(vector);
      CImage image;
      Paint(image, 30, 30);
      ASSERT_EQ(font->DrawText(&image, 0, 0, "A", nullptr, nullptr), 0U);
      ASSERT_EQ(font->DrawString(&image, 10, 10, "A", nullptr, nullptr), 0U);
      for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 30; ++x) results[vector].push_back(image.GetPixel(x, y));
      }
      if (angle == 0) {
        // Upright, the colour changes by row: row 2 has the first ramp colour and row 11 a
        // different one.
        EXPECT_EQ(image.GetPixel(1, 2) & 0xFFFFFF, first_row);
        EXPECT_NE(image.GetPixel(1, 11), image.GetPixel(1, 2));
      } else {
        // In vertical writing the colour changes across columns instead.
        EXPECT_NE(image.GetPixel(8, 2), image.GetPixel(1, 2));
      }
    }
    g_CpuHasMmx = 0;
    EXPECT_EQ(results[0], results[1]) << angle;
  }
  CImage eight;
  ASSERT_EQ(eight.Create(20, 20, 8, 0), 0U);
  ASSERT_EQ(font->SetAngle(0), 0U);
  // On an 8-bit image the call still returns 0, but the pixel stays at 0.
  ASSERT_EQ(font->DrawText(&eight, 0, 0, "A", nullptr, nullptr), 0U);
  EXPECT_EQ(eight.GetPixel(2, 4), 0U);
}

TEST_F(StringDrawingTest, CountsEveryKindOfCharacter) {
  struct Case {
    const char* text;
    int32_t count;
  };
  // @@ counts as one character, @ with digits as one, and a lone trailing @ as one. A lead byte
  // with no second byte is one character, so a new line after it still counts.
  const Case cases[] = {{nullptr, 0}, {"", 0}, {"ab\n", 3}, {"@@x", 2}, {"@123y", 2}, {"@", 1},
                        {"\x82\xA0" "a", 2}, {"\x82", 1},
                        // Half-width katakana are one byte each: ﾃｽﾄ, ｱB, ｱ and a new line.
                        {"\xC3\xBD\xC4", 3}, {"\xB1" "B", 2}, {"\xB1\n", 2}, {"\x82\n", 2}};
  for (const Case& c : cases) EXPECT_EQ(CountTextChars(c.text), c.count) << (c.text ? c.text : "null");
}

}  // namespace

namespace {

// The glyphs a drawer holds stay alive while it draws with them, however small the cache: at
// limits 0, 1 and 2 every drawer and decoration draws what a large cache draws.
TEST_F(StringDrawingTest, SmallGlyphCachesNeverTakeAGlyphFromUnderTheDrawer) {
  // The global cache limit is saved here and put back at the end, because every draw below sets
  // it.
  const uint32_t saved_limit = g_GlyphCacheLimit;
  using Drawer = uint32_t (CFont::*)(CImage*, int32_t, int32_t, const char*, plat::Rect*, plat::Point*);
  // Pointers to members let one lambda call each of the three drawers.
  const Drawer drawers[] = {&CFont::DrawText, &CFont::DrawString, &CFont::DrawTextWithAlpha};
  const auto draw = [&](uint32_t limit, uint8_t decoration, Drawer drawer) {
    g_GlyphCacheLimit = limit;
    auto font = MakeFont<CFont>(2);
    font->decoration = decoration;
    CImage image;
    Paint(image, 120, 40);
    // "ABAB" reuses its glyphs, so under a tiny limit the cache must evict while a drawer still
    // holds an earlier glyph.
    EXPECT_EQ(((*font).*drawer)(&image, 4, 4, "ABAB", nullptr, nullptr), 0U);
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < 40; ++y) {
      for (int32_t x = 0; x < 120; ++x) pixels.push_back(image.GetPixel(x, y));
    }
    return pixels;
  };
  for (const Drawer drawer : drawers) {
    for (const uint8_t decoration : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
      // A limit of 512 draws the reference that each small limit must match pixel for pixel.
      const std::vector<uint32_t> reference = draw(512, decoration, drawer);
      for (const uint32_t limit : {0u, 1u, 2u}) {
        EXPECT_EQ(draw(limit, decoration, drawer), reference) << "limit " << limit << " decoration " << int{decoration};
      }
    }
  }
  g_GlyphCacheLimit = saved_limit;
}

}  // namespace
