/*
 * Draws a script's message text onto an image object and keeps the reading state around it.
 * SetTarget stores script handles for the target image, an optional companion, the font and the
 * pen's start. Every later draw resolves them again, so a handle that no longer resolves stops
 * drawing rather than reaching a stale object. PrintNext steps the message one unit, and PrintUpTo
 * and Redraw lay it out again from the start. Each of them hands a byte range to LayoutText, which
 * reads the markup and passes each unit to DrawUnit to draw, advance the pen and mark the changed
 * area on the image and the companion. Read lines and made choices are kept by the script machine.
 */
#include "novel/text/text_printer.h"

#include <algorithm>
#include <cstdlib>

#include "base/text/sjis_fit.h"
#include "gfx/display/surface_object_image.h"
#include "script/script_vm.h"
#include "ui/fonts/font.h"

CTextPrinter* g_TextPrinter = nullptr;

namespace {

// When this value is passed as PrintString's edge, the edge_ stored by SetTarget is used instead.
constexpr std::uint8_t kOwnEdgeSetting = 255;
// The longest name part the printer draws, with its terminator.
constexpr std::size_t kLongestNamePart = 255;
// `@` and up to this many digits name a character by its code.
constexpr std::uint32_t kMostCodeDigits = 6;

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

CTextPrinter::CTextPrinter(CScriptVm& vm) : CMessageText(&vm.Memory()), vm_(&vm), choice_export_(vm.Memory()) {}

// With no choice at i, 0 is returned and nothing is exported.
std::uint32_t CTextPrinter::ExportChoice(std::int32_t i) {
  const std::optional<std::string> choice = GetChoice(i);
  return choice ? choice_export_.Export(*choice) : 0;
}

// Any nonzero kind passes true to the machine, here and in MarkLineRead.
bool CTextPrinter::IsLineRead(std::uint8_t kind, std::uint16_t line) { return vm_->IsLineRead(line, kind != 0); }

void CTextPrinter::MarkLineRead(std::uint8_t kind, std::uint16_t line) { vm_->SetLineRead(line, kind != 0); }

void CTextPrinter::ResetPen() {
  pen_x_ = start_x_;
  pen_y_ = start_y_;
}

// On failure it returns 1 and keeps the previous target. The companion handle is 0 when none is
// given. The pen goes back to (x, y).
std::uint32_t CTextPrinter::SetTarget(HandleTable& handles, CImageInterface* object, CImageInterface* companion, std::int32_t x,
                                      std::int32_t y, CFont* font, std::uint8_t edge, std::uint8_t fixed_pitch,
                                      std::int32_t spacing) {
  if (object == nullptr || GetObjectImage(object) == nullptr || font == nullptr) return 1;
  handles_ = &handles;
  target_ = object->ScriptHandle(handles);
  companion_ = companion != nullptr ? companion->ScriptHandle(handles) : 0;
  font_ = font->ScriptHandle(handles);
  edge_ = edge;
  fixed_pitch_ = fixed_pitch;
  spacing_ = spacing;
  start_x_ = x;
  start_y_ = y;
  ResetPen();
  return 0;
}

// Null before a successful SetTarget, or once the target handle no longer resolves to an object
// with an image.
CImage* CTextPrinter::TargetImage() const {
  if (handles_ == nullptr) return nullptr;
  CImageInterface* object = handles_->Get<CImageInterface>(target_);
  return object != nullptr ? GetObjectImage(object) : nullptr;
}

CFont* CTextPrinter::TargetFont() const {
  // The handle is resolved as a font base. A font base that is not a CFont gives null, as if no
  // font were set.
  return handles_ != nullptr ? dynamic_cast<CFont*>(handles_->Get<CFontBase>(font_)) : nullptr;
}

CImagePart* CTextPrinter::Companion() const {
  CImageInterface* object = handles_ != nullptr ? handles_->Get<CImageInterface>(companion_) : nullptr;
  return object != nullptr ? GetObjectImagePart(object) : nullptr;
}

// Returns 1 when there is no target image or no text. For a character, the bytes between the
// cursor before the step and after it are laid out, and with run_to_stop the step runs on first. A
// new page or the end only moves the pen back to the start, so the next drawing begins there.
// Other kinds draw nothing.
std::int32_t CTextPrinter::PrintNext(bool run_to_stop) {
  if (TargetImage() == nullptr || !HasText()) return 1;
  const std::uint32_t from = cursor();
  std::int32_t kind = StepUnit();
  if (kind == kCharacter) {
    if (run_to_stop) kind = RunToStop();
    LayoutText(from, cursor());
    return kind;
  }
  if (kind == kNewPage || kind == kEnd) ResetPen();
  return kind;
}

// The cursor goes to 0 even when -1 is returned. With draw false no target is needed, so only the
// cursor moves. With draw true, the text from 0 up to where SkipTags stopped is drawn again.
std::int32_t CTextPrinter::PrintUpTo(std::int32_t n, bool draw) {
  set_cursor(0);
  if ((draw && TargetImage() == nullptr) || !HasText()) return -1;
  ResetPen();
  const std::int32_t kind = SkipTags(n);
  if (kind >= 0 && draw) LayoutText(0, cursor());
  return kind;
}

bool CTextPrinter::Redraw() {
  if (TargetImage() == nullptr || !HasText()) return false;
  ResetPen();
  LayoutText(0, cursor());
  return true;
}

// The companion gets the same rectangle, so it is refreshed along with the image.
void CTextPrinter::MarkDrawn(CImage& image, const plat::Rect& rect) const {
  image.MarkChanged(rect);
  if (CImagePart* companion = Companion()) companion->MarkDirty(&rect);
}

// The line height is taken as an absolute value. A two-byte unit in fixed pitch gets a square cell
// as wide as that height, with the glyph centred: at height 24 and a measured width of 20, x moves
// 2 and the pen moves 24 plus spacing. If drawing fails, the pen does not move. A unit with empty
// bounds marks the whole image.
void CTextPrinter::DrawUnit(CImage& image, CFont& font, const std::string& unit, bool two_byte) {
  const std::int32_t height = std::abs(font.logical_font().height);
  const bool centred = fixed_pitch_ != 0 && two_byte;
  std::int32_t x = pen_x_;
  if (centred) {
    TextSize size;
    font.MeasureText(unit.c_str(), &size, nullptr, nullptr, 0, nullptr);
    x += (height - size.cx) >> 1;
  }
  plat::Rect bounds;
  plat::Point end;
  const std::uint32_t result = edge_ != 0 ? font.DrawString(&image, x, pen_y_, unit.c_str(), &bounds, &end)
                                          : font.DrawText(&image, x, pen_y_, unit.c_str(), &bounds, &end);
  if (result != 0) return;
  pen_x_ = (centred ? pen_x_ + height : end.x) + spacing_;
  const bool empty = bounds.left >= bounds.right || bounds.top >= bounds.bottom;
  MarkDrawn(image, empty ? plat::Rect{0, 0, image.GetWidth(), image.GetHeight()} : bounds);
}

// Returns 1 for an empty range or a missing image or font. `$` and `&` are skipped one byte at a
// time. A tag is skipped by TagLength. An embedded record (a `[` then a zero) is skipped by
// UnitLength. A backslash returns the pen to start_x_ and moves it down by the line spacing plus
// the font height.
std::uint32_t CTextPrinter::LayoutText(std::uint32_t from, std::uint32_t to) {
  if (to <= from) return 1;
  CImage* image = TargetImage();
  CFont* font = TargetFont();
  if (image == nullptr || font == nullptr) return 1;
  for (std::uint32_t at = from; at < to;) {
    const std::uint8_t c = TextByte(at);
    const std::uint8_t next = TextByte(at + 1);
    std::string unit(1, static_cast<char>(c));
    bool two_byte = false;
    switch (c) {
      case '$':
      case '&':
        ++at;
        continue;
      case '<':
        // `<<` is the character `<`, as the single steps report it.
        if (next != '<') {
          at += TagLength(at);
          continue;
        }
        at += 2;
        break;
      case '[':
        // An escape draws its character; an embedded record draws nothing.
        if (next == 0) {
          at += UnitLength(at);
          continue;
        }
        unit.assign(1, static_cast<char>(next));
        at += 2;
        break;
      case '\\':
        pen_x_ = start_x_;
        pen_y_ += font->line_spacing + std::abs(font->logical_font().height);
        ++at;
        continue;
      case '@':
        ++at;
        // `@@` is one `@`: the digits behind it are characters of their own.
        if (next == '@') {
          unit += '@';
          ++at;
          break;
        }
        // The `@` and at most six following digits go to the font as one unit. A seventh digit
        // starts a unit of its own.
        for (std::uint32_t digits = 0; digits < kMostCodeDigits && IsDigit(TextByte(at)); ++digits, ++at) {
          unit += static_cast<char>(TextByte(at));
        }
        break;
      default:
        // A lead byte with a zero after it is drawn alone as one byte, so the walk never steps
        // past the terminator.
        two_byte = IsMessageLeadByte(c) && next != 0;
        if (two_byte) unit += static_cast<char>(next);
        at += two_byte ? 2 : 1;
        break;
    }
    DrawUnit(*image, *font, unit, two_byte);
  }
  return 0;
}

// A null image or font falls back to the target's. The result is 1 when one is still missing, 2
// for absent text and 3 for a failed draw. The pen does not move and the companion is not marked.
std::uint32_t CTextPrinter::PrintString(const std::optional<std::string>& text, std::int32_t x, std::int32_t y,
                                        CImage* image, CFont* font, std::uint8_t edge) {
  if (image == nullptr) image = TargetImage();
  if (font == nullptr) font = TargetFont();
  if (image == nullptr || font == nullptr) return 1;
  if (!text) return 2;
  const bool with_edge = (edge == kOwnEdgeSetting ? edge_ : edge) != 0;
  plat::Rect bounds;
  const std::uint32_t result = with_edge ? font->DrawString(image, x, y, text->c_str(), &bounds, nullptr)
                                         : font->DrawText(image, x, y, text->c_str(), &bounds, nullptr);
  if (result != 0) return 3;
  // The drawn bounds are clipped to the image. Text drawn wholly outside it marks nothing.
  const plat::Rect clipped{std::max(bounds.left, 0), std::max(bounds.top, 0),
                           std::min(bounds.right, image->GetWidth()), std::min(bounds.bottom, image->GetHeight())};
  if (clipped.left < clipped.right && clipped.top < clipped.bottom) image->MarkChanged(clipped);
  return 0;
}

std::uint32_t CTextPrinter::PrintName(std::int32_t x, std::int32_t y, std::int32_t part, CImage* image, CFont* font,
                                      std::uint8_t edge) {
  std::optional<std::string> name = NamePart(part);
  // Part 0 is never shortened. Any other part of 255 bytes or more goes through FitSjis with a
  // limit of 254.
  if (name && part != 0 && name->size() >= kLongestNamePart) name = FitSjis(*name, kLongestNamePart - 1);
  return PrintString(name, x, y, image, font, edge);
}

std::uint32_t CTextPrinter::PrintChoice(std::int32_t i, std::int32_t x, std::int32_t y, CImage* image, CFont* font,
                                        std::uint8_t edge) {
  return PrintString(GetChoice(i), x, y, image, font, edge);
}

// Always returns true. The choice is recorded in the machine only when the choices are packed, the
// kind is not kNoChoiceRecord and i is below the count given. Its bit is first_choice_bit + i, so
// first_choice_bit 40 with i 2 gives 42.
bool CTextPrinter::SelectChoice(std::uint8_t i) {
  SetSelectedChoice(i);
  if (HasPackedChoices() && choice_kind != kNoChoiceRecord && i < given_choice_count) {
    vm_->SetChoiceMade(std::uint32_t{first_choice_bit} + i, choice_kind != 0);
  }
  return true;
}

// Without packed choices, 255 stands for no selection.
std::uint8_t CTextPrinter::GetSelectedChoice() const { return HasPackedChoices() ? selected_choice() : 255; }

bool CTextPrinter::WasChoiceChosen(std::uint8_t i) const {
  if (!HasPackedChoices() || choice_kind == kNoChoiceRecord || i >= given_choice_count) return false;
  return vm_->IsChoiceMade(std::uint32_t{first_choice_bit} + i, choice_kind != 0);
}

bool CTextPrinter::SaveMark() {
  if (!HasText()) return false;
  mark_serial_ = text_serial();
  mark_entry_ = current_entry();
  mark_offset_ = cursor();
  return true;
}

// The mark is restored only if the text still carries the saved serial, or the same nonzero entry.
// An entry of 0 never counts as a match.
bool CTextPrinter::RestoreMark() {
  const bool same_entry = mark_entry_ != 0 && mark_entry_ == current_entry();
  if (!HasText() || (mark_serial_ != text_serial() && !same_entry)) return false;
  set_cursor(mark_offset_);
  return true;
}

// The text is read up to its terminator or the first `$` or `&`. Tags are dropped, and `<<` gives
// `<`. An `@` is dropped together with up to six digits after it. A backslash becomes CRLF only
// when crlf is set. A lead byte followed by a nonzero byte is copied with it as a pair.
std::string CTextPrinter::PlainText(bool crlf) const {
  std::string plain;
  for (std::uint32_t at = 0;;) {
    const std::uint8_t c = TextByte(at);
    const std::uint8_t next = TextByte(at + 1);
    if (c == 0 || c == '$' || c == '&') return plain;
    switch (c) {
      case '<':
        if (next == '<') {
          plain += '<';
          at += 2;
        } else {
          at += TagLength(at);
        }
        break;
      case '[':
        if (next == 0) {
          // An embedded record is skipped by its header plus the 16-bit little-endian length in
          // its bytes 6 and 7. Bytes 0x10 and 0x00 skip the header and 16 more bytes.
          at += kRecordHeaderLength + (TextByte(at + 6) | TextByte(at + 7) << 8);
        } else {
          plain += static_cast<char>(next);
          at += 2;
        }
        break;
      case '\\':
        if (crlf) plain += "\r\n";
        ++at;
        break;
      case '@':
        // `@@` gives one `@`, and the second `@` starts a unit of its own.
        if (next == '@') plain += '@';
        ++at;
        if (next != '@') {
          for (std::uint32_t digits = 0; digits < kMostCodeDigits && IsDigit(TextByte(at)); ++digits) ++at;
        }
        break;
      default:
        plain += static_cast<char>(c);
        if (IsMessageLeadByte(c) && next != 0) {
          plain += static_cast<char>(next);
          ++at;
        }
        ++at;
        break;
    }
  }
}

// Nullopt without text. Otherwise the plain text comes back as one line, since its line breaks add
// nothing.
std::optional<std::string> CTextPrinter::GetCaption() const {
  if (!HasText()) return std::nullopt;
  return PlainText(false);
}
