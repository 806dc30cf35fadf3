/*
 * Turns browser mouse, touch, key and focus callbacks, typed text and gamepad state into one
 * stream of InputEvents. The callbacks run between polls and only queue what they see; Poll hands
 * the queue over first, then the text typed into the page's box, then the gamepads, which have to
 * be sampled because they send no button events. While text input is on, OnKey leaves letters to
 * the box. The D-pads and sticks of all pads share one held direction and one repeat timer.
 */
#include "platform/web/WebInput.h"

#include <emscripten/html5.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" {
// tp_pagina.js: the hidden text box.
void tp_pagina_texto(int on);
char* tp_pagina_tecleado();
int tp_pagina_texto_vacio();
}

namespace plat {

namespace {

constexpr const char* kCanvas = "#canvas";

// The mouse is pointer 0, and only its main button counts. Returning true stops the browser's
// default action, which is done for the press alone.
EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  auto* in = static_cast<WebInput*>(user);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    in->Point(InputKind::PointerMove, 0, static_cast<float>(e->targetX),
              static_cast<float>(e->targetY));
    return EM_FALSE;
  }
  if (e->button != 0) return EM_FALSE;
  in->Point(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputKind::PointerDown : InputKind::PointerUp, 0,
            static_cast<float>(e->targetX), static_cast<float>(e->targetY));
  // Nothing of the page is selected or dragged by a press on the canvas.
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

// The list also holds fingers that did not change in this event, hence the isChanged test. A
// finger reports as its slot plus one, which leaves 0 to the mouse. One that found no free slot at
// its start gets -1 here for its later events too, and is ignored until it lifts.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  auto* in = static_cast<WebInput*>(user);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const int slot = in->FingerSlot(t.identifier, type == EMSCRIPTEN_EVENT_TOUCHSTART);
    if (slot < 0) continue;
    const float x = static_cast<float>(t.targetX), y = static_cast<float>(t.targetY);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        in->Point(InputKind::PointerDown, slot + 1, x, y);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        in->Point(InputKind::PointerMove, slot + 1, x, y);
        break;
      case EMSCRIPTEN_EVENT_TOUCHEND:
        in->Point(InputKind::PointerUp, slot + 1, x, y);
        in->ReleaseFinger(slot);
        break;
      default:
        // The browser took the finger back (a system gesture): it lifts far off
        // the canvas, so that nothing under it counts a tap.
        in->Point(InputKind::PointerMove, slot + 1, -1e6f, -1e6f);
        in->Point(InputKind::PointerUp, slot + 1, -1e6f, -1e6f);
        in->ReleaseFinger(slot);
        break;
    }
  }
  // Taken: no scroll, no zoom, and no mouse events made up from the touch.
  return EM_TRUE;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* user) {
  auto* in = static_cast<WebInput*>(user);
  const std::string key = e->key;
  if (e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;  // the browser's own shortcuts
  if (in->TextInput()) {
    // Letters arrive through the text box; a backspace only when the box has nothing
    // left to delete (then it makes no input event of its own).
    if (key == "Enter" || key == "Escape") {
      in->Push(InputEvent::Of(key == "Enter" ? InputKind::KeyEnter : InputKind::KeyEscape));
      return EM_TRUE;
    }
    // With text in the box the browser does the deleting, and Poll reports it as U+0008; pushing
    // the key here as well would delete twice.
    if (key == "Backspace" && tp_pagina_texto_vacio())
      in->Push(InputEvent::Of(InputKind::KeyBackspace));
    return EM_FALSE;
  }
  if (auto ev = FromPageKey(key, e->repeat)) {
    in->Push(*ev);
    return EM_TRUE;  // arrows and space do not scroll the page
  }
  return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* user) {
  static_cast<WebInput*>(user)->Push(InputEvent::Of(
      type == EMSCRIPTEN_EVENT_BLUR ? InputKind::FocusLost : InputKind::FocusGained));
  return EM_FALSE;
}

// Hiding the page may also blur the window, so a receiver can get FocusLost twice in a row.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  static_cast<WebInput*>(user)->Push(
      InputEvent::Of(e->hidden ? InputKind::FocusLost : InputKind::FocusGained));
  return EM_FALSE;
}

}  // namespace

// The order matters: the arrows and Backspace are tested before the repeat check, so holding them
// goes on producing events, while the keys below it act once per press.
std::optional<InputEvent> FromPageKey(const std::string& key, bool repeat) {
  if (key == "ArrowLeft") return InputEvent::Navigate(Nav::Left);
  if (key == "ArrowRight") return InputEvent::Navigate(Nav::Right);
  if (key == "ArrowUp") return InputEvent::Navigate(Nav::Up);
  if (key == "ArrowDown") return InputEvent::Navigate(Nav::Down);
  if (key == "Backspace") return InputEvent::Of(InputKind::KeyBackspace);
  if (repeat) return std::nullopt;
  if (key == " ") return InputEvent::Navigate(Nav::Press);
  if (key == "d" || key == "D") return InputEvent::Navigate(Nav::Draw);
  if (key == "Enter") return InputEvent::Of(InputKind::KeyEnter);
  if (key == "Escape" || key == "GoBack" || key == "BrowserBack")
    return InputEvent::Of(InputKind::KeyEscape);
  return std::nullopt;
}

WebInput::WebInput(std::function<void(float*, float*)> toDesign) : toDesign_(std::move(toDesign)) {
  // -1 marks a free slot. 0 cannot, since a browser may use it as a touch identifier.
  for (long& f : fingers_) f = -1;
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouse);
  // The release is listened for on the whole document, so a press that began on the canvas still
  // ends when the button comes up outside it.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, OnMouse);
  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnFocus);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnFocus);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
}

// The listeners hold a raw pointer to this object, so they must be gone before it is. The call
// removes every listener set through Emscripten's HTML5 API, and the text box is closed if it was
// left open.
WebInput::~WebInput() {
  emscripten_html5_remove_all_event_listeners();
  if (textInput_) tp_pagina_texto(0);
}

void WebInput::Point(InputKind kind, int pointer, float cssX, float cssY) {
  InputEvent e;
  e.kind = kind;
  e.pointer = pointer;
  e.x = cssX;
  e.y = cssY;
  // The far-off position of a cancelled touch (-1e6) skips the conversion, so no scaling or offset
  // can bring it back near the canvas.
  if (cssX > -1e5f) toDesign_(&e.x, &e.y);
  queue_.push_back(std::move(e));
}

// Looks for the finger's own slot before claiming a free one, so a finger keeps its pointer number
// while others come and go. With fingers 5 and 8 in slots 0 and 1, once 5 lifts a new finger 9
// takes slot 0 and 8 stays in slot 1.
int WebInput::FingerSlot(long id, bool claim) {
  for (int i = 0; i < kMaxFingers; ++i)
    if (fingers_[i] == id) return i;
  if (!claim) return -1;
  for (int i = 0; i < kMaxFingers; ++i)
    if (fingers_[i] < 0) {
      fingers_[i] = id;
      return i;
    }
  return -1;
}

void WebInput::SetTextInput(bool on) {
  if (on == textInput_) return;
  textInput_ = on;
  tp_pagina_texto(on ? 1 : 0);
}

void WebInput::Poll(double nowMs, std::vector<InputEvent>& out) {
  for (InputEvent& e : queue_) out.push_back(std::move(e));
  queue_.clear();
  if (textInput_) {
    // Typed text, with U+0008 for each character deleted.
    char* typed = tp_pagina_tecleado();
    const std::string t = typed ? typed : "";
    std::free(typed);
    std::string run;
    // Splits the text at each deletion to keep the typing order: "ab", U+0008, "c" becomes the
    // text "ab", a backspace, then the text "c". Going byte by byte is fine for UTF-8, where the
    // byte 8 never occurs inside a longer character.
    for (char c : t) {
      if (c != '\b') {
        run += c;
        continue;
      }
      if (!run.empty()) {
        InputEvent e = InputEvent::Of(InputKind::TextInput);
        e.text = std::move(run);
        out.push_back(std::move(e));
        // A moved-from string has no guaranteed content, so it is emptied before the next run.
        run.clear();
      }
      out.push_back(InputEvent::Of(InputKind::KeyBackspace));
    }
    if (!run.empty()) {
      InputEvent e = InputEvent::Of(InputKind::TextInput);
      e.text = std::move(run);
      out.push_back(std::move(e));
    }
  }
  Pads(nowMs, out);
}

// Sends the first step at once and sets the timer for the next. The newest direction replaces
// whichever was held, from any pad or stick.
void WebInput::Hold(Nav dir, double nowMs, std::vector<InputEvent>& out) {
  held_ = dir;
  nextRepeat_ = nowMs + kFirstRepeatMs;
  out.push_back(InputEvent::Navigate(dir));
}

void WebInput::Pads(double nowMs, std::vector<InputEvent>& out) {
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int n = emscripten_get_num_gamepads();
  // One bit mask per pad of the buttons down at the last poll; a newly seen pad starts with none.
  padButtons_.resize(static_cast<size_t>(std::max(n, 0)), 0);
  // The standard layout's buttons: A, B, Start and the D-pad.
  static constexpr struct {
    int button;
    Nav nav;
    bool back;
  } kButtons[] = {{0, Nav::Press, false}, {1, Nav::None, true},   {9, Nav::Pause, false},
                  {12, Nav::Up, false},   {13, Nav::Down, false}, {14, Nav::Left, false},
                  {15, Nav::Right, false}};
  Nav stick = Nav::None;
  for (int p = 0; p < n; ++p) {
    EmscriptenGamepadEvent g;
    // The button numbers in the table mean what it says only in the standard mapping, so other
    // pads are skipped.
    if (emscripten_get_gamepad_status(p, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected ||
        std::strcmp(g.mapping, "standard") != 0)
      continue;
    uint32_t now = 0;
    for (const auto& b : kButtons) {
      if (b.button >= g.numButtons || !g.digitalButton[b.button]) continue;
      now |= 1u << b.button;
      // Only a fresh press makes an event. D-pad up is bit 12: the first poll finds it clear and
      // sends the step, the next finds it set and leaves repeating to the timer.
      if (padButtons_[static_cast<size_t>(p)] & (1u << b.button)) continue;
      if (b.back)
        out.push_back(InputEvent::Of(InputKind::KeyEscape));
      else if (b.nav >= Nav::Left && b.nav <= Nav::Down)
        Hold(b.nav, nowMs, out);
      else
        out.push_back(InputEvent::Navigate(b.nav));
    }
    // Letting go stops the repeat only if that direction is still the held one: press Left, then
    // Up, release Left, and Up goes on repeating.
    for (const auto& b : kButtons)
      if (b.nav >= Nav::Left && b.nav <= Nav::Down &&
          (padButtons_[static_cast<size_t>(p)] & (1u << b.button)) && !(now & (1u << b.button)) &&
          held_ == b.nav)
        held_ = Nav::None;
    padButtons_[static_cast<size_t>(p)] = now;
    // The first pad whose stick is past the limit decides; later ones are not read.
    if (g.numAxes >= 2 && stick == Nav::None) {
      const double x = g.axis[0], y = g.axis[1];
      // A stick already tilted is measured against its own limit, apart from the one that starts a
      // tilt. The larger axis picks the direction, and a tie goes to the horizontal.
      const double limit = stick_ != Nav::None ? kStickOff : kStickOn;
      if (std::fabs(x) >= std::fabs(y) && std::fabs(x) >= limit)
        stick = x < 0 ? Nav::Left : Nav::Right;
      else if (std::fabs(y) > std::fabs(x) && std::fabs(y) >= limit)
        stick = y < 0 ? Nav::Up : Nav::Down;
    }
  }
  // A stick kept in place changes nothing here and repeats through the timer. Moving from Left to
  // Up drops Left and steps Up in the same poll.
  if (stick != stick_) {
    if (stick_ != Nav::None && held_ == stick_) held_ = Nav::None;
    stick_ = stick;
    if (stick != Nav::None) Hold(stick, nowMs, out);
  }
  if (held_ != Nav::None && nowMs >= nextRepeat_) {
    out.push_back(InputEvent::Navigate(held_));
    // Counted from now, not from the missed time, so a long frame yields one step and no burst.
    nextRepeat_ = nowMs + kRepeatMs;
  }
}

}  // namespace plat
