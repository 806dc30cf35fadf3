// The page's input turned into the game's own events, in one place: the mouse and
// the fingers on the canvas (each finger a pointer of its own, as on the desktop),
// the keys, the game pads of the Gamepad API (the standard layout: D-pad or left stick
// move and repeat while held, A presses, B goes back, Start pauses), and the page
// being hidden or losing the focus, which the game takes as a window losing its focus.
// The canvas takes its touches for itself: no scrolling, zooming or selecting.
// While the game wants text a hidden <input> of the page holds the focus, so that a
// phone opens its keyboard; what is typed into it arrives as text and backspaces.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Video.h"

namespace plat {

// A key of the page by its KeyboardEvent.key; nullopt for keys the game has no use for.
// A held key's repeats move the highlight and delete, but press nothing.
std::optional<InputEvent> FromPageKey(const std::string& key, bool repeat);

class WebInput {
 public:
  // `toDesign` maps a point of the canvas in CSS pixels to design pixels.
  explicit WebInput(std::function<void(float*, float*)> toDesign);
  ~WebInput();
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  // What arrived since the last call, then the pads' changes and repeats due.
  void Poll(double nowMs, std::vector<InputEvent>& out);
  void SetTextInput(bool on);
  bool TextInput() const { return textInput_; }

  // Called by the page's callbacks (public for them, not for the game).
  void Push(InputEvent e) { queue_.push_back(std::move(e)); }
  void Point(InputKind kind, int pointer, float cssX, float cssY);
  int FingerSlot(long id, bool claim);
  void ReleaseFinger(int slot) { fingers_[static_cast<size_t>(slot)] = -1; }

 private:
  static constexpr int kMaxFingers = 10;
  static constexpr double kFirstRepeatMs = 400, kRepeatMs = 110;  // as the desktop's pads
  static constexpr double kStickOn = 16000.0 / 32767, kStickOff = 9000.0 / 32767;

  void Pads(double nowMs, std::vector<InputEvent>& out);
  void Hold(Nav dir, double nowMs, std::vector<InputEvent>& out);

  std::function<void(float*, float*)> toDesign_;
  std::vector<InputEvent> queue_;
  long fingers_[kMaxFingers];
  bool textInput_ = false;
  // Pads: the buttons held last time, the direction held and when it repeats next.
  std::vector<uint32_t> padButtons_;
  Nav held_ = Nav::None;
  Nav stick_ = Nav::None;
  double nextRepeat_ = 0;
};

}  // namespace plat
