// The present path on a real X display (run under Xvfb): what reaches the primary surface or
// the window's device context shows in the window, read back through the renderer.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/display_device.h"
#include "platform/window/gdi.h"
#include "platform/window/message_queue.h"
#include "platform/window/native_window.h"
#include "platform/window/screen_presenter.h"
#include "platform/window/text_out.h"
#include "platform/window/window_renderer.h"
#include "platform/window/x11_driver_fault.h"
#include "platform/window/x11_display.h"
#include "support/ends_within.h"
#include "support/holds_within.h"
#include "support/outside_client.h"
#include "support/scoped_environment.h"
#include "support/spawned_process.h"
#include "support/test_row_name.h"
#include "support/test_window.h"

// Last: the X library's macros must not reach the headers above.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
constexpr int kRounds = 300;

class DisplayGuiTest : public WindowTestBase {
 protected:
  void SetUp() override {
    window_ = OpenTestWindow("display test", 40, 30, kWidth, kHeight);
    ASSERT_NE(window_, nullptr);
  }

  void TearDown() override { window_.reset(); }

  // The pixels the window shows; every one of them should be `expected`.
  int CountPixelsOf(uint32_t expected) {
    const std::vector<uint32_t> pixels = ShownPixels(*window_, kWidth, kHeight);
    int count = 0;
    for (const uint32_t pixel : pixels) count += (pixel & 0x00FFFFFF) == expected ? 1 : 0;
    return count;
  }

  // Runs `draw` on two threads, given 0 and 1, while the window thread runs its messages and
  // presents, calling `between` before each present.
  static void DrawOnTwoThreads(const std::function<void(int)>& draw, const std::function<void()>& between = [] {}) {
    std::atomic<int> running{2};
    const auto run = [&](int drawer) {
      draw(drawer);
      --running;
    };
    std::thread first(run, 0);
    std::thread second(run, 1);
    plat::Message message;
    while (running.load() != 0) {
      between();
      plat::PeekMessage(message, true);
      plat::ScreenPresenter::PresentAll();
    }
    first.join();
    second.join();
  }

  // A primary surface of the display device, shown in the window through a clipper.
  std::shared_ptr<plat::Surface> MakeShownPrimary() {
    if (device_ == nullptr) {
      device_ = plat::DisplayDevice::Create();
      EXPECT_EQ(device_->Initialize(nullptr), plat::DD_OK);
      EXPECT_EQ(device_->SetCooperativeLevel(0, plat::DDSCL_NORMAL), plat::DD_OK);
      EXPECT_EQ(device_->CreateClipper(clipper_), plat::DD_OK);
      EXPECT_EQ(clipper_->SetHWnd(window_->Id()), plat::DD_OK);
    }
    plat::SurfaceDesc desc;
    desc.flags = plat::DDSD_CAPS;
    desc.caps = plat::DDSCAPS_PRIMARYSURFACE;
    std::shared_ptr<plat::Surface> primary;
    EXPECT_EQ(device_->CreateSurface(desc, primary), plat::DD_OK);
    if (primary != nullptr) {
      EXPECT_EQ(primary->SetClipper(clipper_), plat::DD_OK);
    }
    return primary;
  }

  std::unique_ptr<plat::Window> window_;
  std::unique_ptr<plat::DisplayDevice> device_;
  std::shared_ptr<plat::Clipper> clipper_;
};

TEST_F(DisplayGuiTest, ABlueBackSurfaceBlittedToThePrimaryShowsBlue) {
  const std::shared_ptr<plat::Surface> primary = MakeShownPrimary();
  ASSERT_NE(primary, nullptr);
  plat::DisplayDevice* device = device_.get();
  EXPECT_EQ(primary->Width(), kWidth);  // the primary of a window is its client area

  plat::SurfaceDesc back_desc;
  back_desc.flags = plat::DDSD_CAPS | plat::DDSD_WIDTH | plat::DDSD_HEIGHT | plat::DDSD_PIXELFORMAT;
  back_desc.caps = plat::DDSCAPS_OFFSCREENPLAIN;
  back_desc.width = kWidth;
  back_desc.height = kHeight;
  back_desc.pixel_format = plat::MakePixelFormat(plat::SurfaceFormat::kRgb565);
  std::shared_ptr<plat::Surface> back;
  ASSERT_EQ(device->CreateSurface(back_desc, back), plat::DD_OK);
  plat::BltFx blue;
  blue.fill_color = 0x001F;
  ASSERT_EQ(back->Blt(nullptr, nullptr, nullptr, plat::DDBLT_COLORFILL | plat::DDBLT_WAIT, &blue), plat::DD_OK);

  // The engine blits to the client area in desktop coordinates.
  const plat::Rect on_desktop = window_->ClientRectOnScreen();
  ASSERT_EQ(device->WaitForVerticalBlank(plat::DDWAITVB_BLOCKBEGIN), plat::DD_OK);
  ASSERT_EQ(primary->Blt(&on_desktop, back.get(), nullptr, plat::DDBLT_ASYNC, nullptr), plat::DD_OK);
  EXPECT_EQ(CountPixelsOf(0x0000FF), kWidth * kHeight);

  plat::DeviceIdentifier identifier;
  ASSERT_EQ(device->GetDeviceIdentifier(identifier), plat::DD_OK);
  EXPECT_EQ(identifier.description, "software surfaces on SDL");
  EXPECT_FALSE(identifier.driver.empty());

  // An exposed window shows its last frame again without anything new drawn.
  plat::ScreenPresenter::RepaintWindow(window_->Id());
  EXPECT_EQ(CountPixelsOf(0x0000FF), kWidth * kHeight);

  // What is drawn while the presents are held (a switch of the screen mode) waits to be shown.
  plat::BltFx red;
  red.fill_color = 0xFF0000;
  {
    const plat::PresentsHeld held(window_->Id());
    ASSERT_EQ(primary->Blt(&on_desktop, nullptr, nullptr, plat::DDBLT_COLORFILL | plat::DDBLT_WAIT, &red), plat::DD_OK);
    plat::ScreenPresenter::RepaintWindow(window_->Id());
    EXPECT_EQ(CountPixelsOf(0x0000FF), kWidth * kHeight);
  }
  EXPECT_EQ(CountPixelsOf(0xFF0000), kWidth * kHeight);
}

TEST_F(DisplayGuiTest, WhatIsDrawnIntoTheWindowDcShowsWhenItIsReleased) {
  plat::BitmapInfo info;
  info.header.width = kWidth;
  info.header.height = kHeight;
  info.header.bit_count = 8;
  info.colours[3] = 0x00FF0000;
  auto picture = plat::DibSection::Create(info);
  ASSERT_NE(picture, nullptr);
  std::memset(picture->Bits(), 3, static_cast<size_t>(picture->Stride()) * kHeight);
  auto picture_dc = plat::DeviceContext::CreateMemory();
  picture_dc->SelectObject(picture.get());

  plat::DeviceContext* window_dc = plat::GetDC(window_->Id());
  ASSERT_NE(window_dc, nullptr);
  EXPECT_EQ(window_dc->GetDeviceCaps(plat::BITSPIXEL), 32);
  ASSERT_TRUE(plat::BitBlt(*window_dc, 0, 0, kWidth / 2, kHeight, *picture_dc, 0, 0, plat::SRCCOPY));
  EXPECT_EQ(plat::ReleaseDC(window_->Id(), window_dc), 1);
  EXPECT_EQ(CountPixelsOf(0xFF0000), kWidth / 2 * kHeight);
  EXPECT_EQ(plat::ReleaseDC(window_->Id(), window_dc), 0);  // given back already
  EXPECT_TRUE(plat::GdiFlush());
}

TEST_F(DisplayGuiTest, WhatAnotherThreadDrawsIsPresentedByTheWindowThread) {
  ASSERT_EQ(plat::ScreenPresenter::Existing(window_->Id()), nullptr);
  std::thread game([id = window_->Id()] {
    plat::DeviceContext* window_dc = plat::GetDC(id);
    ASSERT_NE(window_dc, nullptr);
    auto red = plat::DeviceContext::CreateMemory();
    plat::BitmapInfo info;
    info.header.width = kWidth;
    info.header.height = kHeight;
    info.header.bit_count = 32;
    auto picture = plat::DibSection::Create(info);
    ASSERT_NE(picture, nullptr);
    const uint32_t colour = 0x00FF0000;
    for (int32_t i = 0; i < kWidth * kHeight; ++i) std::memcpy(picture->Bits() + 4 * i, &colour, 4);
    red->SelectObject(picture.get());
    ASSERT_TRUE(plat::BitBlt(*window_dc, 0, 0, kWidth, kHeight / 2, *red, 0, 0, plat::SRCCOPY));
    EXPECT_EQ(plat::ReleaseDC(id, window_dc), 1);
  });
  game.join();
  plat::ScreenPresenter* presenter = plat::ScreenPresenter::Existing(window_->Id());
  ASSERT_NE(presenter, nullptr);
  // The other thread made no renderer: the window thread makes it when it takes the present.
  EXPECT_TRUE(presenter->RendererName().empty());
  plat::Message message;
  plat::PeekMessage(message, false);
  EXPECT_FALSE(presenter->RendererName().empty());
  EXPECT_EQ(CountPixelsOf(0xFF0000), kWidth * kHeight / 2);
}

// Two game threads draw into the window's device contexts while the window thread presents:
// every context comes back and every drawn rectangle reaches the screen.
TEST_F(DisplayGuiTest, ThreadsDrawingIntoTheWindowAtOnceLoseNothing) {
  std::atomic<int> released{0};
  DrawOnTwoThreads([&](int drawer) {
    const int32_t top = drawer * kHeight / 2;
    const uint32_t colour = drawer == 0 ? 0x00FF0000u : 0x000000FFu;
    auto source = plat::DeviceContext::CreateMemory();
    plat::BitmapInfo info;
    info.header.width = kWidth;
    info.header.height = kHeight / 2;
    info.header.bit_count = 32;
    auto picture = plat::DibSection::Create(info);
    for (int32_t i = 0; i < kWidth * kHeight / 2; ++i) std::memcpy(picture->Bits() + 4 * i, &colour, 4);
    source->SelectObject(picture.get());
    for (int round = 0; round < kRounds; ++round) {
      plat::DeviceContext* window_dc = plat::GetDC(window_->Id());
      if (window_dc == nullptr) continue;
      const int32_t row = round % (kHeight / 2);
      plat::BitBlt(*window_dc, 0, top + row, kWidth, 1, *source, 0, row, plat::SRCCOPY);
      released += plat::ReleaseDC(window_->Id(), window_dc);
    }
  });
  EXPECT_EQ(released.load(), 2 * kRounds);
  EXPECT_EQ(CountPixelsOf(0xFF0000), kWidth * kHeight / 2);
  EXPECT_EQ(CountPixelsOf(0x0000FF), kWidth * kHeight / 2);
}

// Two threads take, fill and give back the window's device contexts while the window thread
// changes the size of what the window shows: the screen takes a new size only while no context
// is out, never under a context that another thread is drawing with, and the drawings into it
// and the reads of it for the window wait for one another.
TEST_F(DisplayGuiTest, TheScreenTakesANewSizeOnlyWhileNoContextIsOut) {
  plat::ScreenPresenter* presenter = plat::ScreenPresenter::ForWindow(window_->Id());
  ASSERT_NE(presenter, nullptr);
  presenter->SetEmulatedModeSize(kWidth, kHeight);
  std::atomic<int> released{0};
  int32_t change = 0;
  const auto fill = [&](int) {
    for (int round = 0; round < kRounds; ++round) {
      plat::DeviceContext* window_dc = plat::GetDC(window_->Id());
      if (window_dc == nullptr) continue;
      plat::FillRect(*window_dc, plat::Rect{0, 0, kWidth, kHeight}, 0x00FF00);
      released += plat::ReleaseDC(window_->Id(), window_dc);
    }
  };
  DrawOnTwoThreads(fill, [&] {
    const int32_t divisor = 1 + ++change % 2;
    presenter->SetEmulatedModeSize(kWidth / divisor, kHeight / divisor);
  });
  EXPECT_EQ(released.load(), 2 * kRounds);
  presenter->SetEmulatedModeSize(kWidth / 4, kHeight / 4);
  plat::DeviceContext* window_dc = plat::GetDC(window_->Id());
  ASSERT_NE(window_dc, nullptr);
  EXPECT_EQ(window_dc->View().width, kWidth / 4) << "the size asked for last, taken with no context out";
  // A context still out keeps the size: one taken beside it after a new size has the same.
  presenter->SetEmulatedModeSize(kWidth / 2, kHeight / 2);
  plat::DeviceContext* beside = plat::GetDC(window_->Id());
  ASSERT_NE(beside, nullptr);
  EXPECT_EQ(beside->View().width, kWidth / 4) << "no new size while a context is out";
  EXPECT_EQ(plat::ReleaseDC(window_->Id(), beside), 1);
  EXPECT_EQ(plat::ReleaseDC(window_->Id(), window_dc), 1);
}

// A primary bound to the window ends on one thread while another takes the window's context:
// the end waits for the presenter's lock to unbind it, and a context handed out meanwhile, or
// after, draws on the window's own screen. The window thread holds that lock, through a context
// taken before any primary, while the taking thread comes to wait for it first and the ending
// thread after, the primary's last owner gone.
TEST_F(DisplayGuiTest, AContextTakenWhileThePrimaryEndsDrawsOnTheWindowsOwnScreen) {
  const plat::WindowId id = window_->Id();
  plat::DeviceContext* own_screen = plat::GetDC(id);
  ASSERT_NE(own_screen, nullptr);
  for (int round = 0; round < 20; ++round) {
    std::shared_ptr<plat::Surface> primary = MakeShownPrimary();
    ASSERT_NE(primary, nullptr);
    const std::weak_ptr<plat::Surface> watched = primary;
    plat::DeviceContext* taken = nullptr;
    std::thread ender;
    std::thread taker;
    {
      const std::unique_lock<std::mutex> held = own_screen->LockPixels();
      taker = std::thread([&] { taken = plat::GetDC(id); });
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      ender = std::thread([ending = std::move(primary)]() mutable { ending.reset(); });
      while (!watched.expired()) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ender.join();
    taker.join();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->View().bits, own_screen->View().bits);
    EXPECT_EQ(plat::ReleaseDC(id, taken), 1);
  }
  EXPECT_EQ(plat::ReleaseDC(id, own_screen), 1);
}

// A thread paints into the window while it goes, as a movie's thread does: the window's end
// waits for the context that thread holds, which comes back through its presenter; the window
// hands out no context from its end on, not even while its SDL window still exists, and what
// the thread staged for the window thread is dropped with it.
TEST_F(DisplayGuiTest, AWindowThatGoesWaitsForItsContextsAndHandsOutNoMore) {
  const plat::WindowId id = window_->Id();
  std::atomic<int> painted{0};
  std::atomic<int> returned{0};
  std::thread painter([&] {
    auto source = plat::DeviceContext::CreateMemory();
    plat::BitmapInfo info;
    info.header.width = kWidth;
    info.header.height = kHeight;
    info.header.bit_count = 32;
    auto picture = plat::DibSection::Create(info);
    source->SelectObject(picture.get());
    while (plat::DeviceContext* window_dc = plat::GetDC(id)) {
      ++painted;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      plat::BitBlt(*window_dc, 0, 0, kWidth, kHeight, *source, 0, 0, plat::SRCCOPY);
      returned += plat::ReleaseDC(id, window_dc);
    }
  });
  while (painted.load() < 5) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  plat::ScreenPresenter::ReleaseWindow(id);
  painter.join();
  EXPECT_EQ(returned.load(), painted.load()) << "every context out came back through its presenter";
  EXPECT_EQ(plat::GetDC(id), nullptr) << "the window is going";
  plat::Message message;
  plat::PeekMessage(message, false);
  EXPECT_EQ(plat::ScreenPresenter::Existing(id), nullptr) << "no presenter made anew for the staged present";
}

// The game blits into the primary the window shows while another thread draws into the window
// through its context, as a movie's does, and the window thread presents and binds the primary
// anew: each write into the shown pixels is made whole under the presenter's lock, the binding
// looked at with it (the thread sanitizer's run tells a race).
TEST_F(DisplayGuiTest, BlitsIntoTheShownPrimaryAndAThreadsDrawingIntoTheWindowWaitForOneAnother) {
  const plat::WindowId id = window_->Id();
  const std::shared_ptr<plat::Surface> primary = MakeShownPrimary();
  ASSERT_NE(primary, nullptr);
  plat::ScreenPresenter* presenter = plat::ScreenPresenter::Existing(id);
  ASSERT_NE(presenter, nullptr);
  const plat::BltFx red{0xFF0000};
  const plat::Rect on_desktop = window_->ClientRectOnScreen();
  std::atomic<int> released{0};
  DrawOnTwoThreads(
      [&](int drawer) {
        for (int round = 0; round < kRounds; ++round) {
          if (drawer == 0) {
            EXPECT_EQ(primary->Blt(&on_desktop, nullptr, nullptr, plat::DDBLT_COLORFILL, &red), plat::DD_OK);
            continue;
          }
          plat::DeviceContext* window_dc = plat::GetDC(id);
          if (window_dc == nullptr) continue;
          plat::FillRect(*window_dc, plat::Rect{0, 0, kWidth, kHeight}, 0x0000FF);
          released += plat::ReleaseDC(id, window_dc);
        }
      },
      [&] {
        presenter->UnbindPrimary(*primary);
        presenter->BindPrimary(*primary);
      });
  EXPECT_EQ(released.load(), kRounds);
}

// Another client destroys the window while another thread's drawing waits for the window thread
// to present it: the window thread hears of the destruction before it serves that present, and
// neither that present, a repaint nor a new context draws into the window that is gone (a
// driver drawing into it may fault, or take a size it cannot read): none of them sends the display
// a request.
TEST_F(DisplayGuiTest, AWindowAnotherClientDestroyedIsDrawnIntoNoMore) {
  const plat::WindowId id = window_->Id();
  ASSERT_NE(plat::ScreenPresenter::ForWindow(id), nullptr);
  std::thread([id] {
    plat::DeviceContext* window_dc = plat::GetDC(id);
    ASSERT_NE(window_dc, nullptr);
    plat::FillRect(*window_dc, plat::Rect{0, 0, kWidth, kHeight}, 0x00FF00);
    EXPECT_EQ(plat::ReleaseDC(id, window_dc), 1);
  }).join();
  ASSERT_TRUE(test_support::ActFromOutside("display test", test_support::ClientAct::kDestroyWindow));
  plat::Message message;
  plat::PeekMessage(message, false);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_EQ(SDL_GetWindowWMInfo(SDL_GetWindowFromID(id), &info), SDL_TRUE);
  const unsigned long next_request = XNextRequest(info.info.x11.display);
  EXPECT_TRUE(plat::GoneFromDisplay(SDL_GetWindowFromID(id)));
  plat::ScreenPresenter::RepaintWindow(id);
  EXPECT_EQ(plat::ReleaseDC(id, plat::GetDC(id)), 0) << "the window hands out no context";
  EXPECT_EQ(XNextRequest(info.info.x11.display), next_request);
}

// Another client destroys the window between a switch's look and its steps: the window's new
// frame, which SDL waits on until the window shows in it, is not asked for.
TEST_F(DisplayGuiTest, AStyleChangedAfterAnotherClientDestroyedTheWindowEnds) {
  ASSERT_TRUE(test_support::ActFromOutside("display test", test_support::ClientAct::kDestroyWindow));
  const test_support::EndsWithin bound(test_support::kEndSeconds, "the change of a destroyed window's style");
  window_->ApplyStyle(plat::WS_VISIBLE | plat::WS_POPUP);
  EXPECT_FALSE(window_->Stands());
}

// A request the display refuses as naming the window, once another client destroyed it, marks
// the window gone before the display's word of the destruction is read, also once its renderer
// has made it anew; a driver's question of its size is then answered no size.
TEST_F(DisplayGuiTest, ARefusalNamingTheWindowMarksItGone) {
  ASSERT_NE(plat::ScreenPresenter::ForWindow(window_->Id()), nullptr);
  SDL_Window* window = SDL_GetWindowFromID(window_->Id());
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_EQ(SDL_GetWindowWMInfo(window, &info), SDL_TRUE);
  ASSERT_TRUE(test_support::ActFromOutside("display test", test_support::ClientAct::kDestroyWindow));
  SDL_SetWindowTitle(window, "refused");
  XSync(info.info.x11.display, False);
  EXPECT_TRUE(plat::GoneFromDisplay(window));
  ::Window root = 1;
  int x = 1, y = 1;
  unsigned int width = 12, height = 12, border = 1, depth = 1;
  XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height, &border, &depth);
  EXPECT_EQ(width, 0u);
}

// The fault watch handles a fault on the stack the handler before it asked for (an alternate
// stack, where a fault of an overflowed stack can still be handled), and a watch made while it
// lives leaves it to watch: once both end, the handler before is back.
TEST_F(DisplayGuiTest, TheFaultWatchKeepsTheStackOfTheHandlerBeforeAndDoesNotNest) {
  struct sigaction before {};
  before.sa_sigaction = [](int, siginfo_t*, void*) {};
  before.sa_flags = SA_SIGINFO | SA_ONSTACK;
  struct sigaction kept {};
  sigaction(SIGSEGV, &before, &kept);
  struct sigaction now {};
  {
    const plat::DriverFaultOnLoss watch(SDL_GetWindowFromID(window_->Id()));
    sigaction(SIGSEGV, nullptr, &now);
    EXPECT_NE(now.sa_sigaction, before.sa_sigaction);
    EXPECT_NE(now.sa_flags & SA_ONSTACK, 0);
    const plat::DriverFaultOnLoss inner(SDL_GetWindowFromID(window_->Id()));
  }
  sigaction(SIGSEGV, &kept, &now);
  EXPECT_EQ(now.sa_sigaction, before.sa_sigaction);
}

// A context that cannot be handed out (memory for the screen's size cannot be had) is not
// counted: the window's end does not wait for it.
TEST_F(DisplayGuiTest, AContextThatCannotBeHandedOutIsNotWaitedFor) {
  plat::ScreenPresenter* presenter = plat::ScreenPresenter::ForWindow(window_->Id());
  ASSERT_NE(presenter, nullptr);
  presenter->SetEmulatedModeSize(INT32_MAX, INT32_MAX);
  EXPECT_EQ(plat::GetDC(window_->Id()), nullptr);
  plat::ScreenPresenter::ReleaseWindow(window_->Id());
  EXPECT_EQ(plat::ScreenPresenter::Existing(window_->Id()), nullptr);
}

// The X display and window of a window of the test's.
SDL_SysWMinfo X11Info(const plat::Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(SDL_GetWindowFromID(window.Id()), &info) != SDL_TRUE) std::_Exit(2);
  return info;
}

// Opens a window on the test's display, its connection lost (closed here) when `lost` says so.
std::unique_ptr<plat::Window> OpenWindowOfADisplay(bool lost) {
  setenv("SDL_VIDEODRIVER", "x11", 1);
  std::unique_ptr<plat::Window> window = OpenTestWindow("display lost", 0, 0, 32, 32);
  if (window == nullptr) std::_Exit(2);
  if (lost) shutdown(ConnectionNumber(X11Info(*window).info.x11.display), SHUT_RDWR);
  return window;
}

// Asks the size of a window on a display that is lost meanwhile, as the libraries loaded at run
// time ask it (the GL library's software driver, before each frame), with variables that held a
// size before, and the keyboard's modifier map, as SDL asks it when it reads the keyboard's state
// anew: says the size it was given, and ends with 0 when the question gave none and the map is
// empty.
void AskQuestionsOfALostDisplay() {
  const std::unique_ptr<plat::Window> window = OpenWindowOfADisplay(true);
  const SDL_SysWMinfo info = X11Info(*window);
  const auto ask = reinterpret_cast<decltype(&XGetGeometry)>(dlsym(RTLD_DEFAULT, "XGetGeometry"));
  ::Window root = 1;
  int x = 1, y = 1;
  unsigned int width = 12000, height = 12000, border = 1, depth = 1;
  const Status answered =
      ask(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height, &border, &depth);
  std::fprintf(stderr, "size %ux%u\n", width, height);
  const auto ask_map = reinterpret_cast<decltype(&XGetModifierMapping)>(dlsym(RTLD_DEFAULT, "XGetModifierMapping"));
  const XModifierKeymap* map = ask_map(info.info.x11.display);
  std::_Exit(answered == 0 && width == 0 && height == 0 && map != nullptr && map->max_keypermod == 0 ? 0 : 1);
}

// The questions a lost display leaves unanswered are answered as if it had nothing to tell: no
// size, where the size the caller's variables held before would stand, and an empty modifier map,
// where the display library gives none. In a process of its own, given the sanitizer's options of
// a run whose display is lost.
TEST(DisplayLossDeathTest, QuestionsTheLostDisplayLeavesUnansweredGiveEmptyAnswers) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ScopedEnvironment lost_display("TSAN_OPTIONS", test_support::DisplayLostSanitizerOptions());
  EXPECT_EXIT(AskQuestionsOfALostDisplay(), testing::ExitedWithCode(0), "size 0x0");
}

// Makes a renderer for a window whose display was lost since the program last looked: none is
// made, the driver not called; ends with 0.
void MakeARendererOnALostDisplay() {
  const std::unique_ptr<plat::Window> window = OpenWindowOfADisplay(true);
  std::_Exit(plat::WindowRenderer::Make(SDL_GetWindowFromID(window->Id()), 0) == nullptr ? 0 : 1);
}

TEST(DisplayLossDeathTest, NoRendererIsMadeForAWindowOnALostDisplay) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ScopedEnvironment lost_display("TSAN_OPTIONS", test_support::DisplayLostSanitizerOptions());
  EXPECT_EXIT(MakeARendererOnALostDisplay(), testing::ExitedWithCode(0), "");
}

// Waits, as SDL waits for a window's map, for an event of a display whose connection is lost:
// ends with 0 once the wait ends.
void WaitForAnEventOfALostDisplay() {
  const std::unique_ptr<plat::Window> window = OpenWindowOfADisplay(true);
  const test_support::EndsWithin bound(10, "the wait for an event of a lost display");
  XEvent event;
  XIfEvent(X11Info(*window).info.x11.display, &event, [](Display*, XEvent*, XPointer) { return False; }, nullptr);
  std::_Exit(0);
}

TEST(DisplayLossDeathTest, AWaitForAnEventOfALostDisplayEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ScopedEnvironment lost_display("TSAN_OPTIONS", test_support::DisplayLostSanitizerOptions());
  EXPECT_EXIT(WaitForAnEventOfALostDisplay(), testing::ExitedWithCode(0), "");
}

// Where the connection breaks: before the read, at the middle client message (whose dispatch asks
// nothing), or at the first root property change (whose dispatch asks its name and hears the
// loss); how many requests the lost display is then asked.
enum class BreakAt { kBeforeTheRead, kUnknownMessage, kRootProperty };
struct HeldEventsRow {
  const char* name;
  BreakAt at;
  unsigned long asked;
};

constexpr int kRoundsOfEvents = 30;
constexpr long kBreakingRound = 15;

Display* g_Breaking = nullptr;
Atom g_RootProperty = None;
unsigned long g_RequestsBeforeTheLoss = 0;

// Rounds of every kind of event whose dispatch SDL asks the display about (a root property
// another client changed, move and size, focus, pointer, client message, selection), read into
// the display library's queue; how many it holds.
int HoldEventsOfEveryKind(const plat::Window& program_window) {
  Display* display = X11Info(program_window).info.x11.display;
  const ::Window window = X11Info(program_window).info.x11.window;
  Display* other = XOpenDisplay(nullptr);
  if (other == nullptr) return 0;
  const ::Window root = DefaultRootWindow(display);
  g_RootProperty = XInternAtom(other, "KESTRUNE_TEST_ROOT_PROPERTY", False);
  const Atom property = XInternAtom(display, "KESTRUNE_TEST_PROPERTY", False);
  const Atom ping[] = {XInternAtom(display, "WM_PROTOCOLS", False), XInternAtom(display, "_NET_WM_PING", False)};
  for (long round = 0; round < kRoundsOfEvents; ++round) {
    XChangeProperty(other, root, g_RootProperty, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&round), 1);
    XSync(other, False);
    XMoveResizeWindow(display, window, 10 + static_cast<int>(round), 10, 40 + static_cast<unsigned>(round), 40);
    XSetInputFocus(display, round % 2 == 0 ? window : root, RevertToNone, CurrentTime);
    SDL_WarpMouseInWindow(SDL_GetWindowFromID(program_window.Id()), 5 + static_cast<int>(round), 5);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.format = 32;
    message.xclient.message_type = round == kBreakingRound ? property : ping[0];
    message.xclient.data.l[0] = round == kBreakingRound ? round : static_cast<long>(ping[1]);
    message.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display, window, False, NoEventMask, &message);
    XConvertSelection(display, XA_PRIMARY, XA_STRING, property, window, CurrentTime);
    XSync(display, False);
  }
  XCloseDisplay(other);
  return XEventsQueued(display, QueuedAlready);
}

void BreakConnection() {
  g_RequestsBeforeTheLoss = NextRequest(g_Breaking);
  shutdown(ConnectionNumber(g_Breaking), SHUT_RDWR);
}

// Whether the display event is the one of the breaking round that `at` names.
bool Breaks(BreakAt at, const XEvent& sent) {
  if (at == BreakAt::kUnknownMessage) return sent.type == ClientMessage && sent.xclient.data.l[0] == kBreakingRound;
  // The first: SDL keeps the names it was told.
  return sent.type == PropertyNotify && sent.xproperty.atom == g_RootProperty;
}

// Reads the window's messages once the connection broke where the row says, a hundred and more
// events held: 0 once the window is told of its destruction, 2 where too few were held.
void ReadHeldEventsOfALostDisplay(BreakAt at) {
  const std::unique_ptr<plat::Window> window = OpenWindowOfADisplay(false);
  g_Breaking = X11Info(*window).info.x11.display;
  plat::Message message;
  while (plat::PeekMessage(message, true)) {
  }
  if (HoldEventsOfEveryKind(*window) < 100) std::_Exit(2);
  static BreakAt breaking_at;
  breaking_at = at;
  if (at == BreakAt::kBeforeTheRead) {
    BreakConnection();
  } else {
    SDL_AddEventWatch(
        [](void*, SDL_Event* event) {
          if (event->type == SDL_SYSWMEVENT && Breaks(breaking_at, event->syswm.msg->msg.x11.event)) BreakConnection();
          return 0;
        },
        nullptr);
  }
  plat::PeekMessage(message, false);
  std::fprintf(stderr, "asked %lu of the lost display\n", NextRequest(g_Breaking) - g_RequestsBeforeTheLoss);
  std::_Exit(plat::MessageQueue::Instance().IsWindow(window->Id()) ? 1 : 0);
}

class HeldEventsDeathTest : public testing::TestWithParam<HeldEventsRow> {};

// Once the connection broke, no held event is handed out nor dispatched, so that nothing asks the
// lost display again but the question that hears the loss; the window is told of its destruction.
TEST_P(HeldEventsDeathTest, NoneIsDispatchedOnceTheConnectionBroke) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ScopedEnvironment lost_display("TSAN_OPTIONS", test_support::DisplayLostSanitizerOptions());
  EXPECT_EXIT(ReadHeldEventsOfALostDisplay(GetParam().at), testing::ExitedWithCode(0),
              "asked " + std::to_string(GetParam().asked) + " of the lost display");
}

INSTANTIATE_TEST_SUITE_P(EachBreak, HeldEventsDeathTest,
                         testing::Values(HeldEventsRow{"before_the_read", BreakAt::kBeforeTheRead, 0},
                                         HeldEventsRow{"at_an_unknown_message", BreakAt::kUnknownMessage, 0},
                                         HeldEventsRow{"at_a_root_property", BreakAt::kRootProperty, 1}),
                         [](const auto& row) { return test_support::TestRowName(row.param.name); });

// A fault while a renderer is made: on the thread that makes it or another, with the display lost
// or standing, with a handler installed before the watch or the default action.
struct DriverFaultRow {
  bool lost;
  bool other_thread;
  bool handler_before;
};

void FaultWhileARendererIsMade(const DriverFaultRow& row) {
  const std::unique_ptr<plat::Window> window = OpenWindowOfADisplay(row.lost);
  // Without a handler of the test's own, the default action stands before the watch, also in a
  // sanitizer's build, whose own handler would otherwise take the fault.
  struct sigaction before {};
  if (row.handler_before) {
    before.sa_sigaction = [](int, siginfo_t*, void*) {
      constexpr char kSaid[] = "the handler before\n";
      [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kSaid, sizeof kSaid - 1);
      _exit(7);
    };
    before.sa_flags = SA_SIGINFO;
  } else {
    before.sa_handler = SIG_DFL;
  }
  sigaction(SIGSEGV, &before, nullptr);
  const plat::DriverFaultOnLoss watch(SDL_GetWindowFromID(window->Id()));
  if (row.other_thread) {
    std::thread([] { raise(SIGSEGV); }).join();
  } else {
    raise(SIGSEGV);
  }
}

// A driver's fault while it makes a renderer, on that thread with the display's connection closed,
// ends the program with status 1; any other fault goes to the handler installed before the watch,
// or to the default action.
TEST(DisplayLossDeathTest, ADriversFaultOverALostDisplayEndsWithStatusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ScopedEnvironment lost_display("TSAN_OPTIONS", test_support::DisplayLostSanitizerOptions());
  EXPECT_EXIT(FaultWhileARendererIsMade({true, false, false}), testing::ExitedWithCode(1),
              "lost while a renderer was made");
  EXPECT_EXIT(FaultWhileARendererIsMade({false, false, false}), testing::KilledBySignal(SIGSEGV), "");
  EXPECT_EXIT(FaultWhileARendererIsMade({true, true, true}), testing::ExitedWithCode(7), "the handler before");
  EXPECT_EXIT(FaultWhileARendererIsMade({false, false, true}), testing::ExitedWithCode(7), "the handler before");
}

// Makes a renderer for a shown window whose display is lost while it is made, where the driver
// faults: at the window's hiding, which the making brings (SDL makes the window anew for its GL
// renderer).
void MakeARendererWhileTheDisplayIsLost() {
  const std::unique_ptr<plat::Window> window = OpenWindowOfADisplay(false);
  static const int connection = ConnectionNumber(X11Info(*window).info.x11.display);
  SDL_AddEventWatch(
      [](void*, SDL_Event* event) {
        if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_HIDDEN) {
          shutdown(connection, SHUT_RDWR);
          raise(SIGSEGV);
        }
        return 0;
      },
      nullptr);
  plat::WindowRenderer::Make(SDL_GetWindowFromID(window->Id()), 0);
  std::_Exit(3);
}

TEST(DisplayLossDeathTest, ARendererIsMadeUnderTheDriverFaultWatch) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ScopedEnvironment lost_display("TSAN_OPTIONS", test_support::DisplayLostSanitizerOptions());
  EXPECT_EXIT(MakeARendererWhileTheDisplayIsLost(), testing::ExitedWithCode(1), "lost while a renderer was made");
}

class WindowMapGuiTest : public WindowTestBase {};

// Whether SDL marks the window with `flag` within ten seconds, its messages read meanwhile.
bool ReachesFlag(const plat::Window& window, uint32_t flag) {
  plat::Message message;
  return test_support::HoldsWithin(10, [&] {
    plat::PeekMessage(message, false);
    return (SDL_GetWindowFlags(SDL_GetWindowFromID(window.Id())) & flag) != 0;
  });
}

// A window that maps after it was asked to takes the keyboard where no window manager runs, and
// leaves it where the player went meanwhile where one does (the test stands for it, mapping the
// window itself).
TEST_F(WindowMapGuiTest, ALateMapTakesTheKeyboardOnlyWithoutAWindowManager) {
  for (const bool manager : {false, true}) {
    SCOPED_TRACE(manager ? "a window manager" : "none");
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    if (manager) XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    const std::unique_ptr<plat::Window> window = OpenTestWindow("late map", 0, 0, 32, 32);
    ASSERT_NE(window, nullptr);
    const SDL_SysWMinfo info = X11Info(*window);
    XMapWindow(display, info.info.x11.window);
    XSync(display, False);
    EXPECT_TRUE(ReachesFlag(*window, SDL_WINDOW_SHOWN));
    XSync(info.info.x11.display, False);
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    EXPECT_EQ(focus == info.info.x11.window, !manager);
    XCloseDisplay(display);
  }
}

// A window the display hides while the program shows it (a window manager's minimize) stays
// minimized when SDL hears of a maximized state meanwhile, which drops SDL's own mark of the
// minimize: the window manager keeps a maximized full screen's states while it is minimized.
TEST_F(WindowMapGuiTest, AHiddenWindowStaysMinimizedThroughTheMaximizedStateSdlHearsOf) {
  const std::unique_ptr<plat::Window> window = OpenTestWindow("minimized", 0, 0, 32, 32);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(ReachesFlag(*window, SDL_WINDOW_SHOWN));
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const ::Window x_window = X11Info(*window).info.x11.window;
  XUnmapWindow(display, x_window);
  XSync(display, False);
  EXPECT_TRUE(ReachesFlag(*window, SDL_WINDOW_HIDDEN));
  const Atom maximized[] = {XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                            XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
  XChangeProperty(display, x_window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(maximized), 2);
  XSync(display, False);
  EXPECT_TRUE(ReachesFlag(*window, SDL_WINDOW_MAXIMIZED));
  EXPECT_TRUE(window->IsMinimized());
  XCloseDisplay(display);
}

// A size question the standing display refuses (the drawable destroyed) is answered as the display
// library answers it: the caller's variables stay as they were.
TEST(DisplayQuestionTest, ASizeQuestionRefusedWithTheDisplayStandingLeavesTheSizeAsItWas) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
  XDestroyWindow(display, window);
  ::Window root = 1;
  int x = 1, y = 1;
  unsigned int width = 12, height = 12, border = 1, depth = 1;
  EXPECT_EQ(XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth), 0);
  EXPECT_EQ(width, 12u);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
}

}  // namespace
