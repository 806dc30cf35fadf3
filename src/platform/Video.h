// What the engine needs from a display: textures, quads, text, and the
// machine's input turned into our own event records at this edge.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

using TextureId = int;  // -1 = none

struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
};

// Everything is in design pixels: 854x480, origin top-left, y down. The
// backend maps design pixels onto the real window (letterboxed, HiDPI aware).
struct Quad {
  float cx = 0, cy = 0;   // centre
  float w = 0, h = 0;     // size; negative w/h mirror the picture
  float rotationDeg = 0;  // clockwise on screen
};

enum class TextAlign { Left, Center, Right };

struct TextRun {
  std::string text;    // UTF-8; "<b>" and "</b>" mark bold spans
  float x = 0, y = 0;  // anchor: vertical centre of the whole block, horizontal per align
  float sizePx = 24;   // font size in design pixels
  TextAlign align = TextAlign::Center;
  Rgba color;
  Rgba outline{0, 0, 0, 0};  // alpha 0: no outline
  float outlinePx = 0;
  float rotationDeg = 0;
  bool bold = true;
};

enum class InputKind : uint8_t {
  PointerDown,
  PointerUp,
  PointerMove,
  TextInput,  // text holds UTF-8
  KeyBackspace,
  KeyEnter,
  KeyEscape,
  Quit,       // the window's close button
  FocusLost,  // the window lost the keyboard focus (minimised, another window on top)
  FocusGained,
  Navigate,  // a key or a pad's button that moves or presses the highlight: nav says which
};

// What a key or a game controller's button asks of the highlight. The window
// turns its own keys and buttons into these; an unknown one is dropped there.
enum class Nav : uint8_t {
  None,
  Left,
  Right,
  Up,
  Down,
  Press,  // Space (Enter arrives as KeyEnter), the pad's A
  Draw,   // the draw key: the stock, from anywhere
  Pause,  // the pad's Start
};

struct InputEvent {
  InputKind kind = InputKind::PointerMove;
  float x = 0, y = 0;  // design pixels (pointer events)
  int pointer = 0;     // 0 = mouse, 1.. = fingers
  std::string text;
  Nav nav = Nav::None;  // Navigate events

  // A move, press or step back of the keyboard or pad; an event of `k` with no more to it.
  static InputEvent Navigate(Nav n) {
    InputEvent e;
    e.kind = InputKind::Navigate;
    e.nav = n;
    return e;
  }
  static InputEvent Of(InputKind k) {
    InputEvent e;
    e.kind = k;
    return e;
  }
};

class Video {
 public:
  virtual ~Video() = default;
  // Returns -1 and logs once when the file cannot be read.
  virtual TextureId LoadTexture(const std::string& path, int* widthPx, int* heightPx) = 0;
  // Many pictures at once, in order; a backend may decode them in parallel.
  struct Loaded {
    TextureId id = -1;
    int widthPx = 0, heightPx = 0;
  };
  virtual std::vector<Loaded> LoadTextures(const std::vector<std::string>& paths) {
    std::vector<Loaded> out;
    for (const auto& p : paths) {
      Loaded l;
      l.id = LoadTexture(p, &l.widthPx, &l.heightPx);
      out.push_back(l);
    }
    return out;
  }
  // The pictures a scene may draw, said before its frames draw them: a backend that
  // decodes pictures when first drawn may decode these now, in the background, so that
  // no frame of play waits for them. Nothing changes in what is drawn.
  virtual void Prefetch(const std::vector<TextureId>& /*ids*/) {}
  virtual void BeginFrame(Rgba clear) = 0;
  virtual void DrawTexture(TextureId tex, const Quad& q, Rgba tint) = 0;
  virtual void DrawText(const TextRun& run) = 0;
  // Width of a text in design pixels, for layout.
  virtual float MeasureText(const std::string& text, float sizePx, bool bold) = 0;
  virtual void EndFrame() = 0;
  virtual void PollEvents(std::vector<InputEvent>& out) = 0;
  // The pointer's picture (the system's own pointer made from it); -1 restores the
  // system's usual pointer.
  virtual void SetCursor(TextureId tex, int hotX, int hotY) = 0;
  // The picture the pointer takes over something that can be touched; -1: none.
  virtual void SetTouchCursor(TextureId, int /*hotX*/, int /*hotY*/) {}
  // Called every frame with whether the mouse is over something that can be touched.
  virtual void SetPointerOverTouchable(bool) {}
  // Writes what the player sees now as a PNG; false on failure. Call it between
  // frames (after EndFrame): it writes the last completed frame.
  virtual bool SaveScreenshot(const std::string& path) = 0;
  // Real window size in pixels (the design size for the null backend).
  virtual void WindowSize(int* w, int* h) = 0;
  // Frames a second the display shows; 60 when it cannot tell.
  virtual int RefreshRate() { return 60; }
  // False while the window is hidden or minimised: nothing drawn would be seen.
  virtual bool Visible() { return true; }
  // Takes the window off the screen for good: the program is ending and still has waits
  // to run (the advert network's shutdown, a last records send).
  virtual void Hide() {}
  virtual void StartTextInput() = 0;
  virtual void StopTextInput() = 0;
};

}  // namespace plat
