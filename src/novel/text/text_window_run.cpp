/*
 * Holds the helpers used to lay out and reveal a text window's runs. ReadTextToken splits a
 * message buffer into characters and embedded command records, which start with a zero byte, then
 * `[`, then a 4-byte little-endian body length. RunMarginsForStyle turns a shadow, an edge or
 * vertical text into margins. CTextRun collects one box per character between Begin and Place,
 * moves them inside those margins, and cuts the run into per-record slices along its axis. The
 * free functions then position a following window, give the typed-out length for a moment in time,
 * and weight a soft edge from a colour ramp.
 */
#include "novel/text/text_window_run.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "base/numbers/little_endian.h"
#include "base/text/sjis_fit.h"
#include "ui/text_objects/text_layout_base.h"

namespace {

constexpr std::uint8_t kFullWidthLead = 0x81;
constexpr std::uint8_t kFullWidthSpaceTrail = 0x40;
// A command record's mark is a zero byte followed by `[`, and its 32-bit length field comes after
// it.
constexpr std::size_t kMarkSize = 2;
// Length, opcode and operand count: the least a record's length field can cover.
constexpr std::uint32_t kRecordHeaderSize = 12;

// Both bytes must lie inside the span, so a lone lead byte at the end is not a space.
bool IsFullWidthSpace(std::span<const std::uint8_t> text, std::size_t offset) {
  return offset + 1 < text.size() && text[offset] == kFullWidthLead && text[offset + 1] == kFullWidthSpaceTrail;
}

}  // namespace

// Copies at most kLongest bytes and fewer near the span's end. An offset past the end copies
// nothing.
LayoutCharacter CharacterAt(std::span<const std::uint8_t> text, std::size_t offset) {
  LayoutCharacter character;
  if (offset < text.size()) {
    std::memcpy(character.bytes.data(), text.data() + offset, std::min(LayoutCharacter::kLongest, text.size() - offset));
  }
  return character;
}

// When full-width spaces are skipped, the token's offset is the first byte after them. A nonzero
// byte is a character of at least one byte, so a caller stepping by length always moves on. A
// record needs at least six bytes, a body of at least 12 bytes, and a body that fits what follows
// the mark. With 30 bytes left, a body of 20 gives length 22, while a body of 29 (more than 28)
// leaves the default kind.
TextToken ReadTextToken(std::span<const std::uint8_t> text, std::size_t offset, bool skip_fullwidth_spaces) {
  while (skip_fullwidth_spaces && IsFullWidthSpace(text, offset)) offset += 2;
  TextToken token;
  token.offset = offset;
  if (offset >= text.size()) return token;
  if (text[offset] != 0) {
    token.kind = TextTokenKind::kCharacter;
    token.length = static_cast<std::size_t>(std::max(1, ReadLayoutChar(CharacterAt(text, offset).c_str()).length));
    return token;
  }
  const std::size_t remaining = text.size() - offset;
  if (remaining < kMarkSize + 4 || text[offset + 1] != '[') return token;
  const std::uint32_t body = LoadLe32(text.data() + offset + kMarkSize);
  if (body < kRecordHeaderSize || body > remaining - kMarkSize) return token;
  token.kind = TextTokenKind::kCommand;
  token.length = kMarkSize + body;
  return token;
}

// The body starts at the length field itself, so it includes that field. A non-command token gives
// an empty span.
std::span<const std::uint8_t> CommandRecordBody(std::span<const std::uint8_t> text, const TextToken& token) {
  if (token.kind != TextTokenKind::kCommand) return {};
  return text.subspan(token.offset + kMarkSize, token.length - kMarkSize);
}

// Style 1 adds each shadow offset on the side it falls to, so a shadow of (-3, 2) adds 3 on the
// left and 2 at the bottom. Style 2 adds the edge width on every side. Vertical text adds one more
// pixel on every side.
TextRunMargins RunMarginsForStyle(std::uint8_t style, int32_t shadow_x, int32_t shadow_y, int32_t edge_width,
                                  bool vertical) {
  TextRunMargins margins;
  if (style == 1) {
    (shadow_x < 0 ? margins.left : margins.right) += std::abs(shadow_x);
    (shadow_y < 0 ? margins.top : margins.bottom) += std::abs(shadow_y);
  } else if (style == 2) {
    margins = {edge_width, edge_width, edge_width, edge_width};
  }
  if (vertical) {
    ++margins.left;
    ++margins.top;
    ++margins.right;
    ++margins.bottom;
  }
  return margins;
}

void CTextRun::Begin(int32_t x, int32_t y) {
  records_.clear();
  start_x_ = x;
  start_y_ = y;
  open_ = true;
}

void CTextRun::Add(const plat::Rect& box, bool line_start) { records_.push_back({box, line_start}); }

// An empty run gives a zero-size box at its start point. Otherwise the result is the union of all
// boxes.
plat::Rect CTextRun::Box() const {
  if (records_.empty()) return {start_x_, start_y_, start_x_, start_y_};
  plat::Rect box = records_.front().box;
  for (const TextRunRecord& record : records_) {
    box.left = std::min(box.left, record.box.left);
    box.top = std::min(box.top, record.box.top);
    box.right = std::max(box.right, record.box.right);
    box.bottom = std::max(box.bottom, record.box.bottom);
  }
  return box;
}

// Moves every box so that the union's top-left lands at (left margin, top margin), and returns the
// run's size plus the margins. A union from (10,5) to (60,25) with margins of 28 left, 13 top, 16
// right and 34 bottom moves by (18, 8) and gives 0,0,94,67.
plat::Rect CTextRun::Place(const TextRunMargins& margins) {
  const plat::Rect box = Box();
  const int32_t dx = margins.left - box.left;
  const int32_t dy = margins.top - box.top;
  for (TextRunRecord& record : records_) {
    record.box = {record.box.left + dx, record.box.top + dy, record.box.right + dx, record.box.bottom + dy};
  }
  return {0, 0, box.Width() + margins.left + margins.right, box.Height() + margins.top + margins.bottom};
}

// Sums each box's width or height rather than measuring the union, so boxes on separate lines all
// count.
int64_t CTextRun::Extent(bool vertical) const {
  int64_t extent = 0;
  for (const TextRunRecord& record : records_) extent += vertical ? record.box.Height() : record.box.Width();
  return extent;
}

// The boxes are taken end to end along the axis. Each box overlapping [from, to) gives its index,
// its start and the overlap in its own coordinates. With widths 10 and 20 and the range 5 to 18,
// box 0 gives 5 to 10 and box 1 gives 0 to 8.
std::vector<CTextRun::Slice> CTextRun::Slices(int64_t from, int64_t to, bool vertical) const {
  std::vector<Slice> slices;
  int64_t start = 0;
  for (std::size_t i = 0; i < records_.size() && start < to; ++i) {
    const plat::Rect& box = records_[i].box;
    const int64_t size = vertical ? box.Height() : box.Width();
    const int64_t slice_from = std::max<int64_t>(from - start, 0);
    const int64_t slice_to = std::min(to - start, size);
    if (slice_from < slice_to) {
      slices.push_back({i, start, static_cast<int32_t>(slice_from), static_cast<int32_t>(slice_to)});
    }
    start += size;
  }
  return slices;
}

// Align 0 centres the window on the point, 2 puts its right edge there, and any other value puts
// its left edge there. A left bound of -1 turns clamping off. Since max follows min, a window
// wider than the bounds lands at their left or top.
plat::Point FollowingWindowOrigin(int32_t point_x, int32_t point_y, int32_t width, int32_t height,
                                  const TextWindowFollow& follow) {
  plat::Point origin{point_x, point_y};
  if (follow.align == 0) origin.x -= width / 2;
  if (follow.align == 2) origin.x -= width;
  if (follow.bounds.left == -1) return origin;
  origin.x = std::max(follow.bounds.left, std::min(origin.x, follow.bounds.right - width));
  origin.y = std::max(follow.bounds.top, std::min(origin.y, follow.bounds.bottom - height));
  return origin;
}

// Grows linearly: 250 ms of 1000 over an extent of 400 gives 100. A zero duration, or any time at
// or past the end, reveals the whole extent.
int64_t TypingRevealPosition(uint32_t elapsed, uint32_t duration, int64_t extent) {
  if (duration == 0 || elapsed >= duration) return extent;
  return static_cast<int64_t>(static_cast<double>(elapsed) / duration * static_cast<double>(extent));
}

// Positions outside the ramp get the full weight of 255. Inside it the ramp is read from its end,
// so 0 behind reads the last entry.
std::uint8_t SoftEdgeWeight(const CColorRamp& ramp, int64_t behind) {
  const int64_t width = ramp.GetCount();
  if (behind < 0 || behind >= width) return 255;
  return static_cast<std::uint8_t>(ramp.GetEntry(static_cast<std::uint32_t>(width - 1 - behind)));
}

// A null text gives an empty string.
std::string CutAtCharacter(const char* text, std::size_t max_bytes) {
  return text == nullptr ? std::string() : FitSjis(text, max_bytes);
}
