// A display for headless runs: nothing is drawn, but textures have their real
// sizes (read from the PNG header) so layout matches the game's window, and the
// draw calls are counted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Video.h"

namespace plat {

struct DrawCounts {
  uint64_t frames = 0;    // completed frames (EndFrame calls)
  uint64_t textures = 0;  // DrawTexture calls, all frames
  uint64_t texts = 0;     // DrawText calls, all frames
  int frameTextures = 0;  // in the last completed frame
  int frameTexts = 0;
};

class NullVideo final : public Video {
 public:
  TextureId LoadTexture(const std::string& path, int* widthPx, int* heightPx) override;
  void BeginFrame(Rgba clear) override;
  void DrawTexture(TextureId tex, const Quad& q, Rgba tint) override;
  void DrawText(const TextRun& run) override;
  // 0.55 of the size per code point of the widest line; tags are not counted.
  float MeasureText(const std::string& text, float sizePx, bool bold) override;
  void EndFrame() override;
  void PollEvents(std::vector<InputEvent>& out) override;
  void SetCursor(TextureId tex, int hotX, int hotY) override;
  void SetTouchCursor(TextureId tex, int, int) override { touchCursor_ = tex; }
  void SetPointerOverTouchable(bool over) override { overTouchable_ = over; }
  bool SaveScreenshot(const std::string& path) override;  // always false: no pixels
  void WindowSize(int* w, int* h) override;
  void StartTextInput() override { textInput_ = true; }
  void StopTextInput() override { textInput_ = false; }

  // The window a headless run pretends to have (the design size unless set).
  void SetWindowSize(int w, int h) { width_ = w, height_ = h; }
  const DrawCounts& Counts() const { return counts_; }
  void Hide() override { hidden_ = true; }
  bool Visible() override { return !hidden_; }
  bool TextInputActive() const { return textInput_; }
  TextureId Cursor() const { return cursor_; }
  TextureId TouchCursor() const { return touchCursor_; }
  bool PointerOverTouchable() const { return overTouchable_; }

 private:
  struct Texture {
    std::string path;
    int width = 0, height = 0;
  };
  std::vector<Texture> textures_;
  DrawCounts counts_;
  int pendingTextures_ = 0, pendingTexts_ = 0;
  bool textInput_ = false;
  TextureId cursor_ = -1;
  int width_ = 854, height_ = 480;
  TextureId touchCursor_ = -1;
  bool overTouchable_ = false;
  bool hidden_ = false;
};

// Width and height from a PNG's IHDR chunk; false when the file is not a PNG.
bool ReadPngSize(const std::string& path, int* width, int* height);

}  // namespace plat
