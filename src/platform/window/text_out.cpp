/*
 * Draws a line of Shift-JIS text, and solid rectangles, straight into a device context's pixels.
 * TextOut holds the pixel lock while it optionally fills the turned cell, stamps each one-bit
 * glyph at a pen moving along the turned baseline, then draws the underline and strike-out bands.
 * Every step grows one written rectangle, which is reported through NoteWritten only once the lock
 * is released.
 */
#include "platform/window/text_out.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/encoding/sjis.h"

namespace plat {
namespace {

// Places come from the scripts' words: they are added wide and held to a signed word, so that a
// text far outside the picture is clipped away instead of overflowing.
int32_t Clamped(int64_t value) {
  // Sums are made in 64 bits first, so INT32_MAX + 5 lands on INT32_MAX instead of wrapping
  // negative.
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
int32_t ClampedRound(double value) {
  // A NaN or infinite place becomes 0; finite values are rounded half away from zero, then held to
  // the 32-bit range.
  return std::isfinite(value) ? static_cast<int32_t>(std::clamp(std::round(value), double{INT32_MIN}, double{INT32_MAX}))
                              : 0;
}

// The directions of a turned line in window pixels: along the text and down its cell.
struct LineAxes {
  double along_x;
  double along_y;
  double down_x;
  double down_y;
};

LineAxes AxesFor(int32_t angle) {
  // Window y grows downward, so along is (cos, -sin): at 900 (90°) along is (0, -1), the text runs
  // upward, and down is (1, 0).
  const double radians = angle / 10.0 * std::numbers::pi / 180.0;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  return LineAxes{c, -s, s, c};
}

void Unite(Rect& total, const Rect& part) {
  if (RectIsEmpty(part)) return;
  if (RectIsEmpty(total)) {
    total = part;
    return;
  }
  total = Rect{std::min(total.left, part.left), std::min(total.top, part.top), std::max(total.right, part.right),
               std::max(total.bottom, part.bottom)};
}

// Fills a width × height box turned about its corner (x, y); `written` grows by what it covers.
void FillTurnedBox(const PixelView& view, int32_t x, int32_t y, int32_t width, int32_t height, const LineAxes& axes,
                   uint32_t raw, Rect& written) {
  const double corners_x[] = {0.0, axes.along_x * width, axes.down_x * height, axes.along_x * width + axes.down_x * height};
  const double corners_y[] = {0.0, axes.along_y * width, axes.down_y * height, axes.along_y * width + axes.down_y * height};
  // The scan covers the axis-aligned bounds of the four turned corners, floored and ceiled
  // outward, so no covered pixel centre falls outside it.
  Rect box{ClampedRound(x + std::floor(*std::min_element(std::begin(corners_x), std::end(corners_x)))),
           ClampedRound(y + std::floor(*std::min_element(std::begin(corners_y), std::end(corners_y)))),
           ClampedRound(x + std::ceil(*std::max_element(std::begin(corners_x), std::end(corners_x)))),
           ClampedRound(y + std::ceil(*std::max_element(std::begin(corners_y), std::end(corners_y))))};
  if (!ClampRect(box, view.Bounds())) return;
  const uint32_t bytes = BytesPerPixel(view.format);
  for (int32_t py = box.top; py < box.bottom; ++py) {
    for (int32_t px = box.left; px < box.right; ++px) {
      const double dx = px + 0.5 - x;
      const double dy = py + 0.5 - y;
      // Each pixel centre is projected onto both axes and written only inside [0, width) × [0,
      // height); at angle 0 this fills exactly the box.
      const double along = dx * axes.along_x + dy * axes.along_y;
      const double down = dx * axes.down_x + dy * axes.down_y;
      if (along < 0.0 || along >= width || down < 0.0 || down >= height) continue;
      WriteRawPixel(view.At(px, py), bytes, raw);
    }
  }
  // The clipped scan bounds, not only the pixels written, join the written area.
  Unite(written, box);
}

// Writes the inked pixels of a one-bit glyph whose top-left lies at (left, top).
Rect PutGlyph(const PixelView& view, const GlyphBitmap& glyph, int32_t left, int32_t top, uint32_t raw) {
  Rect box{left, top, Clamped(int64_t{left} + glyph.width), Clamped(int64_t{top} + glyph.height)};
  if (glyph.bits.empty() || !ClampRect(box, view.Bounds())) return Rect{};
  const uint32_t bytes = BytesPerPixel(view.format);
  for (int32_t py = box.top; py < box.bottom; ++py) {
    // Rows are `pitch` bytes apart and counted from the glyph's own top, so a glyph clipped at the
    // top still reads its matching row.
    const uint8_t* row = glyph.bits.data() + static_cast<std::size_t>(py - top) * glyph.pitch;
    for (int32_t px = box.left; px < box.right; ++px) {
      const int32_t gx = px - left;
      // Bits run most significant first: column 10 reads byte 1, bit 5 (mask 0x20).
      if (((row[gx >> 3] >> (7 - (gx & 7))) & 1) != 0) WriteRawPixel(view.At(px, py), bytes, raw);
    }
  }
  return box;
}

}  // namespace

bool TextOut(DeviceContext& dc, IFontFace& face, int32_t x, int32_t y, std::string_view sjis,
             const TextOutOptions& options) {
  const PixelView& view = dc.View();
  if (view.Empty()) return false;
  const LineAxes axes = AxesFor(options.angle);
  Rect written;
  std::unique_lock guard = dc.LockPixels();
  // The whole string's extent, measured under the lock, sizes the opaque cell and both line bands.
  const TextExtent extent = face.Extent(sjis);
  if (options.opaque) FillTurnedBox(view, x, y, extent.cx, extent.cy, axes, RawColour(view, options.background), written);
  const uint32_t ink = RawColour(view, options.text_colour);
  const FontMetrics metrics = face.Metrics();
  const double ascent = metrics.ascent;
  // The pen starts on the baseline, `ascent` pixels from (x, y) along the turned down axis.
  const double origin_x = x + axes.down_x * ascent;
  const double origin_y = y + axes.down_y * ascent;
  double pen = 0.0;
  for (std::size_t i = 0; i < sjis.size();) {
    const std::size_t length = SjisCodeLengthAt(sjis, i);
    const std::string_view character = sjis.substr(i, length);
    i += length;
    std::uint16_t code = static_cast<unsigned char>(character[0]);
    // A two-byte character's code is its lead byte times 256 plus its trail byte.
    if (length == 2) code = static_cast<std::uint16_t>(code << 8 | static_cast<unsigned char>(character[1]));
    // The pen stays an unrounded sum of advances and is rounded per character, so rounding does
    // not build up along the line.
    const int32_t pen_x = ClampedRound(origin_x + axes.along_x * pen);
    const int32_t pen_y = ClampedRound(origin_y + axes.along_y * pen);
    // A character with no glyph draws nothing but still moves the pen by its extent.
    if (const std::optional<GlyphBitmap> glyph = face.Glyph(code, GlyphBitmapFormat::kMono, 1)) {
      Unite(written, PutGlyph(view, *glyph, Clamped(int64_t{pen_x} + glyph->origin_x),
                              Clamped(int64_t{pen_y} - glyph->origin_y), ink));
    }
    pen += face.Extent(character).cx;
  }
  // A line's band starts `depth` pixels down the cell: its corner moves that far along "down".
  const auto line_band = [&](int32_t depth, int32_t thickness) {
    FillTurnedBox(view, ClampedRound(x + axes.down_x * depth), ClampedRound(y + axes.down_y * depth), extent.cx,
                  thickness, axes, ink, written);
  };
  // Underline lies underline_below pixels under the baseline, strike-out strike_out_above pixels
  // above it.
  if (options.underline) line_band(metrics.ascent + metrics.underline_below, metrics.underline_thickness);
  if (options.strike_out) line_band(metrics.ascent - metrics.strike_out_above, metrics.strike_out_thickness);
  // The owner hears of the drawing with its lock let go.
  guard = {};
  if (!RectIsEmpty(written)) dc.NoteWritten(written);
  return true;
}

bool FillRect(DeviceContext& dc, const Rect& rect, uint32_t colour) {
  const PixelView& view = dc.View();
  if (view.Empty()) return false;
  Rect box = rect;
  // A rectangle wholly outside the pixels draws and notes nothing, and the call still succeeds.
  if (!ClampRect(box, view.Bounds())) return true;
  {
    const std::unique_lock guard = dc.LockPixels();
    FillPixels(view, box, RawColour(view, colour));
  }
  dc.NoteWritten(box);
  return true;
}

}  // namespace plat
