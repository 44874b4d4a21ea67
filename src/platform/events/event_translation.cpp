/*
 * Turns each SDL event into the window messages the engine reads and appends them to the caller's
 * vector, with Translate picking a helper for each kind of event. Three pieces of state outlive a
 * call: the mouse buttons held, rebuilt from each motion's mask and updated by each button event;
 * whether an input-method composition is open; and, per window, the files of a drop that has not
 * yet completed. Everything else comes from the event and the EventContext. MakeMessage stamps
 * every message with the context's time and desktop cursor. The files of a drop gather until its
 * complete event, which turns them into a single WM_DROPFILES.
 */
#include "platform/events/event_translation.h"

#include <utility>

#include "platform/encoding/sjis.h"
#include "platform/encoding/text_composition.h"
#include "platform/encoding/text_encoding.h"
#include "platform/events/dropped_files.h"
#include "platform/events/key_codes.h"
#include "platform/files/host_path.h"
#include "platform/system/diagnostic_log.h"

namespace plat {
namespace {

// Time and point come from the context, not the event, so all messages made from one event share
// them; the payload stays null.
Message MakeMessage(WindowId window, uint32_t number, uint32_t wparam, int32_t lparam, const EventContext& context) {
  Message message;
  message.window = window;
  message.message = number;
  message.wparam = wparam;
  message.lparam = lparam;
  message.time = context.time;
  message.point = context.cursor;
  return message;
}

// Only the three buttons the engine has flags for map to a flag; any other gives 0, which
// TranslateButton takes as no message.
uint32_t ButtonFlag(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return MK_LBUTTON;
    case SDL_BUTTON_RIGHT:
      return MK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
      return MK_MBUTTON;
    default:
      return 0;
  }
}

// Reads SDL's held-button mask: for example, left and middle held gives MK_LBUTTON | MK_MBUTTON,
// 0x11.
uint32_t ButtonFlagsFromMask(uint32_t mask) {
  return ((mask & SDL_BUTTON_LMASK) != 0 ? MK_LBUTTON : 0) | ((mask & SDL_BUTTON_RMASK) != 0 ? MK_RBUTTON : 0) |
         ((mask & SDL_BUTTON_MMASK) != 0 ? MK_MBUTTON : 0);
}

// Callers pass only buttons that ButtonFlag accepted, so the default here can only be the middle
// button.
uint32_t ButtonMessage(uint8_t button, bool pressed) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return pressed ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case SDL_BUTTON_RIGHT:
      return pressed ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default:
      return pressed ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  }
}

// Alt and F10 make the system-key variants, as the menu keys.
bool IsSystemKey(uint32_t virtual_key, uint16_t modifiers) {
  // Alt is read from the context's modifier state, so any key pressed while Alt is held, such as
  // Alt+F4, also gives the system variant.
  return (modifiers & KMOD_ALT) != 0 || virtual_key == VK_MENU || virtual_key == VK_F10;
}

}  // namespace

void EventTranslator::Translate(const SDL_Event& event, const EventContext& context, std::vector<Message>& out) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKey(event.key, context, out);
      break;
    case SDL_TEXTINPUT:
      // Committed text empties the stored composition before its characters are sent.
      SetTextComposition({});
      TranslateText(event.text, context, out);
      break;
    case SDL_TEXTEDITING:
      SetTextComposition(event.edit.text, event.edit.start, event.edit.length);
      // A composition counts as open while its text is non-empty; an edit event with empty text
      // closes it.
      TranslateComposition(event.edit.windowID, event.edit.text[0] != '\0', context, out);
      break;
    case SDL_TEXTEDITING_EXT: {
      // The long form of a composition that does not fit the short event.
      const char* text = event.editExt.text != nullptr ? event.editExt.text : "";
      SetTextComposition(text, event.editExt.start, event.editExt.length);
      TranslateComposition(event.editExt.windowID, text[0] != '\0', context, out);
      break;
    }
    case SDL_MOUSEMOTION:
      // Takes the held buttons from the motion's own mask before MouseFlags reads them for the
      // WM_MOUSEMOVE below.
      held_buttons_ = ButtonFlagsFromMask(event.motion.state);
      // The hit-test and set-cursor messages go out ahead of the move they belong to.
      TranslateCursorTurn(event.motion, context, out);
      out.push_back(MakeMessage(event.motion.windowID, WM_MOUSEMOVE, MouseFlags(context.modifiers),
                                MakeLParam(event.motion.x, event.motion.y), context));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      TranslateButton(event.button, context, out);
      break;
    case SDL_MOUSEWHEEL: {
      // Whole notches only, as the wheel messages count them; the wheel's lParam is on the desktop.
      int32_t notches = event.wheel.y;
      // Negating a flipped device's count gives the same sign a normal device reports for the same
      // movement.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      // A purely horizontal scroll (y of 0) produces no message.
      if (notches == 0) break;
      // The low word holds the mouse flags and the high word the signed delta: two notches down
      // gives -240, stored as 0xFF10.
      const uint32_t wparam = MakeLong(MouseFlags(context.modifiers), static_cast<uint32_t>(notches * WHEEL_DELTA));
      // The client position is shifted onto the desktop: an origin of (100,50) and a mouse at
      // (10,20) give (110,70).
      const int32_t lparam = MakeLParam(context.client_origin.x + event.wheel.mouseX,
                                        context.client_origin.y + event.wheel.mouseY);
      out.push_back(MakeMessage(event.wheel.windowID, WM_MOUSEWHEEL, wparam, lparam, context));
      break;
    }
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(event.window, context, out);
      break;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPCOMPLETE:
      TranslateDrop(event.drop, context, out);
      break;
    case SDL_DISPLAYEVENT:
      // Only connection, disconnection and orientation changes produce a display change; other
      // display events add nothing.
      if (event.display.event == SDL_DISPLAYEVENT_CONNECTED || event.display.event == SDL_DISPLAYEVENT_DISCONNECTED ||
          event.display.event == SDL_DISPLAYEVENT_ORIENTATION) {
        out.push_back(DisplayChange(context));
      }
      break;
    default:
      break;
  }
}

// Window 0 addresses every window; wParam carries the colour depth, and lParam packs the width in
// its low word and the height in its high word.
Message EventTranslator::DisplayChange(const EventContext& context) {
  return MakeMessage(0, WM_DISPLAYCHANGE, static_cast<uint32_t>(context.desktop_bits),
                     MakeLParam(context.desktop_width, context.desktop_height), context);
}

Message EventTranslator::FullScreenLetGo(WindowId window, const EventContext& context) {
  return MakeMessage(window, kMsgFullScreenLetGo, 0, 0, context);
}

// A move over the client area is preceded, as the system does it, by the hit-test and by the
// window's turn to set the cursor; a move outside it (a drag that left the window) is not.
void EventTranslator::TranslateCursorTurn(const SDL_MouseMotionEvent& motion, const EventContext& context,
                                          std::vector<Message>& out) const {
  // The client bounds are exclusive: a 640-wide client takes x from 0 to 639, and a move at x 640
  // or beyond adds neither message.
  if (motion.x < 0 || motion.y < 0 || motion.x >= context.client_width || motion.y >= context.client_height) return;
  // The hit-test carries desktop coordinates, unlike the move itself, which carries client
  // coordinates.
  out.push_back(MakeMessage(motion.windowID, WM_NCHITTEST, 0,
                            MakeLParam(context.client_origin.x + motion.x, context.client_origin.y + motion.y),
                            context));
  // wParam is the window id itself; lParam packs HTCLIENT low and WM_MOUSEMOVE high, giving
  // 0x02000001.
  out.push_back(MakeMessage(motion.windowID, WM_SETCURSOR, motion.windowID,
                            static_cast<int32_t>(MakeLong(HTCLIENT, WM_MOUSEMOVE)), context));
}

void EventTranslator::TranslateKey(const SDL_KeyboardEvent& key, const EventContext& context,
                                   std::vector<Message>& out) const {
  const uint32_t virtual_key = VirtualKeyFromSdl(key.keysym.sym, key.keysym.scancode);
  // A key with no virtual-key code produces no message.
  if (virtual_key == 0) return;
  const ScanCode scan = ScanCodeFromSdl(key.keysym.scancode);
  const bool pressed = key.state == SDL_PRESSED;
  const bool system = IsSystemKey(virtual_key, context.modifiers);
  // The repeat count is 1 and the scan code sits in bits 16 to 23: scan 0x1E on a first press
  // gives 0x001E0001.
  uint32_t lparam = 1 | (uint32_t{scan.code} << kKeyScanCodeShift);
  if (scan.extended) lparam |= kKeyExtendedBit;
  if ((context.modifiers & KMOD_ALT) != 0) lparam |= kKeyContextBit;
  if (!pressed) {
    // A release sets both previous-state and transition bits, so the same key released gives
    // 0xC01E0001.
    lparam |= kKeyPreviousStateBit | kKeyTransitionBit;
  } else if (key.repeat != 0) {
    lparam |= kKeyPreviousStateBit;
  }
  const uint32_t number = pressed ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  out.push_back(MakeMessage(key.windowID, number, virtual_key, static_cast<int32_t>(lparam), context));
}

void EventTranslator::TranslateText(const SDL_TextInputEvent& text, const EventContext& context,
                                    std::vector<Message>& out) const {
  // The window reads Shift-JIS, one message per character: a single byte as WM_CHAR, a two-byte
  // character whole as WM_IME_CHAR, so that no reader has to guess which bytes belong together.
  const std::string sjis = Utf8ToSjis(text.text);
  for (std::size_t index = 0; index < sjis.size();) {
    const auto lead = static_cast<uint8_t>(sjis[index]);
    // SjisCodeLengthAt decides how many bytes form the character at index, and the loop advances
    // by that many.
    if (SjisCodeLengthAt(sjis, index) == 2) {
      // The lead byte goes in the high byte and the trail byte in the low byte, as WM_IME_CHAR
      // expects.
      const uint32_t code = uint32_t{lead} << 8 | static_cast<uint8_t>(sjis[index + 1]);
      // lParam 1 is the repeat count, the same for both kinds of character message.
      out.push_back(MakeMessage(text.windowID, WM_IME_CHAR, code, 1, context));
      index += 2;
    } else {
      out.push_back(MakeMessage(text.windowID, WM_CHAR, lead, 1, context));
      ++index;
    }
  }
}

void EventTranslator::TranslateButton(const SDL_MouseButtonEvent& button, const EventContext& context,
                                      std::vector<Message>& out) {
  const uint32_t flag = ButtonFlag(button.button);
  // Buttons without a flag, such as the extra side buttons, are dropped without changing the held
  // buttons.
  if (flag == 0) return;
  const bool pressed = button.state == SDL_PRESSED;
  // The held set is updated before MouseFlags reads it, so a press's wParam includes its own
  // button and a release's leaves it out.
  held_buttons_ = pressed ? (held_buttons_ | flag) : (held_buttons_ & ~flag);
  out.push_back(MakeMessage(button.windowID, ButtonMessage(button.button, pressed), MouseFlags(context.modifiers),
                            MakeLParam(button.x, button.y), context));
}

void EventTranslator::TranslateWindowEvent(const SDL_WindowEvent& window, const EventContext& context,
                                           std::vector<Message>& out) const {
  const WindowId id = window.windowID;
  // The context's client size is used for maximize and restore; a size change packs the event's
  // own data1 and data2 instead.
  const int32_t client_size = MakeLParam(context.client_width, context.client_height);
  switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // On gaining focus the application is activated before the window; losing focus below
      // reverses the order. The high word carries whether the window is minimized.
      out.push_back(MakeMessage(id, WM_ACTIVATEAPP, 1, 0, context));
      out.push_back(MakeMessage(id, WM_ACTIVATE, MakeLong(WA_ACTIVE, context.minimized ? 1 : 0), 0, context));
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      out.push_back(MakeMessage(id, WM_ACTIVATE, MakeLong(WA_INACTIVE, context.minimized ? 1 : 0), 0, context));
      out.push_back(MakeMessage(id, WM_ACTIVATEAPP, 0, 0, context));
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      out.push_back(MakeMessage(id, WM_PAINT, 0, 0, context));
      break;
    case SDL_WINDOWEVENT_CLOSE:
      out.push_back(MakeMessage(id, WM_CLOSE, 0, 0, context));
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      out.push_back(MakeMessage(id, WM_SIZE, SIZE_RESTORED, MakeLParam(window.data1, window.data2), context));
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      // A minimize carries no size: lParam is 0.
      out.push_back(MakeMessage(id, WM_SIZE, SIZE_MINIMIZED, 0, context));
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      // The maximize box asks first, as the system command it is; the size follows.
      out.push_back(MakeMessage(id, WM_SYSCOMMAND, SC_MAXIMIZE, 0, context));
      out.push_back(MakeMessage(id, WM_SIZE, SIZE_MAXIMIZED, client_size, context));
      break;
    case SDL_WINDOWEVENT_RESTORED:
      out.push_back(MakeMessage(id, WM_SIZE, SIZE_RESTORED, client_size, context));
      break;
    case SDL_WINDOWEVENT_MOVED:
      // data1 and data2 of a move are the new position, packed x low and y high.
      out.push_back(MakeMessage(id, WM_MOVE, 0, MakeLParam(window.data1, window.data2), context));
      break;
    default:
      break;
  }
}

void EventTranslator::TranslateDrop(const SDL_DropEvent& drop, const EventContext& context,
                                    std::vector<Message>& out) {
  if (!context.accepts_files) {
    // A window that does not take files discards whatever it had gathered, and none of its drop
    // events produces a message.
    pending_drops_.erase(drop.windowID);
    return;
  }
  switch (drop.type) {
    case SDL_DROPBEGIN:
      // A new drop starts empty, discarding any earlier drop that never completed.
      pending_drops_.erase(drop.windowID);
      break;
    case SDL_DROPFILE:
      if (drop.file == nullptr) break;
      // A name that cannot be converted is logged and left out, while the drop's other files still
      // go through.
      if (auto path = ToExactEnginePath(drop.file)) {
        pending_drops_[drop.windowID].push_back(std::move(*path));
      } else {
        LogDiagnostic(std::string("dropped file refused: its name cannot be written in Shift-JIS: ") + drop.file);
      }
      break;
    case SDL_DROPCOMPLETE: {
      // Extracting removes the window's entry, so the next drop starts fresh; the node is empty
      // when no file was gathered.
      auto pending = pending_drops_.extract(drop.windowID);
      // A drop that gathered no accepted file sends nothing.
      if (pending.empty() || pending.mapped().empty()) break;
      const DropHandle handle = RegisterDrop(std::move(pending.mapped()));
      // wParam carries the handle under which the registered file list can be found.
      out.push_back(MakeMessage(drop.windowID, WM_DROPFILES, handle, 0, context));
      break;
    }
    default:
      break;
  }
}

// A composition that begins opens the candidate list, one that ends closes it.
void EventTranslator::TranslateComposition(uint32_t window_id, bool composing, const EventContext& context,
                                           std::vector<Message>& out) {
  // Only a change sends a notification; repeated edit events during one composition add nothing.
  if (composing == composing_) return;
  composing_ = composing;
  out.push_back(MakeMessage(window_id, WM_IME_NOTIFY, composing ? IMN_OPENCANDIDATE : IMN_CLOSECANDIDATE, 0,
                            context));
}

uint32_t EventTranslator::MouseFlags(uint16_t modifiers) const {
  // Held buttons plus Shift and Ctrl: left held with Shift gives 0x0005.
  return held_buttons_ | ((modifiers & KMOD_SHIFT) != 0 ? MK_SHIFT : 0) | ((modifiers & KMOD_CTRL) != 0 ? MK_CONTROL : 0);
}

}  // namespace plat
