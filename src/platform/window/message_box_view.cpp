/*
 * Lays out a message box each frame: the wrapped text, a separator, and a centred row of buttons
 * chosen by the style's button bits. The first answer given is kept.
 */
#include "platform/window/message_box_view.h"

#include <vector>

#include "platform/window/system_message_box.h"

namespace plat {
namespace {

constexpr float kButtonWidth = 88.0F;

struct BoxButton {
  const char* label;
  int answer;
};

// Any button style other than OK/Cancel and Yes/No gets a single OK button.
std::vector<BoxButton> ButtonsOf(uint32_t style) {
  switch (style & kMessageBoxButtonsMask) {
    case MB_OKCANCEL:
      return {{"OK", IDOK}, {"キャンセル", IDCANCEL}};
    case MB_YESNO:
      return {{"はい", IDYES}, {"いいえ", IDNO}};
    default:
      return {{"OK", IDOK}};
  }
}

}  // namespace

// The answer for a box closed without a button: the refusing button where there is one, otherwise
// OK.
int ClosedAnswer(uint32_t style) {
  switch (style & kMessageBoxButtonsMask) {
    case MB_OKCANCEL:
      return IDCANCEL;
    case MB_YESNO:
      return IDNO;
    default:
      return IDOK;
  }
}

void MessageBoxView::Build(DialogUi& ui) {
  ui.WrappedText(text_, ui.ContentWidth());
  ui.Separator();
  const std::vector<BoxButton> buttons = ButtonsOf(style_);
  // Centring the row: with a content width of 300 and two 88-wide buttons, the row starts at (300
  // - 176) / 2 = 62.
  ui.SetCursorX((ui.ContentWidth() - static_cast<float>(buttons.size()) * kButtonWidth) / 2.0F);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (i != 0) ui.SameLine();
    // Once answer_ is set it stays set, so a later click, Return or close does not change it.
    if (ui.Button(buttons[i].label, kButtonWidth) && !answer_) answer_ = buttons[i].answer;
  }
  // Return picks the first button, which is OK or Yes.
  if (ui.ReturnPressed() && !answer_) answer_ = buttons.front().answer;
  if (ui.CloseRequested() && !answer_) answer_ = ClosedAnswer(style_);
}

// Until an answer is given, the answer for closing is reported.
int MessageBoxView::Answer() const { return answer_.value_or(ClosedAnswer(style_)); }

}  // namespace plat
