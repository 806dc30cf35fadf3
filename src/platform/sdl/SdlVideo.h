// The game's window: an SDL2 window and renderer showing the 854x480 design
// screen letterboxed (black bars) at the window's real pixel resolution, so
// art and text stay sharp on 1080p and HiDPI screens.
//
// A frame's draws are collected and sent to the window when it ends, straight
// to the window: a frame equal to the one shown is not drawn again, the draws
// at its start that did not change since the last frame (the felt, the light,
// cards at rest) come from one picture kept of them, opaque pictures are drawn
// without blending, and draws of one picture in a row go to the driver as one
// list of triangles. SaveScreenshot draws the last completed frame again into
// an off-screen picture and reads it back, so it may be called at any time
// after EndFrame (without the software pointer, like a system pointer). Called
// between BeginFrame and EndFrame it writes what has been drawn so far; before
// the first frame it fails.
//
// Text is rendered with DejaVu Sans (Bold) at its real output size. Rendered
// texts are cached by (text, rendered size, outline width, bold, alignment):
// white pictures tinted when drawn, so colour and fading never make new ones.
// The cache keeps the 256 most recently drawn texts, so a counter that changes
// every frame does not grow it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Letterbox.h"
#include "platform/Video.h"

namespace plat {

class SdlContext;

class SdlVideo final : public Video {
 public:
  static constexpr size_t kTextCacheEntries = 256;

  struct Options {
    int width = 1280, height = 720;  // window size in screen coordinates
  };
  // Throws std::runtime_error when no window or renderer can be made.
  SdlVideo(std::shared_ptr<SdlContext> sdl, Options options);
  ~SdlVideo() override;
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  TextureId LoadTexture(const std::string& path, int* widthPx, int* heightPx) override;
  // Decodes on several threads; the textures are made on this one.
  std::vector<Loaded> LoadTextures(const std::vector<std::string>& paths) override;
  void BeginFrame(Rgba clear) override;
  void DrawTexture(TextureId tex, const Quad& q, Rgba tint) override;
  // Several lines ("\n") form one block whose vertical centre is run.y; each line
  // is aligned inside the block. The outline is drawn under the fill.
  void DrawText(const TextRun& run) override;
  float MeasureText(const std::string& text, float sizePx, bool bold) override;
  void EndFrame() override;
  void PollEvents(std::vector<InputEvent>& out) override;
  // The picture is drawn at its pixel size in design pixels, its hot spot
  // (picture pixels) on the mouse, whenever the mouse is over the window.
  void SetCursor(TextureId tex, int hotX, int hotY) override;
  bool SaveScreenshot(const std::string& path) override;
  void WindowSize(int* w, int* h) override;
  int RefreshRate() override;
  bool Visible() override;
  void StartTextInput() override;
  void StopTextInput() override;

  // The design area inside the renderer's output, as used by the last frame.
  Letterbox OutputLetterbox() const;
  size_t CachedTexts() const;
  bool SoftwareRendering() const;
  uint32_t WindowId() const;  // SDL's id of the window, for tests that read it back

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat
