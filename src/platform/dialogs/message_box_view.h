// A message box drawn as a dialog with the overlay GUI's Japanese font: the text, then the
// buttons of the box's style (or its own) centred below it. Return (or keypad Enter) answers as
// the first button; Escape and the close box as the style's escape button.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/dialog_host.h"

namespace plat {

// A button of a box: its label (UTF-8) and the answer it gives.
struct BoxButton {
  const char* label;
  int answer;
};

class MessageBoxView : public DialogView {
 public:
  // `text` is UTF-8; `style` the box's MB_* bits.
  MessageBoxView(std::string text, uint32_t style);
  // A box of buttons of its own, which answers `closed_answer` when it is closed without one.
  MessageBoxView(std::string text, std::vector<BoxButton> buttons, int closed_answer)
      : text_(std::move(text)), buttons_(std::move(buttons)), closed_answer_(closed_answer) {}

  void Build(DialogUi& ui) override;
  bool Step() override { return !answer_.has_value(); }

  // The button chosen (IDOK, IDCANCEL, IDYES or IDNO), the escape button's before any was.
  int Answer() const;

  // The width of the engine's message dialog, so that a box lays its text out as that does.
  static constexpr int32_t kWidth = 320;

 private:
  std::string text_;
  std::vector<BoxButton> buttons_;
  int closed_answer_;
  std::optional<int> answer_;
};

// The button a box of `style` answers when it is closed without one.
int ClosedAnswer(uint32_t style);

}  // namespace plat
