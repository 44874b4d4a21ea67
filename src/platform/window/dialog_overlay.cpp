/*
 * Keeps the installed overlay in an atomic pointer, stored with release and loaded with acquire,
 * so a thread that sees the pointer also sees the overlay behind it; each forwarder loads it once
 * and checks for null.
 */
#include "platform/window/dialog_overlay.h"

#include <atomic>

namespace plat {
namespace {

constinit std::atomic<DialogOverlay*> g_InstalledOverlay{nullptr};

DialogOverlay* Installed() { return g_InstalledOverlay.load(std::memory_order_acquire); }

}  // namespace

// A later install replaces an earlier one; only the address is kept, so the overlay must outlive
// every forwarded call.
void InstallDialogOverlay(DialogOverlay& overlay) { g_InstalledOverlay.store(&overlay, std::memory_order_release); }

namespace dialog_overlay {

bool TakeEvent(const SDL_Event& event) {
  DialogOverlay* overlay = Installed();
  return overlay != nullptr && overlay->TakeEvent(event);
}

void DrawOver(WindowId window, SDL_Renderer* renderer) {
  if (DialogOverlay* overlay = Installed()) overlay->DrawOver(window, renderer);
}

bool IsOpen(WindowId window) {
  const DialogOverlay* overlay = Installed();
  return overlay != nullptr && overlay->IsOpen(window);
}

}  // namespace dialog_overlay

}  // namespace plat
