/*
 * Implements software display surfaces as zero-filled byte arrays whose rows are padded to four
 * bytes. Blits, fills, flips, unlocks and device-context drawing end the same way: the write gets
 * a fresh stamp, its rectangle joins the changed area, the bound presenter is marked dirty, and
 * then it is asked to present. Blits, fills and flips run inside WriteShownPixels, which holds the
 * bound presenter's pixel lock and the binding lock over the write. Only after releasing them does
 * it report and present, because the presenter takes its own lock there. A primary is bound to a
 * presenter when a clipper with a window is set on it.
 */
#include "platform/window/surface.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <utility>

#include "platform/window/screen_presenter.h"

namespace plat {
namespace {

// Row bytes rounded up to a multiple of 4: width 5 at one byte per pixel gives 5 + 3 = 8, masked
// to 8.
int32_t PitchFor(int32_t width, const PixelFormat& format) {
  return static_cast<int32_t>((static_cast<uint32_t>(width) * BytesPerPixel(format) + 3) & ~3u);
}

// The options of a copy from the source, with its source key when the blit asks for it.
ConvertOptions SourceOptions(bool use_key, bool has_key, const ColorKey& key) {
  ConvertOptions options;
  if (use_key && has_key) {
    options.use_key = true;
    options.key_low = key.low;
    options.key_high = key.high;
  }
  return options;
}

// Stamps count up from 1 across all surfaces, so that no two writes anywhere share one.
std::atomic<uint64_t> g_last_surface_write_stamp{0};

// All ones at 32 bits or more, since shifting a 32-bit one by 32 is undefined; 16 bits gives
// 0xFFFF.
uint32_t RawMask(const PixelFormat& format) {
  return format.bit_count >= 32 ? 0xFFFFFFFFu : (1u << format.bit_count) - 1;
}

}  // namespace

HResult Clipper::SetHWnd(WindowId window) {
  window_ = window;
  return DD_OK;
}

// An allocation failure of the object or its pixel array becomes a null result instead of an
// exception.
std::shared_ptr<Surface> Surface::Make(int32_t width, int32_t height, const PixelFormat& format, uint32_t caps,
                                       Point display_origin, bool follows_window) {
  try {
    return std::shared_ptr<Surface>(new Surface(width, height, format, caps, display_origin, follows_window));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// pixels_ is sized from pitch_, so pitch_ must stay declared before pixels_ in the class.
Surface::Surface(int32_t width, int32_t height, const PixelFormat& format, uint32_t caps, Point display_origin,
                 bool follows_window)
    : width_(width),
      height_(height),
      pitch_(PitchFor(width, format)),
      format_(format),
      caps_(caps),
      display_origin_(display_origin),
      follows_window_(follows_window),
      pixels_(static_cast<size_t>(pitch_) * static_cast<size_t>(height), 0) {
  TakeNewWriteStamp();
}

// Unbinds from the presenter showing it before the pixels it reads go away.
Surface::~Surface() {
  if (ScreenPresenter* presenter = Presenter()) presenter->UnbindPrimary(*this);
}

// The back-buffer count is only reported, with its flag, when a chain is attached.
HResult Surface::GetSurfaceDesc(SurfaceDesc& out) const {
  out = SurfaceDesc{};
  out.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  out.width = width_;
  out.height = height_;
  out.pitch = pitch_;
  out.caps = caps_;
  out.pixel_format = format_;
  if (!back_buffers_.empty()) {
    out.flags |= DDSD_BACKBUFFERCOUNT;
    out.back_buffer_count = static_cast<uint32_t>(back_buffers_.size());
  }
  return DD_OK;
}

HResult Surface::GetPixelFormat(PixelFormat& out) const {
  out = format_;
  return DD_OK;
}

HResult Surface::GetCaps(uint32_t& caps) const {
  caps = caps_;
  return DD_OK;
}

// The view points into pixels_, so it is valid only until the array is swapped by Flip or
// ResizeToWindow.
PixelView Surface::View() {
  PixelView view;
  view.bits = pixels_.data();
  view.pitch = pitch_;
  view.width = width_;
  view.height = height_;
  view.format = format_;
  view.palette = &palette_;
  return view;
}

// A lost surface reports loss before any busy state; an open lock or device context counts as
// busy.
HResult Surface::CheckUsable() const {
  if (lost_) return DDERR_SURFACELOST;
  if (busy_ || locked_ || dc_ != nullptr) return DDERR_SURFACEBUSY;
  return DD_OK;
}

// refuses_locks_ is checked only here, so blits keep working while locks are refused.
HResult Surface::Lock(const Rect* rect, LockedSurface& out) {
  if (const HResult usable = CheckUsable(); Failed(usable)) return usable;
  if (refuses_locks_) return DDERR_SURFACEBUSY;
  const Rect area = rect != nullptr ? *rect : Rect{0, 0, width_, height_};
  if (RectIsEmpty(area) || !RectContains(Rect{0, 0, width_, height_}, area)) return DDERR_INVALIDRECT;
  const PixelView view = View();
  out.bits = view.At(area.left, area.top);
  out.pitch = pitch_;
  out.width = area.Width();
  out.height = area.Height();
  out.format = format_;
  locked_ = true;
  locked_rect_ = area;
  return DD_OK;
}

// Counts the whole locked rectangle as written.
HResult Surface::Unlock() { return Unlock(locked_rect_); }

HResult Surface::Unlock(const Rect& written) {
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  Rect changed = written;
  // Only a clamp that ClampRect reports true is noted; a present is asked for either way.
  if (ClampRect(changed, locked_rect_)) NoteWritten(changed);
  ShowWritten();
  return DD_OK;
}

// Example: display origin (0,0), client origin (100,50) gives dx -100, dy -50, so (100,50,740,530)
// becomes (0,0,640,480); visible is then cut to the surface while placed may stay outside it.
HResult Surface::PlaceDestination(const Rect* requested, Rect& placed, Rect& visible) const {
  const Rect bounds{0, 0, width_, height_};
  placed = requested != nullptr ? *requested : bounds;
  if (RectIsEmpty(placed)) return DDERR_INVALIDRECT;
  const WindowId window = clipper_ != nullptr ? clipper_->GetHWnd() : 0;
  if (IsPrimary() && window != 0) {
    // Desktop coordinates of the display become coordinates of the window's client area.
    const std::optional<Point> origin = WindowClientOrigin(window);
    // Without a client origin the desktop rectangle cannot be placed, so the blit is refused.
    if (!origin) return DDERR_INVALIDRECT;
    const int32_t dx = display_origin_.x - origin->x;
    const int32_t dy = display_origin_.y - origin->y;
    placed = Rect{placed.left + dx, placed.top + dy, placed.right + dx, placed.bottom + dy};
    visible = placed;
    ClampRect(visible, bounds);
    return DD_OK;
  }
  if (!RectContains(bounds, placed)) return DDERR_INVALIDRECT;
  visible = placed;
  return DD_OK;
}

// visible doubles as the written rectangle handed back to WriteShownPixels.
HResult Surface::Blt(const Rect* dst, Surface* src, const Rect* src_rect, uint32_t flags, const BltFx* fx) {
  return WriteShownPixels([&](Rect& visible) {
    if (const HResult usable = CheckUsable(); Failed(usable)) return usable;
    Rect placed;
    if (const HResult place = PlaceDestination(dst, placed, visible); Failed(place)) return place;
    if ((flags & DDBLT_COLORFILL) != 0) {
      // A fill needs fx but no source, so this check comes before the source check.
      if (fx == nullptr) return DDERR_INVALIDPARAMS;
      if (!RectIsEmpty(visible)) FillPixels(View(), visible, fx->fill_color & RawMask(format_));
      return DD_OK;
    }
    if (src == nullptr) return DDERR_INVALIDPARAMS;
    // A blit within one surface skips a second check that the first already made.
    if (src != this) {
      if (const HResult usable = src->CheckUsable(); Failed(usable)) return usable;
    }
    Rect source;
    if (!src->SourceRect(src_rect, source)) return DDERR_INVALIDRECT;
    const ConvertOptions options = SourceOptions((flags & DDBLT_KEYSRC) != 0, src->has_source_key_, src->source_key_);
    // The unclamped placed rectangle is passed, so the copy keeps its scale when part of it falls
    // outside the window.
    if (!RectIsEmpty(visible)) CopyPixels(View(), placed, src->View(), source, options);
    return DD_OK;
  });
}

HResult Surface::BltFast(int32_t x, int32_t y, Surface* src, const Rect* src_rect, uint32_t flags) {
  // A null source fails before any lock is taken.
  if (src == nullptr) return DDERR_INVALIDPARAMS;
  return WriteShownPixels([&](Rect& target) {
    if (const HResult usable = CheckUsable(); Failed(usable)) return usable;
    if (src != this) {
      if (const HResult usable = src->CheckUsable(); Failed(usable)) return usable;
    }
    if (clipper_ != nullptr) return DDERR_BLTFASTCANTCLIP;
    Rect source;
    if (!src->SourceRect(src_rect, source)) return DDERR_INVALIDRECT;
    // No stretching: x=10, y=20 with a 32x16 source gives (10,20,42,36), which must lie inside the
    // surface.
    target = Rect{x, y, x + source.Width(), y + source.Height()};
    if (!RectContains(Rect{0, 0, width_, height_}, target)) return DDERR_INVALIDRECT;
    const ConvertOptions options =
        SourceOptions((flags & DDBLTFAST_SRCCOLORKEY) != 0, src->has_source_key_, src->source_key_);
    CopyPixels(View(), target, src->View(), source, options);
    return DD_OK;
  });
}

bool Surface::SourceRect(const Rect* requested, Rect& out) const {
  out = requested != nullptr ? *requested : Rect{0, 0, width_, height_};
  return !RectIsEmpty(out) && RectContains(Rect{0, 0, width_, height_}, out);
}

HResult Surface::SetColorKey(uint32_t kind, const ColorKey* key) {
  if (lost_) return DDERR_SURFACELOST;
  if (kind != DDCKEY_SRCBLT) return DDERR_INVALIDPARAMS;
  has_source_key_ = key != nullptr;
  // The range is stored ordered, so {200,100} is kept as {100,200}; a null key clears it.
  if (key != nullptr) source_key_ = ColorKey{std::min(key->low, key->high), std::max(key->low, key->high)};
  return DD_OK;
}

HResult Surface::GetColorKey(uint32_t kind, ColorKey& out) const {
  if (kind != DDCKEY_SRCBLT) return DDERR_INVALIDPARAMS;
  if (!has_source_key_) return DDERR_NOCOLORKEY;
  out = source_key_;
  return DD_OK;
}

HResult Surface::SetPalette(const Palette& palette) {
  if (format_.bit_count != 8) return DDERR_INVALIDPIXELFORMAT;
  palette_ = palette;
  has_palette_ = true;
  // Every shown colour may change, so the whole surface counts as changed; no present is asked.
  TakeNewWriteStamp();
  return DD_OK;
}

void Surface::AttachBackBuffer(std::shared_ptr<Surface> back) { back_buffers_.push_back(std::move(back)); }

HResult Surface::Flip(Surface* /*target*/, uint32_t /*flags*/) {
  if (back_buffers_.empty()) return DDERR_NOTFLIPPABLE;
  return WriteShownPixels([this](Rect& written) {
    if (const HResult usable = CheckUsable(); Failed(usable)) return usable;
    for (const std::shared_ptr<Surface>& back : back_buffers_) {
      if (const HResult usable = back->CheckUsable(); Failed(usable)) return usable;
    }
    // The front shows the first back buffer's pixels; each back buffer takes the next one's,
    // and the last takes what the front showed.
    for (auto back = back_buffers_.rbegin(); back != back_buffers_.rend(); ++back) {
      // Front F with backs B1, B2: swapping F with B2 and then with B1 leaves F showing B1's
      // pixels, B1 holding B2's and B2 holding F's. Swapping arrays needs every back buffer to
      // have the front's size and pitch.
      pixels_.swap((*back)->pixels_);
      (*back)->TakeNewWriteStamp();
    }
    written = Rect{0, 0, width_, height_};
    return DD_OK;
  });
}

HResult Surface::GetAttachedSurface(uint32_t caps, std::shared_ptr<Surface>& out) {
  for (const std::shared_ptr<Surface>& back : back_buffers_) {
    // The first back buffer whose caps include every asked bit; caps 0 matches the first one.
    if ((back->caps_ & caps) == caps) {
      out = back;
      return DD_OK;
    }
  }
  return DDERR_NOTFOUND;
}

HResult Surface::GetDC(DeviceContext*& out) {
  out = nullptr;
  if (const HResult usable = CheckUsable(); Failed(usable)) return usable;
  ScreenPresenter* presenter = Presenter();
  // Only one context at a time, since CheckUsable refuses while dc_ is set; the context gets the
  // pixel lock of the presenter bound at this moment.
  dc_ = std::make_unique<DeviceContext>(View(), [this](const Rect& rect) { NoteWritten(rect); }, nullptr,
                                        presenter != nullptr ? &presenter->PixelsLock() : nullptr);
  out = dc_.get();
  return DD_OK;
}

HResult Surface::ReleaseDC(DeviceContext* dc) {
  if (dc == nullptr || dc != dc_.get()) return DDERR_NODC;
  // The present for everything the context drew comes only here, at its release.
  dc_.reset();
  ShowWritten();
  return DD_OK;
}

HResult Surface::SetClipper(std::shared_ptr<Clipper> clipper) {
  clipper_ = std::move(clipper);
  // A null or windowless clipper leaves any earlier binding as it is.
  if (IsPrimary() && clipper_ != nullptr && clipper_->GetHWnd() != 0) {
    if (ScreenPresenter* presenter = ScreenPresenter::ForWindow(clipper_->GetHWnd())) {
      presenter->BindPrimary(*this);
    }
  }
  return DD_OK;
}

HResult Surface::IsLost() const { return lost_ ? DDERR_SURFACELOST : DD_OK; }

HResult Surface::Restore() {
  // Back buffers are restored even when the front was not lost.
  for (const std::shared_ptr<Surface>& back : back_buffers_) back->Restore();
  if (!lost_) return DD_OK;
  {
    // Zeroed under the shown-pixels lock, since the presenter may be reading them.
    const HeldPixels held = LockShownPixels();
    std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
  }
  lost_ = false;
  TakeNewWriteStamp();
  return DD_OK;
}

void Surface::SimulateLoss() {
  lost_ = true;
  // The pixels stay as they were until Restore clears them.
  for (const std::shared_ptr<Surface>& back : back_buffers_) back->SimulateLoss();
}

void Surface::SimulateBusy(bool busy) { busy_ = busy; }

void Surface::SimulateLockRefusal(bool refuse) { refuses_locks_ = refuse; }

void Surface::ResizeToWindow(int32_t width, int32_t height) {
  // Sizes below 1 or equal to the current size change nothing; otherwise the old pixels are
  // dropped, not scaled.
  if (width < 1 || height < 1 || (width == width_ && height == height_)) return;
  std::vector<uint8_t> resized(static_cast<size_t>(PitchFor(width, format_)) * static_cast<size_t>(height), 0);
  pixels_.swap(resized);
  width_ = width;
  height_ = height;
  pitch_ = PitchFor(width, format_);
  TakeNewWriteStamp();
}

void Surface::NoteWritten(const Rect& rect) {
  RenewWriteStamp();
  {
    std::lock_guard guard(changed_lock_);
    changed_area_ = RectUnion(changed_area_, rect);
  }
  // The presenter learns of the rectangle at once, but it only presents when ShowWritten is
  // called.
  if (ScreenPresenter* presenter = Presenter()) presenter->MarkDirty(rect);
}

void Surface::TakeNewWriteStamp() {
  RenewWriteStamp();
  std::lock_guard guard(changed_lock_);
  changed_area_ = Rect{0, 0, width_, height_};
}

void Surface::RenewWriteStamp() {
  // fetch_add returns the old count, so the first stamp is 1; relaxed order is enough because only
  // uniqueness is needed.
  write_stamp_.store(g_last_surface_write_stamp.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

Rect Surface::TakeChangedArea() {
  std::lock_guard guard(changed_lock_);
  // Reading and emptying happen under one lock, so an area noted in between is not lost.
  return std::exchange(changed_area_, Rect{});
}

void Surface::ShowWritten() {
  if (ScreenPresenter* presenter = Presenter()) presenter->Present();
}

void Surface::SetPresenter(ScreenPresenter* presenter) {
  std::lock_guard guard(presenter_lock_);
  presenter_ = presenter;
}

ScreenPresenter* Surface::Presenter() const {
  std::lock_guard guard(presenter_lock_);
  return presenter_;
}

// The presenter's lock is taken before the binding, as the presenter binds and unbinds: the
// binding looked at first is taken only when it still stands.
Surface::HeldPixels Surface::LockShownPixels() const {
  // The presenter's lock comes before presenter_lock_, the order its binding uses. If the binding
  // changed meanwhile, both are dropped and it retries; with no presenter, only the binding lock
  // is held, so none can bind mid-write.
  for (;;) {
    ScreenPresenter* presenter = Presenter();
    std::unique_lock shown =
        presenter != nullptr ? std::unique_lock(presenter->PixelsLock()) : std::unique_lock<std::mutex>();
    std::unique_lock binding(presenter_lock_);
    if (presenter_ == presenter) return HeldPixels{std::move(shown), std::move(binding)};
  }
}

HResult Surface::WriteShownPixels(const std::function<HResult(Rect& written)>& write) {
  // Starts empty, so a write that reports no rectangle marks nothing dirty.
  Rect written;
  HResult result = DD_OK;
  {
    const HeldPixels held = LockShownPixels();
    result = write(written);
  }
  // On failure nothing is noted or presented; the report and present come after the locks are
  // released, as MarkDirty and Present take the presenter's lock themselves.
  if (Failed(result)) return result;
  if (!RectIsEmpty(written)) NoteWritten(written);
  ShowWritten();
  return result;
}

}  // namespace plat
