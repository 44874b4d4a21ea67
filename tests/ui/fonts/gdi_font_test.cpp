/*
 * Checks CGdiFont's measuring, face setup and drawing, first against a face factory whose opens
 * are logged and then against the installed face drawn into 8-bit grey canvases. The measuring
 * tests read three results of MeasureText: the line count it returns, the size it fills and the
 * character count, including the cut at 255 bytes and one-byte half-width katakana. The setter
 * tests compare FakeFontFaceLog's open count before and after each call to see which setters make
 * the face again. The drawing tests render through GreyCanvas, whose palette maps each byte to its
 * own grey, so pixels can be counted by the very values set as text, background and decoration
 * colours. Every test calls SetFont successfully before it measures or draws.
 */
#include "ui/fonts/gdi_font.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/window/gdi.h"
#include "support/fake_font_face.h"
#include "support/japanese_face.h"

namespace {

constexpr char kHiraganaA[] = "\x82\xA0";                                        // あ

TEST(GdiFont, MeasuresWholeLinesWithSpacingBetweenThem) {
  auto log = std::make_shared<FakeFontFaceLog>();
  CGdiFont font(FakeFontFace::Factory(log));
  TextSize size;
  // Before SetFont there is no face, and MeasureText returns 0 instead of a line count.
  EXPECT_EQ(font.MeasureText("A", &size, nullptr, nullptr, 0, nullptr), 0);  // no face yet
  // Size 16 with the third argument 1; the italic overhang of 16 / 3 = 5 shows up in the widths
  // below.
  ASSERT_EQ(font.SetFont(16, 0, 1, kGothic), 0U);
  font.line_spacing = 3;
  int32_t characters = 0;
  // Two lines of two characters each: the return is the line count 2, and the character count is 4
  // because the two-byte character counts as one.
  EXPECT_EQ(font.MeasureText("AB\n\x82\xA0" "C", &size, nullptr, nullptr, 0, &characters), 2);
  EXPECT_EQ(size.cx, 40 + 16 / 3);  // italic once, on the widest line
  // Line spacing is added once, between the two lines: 16 + 3 + 16 = 35.
  EXPECT_EQ(size.cy, 16 + 3 + 16);
  EXPECT_EQ(characters, 4);

  font.decoration = 2;
  int32_t x = 0;
  int32_t y = 0;
  // With decoration 2 the cell grows by one pixel on each side, so the height is 16 + 2 and the x
  // and y offsets written back are -1.
  font.MeasureText("A", &size, &x, &y, 1, nullptr);
  EXPECT_EQ(size.cy, 16 + 2);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
  // A line too long for the line buffer is measured up to its 255th byte.
  const std::string long_line(300, 'A');
  font.MeasureText(long_line.c_str(), &size, nullptr, nullptr, 0, nullptr);
  // 255 × 20 = 5100, plus the 5-pixel overhang; the other 45 bytes are not measured.
  EXPECT_EQ(size.cx, 255 * 20 + 16 / 3);
  // Half-width katakana are one byte each, counted so and cut so.
  EXPECT_EQ(font.MeasureText("\xB1" "B\n\xC3\xBD\xC4", &size, nullptr, nullptr, 0, &characters), 2);
  // The first line holds 2 characters and the second 3, since each half-width byte is one
  // character.
  EXPECT_EQ(characters, 5);
  // 254 letters, the half-width byte as the 255th and B as the 256th: the cut falls just after the
  // half-width byte, so 255 characters of 20 are measured.
  const std::string long_katakana = std::string(254, 'A') + "\xB1" "B";
  font.MeasureText(long_katakana.c_str(), &size, nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(size.cx, 255 * 20 + 16 / 3);
}

TEST(GdiFont, SettersRecreateTheFaceAsTheirRulesSay) {
  auto log = std::make_shared<FakeFontFaceLog>();
  CGdiFont font(FakeFontFace::Factory(log));
  ASSERT_EQ(font.SetFont(-16, 0, 0, kGothic), 0U);
  const int opened = log->opened;
  // Each of these three calls matches the face already made: 16 after -16, the same face name, and
  // angle 0. The open count therefore does not move.
  EXPECT_EQ(font.SetSize(16), 0U);
  EXPECT_EQ(font.SetFaceNameIfChanged(kGothic), 0U);
  EXPECT_EQ(font.SetAngle(0), 0U);
  EXPECT_EQ(log->opened, opened);
  EXPECT_EQ(font.SetBoldItalic(0, 0), 0U);  // always made again
  EXPECT_EQ(log->opened, opened + 1);
  // A null face name is refused with 2.
  EXPECT_EQ(font.SetFaceNameIfChanged(nullptr), 2U);
  EXPECT_EQ(font.SetAngle(2700), 0U);
  // The angle reaches the face request unchanged.
  EXPECT_EQ(log->last_request.angle, 2700);

  // A factory that returns no face makes SetFont fail with 1 and leaves HasFace false.
  CGdiFont refused([](const plat::FontRequest&) { return std::unique_ptr<plat::IFontFace>(); });
  EXPECT_EQ(refused.SetFont(16, 0, 0, kGothic), 1U);
  EXPECT_FALSE(refused.HasFace());
}

// An 8-bit grey bitmap selected into a memory context, as the text drawers render into.
class GreyCanvas {
 public:
  GreyCanvas(int32_t width, int32_t height) {
    plat::BitmapInfo info;
    // The negative height makes the bitmap top-down, so At(x, y) counts y from the top row.
    info.header = plat::BitmapInfoHeader{width, -height, 8, plat::BI_RGB};
    // Palette entry i is the grey (i, i, i), so a pixel's byte equals the grey level drawn, for
    // example 15 for text_color {15, 15, 15}.
    for (uint32_t i = 0; i < 256; ++i) info.colours[i] = i << 16 | i << 8 | i;
    section_ = plat::DibSection::Create(info);
    dc_ = plat::DeviceContext::CreateMemory();
    dc_->SelectObject(section_.get());
  }
  plat::DeviceContext& dc() { return *dc_; }
  uint8_t At(int32_t x, int32_t y) { return *dc_->View().At(x, y); }
  // Counts the pixels equal to value in the half-open rectangle [left, right) × [top, bottom).
  int Count(uint8_t value, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int count = 0;
    for (int32_t y = top; y < bottom; ++y) {
      for (int32_t x = left; x < right; ++x) count += At(x, y) == value;
    }
    return count;
  }

 private:
  std::unique_ptr<plat::DibSection> section_;
  // dc_ is declared after section_, so it is destroyed first, while the section selected into it
  // still exists.
  std::unique_ptr<plat::DeviceContext> dc_;
};

// The installed face reads a half-width katakana as one character, in the measure and in the
// output: ｱB is ｱ with B where ｱ ends, and ﾃｽﾄ its three characters side by side.
TEST(GdiFont, HalfWidthKatakanaAreMeasuredAndDrawnOneByOne) {
  CGdiFont font;
  ASSERT_EQ(font.SetFont(16, 0, 0, kGothic), 0U);
  font.text_color = Rgb{15, 15, 15};
  const std::vector<std::vector<std::string>> lines = {{"\xB1", "B"}, {"\xC3", "\xBD", "\xC4"}};
  for (const std::vector<std::string>& characters : lines) {
    std::string line;
    GreyCanvas apart(64, 32);
    // The pen starts at 4 and moves by each character's measured width, so the separate draws land
    // where a whole-line draw would put them.
    int32_t x = 4;
    for (const std::string& character : characters) {
      line += character;
      EXPECT_EQ(font.RenderText(apart.dc(), x, 4, character.c_str()), 0U);
      TextSize size;
      font.MeasureText(character.c_str(), &size, nullptr, nullptr, 0, nullptr);
      x += size.cx;
    }
    TextSize whole;
    int32_t count = 0;
    font.MeasureText(line.c_str(), &whole, nullptr, nullptr, 0, &count);
    // The whole line measures exactly the sum of its parts.
    EXPECT_EQ(whole.cx, x - 4) << line;
    EXPECT_EQ(count, static_cast<int32_t>(characters.size())) << line;
    GreyCanvas drawn(64, 32);
    EXPECT_EQ(font.RenderText(drawn.dc(), 4, 4, line.c_str()), 0U);
    // Each part left more than 5 ink pixels, so the comparison below is not between two blank
    // canvases.
    EXPECT_GT(apart.Count(15, 0, 0, 64, 32), 5 * static_cast<int>(characters.size())) << line;
    int differing = 0;
    for (int32_t y = 0; y < 32; ++y) {
      for (int32_t px = 0; px < 64; ++px) differing += drawn.At(px, y) != apart.At(px, y);
    }
    EXPECT_EQ(differing, 0) << line;
  }
}

TEST(GdiFont, RendersTheFaceFillsTheBackgroundAndDrawsTheShadowFirst) {
  CGdiFont font;
  ASSERT_EQ(font.SetFont(16, 0, 0, kGothic), 0U);
  font.text_color = Rgb{15, 15, 15};
  GreyCanvas plain(48, 32);
  EXPECT_EQ(font.RenderText(plain.dc(), 8, 8, kHiraganaA), 0U);
  // The 16 × 16 glyph cell starts at the draw point (8, 8).
  EXPECT_GT(plain.Count(15, 8, 8, 24, 24), 20);
  EXPECT_EQ(plain.Count(15, 0, 0, 48, 32), plain.Count(15, 8, 8, 24, 24));  // ink only in the cell
  // Null text is refused with 1.
  EXPECT_EQ(font.RenderText(plain.dc(), 0, 0, nullptr), 1U);

  // An opaque background without decoration fills the cell around the ink.
  font.SetBackground(0, 200, 200, 200);
  GreyCanvas opaque(48, 32);
  font.RenderText(opaque.dc(), 8, 8, kHiraganaA);
  const int inked = opaque.Count(15, 8, 8, 24, 24);
  // The background fill does not change the ink.
  EXPECT_EQ(inked, plain.Count(15, 8, 8, 24, 24));
  // Every pixel of the 16 × 16 = 256 cell is either ink or the background grey 200.
  EXPECT_EQ(opaque.Count(200, 8, 8, 24, 24) + inked, 16 * 16);
  TextSize cell;
  font.MeasureText(kHiraganaA, &cell, nullptr, nullptr, 0, nullptr);
  // Nothing is drawn outside the measured cell.
  EXPECT_EQ(opaque.Count(0, 0, 0, 48, 32), 48 * 32 - cell.cx * cell.cy);

  // A shadow two pixels right and down, under the face: the face covers it where they meet.
  font.SetBackground(1, 0, 0, 0);
  font.decoration = 1;
  font.decoration_color = Rgb{100, 100, 100};
  font.shadow_x = 2;
  font.shadow_y = 2;
  GreyCanvas shadowed(48, 32);
  font.RenderText(shadowed.dc(), 8, 8, kHiraganaA);
  // The face keeps its ink count, and the shadow adds only colour 100.
  EXPECT_EQ(shadowed.Count(15, 0, 0, 48, 32), inked);
  // The shadow lies in the cell moved by (2, 2).
  EXPECT_GT(shadowed.Count(100, 10, 10, 26, 26), 0);
  for (int32_t y = 0; y < 32; ++y) {
    for (int32_t x = 0; x < 48; ++x) {
      // Every face pixel of the plain drawing still holds the face colour, so the face is drawn
      // after the shadow.
      if (plain.At(x, y) == 15) {
        EXPECT_EQ(shadowed.At(x, y), 15) << x << "," << y;
      }
    }
  }
  // No shadow appears left of x = 10, because the shadow starts at 8 + 2.
  EXPECT_EQ(shadowed.Count(100, 0, 0, 10, 32), 0);
}

TEST(GdiFont, UnderlineRunsBelowTheBaselineAndStrikeOutThroughTheCharacters) {
  CGdiFont font;
  ASSERT_EQ(font.SetFont(16, 0, 0, kGothic), 0U);
  font.text_color = Rgb{15, 15, 15};
  TextSize cell;
  // "ii" is narrow, so no row of its cell is fully inked unless a line is drawn across it.
  font.MeasureText("ii", &cell, nullptr, nullptr, 0, nullptr);
  // The rows of the cell whose every pixel is ink.
  const auto full_rows = [&](uint8_t underline, uint8_t strike_out) {
    EXPECT_EQ(font.SetUnderlineStrikeOut(underline, strike_out), 0U);
    GreyCanvas canvas(32, 32);
    font.RenderText(canvas.dc(), 4, 4, "ii");
    std::vector<int32_t> rows;
    for (int32_t y = 0; y < 32; ++y) {
      if (canvas.Count(15, 4, y, 4 + cell.cx, y + 1) == cell.cx) rows.push_back(y);
    }
    // Nothing is inked to the left or right of the cell.
    EXPECT_EQ(canvas.Count(15, 0, 0, 4, 32) + canvas.Count(15, 4 + cell.cx, 0, 32, 32), 0);
    return rows;
  };
  EXPECT_TRUE(full_rows(0, 0).empty());
  const std::vector<int32_t> underline = full_rows(1, 0);
  ASSERT_FALSE(underline.empty());
  // The cell is drawn from y = 4, so the underline rows lie more than 12 rows below that and still
  // inside the cell.
  EXPECT_GT(underline.front(), 4 + 12);  // below the baseline, inside the cell
  EXPECT_LT(underline.back(), 4 + cell.cy);
  const std::vector<int32_t> strike_out = full_rows(0, 1);
  ASSERT_FALSE(strike_out.empty());
  // The strike-out rows lie between 4 and 12 rows below the top of the cell.
  EXPECT_GT(strike_out.front(), 4 + 4);
  EXPECT_LT(strike_out.back(), 4 + 12);
}

TEST(GdiFont, TextWrittenDownwardsTurnsItsCellAboutTheTopLeftCorner) {
  CGdiFont font;
  ASSERT_EQ(font.SetFont(16, 0, 0, kGothic), 0U);
  TextSize cell;
  font.MeasureText(kHiraganaA, &cell, nullptr, nullptr, 0, nullptr);
  ASSERT_EQ(font.SetAngle(2700), 0U);
  font.text_color = Rgb{15, 15, 15};
  font.SetBackground(0, 200, 200, 200);
  GreyCanvas canvas(48, 32);
  EXPECT_EQ(font.RenderText(canvas.dc(), 30, 4, kHiraganaA), 0U);
  // The cell runs down from (30, 4) and lies to the left of it: cy wide, cx high.
  const int32_t left = 30 - cell.cy;
  const int32_t bottom = 4 + cell.cx;
  // With the background fill on, every pixel of the turned cell is ink or 200, and no pixel
  // outside it changes.
  const int inked = canvas.Count(15, left, 4, 30, bottom);
  EXPECT_GT(inked, 20);
  EXPECT_EQ(canvas.Count(200, left, 4, 30, bottom) + inked, cell.cx * cell.cy);
  EXPECT_EQ(canvas.Count(0, 0, 0, 48, 32), 48 * 32 - cell.cx * cell.cy);
}

TEST(GdiFont, OutlineSurroundsTheInkAndLinesStepDownByTheHeight) {
  CGdiFont font;
  ASSERT_EQ(font.SetFont(16, 0, 0, kGothic), 0U);
  font.text_color = Rgb{15, 15, 15};
  font.decoration = 2;
  font.decoration_color = Rgb{100, 100, 100};
  font.line_spacing = 4;
  GreyCanvas canvas(32, 56);
  EXPECT_EQ(font.RenderText(canvas.dc(), 8, 8, "\x82\xA0\n\x82\xA0"), 0U);
  const int first = canvas.Count(15, 0, 0, 32, 8 + 20);
  EXPECT_GT(first, 20);
  EXPECT_EQ(canvas.Count(15, 0, 28, 32, 56), first);  // the second line, 16 + 4 lower
  // The outline colour 100 covers more pixels than the ink does.
  EXPECT_GT(canvas.Count(100, 0, 0, 32, 56), first);
  // Every outline pixel touches the ink of its line.
  for (int32_t y = 1; y < 55; ++y) {
    for (int32_t x = 1; x < 31; ++x) {
      if (canvas.At(x, y) != 100) continue;
      bool touches = false;
      for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) touches = touches || canvas.At(x + dx, y + dy) == 15;
      }
      EXPECT_TRUE(touches) << x << "," << y;
    }
  }
}

}  // namespace
