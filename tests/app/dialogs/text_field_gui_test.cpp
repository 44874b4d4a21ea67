// A text field in a real window (run under Xvfb): letters pushed as SDL text events travel the
// window's messages into the typing buffer and the focused field, show in its image through the
// frame's draw layer, and the caret blinks: two pictures 500 ms apart differ at the caret only.
// Written to text_field.png in the build folder.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/framework/text_input_buffer.h"
#include "base/time/timer_manager.h"
#include "fake_clock.h"
#include "platform/window/message_queue.h"
#include "scene/drawables/draw_list.h"
#include "support/japanese_face.h"
#include "support/layer_window_test.h"
#include "support/png_file.h"
#include "support/scoped_pixel_library.h"
#include "ui/fonts/font.h"
#include "ui/gui/gui_test_support.h"
#include "ui/widgets/text_edit.h"

namespace {

// A 320 x 120 window; the field sits at (40, 30), 240 wide, and the last check counts its margin
// of 4 into where the text starts.
constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 120;
constexpr int32_t kFieldX = 40;
constexpr int32_t kFieldY = 30;
constexpr int32_t kFieldWidth = 240;
constexpr int32_t kMargin = 4;

class TextFieldWindowTest : public LayerWindowTestBase {
 protected:
  TextFieldWindowTest() : LayerWindowTestBase("text field test", kWidth, kHeight) {}
  void SetUp() override {
    LayerWindowTestBase::SetUp();
    // The font must load before a field is built with it; a non-zero result stops the test in
    // set-up.
    ASSERT_EQ(font_.SetFont(20, 0, 0, kGothic), 0U);
  }
  // Draws the screen and reads back what the window shows, one row of kWidth pixels after another.
  std::vector<uint32_t> Present() {
    EXPECT_EQ(screen_->UpdateScreen(), 0U);
    return ShownPixels(*window_, kWidth, kHeight);
  }
  // Each text as one SDL text event for the window; the messages they become go to the buffer.
  void Type(const std::vector<const char*>& texts) {
    for (const char* text : texts) {
      SDL_Event event{};
      event.type = SDL_TEXTINPUT;
      event.text.windowID = window_->Id();
      // Copying at most size minus one bytes into the zeroed event keeps its last byte as the
      // terminator, so a long text is cut short.
      std::strncpy(event.text.text, text, sizeof event.text.text - 1);
      ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    plat::Message message;
    // Every pending message is taken off the queue; only plain and input-method characters reach
    // the buffer, and the rest are dropped.
    while (plat::PeekMessage(message, true)) {
      if (message.message == plat::WM_CHAR || message.message == plat::WM_IME_CHAR) {
        buffer_.AppendCharacter(message.wparam);
      }
    }
  }

  ScopedFakeClock clock_;
  ScopedPixelLibrary pixels_;
  CFont font_;
  CTimerManager timers_;
  CTextInputBuffer buffer_;
};

TEST_F(TextFieldWindowTest, TypedLettersShowInTheFieldAndTheCaretBlinks) {
  auto* list = dynamic_cast<CDrawList*>(frame_.GetList());
  ASSERT_NE(list, nullptr);
  CTextEdit field;
  field.SetColours(0xFFE0E0F0, 0x102040);
  ASSERT_EQ(field.CreateSingleLine(list, 10, &timers_, nullptr, &font_, kFieldWidth, "", kFieldX, kFieldY, kMargin,
                                   true, 1),
            0U);
  gui_test::TestWindow window;
  ASSERT_EQ(window.AddChild(&field, -1), 0U);
  ASSERT_EQ(window.SetFocusTo(&field), 0);

  Type({"Kest", "rune"});
  ASSERT_TRUE(buffer_.Deliver(field));
  ASSERT_EQ(field.GetEditText(), "Kestrune");

  const std::vector<uint32_t> first = Present();
  EXPECT_TRUE(WritePng("text_field.png", first, kWidth, kHeight));
  // The fake clock moves 500 ms and the timers are dispatched so the caret's blink fires between
  // the two pictures.
  clock_.Advance(500);
  timers_.Dispatch(0);
  const std::vector<uint32_t> second = Present();

  const plat::Rect caret = *field.GetCaret().GetBoundsPtr();
  // The background is sampled at (270, 40), 10 pixels inside the field's right edge and below its
  // top, where the short text never reaches.
  const uint32_t paper = first[static_cast<size_t>((kFieldY + 10) * kWidth + kFieldX + kFieldWidth - 10)];
  int32_t changed_at_caret = 0;
  int32_t ink = 0;
  int32_t ink_right = 0;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const size_t at = static_cast<size_t>(y * kWidth + x);
      const bool in_caret = x >= caret.left && x < caret.right && y >= caret.top && y < caret.bottom;
      if (first[at] != second[at]) {
        ASSERT_TRUE(in_caret) << "only the caret changes, not " << x << "," << y;
        ++changed_at_caret;
      }
      // The field's edge pixels are left out, so its border never counts as ink.
      const bool inside = x > kFieldX + 1 && x < kFieldX + kFieldWidth - 1 && y > kFieldY + 1 &&
                          y < kFieldY + field.GetHeight() - 1;
      // Alpha is masked off, so only a colour that differs from the background counts.
      if (inside && !in_caret && (first[at] & 0xFFFFFF) != (paper & 0xFFFFFF)) {
        ++ink;
        ink_right = std::max(ink_right, x);
      }
    }
  }
  // Every caret pixel must change, 2 by 20, so 40, so the caret turned off as a whole.
  EXPECT_EQ(changed_at_caret, caret.Width() * caret.Height()) << "the caret turned off whole";
  EXPECT_EQ(caret.Width(), 2);
  EXPECT_EQ(caret.Height(), 20);
  EXPECT_GT(ink, 100) << "the letters show";
  EXPECT_LT(ink_right, caret.left) << "and lie left of the caret at their end";
  // The caret lies past 104, that is 40 plus 4 plus 60, so the eight letters took more than 60
  // pixels.
  EXPECT_GT(caret.left, kFieldX + kMargin + 60);
}

}  // namespace
