// The game's window in the browser: the page's canvas drawn with WebGL 2 or by the CPU
// compositor (platform/soft) into a 2D canvas, where the browser has no WebGL 2 or its
// WebGL is a software renderer (the address's ?video=gl or ?video=cpu decides
// instead). The canvas fills the page and holds as many pixels as the device shows
// there (its CSS size times devicePixelRatio), measured again every frame, so turning
// a phone or resizing the window refits the design screen (Letterbox.h) at once and
// text stays sharp.
//
// A frame's draws are collected and drawn when it ends, one textured quad each, in
// order: the same placement, turn, mirroring and tint as the desktop, premultiplied
// alpha blending, and draws of one picture in a row sent as one batch. A frame equal
// to the one shown is not drawn at all (the page keeps showing it), and one that differs
// in a few places is drawn again only there (WebDamage.h), on either path; the CPU path
// copies only those places to the canvas. Pictures (PNG, or JPEG where the data pack
// carries one) are decoded (stb_image) the first time a frame draws them, premultiplied
// and mipmapped, so a scene costs the memory of what it shows. Texts are rendered by
// WebText at the ladder's sizes (Text.h) and kept, like the desktop's, as the 256 most
// recently drawn.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Letterbox.h"
#include "platform/Video.h"

namespace plat {

class WebVideo final : public Video {
 public:
  static constexpr size_t kTextCacheEntries = 256;

  // Throws std::runtime_error when the page can draw neither with WebGL 2 nor into a
  // 2D canvas.
  explicit WebVideo(const std::string& fontDir);
  ~WebVideo() override;
  WebVideo(const WebVideo&) = delete;
  WebVideo& operator=(const WebVideo&) = delete;

  TextureId LoadTexture(const std::string& path, int* widthPx, int* heightPx) override;
  std::vector<Loaded> LoadTextures(const std::vector<std::string>& paths) override;
  void BeginFrame(Rgba clear) override;
  void DrawTexture(TextureId tex, const Quad& q, Rgba tint) override;
  void DrawText(const TextRun& run) override;
  float MeasureText(const std::string& text, float sizePx, bool bold) override;
  void EndFrame() override;
  void PollEvents(std::vector<InputEvent>& out) override;
  void SetCursor(TextureId tex, int hotX, int hotY) override;
  void SetTouchCursor(TextureId tex, int hotX, int hotY) override;
  void SetPointerOverTouchable(bool over) override;
  bool SaveScreenshot(const std::string& path) override;
  void WindowSize(int* w, int* h) override;
  bool Visible() override;
  void StartTextInput() override;
  void StopTextInput() override;

  Letterbox OutputLetterbox() const;
  bool CpuPath() const;
  // Frames drawn and frames skipped as equal to the one shown, since the start.
  long FramesDrawn() const;
  long FramesSkipped() const;
  // Frames drawn only where they changed (WebDamage), since the start.
  long FramesDrawnInPart() const;
  // The CPU path's work since the start: time compositing, time turning the result
  // into the canvas's byte order, and the pixels composited.
  struct CpuCost {
    double composeMs = 0, convertMs = 0;
    long pixels = 0;
  };
  CpuCost CpuCosts() const;
  // How many of the canvas's pixels differ from the frame shown drawn whole (which it
  // then holds); 0 when every partial drawing left the picture right.
  long PixelsUnlikeWhole();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat
