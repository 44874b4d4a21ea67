// The message window in a real window (under Xvfb): a prepared page shows a speaker's name and a
// long Japanese sentence that the layout wraps; the frame picture's colour at the window's top
// corners, ink inside the text rectangle and none in the margins, ink in the name box, and the
// waiting mark where it belongs once the text is out. Written to message_window.png. Half-width
// katakana in the message and the name are drawn as the same characters placed one at a time
// (message_window_katakana_<n>.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "novel/frame/vov_frame.h"
#include "novel/page/vov_page_fixture.h"
#include "platform/encoding/text_encoding.h"
#include "support/layer_window_test.h"
#include "support/png_file.h"
#include "support/scoped_pixel_library.h"
#include "support/test_window.h"
#include "vov_message_window_fixture.h"

namespace {

constexpr std::int32_t kWidth = 800;
constexpr std::int32_t kHeight = 600;
constexpr std::int32_t kWindowY = 466;
constexpr std::int32_t kNameY = 427;
constexpr std::uint32_t kFrameColour = 0xFF203C78;
constexpr std::uint32_t kNameColour = 0xFF3C6428;
constexpr std::uint32_t kMarkColour = 0xFFE0C020;
// The text rectangle inside the window's margins (left 28, top 13, right 16, bottom 34).
constexpr std::int32_t kTextLeft = 28;
constexpr std::int32_t kTextTop = 13;
constexpr std::int32_t kTextRight = kWidth - 16;
constexpr std::int32_t kTextBottom = message_test::kWindowHeight - 34;
constexpr std::int32_t kMarkX = 756;
constexpr std::int32_t kMarkY = 115;

class MessageWindowGuiTest : public LayerWindowFilesTestBase {
 protected:
  MessageWindowGuiTest() : LayerWindowFilesTestBase("message window test", kWidth, kHeight) {}
  void SetUp() override {
    LayerWindowFilesTestBase::SetUp();
    world_ = std::make_unique<message_test::FrameWorld>();
    world_->settings[kSettingTextBoxAlpha] = 255;
    message_test::WriteWindowPictures(game_, kFrameColour, kNameColour);
    message_test::WritePicture(game_, "SYS/MS_CURSR.ELG", message_test::kMarkCell, message_test::kMarkCell,
                               {kMarkColour}, 6);
    message_test::WriteButtonFile(game_);
    host_ = std::make_unique<CScriptHost>();
    novel_ = std::make_unique<CVovFrame>(*host_);
    ASSERT_EQ(novel_->InitMessageWindow(nullptr, &world_->root), 0u);
    screen_->SetFrameImage(dynamic_cast<CImageCanvasBase*>(novel_->Page().PageImage()));
    ASSERT_EQ(novel_->PreparePage(false), 0);
  }
  void TearDown() override {
    screen_->SetFrameImage(&frame_);
    novel_.reset();
    host_.reset();
    world_.reset();
    LayerWindowFilesTestBase::TearDown();
  }
  std::vector<std::uint32_t> Show(const char* picture) {
    world_->timers().Dispatch(clock_.PreciseMilliseconds());
    EXPECT_EQ(screen_->UpdateScreen(), 0u);
    std::vector<std::uint32_t> shown = ShownPixels(*window_, kWidth, kHeight);
    EXPECT_TRUE(WritePng(picture, shown, kWidth, kHeight));
    shown.resize(static_cast<std::size_t>(kWidth * kHeight));
    return shown;
  }
  static std::uint32_t At(const std::vector<std::uint32_t>& shown, std::int32_t x, std::int32_t y) {
    return shown[static_cast<std::size_t>(y * kWidth + x)] | 0xFF000000;
  }
  // Pixels of the rectangle (window coordinates, right and bottom excluded) not in `colour`.
  static int InkIn(const std::vector<std::uint32_t>& shown, std::int32_t top, std::int32_t left, std::int32_t right,
                   std::int32_t bottom, std::uint32_t colour) {
    int ink = 0;
    for (std::int32_t y = top; y < bottom; ++y) {
      for (std::int32_t x = left; x < right; ++x) ink += At(shown, x, y) != colour ? 1 : 0;
    }
    return ink;
  }

  // The pixels of the rectangle (window coordinates, right and bottom excluded), row by row.
  static std::vector<std::uint32_t> Band(const std::vector<std::uint32_t>& shown, const plat::Rect& band) {
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = band.top; y < band.bottom; ++y) {
      for (std::int32_t x = band.left; x < band.right; ++x) pixels.push_back(At(shown, x, y));
    }
    return pixels;
  }
  // The smallest rectangle inside `band` that holds every pixel not in `colour`.
  static plat::Rect InkBox(const std::vector<std::uint32_t>& shown, const plat::Rect& band, std::uint32_t colour) {
    plat::Rect ink{band.right, band.bottom, band.left, band.top};
    for (std::int32_t y = band.top; y < band.bottom; ++y) {
      for (std::int32_t x = band.left; x < band.right; ++x) {
        if (At(shown, x, y) == colour) continue;
        ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
      }
    }
    return ink;
  }

  ScopedPixelLibrary library_;
  ScopedFakeClock clock_;
  std::unique_ptr<message_test::FrameWorld> world_;
  std::unique_ptr<CScriptHost> host_;
  std::unique_ptr<CVovFrame> novel_;
};

TEST_F(MessageWindowGuiTest, APreparedPageShowsTheSpeakerTheWrappedTextAndTheWaitingMark) {
  CTextWindow& window = novel_->MessageWindow();
  const std::string text =
      plat::Utf8ToSjis("今日は朝から雨が降っていた。傘を忘れた私は、駅前の本屋で雨宿りをすることにした。");
  window.SetNames(plat::Utf8ToSjis("ミオ").c_str(), nullptr);
  ASSERT_EQ(window.SetText(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 0u);
  novel_->ShowTextWindow(window, true);
  ASSERT_EQ(window.Display(true), 0u);
  EXPECT_TRUE(window.icon_shown());
  clock_.Advance(10);
  const std::vector<std::uint32_t> shown = Show("message_window.png");

  EXPECT_EQ(At(shown, 0, kWindowY), kFrameColour) << "the window's top-left corner";
  EXPECT_EQ(At(shown, kWidth - 1, kWindowY), kFrameColour) << "the window's top-right corner";
  const std::int32_t top = kWindowY;
  // Ink on two lines inside the text rectangle, none in the margins (the mark lies in the
  // bottom margin and is counted there on its own).
  EXPECT_GT(InkIn(shown, top + kTextTop, kTextLeft, kTextRight, top + kTextTop + 22, kFrameColour), 50);
  EXPECT_GT(InkIn(shown, top + kTextTop + 22, kTextLeft, kTextRight, top + kTextBottom, kFrameColour), 50);
  EXPECT_EQ(InkIn(shown, top, 0, kWidth, top + kTextTop, kFrameColour), 0) << "top margin";
  EXPECT_EQ(InkIn(shown, top, 0, kTextLeft, kHeight, kFrameColour), 0) << "left margin";
  EXPECT_EQ(InkIn(shown, top, kTextRight, kWidth, kHeight, kFrameColour), 0) << "right margin";
  EXPECT_EQ(InkIn(shown, top + kTextBottom, 0, kMarkX, kHeight, kFrameColour), 0) << "bottom margin";
  EXPECT_GT(InkIn(shown, kNameY, 0, message_test::kNameWidth, kWindowY, kNameColour), 20) << "the speaker";
  EXPECT_EQ(At(shown, kMarkX, top + kMarkY), kMarkColour) << "the waiting mark";
  EXPECT_EQ(At(shown, kMarkX + message_test::kMarkCell - 1, top + kMarkY + message_test::kMarkCell - 1), kMarkColour);
  EXPECT_EQ(At(shown, kMarkX - 1, top + kMarkY), kFrameColour);
}

TEST_F(MessageWindowGuiTest, HalfWidthKatakanaAreDrawnAsTheirOwnCharacters) {
  CTextWindow& window = novel_->MessageWindow();
  CTextLayout* plate = window.name_plate();
  ASSERT_NE(plate, nullptr);
  ASSERT_NE(window.font(), nullptr);
  const std::int32_t height = std::abs(window.font()->logical_font().height);
  const std::vector<std::string> name = {"\xC3", "\xBD", "\xC4"};  // ﾃｽﾄ
  const std::vector<std::vector<std::string>> lines = {
      name,                                          // ﾃｽﾄ
      {"\xB1", "\xB2", "\xB3", "\xB4", "\xB5"},  // ｱｲｳｴｵ
      {"\xB1", "B"},                                 // ｱB
  };
  const plat::Rect line_band{kTextLeft, kWindowY + kTextTop, kTextRight, kWindowY + kTextTop + 22};
  const plat::Rect name_band{0, kNameY, message_test::kNameWidth, kWindowY};
  const auto joined = [](const std::vector<std::string>& characters) {
    std::string text;
    for (const std::string& character : characters) text += character;
    return text;
  };
  // Each character as a string of its own, placed where the last one ended.
  const auto place_one_by_one = [](CTextLayout& layout, const std::vector<std::string>& characters) {
    for (const std::string& character : characters) {
      const char* cursor = character.c_str();
      ASSERT_EQ(layout.PutChar(&cursor), CTextLayout::kPlaced);
    }
  };
  for (std::size_t n = 0; n < lines.size(); ++n) {
    SCOPED_TRACE(joined(lines[n]));
    const std::string text = joined(lines[n]);
    window.SetNames(joined(name).c_str(), nullptr);
    ASSERT_EQ(window.SetText(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 0u);
    novel_->ShowTextWindow(window, true);
    ASSERT_EQ(window.Display(true), 0u);
    clock_.Advance(10);
    const std::vector<std::uint32_t> shown = Show(("message_window_katakana_" + std::to_string(n) + ".png").c_str());

    window.ShowClickIcon(false);
    window.CTextLayout::Refresh(true);
    window.SetCursor(0, 0);
    place_one_by_one(window, lines[n]);
    plate->Refresh(true);
    plate->SetCursor(0, -1);
    place_one_by_one(*plate, name);
    clock_.Advance(10);
    const std::vector<std::uint32_t> reference =
        Show(("message_window_katakana_" + std::to_string(n) + "_reference.png").c_str());

    const auto characters = static_cast<std::int32_t>(lines[n].size());
    EXPECT_GT(InkIn(reference, line_band.top, line_band.left, line_band.right, line_band.bottom, kFrameColour),
              10 * characters);
    // Half-width cells, not the full-width box of a character the face lacks.
    EXPECT_LE(InkBox(reference, line_band, kFrameColour).Width(), characters * (height / 2 + 2));
    EXPECT_TRUE(Band(shown, line_band) == Band(reference, line_band)) << "the message line";
    // The plate centres the name; the characters placed one by one start at its left margin.
    const plat::Rect name_ink = InkBox(shown, name_band, kNameColour);
    const plat::Rect reference_ink = InkBox(reference, name_band, kNameColour);
    EXPECT_GT(InkIn(reference, name_band.top, name_band.left, name_band.right, name_band.bottom, kNameColour), 30);
    EXPECT_LE(reference_ink.Width(), 3 * (height / 2 + 2));
    EXPECT_TRUE(Band(shown, name_ink) == Band(reference, reference_ink)) << "the speaker's name";
  }
}

}  // namespace
