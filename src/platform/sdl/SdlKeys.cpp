/*
 * Maps keys and controller buttons to input events, and turns held controller directions into
 * timed repeats. FromKey and FromPadButton are plain lookups without state. Pads keeps one held
 * direction for all controllers together: Handle sets or clears it from D-pad and stick events,
 * and Repeat, called with the same clock, sends it again when due.
 */
#include "platform/sdl/SdlKeys.h"

#include <algorithm>
#include <cstdlib>

namespace plat {

std::optional<InputEvent> FromKey(SDL_Keycode key, bool repeat) {
  switch (key) {
    // Moves repeat while held; a press, a draw or a step back happens once a stroke.
    case SDLK_LEFT:
      return InputEvent::Navigate(Nav::Left);
    case SDLK_RIGHT:
      return InputEvent::Navigate(Nav::Right);
    case SDLK_UP:
      return InputEvent::Navigate(Nav::Up);
    case SDLK_DOWN:
      return InputEvent::Navigate(Nav::Down);
    case SDLK_BACKSPACE:
      return InputEvent::Of(InputKind::KeyBackspace);  // held, it keeps deleting
    default:
      break;
  }
  // Keys above this point answer the system's repeats; those below count only on the first stroke.
  if (repeat) return std::nullopt;
  switch (key) {
    case SDLK_SPACE:
      return InputEvent::Navigate(Nav::Press);
    case SDLK_d:
      return InputEvent::Navigate(Nav::Draw);
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return InputEvent::Of(InputKind::KeyEnter);
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return InputEvent::Of(InputKind::KeyEscape);
    default:
      return std::nullopt;
  }
}

std::optional<InputEvent> FromPadButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return InputEvent::Navigate(Nav::Left);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return InputEvent::Navigate(Nav::Right);
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return InputEvent::Navigate(Nav::Up);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return InputEvent::Navigate(Nav::Down);
    case SDL_CONTROLLER_BUTTON_A:
      return InputEvent::Navigate(Nav::Press);
    case SDL_CONTROLLER_BUTTON_B:
      return InputEvent::Of(InputKind::KeyEscape);
    case SDL_CONTROLLER_BUTTON_START:
      return InputEvent::Navigate(Nav::Pause);
    default:
      return std::nullopt;
  }
}

Pads::~Pads() {
  for (SDL_GameController* c : open_) SDL_GameControllerClose(c);
}

// The newest direction replaces the one before and starts the longer first wait afresh.
void Pads::Hold(Nav dir, Uint32 nowMs, std::vector<InputEvent>& out) {
  held_ = dir;
  nextRepeat_ = nowMs + kFirstRepeatMs;
  out.push_back(InputEvent::Navigate(dir));
}

void Pads::Release(Nav dir) {
  // Only the direction still held is cleared: press left, then up, let go of left, and up goes on
  // repeating.
  if (held_ == dir) held_ = Nav::None;
}

void Pads::Handle(const SDL_Event& e, Uint32 nowMs, std::vector<InputEvent>& out) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device `which` is a device index, for a removed one an instance id, hence the
      // different lookups.
      if (SDL_IsGameController(e.cdevice.which))
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) open_.push_back(c);
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      SDL_GameController* gone = SDL_GameControllerFromInstanceID(e.cdevice.which);
      if (!gone) break;
      SDL_GameControllerClose(gone);
      std::erase(open_, gone);
      // The held direction does not record its controller, so removing one of them stops it
      // whichever it came from.
      held_ = stick_ = Nav::None;
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
      if (auto ev = FromPadButton(e.cbutton.button)) {
        const Nav n = ev->nav;
        // The range test needs Left to Down to stay together in Nav, with nothing but directions
        // between them.
        if (ev->kind == InputKind::Navigate && n >= Nav::Left && n <= Nav::Down)
          Hold(n, nowMs, out);
        else
          out.push_back(*ev);
      }
      break;
    case SDL_CONTROLLERBUTTONUP:
      if (auto ev = FromPadButton(e.cbutton.button)) Release(ev->nav);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
        break;
      const bool x = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
      const int v = e.caxis.value;
      const Nav mine = stick_;
      // Only the axis that set the lean may end it; otherwise a small vertical wobble would cancel
      // a lean to the left.
      const bool mineOnAxis =
          x ? (mine == Nav::Left || mine == Nav::Right) : (mine == Nav::Up || mine == Nav::Down);
      // Rightwards, 17000 starts a move, 12000 keeps it and 8000 ends it.
      if (std::abs(v) >= kStickOn) {
        const Nav dir = x ? (v < 0 ? Nav::Left : Nav::Right) : (v < 0 ? Nav::Up : Nav::Down);
        // A leaning stick sends many motion events; without this each would add a move and restart
        // the wait.
        if (dir == stick_) break;
        stick_ = dir;
        Hold(dir, nowMs, out);
      } else if (mineOnAxis && std::abs(v) < kStickOff) {
        // Back near the centre: the lean is over (a dead zone in between keeps it steady).
        Release(stick_);
        stick_ = Nav::None;
      }
      break;
    }
    default:
      break;
  }
}

void Pads::Repeat(Uint32 nowMs, std::vector<InputEvent>& out) {
  if (held_ == Nav::None) return;
  // One repeat a poll at most: a slow frame makes no burst. SDL_TICKS_PASSED copes with wrapping.
  if (!SDL_TICKS_PASSED(nowMs, nextRepeat_)) return;
  out.push_back(InputEvent::Navigate(held_));
  // Counted from now, not from the missed time: a press at 1000 is due at 1400, and if polled only
  // at 1700 it gives one move, the next due at 1810.
  nextRepeat_ = nowMs + kRepeatMs;
}

}  // namespace plat
