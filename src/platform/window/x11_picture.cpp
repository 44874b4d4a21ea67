/*
 * Turns a picture drawn in memory into the pixels of a window's visual and puts it on the window
 * through Xlib. For reads the window's visual, depth and colormap into a Target; on a visual
 * without colour masks it fills a cube of colormap cells, largest first, and keeps a dither of
 * that cube's levels. Put converts each row, by the masks or by the dither's cube indices, into an
 * XImage, sends it and flushes. The destructor frees the held cells and the GC only while the
 * display's connection stands.
 */
#include "platform/window/x11_picture.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/window/palette_dither.h"
#include "platform/window/x11_display.h"
#include "platform/window/x11_window_info.h"

namespace plat {
namespace {

// A channel (0 to 255) scaled into the bits of a visual's mask.
unsigned long IntoMask(uint32_t channel, unsigned long mask) {
  if (mask == 0) return 0;
  // Worked example: a mask 0xF800 gives shift 11 and top 31, so channel 255 becomes 31 << 11 and
  // channel 128 becomes (3968 + 127) / 255 = 16; the added 127 rounds to the nearest step.
  const int shift = std::countr_zero(mask);
  const unsigned long top = mask >> shift;
  return ((channel * top + 127) / 255) << shift;
}

// Keeps the high byte of each 16-bit channel.
uint32_t RgbOf(const XColor& colour) {
  return static_cast<uint32_t>(colour.red >> 8) << 16 | static_cast<uint32_t>(colour.green >> 8) << 8 |
         static_cast<uint32_t>(colour.blue >> 8);
}

XColor ColourOf(uint32_t rgb) {
  XColor colour{};
  // Multiplying by 0x101 spreads 8 bits over 16, so 0xFF becomes 0xFFFF and 0x80 becomes 0x8080.
  colour.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 0x101);
  colour.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 0x101);
  colour.blue = static_cast<unsigned short>((rgb & 0xFF) * 0x101);
  colour.flags = DoRed | DoGreen | DoBlue;
  return colour;
}

}  // namespace

struct X11Picture::Target {
  Display* display = nullptr;
  ::Window window = 0;
  GC gc = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  Colormap colormap = 0;
  bool true_colour = false;
  // The pixel that shows each colour of the cube, and the cells held for it.
  std::array<unsigned long, kMostCubeColours> cube{};
  std::vector<unsigned long> allocated;
  std::optional<PaletteDither> dither;

  // The alpha byte is dropped; only the three masks count.
  unsigned long TrueColourPixel(uint32_t argb) const {
    return IntoMask((argb >> 16) & 0xFF, visual->red_mask) | IntoMask((argb >> 8) & 0xFF, visual->green_mask) |
           IntoMask(argb & 0xFF, visual->blue_mask);
  }

  // The dither keeps a shade's colour on average only over evenly spaced levels, so the cube is
  // the largest whose every colour the colormap gives (a desktop's colormap may hold colours of
  // other programs, or a cube of its own). Where not even two levels fit, each colour of that
  // cube shows as the nearest the colormap holds, when that cell can be shared, else as the
  // nearest of the colours held and black and white.
  void FillCube(int screen) {
    for (uint32_t levels = kMostCubeLevels; levels >= 2; --levels) {
      if (AllocateCube(levels)) {
        dither.emplace(levels);
        return;
      }
      // A cube that failed partway frees the cells it got, so they do not crowd out the next
      // smaller cube.
      FreeCells();
    }
    // Two levels is a cube of eight colours, whose cells are then found by SubstituteCube.
    dither.emplace(2);
    SubstituteCube(screen);
  }

  bool AllocateCube(uint32_t levels) {
    // levels cubed colours, e.g. 216 for six levels; the first refusal ends the attempt.
    for (std::size_t index = 0; index < static_cast<std::size_t>(levels) * levels * levels; ++index) {
      XColor colour = ColourOf(CubeColour(index, levels));
      if (XAllocColor(display, colormap, &colour) == 0) return false;
      cube[index] = colour.pixel;
      allocated.push_back(colour.pixel);
    }
    return true;
  }

  void SubstituteCube(int screen) {
    // The query covers at most 256 cells, each asked by a pixel equal to its index.
    std::vector<XColor> cells(static_cast<std::size_t>(std::clamp(visual->map_entries, 1, 256)));
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i].pixel = i;
    XQueryColors(display, colormap, cells.data(), static_cast<int>(cells.size()));
    std::vector<uint32_t> cell_colours;
    for (const XColor& cell : cells) cell_colours.push_back(RgbOf(cell));
    std::vector<uint32_t> held_colours;
    std::vector<unsigned long> held_pixels;
    for (const unsigned long pixel : {BlackPixel(display, screen), WhitePixel(display, screen)}) {
      // Black or white is a candidate only when its pixel lies within the queried cells.
      if (pixel >= cells.size()) continue;
      held_colours.push_back(cell_colours[pixel]);
      held_pixels.push_back(pixel);
    }
    for (std::size_t index = 0; index < dither->Colours(); ++index) {
      const uint32_t wanted = CubeColour(index, dither->Levels());
      // Asks for the exact colour of the nearest existing cell, which the colormap may let this
      // program share.
      XColor colour = ColourOf(cell_colours[NearestColour(cell_colours, wanted)]);
      if (XAllocColor(display, colormap, &colour) != 0) {
        allocated.push_back(colour.pixel);
        cube[index] = colour.pixel;
        held_colours.push_back(RgbOf(colour));
        held_pixels.push_back(colour.pixel);
      } else {
        // A refused cell falls back to the nearest colour already held, or to pixel 0 when none is
        // held.
        cube[index] = held_pixels.empty() ? 0 : held_pixels[NearestColour(held_colours, wanted)];
      }
    }
  }

  void FreeCells() {
    // Plane mask 0: only the listed pixels are freed.
    if (!allocated.empty()) XFreeColors(display, colormap, allocated.data(), static_cast<int>(allocated.size()), 0);
    allocated.clear();
  }
};

std::unique_ptr<X11Picture> X11Picture::For(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (DisplayConnectionLost() || !X11InfoOf(window, info)) return nullptr;
  auto target = std::make_unique<Target>();
  target->display = info.info.x11.display;
  target->window = info.info.x11.window;
  XWindowAttributes attributes;
  // A window the display will not describe gives no picture.
  if (XGetWindowAttributes(target->display, target->window, &attributes) == 0) return nullptr;
  const int screen = XScreenNumberOfScreen(attributes.screen);
  target->visual = attributes.visual;
  target->depth = attributes.depth;
  target->colormap = attributes.colormap;
  // A window of the screen's own visual shows with the screen's colormap, which is installed
  // without a window manager's help.
  if (target->visual == DefaultVisual(target->display, screen)) {
    target->colormap = DefaultColormap(target->display, screen);
    XSetWindowColormap(target->display, target->window, target->colormap);
  }
  // TrueColor and DirectColor visuals are drawn by their masks, without a cube or dither.
  target->true_colour = target->visual->c_class == TrueColor || target->visual->c_class == DirectColor;
  if (!target->true_colour) target->FillCube(screen);
  target->gc = XCreateGC(target->display, target->window, 0, nullptr);
  if (target->gc == nullptr) return nullptr;
  return std::unique_ptr<X11Picture>(new X11Picture(std::move(target)));
}

X11Picture::X11Picture(std::unique_ptr<Target> target) : target_(std::move(target)) {}

X11Picture::~X11Picture() {
  // With the connection lost nothing is asked of the display, so the cells and GC are left
  // unfreed.
  if (DisplayConnectionLost()) return;
  target_->FreeCells();
  XFreeGC(target_->display, target_->gc);
}

void X11Picture::Put(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) {
  Target& target = *target_;
  // An empty picture, or a lost display, puts nothing.
  if (width <= 0 || height <= 0 || DisplayConnectionLost()) return;
  XImage* image = XCreateImage(target.display, target.visual, static_cast<unsigned>(target.depth), ZPixmap, 0,
                               nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (image == nullptr) return;
  // XDestroyImage frees the rows with free().
  image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) * height));
  if (image->data == nullptr) {
    XDestroyImage(image);
    return;
  }
  // Eight-bit rows are written byte by byte into the image, skipping XPutPixel.
  const bool bytes = image->bits_per_pixel == 8;
  // One row of cube indices, reused for every row; empty where true colour needs none.
  std::vector<uint8_t> indices(target.true_colour ? 0 : static_cast<std::size_t>(width));
  for (int32_t y = 0; y < height; ++y) {
    // pitch counts bytes, so the row start is found by byte arithmetic before reading 32-bit
    // pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                        static_cast<std::ptrdiff_t>(y) * pitch);
    if (target.true_colour) {
      for (int32_t x = 0; x < width; ++x) XPutPixel(image, x, y, target.TrueColourPixel(row[x]));
      continue;
    }
    // The row number is passed along with the row, so the dither can vary its pattern by row.
    target.dither->Row(row, width, y, indices.data());
    if (bytes) {
      auto* out = reinterpret_cast<uint8_t*>(image->data) + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
      // The cast keeps only the low 8 bits of the cube's pixel, which fits an 8-bit image.
      for (int32_t x = 0; x < width; ++x) out[x] = static_cast<uint8_t>(target.cube[indices[static_cast<std::size_t>(x)]]);
    } else {
      for (int32_t x = 0; x < width; ++x) XPutPixel(image, x, y, target.cube[indices[static_cast<std::size_t>(x)]]);
    }
  }
  XPutImage(target.display, target.window, target.gc, image, 0, 0, 0, 0, static_cast<unsigned>(width),
            static_cast<unsigned>(height));
  XDestroyImage(image);
  // Flushes so the picture reaches the display without waiting for a later request.
  XFlush(target.display);
}

}  // namespace plat
