// The text printer on the fake face: every character is a fully inked 8 × 10 box 1 right of and
// 2 below the pen and advances 20.
#include "novel/text/text_printer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gfx/display/image_canvas.h"
#include "gfx/images/image.h"
#include "pixel/kernels/pixel_tables.h"
#include "platform/encoding/text_encoding.h"
#include "script/script_vm.h"
#include "support/fake_font_face.h"
#include "support/region_rects.h"
#include "ui/fonts/font.h"

namespace {

// Ink compares every pixel against this fill, so any pixel the printer changes counts as ink.
constexpr std::uint32_t kPaper = 0xFF000000;

class TextPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildPixelTables();
    // The image owns its dirty region, which EscapesPrintTheirCharacterAndRecordsNothing reads
    // back after drawing.
    ASSERT_EQ(image_.Create(200, 60, 32, CImage::kOwnDirtyRegion), 0U);
    image_.FillRectArgb(kPaper, nullptr);
    font_ = MakeFont(16);
  }
  static std::unique_ptr<CFont> MakeFont(int32_t size) {
    auto font = std::make_unique<CFont>(FakeFontFace::Factory(std::make_shared<FakeFontFaceLog>()));
    EXPECT_EQ(font->SetFont(size, 0, 0, "face"), 0U);
    // White text on black paper, so every glyph pixel differs from kPaper.
    font->text_color = Rgb{255, 255, 255};
    return font;
  }
  // Three zero bytes go ahead of the line, and the returned address points at them rather than at
  // the text. The allocation is one byte longer than what is written.
  std::uint32_t Record(const std::string& line) {
    const std::string bytes = std::string{'\0', '\0', '\0'} + line;
    const std::uint32_t address = vm_.Memory().Allocate(static_cast<std::uint32_t>(bytes.size()) + 1, true);
    vm_.Memory().Write(address, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return address;
  }
  bool Ink(int32_t x, int32_t y) const { return image_.GetPixel(x, y) != kPaper; }
  // Ink in the glyph box of a character drawn with its pen at (x, 0).
  bool GlyphAt(int32_t x) const { return Ink(x + 1, 2) && Ink(x + 8, 11); }

  // vm_ must be declared before printer_, because printer_ is built from it in declaration order.
  CScriptVm vm_;
  CTextPrinter printer_{vm_};
  CImage image_;
  std::unique_ptr<CFont> font_;
};

TEST_F(TextPrinterTest, PrintNextDrawsCharacterByCharacterAndRestartsAtWaitMarks) {
  ASSERT_EQ(printer_.SetTarget(vm_.Handles(), &image_, nullptr, 0, 0, font_.get(), 0, 0, 0), 0U);
  ASSERT_EQ(printer_.SetMessage(Record("ab&c")), 0);
  EXPECT_EQ(printer_.PrintNext(false), 0);
  EXPECT_TRUE(GlyphAt(0));
  EXPECT_EQ(printer_.GetPenX(), 20);
  EXPECT_EQ(printer_.PrintNext(false), 0);
  EXPECT_TRUE(GlyphAt(20));
  EXPECT_EQ(printer_.GetPenX(), 40);
  // The & is a stop: PrintNext returns 4 and the pen goes back to the line start without drawing
  // the & at x 40.
  EXPECT_EQ(printer_.PrintNext(false), 4);
  EXPECT_EQ(printer_.GetPenX(), 0);
  // The c prints from x 0 again. Ink(41, 2) below stays paper because nothing is drawn in the
  // third cell.
  EXPECT_EQ(printer_.PrintNext(false), 0);
  EXPECT_EQ(printer_.GetPenX(), 20);
  // Past the last character the printer returns 5 and the pen is at the line start.
  EXPECT_EQ(printer_.PrintNext(false), 5);
  EXPECT_EQ(printer_.GetPenX(), 0);
  EXPECT_FALSE(Ink(41, 2));
}

TEST_F(TextPrinterTest, PrintNextRunsToTheNextStop) {
  ASSERT_EQ(printer_.SetTarget(vm_.Handles(), &image_, nullptr, 0, 0, font_.get(), 0, 0, 0), 0U);
  ASSERT_EQ(printer_.SetMessage(Record("ab$cd")), 0);
  // Run mode draws a and b, stops at the $ with 1, and leaves the pen after b at 40.
  EXPECT_EQ(printer_.PrintNext(true), 1);
  EXPECT_TRUE(GlyphAt(0));
  EXPECT_TRUE(GlyphAt(20));
  EXPECT_FALSE(Ink(41, 2));
  EXPECT_EQ(printer_.GetPenX(), 40);
}

TEST_F(TextPrinterTest, FixedPitchCentresTwoByteCharactersInTheirCell) {
  const auto font = MakeFont(24);
  // Trace: the pen starts at 10 and the glyph is 20 wide in a 24 cell. (24 − 20) / 2 = 2, so the
  // glyph's pen is at 12 and its box starts at 13. The next pen is 10 + 24 + the spacing 3 = 37.
  ASSERT_EQ(printer_.SetTarget(vm_.Handles(), &image_, nullptr, 10, 0, font.get(), 0, 1, 3), 0U);
  ASSERT_EQ(printer_.SetMessage(Record("\x82\xA0")), 0);
  EXPECT_EQ(printer_.PrintNext(false), 0);
  EXPECT_TRUE(GlyphAt(12)) << "20 wide in a cell of 24: 2 right of the pen";
  EXPECT_FALSE(Ink(12, 2));
  EXPECT_EQ(printer_.GetPenX(), 10 + 24 + 3);
}

TEST_F(TextPrinterTest, EscapesPrintTheirCharacterAndRecordsNothing) {
  ASSERT_EQ(printer_.SetTarget(vm_.Handles(), &image_, nullptr, 0, 0, font_.get(), 0, 0, 0), 0U);
  std::string line = "[$[";
  line += std::string{'\0', 1, 2, 3, 4, 1, 0, 'x'} + "<1>a\\b";
  ASSERT_EQ(printer_.SetMessage(Record(line)), 0);
  // PrintUpTo(-1, true) returns 2 once the whole message is out, as it does for "@@12" and "ab"
  // below. The leading "[$" prints a $. The bracketed byte record and the <1> tag draw nothing, so
  // a lands in the second cell.
  EXPECT_EQ(printer_.PrintUpTo(-1, true), 2);
  EXPECT_TRUE(GlyphAt(0)) << "the $";
  EXPECT_TRUE(GlyphAt(20)) << "the a: the record and the tag drew nothing";
  EXPECT_FALSE(Ink(41, 2));
  EXPECT_EQ(printer_.GetPenY(), 16) << "the new line moved the pen down by the character height";
  // After the new line the pen is at (0, 16), and b's box starts 1 right of and 2 below it, at (1,
  // 18).
  EXPECT_TRUE(Ink(1, 18));
  ASSERT_NE(image_.GetDirtyRegion(), nullptr);
  EXPECT_FALSE(RegionRects(*image_.GetDirtyRegion()).empty());
}

TEST_F(TextPrinterTest, ADoubledAtSignIsOneCharacterAndTheDigitsBehindItAreTheirOwn) {
  // With a letter spacing of 3, each unit moves the pen by 23.
  ASSERT_EQ(printer_.SetTarget(vm_.Handles(), &image_, nullptr, 0, 0, font_.get(), 0, 0, 3), 0U);
  ASSERT_EQ(printer_.SetMessage(Record("@@12")), 0);
  EXPECT_EQ(printer_.PrintUpTo(-1, true), 2);
  // "@@" counts as one character and the digits as two more, so 3 units of 23 give 69.
  EXPECT_EQ(printer_.GetPenX(), 3 * 23);
}

TEST_F(TextPrinterTest, ALongNamePartIsCutBeforeATwoByteCharacterItCannotHoldWhole) {
  CImage wide;
  ASSERT_EQ(wide.Create(5200, 20, 32, 0), 0U);
  wide.FillRectArgb(kPaper, nullptr);
  // 253 one-byte characters come first, so the two-byte character after them would straddle the
  // limit. It is dropped whole rather than split.
  ASSERT_EQ(printer_.SetMessage(Record("#" + std::string(253, 'a') + "\x82\xA0\\b$text")), 0);
  ASSERT_EQ(printer_.PrintName(0, 0, 1, &wide, font_.get(), 0), 0U);
  // Character 253 would have its pen at 253 × 20 = 5060; its box pixel at 5061 stays paper.
  EXPECT_NE(wide.GetPixel(252 * 20 + 1, 2), kPaper) << "the last whole character";
  EXPECT_EQ(wide.GetPixel(253 * 20 + 1, 2), kPaper) << "no half of the two-byte character";
}

TEST_F(TextPrinterTest, DoubledOpeningBracketPrintsOneBracket) {
  ASSERT_EQ(printer_.SetTarget(vm_.Handles(), &image_, nullptr, 0, 0, font_.get(), 0, 0, 0), 0U);
  ASSERT_EQ(printer_.SetMessage(Record("<<b>")), 0);
  // "<<" prints one '<'. The next PrintNext then prints b as an ordinary character, in the second
  // cell.
  EXPECT_EQ(printer_.PrintNext(false), 0);
  EXPECT_TRUE(GlyphAt(0));
  EXPECT_EQ(printer_.GetPenX(), 20) << "the `b>` behind it is not taken for the rest of a tag";
  EXPECT_EQ(printer_.PrintNext(false), 0);
  EXPECT_TRUE(GlyphAt(20));
}

TEST_F(TextPrinterTest, CompanionGetsEveryGlyphRectangle) {
  CImageCanvasEx companion;
  ASSERT_EQ(companion.Create(200, 60, 32, 0), 0U);
  CDirtyRegion* region = companion.GetImage()->GetDirtyRegion();
  ASSERT_NE(region, nullptr);
  // The region is cleared first, so whatever rectangles it holds afterwards come from this print.
  region->Clear();
  ASSERT_EQ(printer_.SetTarget(vm_.Handles(), &image_, &companion, 0, 0, font_.get(), 0, 0, 0), 0U);
  ASSERT_EQ(printer_.SetMessage(Record("ab")), 0);
  EXPECT_EQ(printer_.PrintUpTo(-1, true), 2);
  std::vector<RectArray> rects = RegionRects(*region);
  ASSERT_FALSE(rects.empty());
  int32_t left = 1000;
  int32_t right = 0;
  for (const RectArray& r : rects) {
    left = std::min(left, r[0]);
    right = std::max(right, r[2]);
  }
  // The a's box starts at x 1. The b's box ends at 20 + 8 + 1 = 29 with its right edge excluded,
  // so the union must reach at least these.
  EXPECT_LE(left, 1);
  EXPECT_GE(right, 29);
}

TEST_F(TextPrinterTest, MissingTargetFontOrChoice) {
  // A null image or a null font is refused with 1, so the printer has no target for the print
  // calls that follow.
  EXPECT_EQ(printer_.SetTarget(vm_.Handles(), nullptr, nullptr, 0, 0, font_.get(), 0, 0, 0), 1U);
  EXPECT_EQ(printer_.SetTarget(vm_.Handles(), &image_, nullptr, 0, 0, nullptr, 0, 0, 0), 1U);
  ASSERT_EQ(printer_.SetMessage(Record("#Name$ab")), 0);
  // Without a target, PrintNext fails with 1 and PrintUpTo gives -1 when drawing. With false it
  // still runs through the message and returns 2.
  EXPECT_EQ(printer_.PrintNext(false), 1);
  EXPECT_EQ(printer_.PrintUpTo(-1, true), -1);
  EXPECT_EQ(printer_.PrintUpTo(-1, false), 2);
  EXPECT_FALSE(printer_.Redraw());
  EXPECT_EQ(printer_.PrintName(0, 0, 0, nullptr, nullptr, 255), 1U);
  EXPECT_EQ(printer_.PrintName(0, 0, 3, &image_, font_.get(), 0), 2U);
  EXPECT_EQ(printer_.PrintChoice(0, 0, 0, &image_, font_.get(), 0), 2U);
  // The name part "Name" still prints, because PrintName takes its own image and font. Its first
  // box pixel is at (1, 30 + 2).
  EXPECT_EQ(printer_.PrintName(0, 30, 1, &image_, font_.get(), 0), 0U);
  EXPECT_TRUE(Ink(1, 32));
  // With no choice shown, the selection reads 255 and choice 0 counts as not chosen.
  EXPECT_EQ(printer_.GetSelectedChoice(), 255);
  EXPECT_FALSE(printer_.WasChoiceChosen(0));
}

TEST_F(TextPrinterTest, TargetObjectThatDiesIsMissing) {
  auto doomed = std::make_unique<CImage>();
  ASSERT_EQ(doomed->Create(40, 40, 32, 0), 0U);
  ASSERT_EQ(printer_.SetTarget(vm_.Handles(), doomed.get(), nullptr, 0, 0, font_.get(), 0, 0, 0), 0U);
  ASSERT_EQ(printer_.SetMessage(Record("a")), 0);
  // The target dies after SetTarget. TargetImage then reports null and printing fails with 1, just
  // as with no target.
  doomed.reset();
  EXPECT_EQ(printer_.TargetImage(), nullptr);
  EXPECT_EQ(printer_.PrintNext(false), 1);
}

// A half-width katakana is one byte: the break, the tag and the end after it are still read.
TEST_F(TextPrinterTest, PlainTextReadsHalfWidthKatakanaAsOneByte) {
  // Were ｱ or ﾃ read as a lead byte, the backslash or the tag after it would be swallowed. Here
  // the backslash becomes "\r\n", the tag drops out and the $ ends the text before ﾄ.
  ASSERT_EQ(printer_.SetMessage(Record(plat::Utf8ToSjis("ｱ\\ﾃ<\"t\">ｽ$ﾄ"))), 0);
  EXPECT_EQ(printer_.PlainText(true), plat::Utf8ToSjis("ｱ\r\nﾃｽ"));
}

TEST_F(TextPrinterTest, PlainTextMarksAndCaption) {
  ASSERT_EQ(printer_.SetMessage(Record("x\\y&z")), 0);
  EXPECT_EQ(printer_.PlainText(true), std::string("x\r\ny"));
  // "x\r\ny" is 4 bytes, plus the terminator.
  EXPECT_EQ(printer_.PlainText(true).size() + 1, 5U);
  EXPECT_EQ(printer_.GetCaption(), "xy");
  ASSERT_EQ(printer_.SetMessage(Record("<\"t\">\\a@12b@@c[&d<<e$f")), 0);
  // With false, no line break is produced and "@12" drops out. "@@", "[&" and "<<" each give their
  // single character, and the $ still ends the text before f.
  EXPECT_EQ(printer_.PlainText(false), "ab@c&d<e");

  EXPECT_EQ(printer_.StepUnit(), 6);
  ASSERT_TRUE(printer_.SaveMark());
  const std::uint32_t marked = printer_.cursor();
  printer_.StepUnit();
  EXPECT_TRUE(printer_.RestoreMark());
  EXPECT_EQ(printer_.cursor(), marked);
  printer_.StepUnit();
  const std::uint32_t before = printer_.cursor();
  ASSERT_EQ(printer_.SetMessage(Record("new")), 0);
  printer_.StepUnit();
  EXPECT_FALSE(printer_.RestoreMark());
  // The mark belongs to the message it was saved in. After SetMessage, RestoreMark fails and the
  // cursor stays where StepUnit left it.
  EXPECT_EQ(printer_.cursor(), 1U);
  EXPECT_NE(before, 1U);
}

TEST_F(TextPrinterTest, AMarkHoldsWhenTheHistoryComesBackToItsEntry) {
  printer_.history_on = 1;
  printer_.SetHistorySize(5);
  for (const char* line : {"one", "twotwo"}) ASSERT_EQ(printer_.SetMessage(Record(line)), 0);
  printer_.StepUnit();
  printer_.StepUnit();
  ASSERT_TRUE(printer_.SaveMark());
  const std::uint32_t marked = printer_.cursor();
  // The history holds both messages. Going back one entry leaves the marked one, so the mark does
  // not apply there.
  ASSERT_EQ(printer_.HistoryPrevious(), 0);
  EXPECT_FALSE(printer_.RestoreMark()) << "another entry";
  ASSERT_EQ(printer_.HistoryNext(), 0);
  EXPECT_TRUE(printer_.RestoreMark()) << "the marked entry again";
  EXPECT_EQ(printer_.cursor(), marked);
  ASSERT_EQ(printer_.SetMessage(Record("twotwo")), 0);
  // The mark is tied to the history entry, not to the text, so a fresh "twotwo" does not match it.
  EXPECT_FALSE(printer_.RestoreMark()) << "a new message, even with the same text";
}

TEST_F(TextPrinterTest, SavedStateGivesANewPrinterTheSameHistory) {
  printer_.history_on = 1;
  printer_.SetHistorySize(5);
  for (const char* line : {"#A$one", "two", "three"}) ASSERT_EQ(printer_.SetMessage(Record(line)), 0);
  ByteWriter out;
  printer_.Save(out);
  CScriptVm other_vm;
  CTextPrinter other(other_vm);
  other.SetHistorySize(5);
  ByteReader in(out.Data());
  // A second printer on another VM loads the state and saves it back byte for byte. Its newest
  // entry's caption is the last message.
  ASSERT_EQ(other.Load(in, true), 0U);
  ByteWriter again;
  other.Save(again);
  EXPECT_EQ(again.Data(), out.Data());
  ASSERT_EQ(other.HistoryNewest(), 0);
  EXPECT_EQ(other.GetCaption(), "three");
}

}  // namespace
