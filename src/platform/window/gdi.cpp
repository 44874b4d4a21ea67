/*
 * Implements the small GDI over the shared pixel copier. A DibSection owns zeroed bits and a
 * colour table and shows them as a PixelView with the top row first. A DeviceContext holds such a
 * view, either of a selected section or of pixels owned elsewhere. StretchBlt and BitBlt copy
 * between two contexts' views under the destination's lock, then report the clipped rectangle that
 * was written. Window contexts come from the ScreenPresenter and go back to it.
 */
#include "platform/window/gdi.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/window/screen_presenter.h"

namespace plat {
namespace {

// The largest width or height accepted; a height may be this size in either direction.
constexpr int32_t kLargestSide = 32768;

// The layout the bits are read with: 16 bits are 5-5-5 unless BI_BITFIELDS gives the masks, and
// any other depth, here 32, is XRGB 8888.
PixelFormat DibFormat(const BitmapInfo& info) {
  switch (info.header.bit_count) {
    case 8:
      return MakePixelFormat(SurfaceFormat::kPal8);
    case 16:
      if (info.header.compression == BI_BITFIELDS) {
        return PixelFormat{DDPF_RGB, 16, info.masks[0], info.masks[1], info.masks[2], 0};
      }
      return MakePixelFormat(SurfaceFormat::kRgb555);
    case 24:
      return MakePixelFormat(SurfaceFormat::kRgb888);
    default:
      return MakePixelFormat(SurfaceFormat::kXrgb8888);
  }
}

// Sets alpha to 0 where the source has none and maps 8-bit indices through the colour table for
// every GDI copy.
ConvertOptions GdiConversion() {
  ConvertOptions options;
  options.missing_alpha = 0;
  options.map_indices_through_colours = true;
  return options;
}

}  // namespace

std::unique_ptr<DibSection> DibSection::Create(const BitmapInfo& info) {
  const BitmapInfoHeader& header = info.header;
  const uint16_t bits = header.bit_count;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
  // BI_BITFIELDS is taken only at 16 or 32 bits; any compression value other than these two is
  // refused.
  if (header.compression != BI_RGB && !(header.compression == BI_BITFIELDS && (bits == 16 || bits == 32))) {
    return nullptr;
  }
  // Height 0 is refused; the sign only chooses the row order, so -32768..-1 and 1..32768 are both
  // taken.
  if (header.width < 1 || header.width > kLargestSide || header.height == 0 || header.height < -kLargestSide ||
      header.height > kLargestSide) {
    return nullptr;
  }
  std::unique_ptr<DibSection> section(new DibSection());
  section->width_ = header.width;
  section->height_ = header.height < 0 ? -header.height : header.height;
  section->bottom_up_ = header.height > 0;
  // Rows are padded to whole 4-byte words: width 3 at 24 bits is 72 bits, (72 + 31) / 32 = 3
  // words, so 12 bytes.
  section->stride_ = ((header.width * bits + 31) / 32) * 4;
  section->format_ = DibFormat(info);
  // The colour table is copied whatever the depth.
  section->colours_ = info.colours;
  try {
    // Stride times rows is computed in size_t; if the memory cannot be had, the result is null
    // rather than a thrown exception.
    section->bits_ = ZeroedBytes(static_cast<size_t>(section->stride_) * static_cast<size_t>(section->height_));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return section;
}

PixelView DibSection::View() {
  PixelView view;
  view.width = width_;
  view.height = height_;
  view.format = format_;
  view.palette = &colours_;
  // A bottom-up bitmap is viewed from its last stored row with a negative pitch: with height 4 and
  // stride 12, the view starts at byte 36 and steps back 12 bytes per row.
  if (bottom_up_) {
    view.bits = bits_.data() + static_cast<size_t>(stride_) * static_cast<size_t>(height_ - 1);
    view.pitch = -stride_;
  } else {
    view.bits = bits_.data();
    view.pitch = stride_;
  }
  return view;
}

uint32_t DibSection::SetColours(uint32_t first, const uint32_t* entries, uint32_t count) {
  // A first entry past 255, or no entries, sets nothing; the count is clipped, so first 250 with
  // count 10 sets 6 entries.
  if (first >= 256 || entries == nullptr) return 0;
  const uint32_t set = std::min(count, 256 - first);
  std::copy(entries, entries + set, colours_.begin() + first);
  return set;
}

std::unique_ptr<DeviceContext> DeviceContext::CreateMemory() { return std::unique_ptr<DeviceContext>(new DeviceContext()); }

DeviceContext::DeviceContext(const PixelView& view, std::function<void(const Rect&)> on_write,
                             std::shared_ptr<void> keep_alive, std::mutex* pixels_lock)
    : view_(view), on_write_(std::move(on_write)), keep_alive_(std::move(keep_alive)), pixels_lock_(pixels_lock) {}

// The view points into the section's bits, which the context does not own: the section must stay
// alive while it is selected. Null leaves a default view.
DibSection* DeviceContext::SelectObject(DibSection* section) {
  DibSection* previous = selected_;
  selected_ = section;
  view_ = section != nullptr ? section->View() : PixelView{};
  return previous;
}

// Answers come from the current view; any index but these three, VREFRESH included, gives 0.
int32_t DeviceContext::GetDeviceCaps(int index) const {
  switch (index) {
    case HORZRES:
      return view_.width;
    case VERTRES:
      return view_.height;
    case BITSPIXEL:
      return static_cast<int32_t>(view_.format.bit_count);
    default:
      return 0;
  }
}

void DeviceContext::NoteWritten(const Rect& rect) {
  if (on_write_) on_write_(rect);
}

// With no owner's lock, the result owns no mutex; callers hold the result for the length of a
// copy.
std::unique_lock<std::mutex> DeviceContext::LockPixels() const {
  return pixels_lock_ != nullptr ? std::unique_lock(*pixels_lock_) : std::unique_lock<std::mutex>();
}

bool StretchBlt(DeviceContext& dst, int32_t x, int32_t y, int32_t width, int32_t height, DeviceContext& src,
                int32_t src_x, int32_t src_y, int32_t src_width, int32_t src_height, uint32_t rop) {
  // Only SRCCOPY is drawn, and a context with an empty view on either side fails before anything
  // is touched.
  if (rop != SRCCOPY || dst.View().Empty() || src.View().Empty()) return false;
  if (width < 1 || height < 1 || src_width < 1 || src_height < 1) return false;
  const Rect target{x, y, x + width, y + height};
  const Rect source{src_x, src_y, src_x + src_width, src_y + src_height};
  {
    const std::unique_lock guard = dst.LockPixels();
    CopyPixels(dst.View(), target, src.View(), source, GdiConversion());
  }
  Rect written = target;
  // The copy is given the unclipped target; only the part inside the destination is reported, and
  // nothing is reported when ClampRect leaves none.
  if (ClampRect(written, dst.View().Bounds())) dst.NoteWritten(written);
  return true;
}

bool BitBlt(DeviceContext& dst, int32_t x, int32_t y, int32_t width, int32_t height, DeviceContext& src, int32_t src_x,
            int32_t src_y, uint32_t rop) {
  // Copies at scale 1: the source rectangle takes the target's size.
  return StretchBlt(dst, x, y, width, height, src, src_x, src_y, width, height, rop);
}

DeviceContext* GetDC(WindowId window) { return ScreenPresenter::AcquireDc(window); }

int ReleaseDC(WindowId window, DeviceContext* dc) { return ScreenPresenter::ReleaseDc(window, dc) ? 1 : 0; }

DeviceContext* BeginPaint(WindowId window, PaintStruct& paint) {
  paint.dc = GetDC(window);
  // The rectangle to paint is the whole view, whatever part was invalidated.
  paint.paint = paint.dc != nullptr ? paint.dc->View().Bounds() : Rect{};
  return paint.dc;
}

// With a null context (a window without a presenter) there is nothing to give back.
void EndPaint(WindowId window, const PaintStruct& paint) {
  if (paint.dc != nullptr) ReleaseDC(window, paint.dc);
}

// Presents every window's pending drawing; the result is always true.
bool GdiFlush() {
  ScreenPresenter::PresentAll();
  return true;
}

}  // namespace plat
