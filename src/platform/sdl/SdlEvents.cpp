/*
 * Drains SDL's event queue once per Poll and appends the game's events to `out` in the order they
 * came. In the switch, `break` leads to the push at the bottom of the loop, while `continue` drops
 * the event or means that it was dealt with on the spot. Window changes and the fullscreen keys go
 * out through the callbacks in Window instead. Finger slots and controller state last from one
 * Poll to the next.
 */
#include "platform/sdl/SdlEvents.h"

#include "platform/Letterbox.h"

namespace plat::sdl {

namespace {
Point WindowToDesign(SDL_Window* window, float x, float y) {
  int w = 0, h = 0;
  // The size is in window coordinates, the unit of SDL's mouse positions, which can differ from
  // pixels on a high-density display.
  SDL_GetWindowSize(window, &w, &h);
  return Letterbox::Fit(w, h).ToDesign({x, y});
}
}  // namespace

// Looks for the id in all slots before claiming a free one, so a finger has one slot at most. With
// fingers 7 and 9 in slots 0 and 1, lifting 7 frees slot 0 for the next finger and 9 stays in slot
// 1.
int EventReader::FingerSlot(SDL_FingerID id, bool claim) {
  for (int i = 0; i < kMaxFingers; ++i)
    if (fingers_[static_cast<size_t>(i)] == id) return i;
  // A move or lift of a finger that never got a slot ends here, and Poll drops it.
  if (!claim) return -1;
  for (int i = 0; i < kMaxFingers; ++i)
    if (!fingers_[static_cast<size_t>(i)]) {
      fingers_[static_cast<size_t>(i)] = id;
      return i;
    }
  return -1;
}

void EventReader::Poll(std::vector<InputEvent>& out, const Window& win) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    InputEvent ev;
    switch (e.type) {
      case SDL_QUIT:
        ev.kind = InputKind::Quit;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // Touches already arrive as fingers; SDL's mouse copies of them are dropped.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) continue;
        ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputKind::PointerDown : InputKind::PointerUp;
        const Point d = WindowToDesign(win.window, static_cast<float>(e.button.x),
                                       static_cast<float>(e.button.y));
        ev.x = d.x;
        ev.y = d.y;
        break;
      }
      case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) continue;
        ev.kind = InputKind::PointerMove;
        const Point d = WindowToDesign(win.window, static_cast<float>(e.motion.x),
                                       static_cast<float>(e.motion.y));
        ev.x = d.x;
        ev.y = d.y;
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) continue;  // the mouse, as a finger
        const int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (slot < 0) continue;
        // Freed only after the lookup; `slot` still names the pointer for this last event.
        if (e.type == SDL_FINGERUP) fingers_[static_cast<size_t>(slot)].reset();
        ev.kind = e.type == SDL_FINGERDOWN ? InputKind::PointerDown
                  : e.type == SDL_FINGERUP ? InputKind::PointerUp
                                           : InputKind::PointerMove;
        // Fingers are pointers 1 to 10; the mouse cases leave this field at its default.
        ev.pointer = slot + 1;
        int w = 0, h = 0;
        SDL_GetWindowSize(win.window, &w, &h);
        // SDL gives finger positions as fractions of the window: 0.25 in a window 1280 wide is
        // 320.
        const Point d = WindowToDesign(win.window, e.tfinger.x * w, e.tfinger.y * h);
        ev.x = d.x;
        ev.y = d.y;
        break;
      }
      case SDL_WINDOWEVENT:
        // What the window showed may be gone: the next frame is drawn even if unchanged.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          win.lostPicture();
        // A size change runs both callbacks, so this is not an `else`.
        if (e.window.event == SDL_WINDOWEVENT_MOVED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          win.movedOrResized();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          ev.kind = InputKind::FocusLost;
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
          ev.kind = InputKind::FocusGained;
        else
          continue;
        break;
      case SDL_TEXTINPUT:
        ev.kind = InputKind::TextInput;
        ev.text = e.text.text;
        break;
      case SDL_KEYDOWN: {
        const SDL_Keycode key = e.key.keysym.sym;
        const bool altEnter =
            (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT) != 0;
        // Repeats are swallowed too: holding the keys switches once, and Alt+Enter does not also
        // arrive as KeyEnter.
        if (key == SDLK_F11 || altEnter) {
          if (!e.key.repeat) win.switchFullscreen();
          continue;
        }
        if (key == SDLK_v && (e.key.keysym.mod & KMOD_CTRL) && !e.key.repeat &&
            SDL_IsTextInputActive()) {
          // A paste arrives as one piece of typed text; the field judges it whole.
          char* clip = SDL_GetClipboardText();
          ev.kind = InputKind::TextInput;
          // Copied before the clipboard text is freed; an empty clipboard makes no event.
          ev.text = clip ? clip : "";
          SDL_free(clip);
          if (ev.text.empty()) continue;
          break;
        }
        if (auto k = FromKey(key, e.key.repeat != 0)) {
          ev = std::move(*k);
          break;
        }
        continue;
      }
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_CONTROLLERAXISMOTION:
        // Pads appends to `out` itself, as one controller event may make an input event or none.
        pads_.Handle(e, SDL_GetTicks(), out);
        continue;
      default:
        continue;
    }
    out.push_back(std::move(ev));
  }
  // Comes after the queue is empty, so a release already waiting there stops the repeat first.
  pads_.Repeat(SDL_GetTicks(), out);
}

}  // namespace plat::sdl
