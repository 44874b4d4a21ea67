/*
 * Draws the box's text wrapped to the dialog's width, a separator, then its fixed-width buttons in
 * one centred row. Each frame may record an answer from a click, Return or a close request, and
 * the first one recorded stays, so Step ends the dialog at the frame after it. The style's button
 * bits choose both the buttons and the answer for a box closed without one.
 */
#include "platform/dialogs/message_box_view.h"

#include <utility>

#include "platform/dialogs/system_message_box.h"

namespace plat {
namespace {

constexpr float kButtonWidth = 88.0F;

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

MessageBoxView::MessageBoxView(std::string text, uint32_t style)
    : MessageBoxView(std::move(text), ButtonsOf(style), ClosedAnswer(style)) {}

void MessageBoxView::Build(DialogUi& ui) {
  ui.WrappedText(text_, ui.ContentWidth());
  ui.Separator();
  // Centres the row: with a content width of 300 and two buttons, (300 - 2 * 88) / 2 puts the
  // first at 62.
  ui.SetCursorX((ui.ContentWidth() - static_cast<float>(buttons_.size()) * kButtonWidth) / 2.0F);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (i != 0) ui.SameLine();
    // A click is checked before Return and close, so it wins when both come in one frame.
    if (ui.Button(buttons_[i].label, kButtonWidth) && !answer_) answer_ = buttons_[i].answer;
  }
  if (ui.ReturnPressed() && !answer_) answer_ = buttons_.front().answer;
  if (ui.CloseRequested() && !answer_) answer_ = closed_answer_;
}

// Before any answer, this is the closed answer.
int MessageBoxView::Answer() const { return answer_.value_or(closed_answer_); }

}  // namespace plat
