// The game's window: an SDL2 window showing the 854x480 design screen
// letterboxed (black bars) at the window's real pixel resolution, so art and
// text stay sharp on 1080p and HiDPI screens. It draws one of two ways
// (DrawPath.h): through SDL's GL renderer on a GPU, or, where there is none, on
// the CPU with our compositor (platform/soft) straight into the window's own
// surface, without ever loading GL; there pictures are held premultiplied at
// about the size they are shown, and the pixels are drawn off the main thread.
//
// A frame's draws are collected and sent to the window when it ends, straight
// to the window: a frame equal to the one shown is not drawn again, the draws
// at its start that did not change since the last frame (the felt, the light,
// cards at rest) come from one picture kept of them, opaque pictures are drawn
// without blending, and draws of one picture in a row go to the driver as one
// list of triangles. SaveScreenshot draws the last completed frame again into
// an off-screen picture and reads it back, so it may be called at any time
// after EndFrame (without the pointer, which is the system's). Called
// between BeginFrame and EndFrame it writes what has been drawn so far; before
// the first frame it fails.
//
// Its parts, one job each: the window at its remembered place (PlacedWindow.h), the
// pictures and their decoding (TextureBank.h, Decoder.h), the text cache (TextCache.h),
// the two ways of drawing (GlPresenter.h, CpuPresenter.h, both behind Presenter.h) and
// the still start of a frame they share (StillFrame.h), the system pointer
// (SystemPointer.h) and the input (SdlEvents.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Letterbox.h"
#include "platform/Video.h"
#include "platform/WindowPlace.h"

namespace plat {

class SdlContext;

class SdlVideo final : public Video {
 public:
  static constexpr size_t kTextCacheEntries = 256;

  struct Options {
    int width = 1280, height = 720;  // window size in screen coordinates
    std::string fontDir;             // the data's fonts, when the system has none (FontLookup.h)
    std::string iconFile;            // PNG of the window's icon; empty: none
    // The window's remembered place (WindowPlace.h), read at start and written at the end
    // and on every fullscreen switch; empty: none. `width` x `height` wins over its size
    // when `sizeAsked`.
    std::string placeFile;
    bool sizeAsked = false;
    // How to draw (DrawPath.h): "cpu", "gpu", or "auto" (empty): by whether there is a
    // GPU. SDL_RENDER_DRIVER, when set, wins.
    std::string renderer;
  };
  // Throws std::runtime_error when no window, renderer or text font can be had.
  SdlVideo(std::shared_ptr<SdlContext> sdl, const Options& options);
  ~SdlVideo() override;
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  TextureId LoadTexture(const std::string& path, int* widthPx, int* heightPx) override;
  // Only their sizes now; each is decoded (on threads of its own, the textures made on
  // this one) when a frame first draws it, or sooner when prefetched.
  std::vector<Loaded> LoadTextures(const std::vector<std::string>& paths) override;
  // Decodes them on the decoding threads, whole, while the game goes on.
  void Prefetch(const std::vector<TextureId>& ids) override;
  void BeginFrame(Rgba clear) override;
  void DrawTexture(TextureId tex, const Quad& q, Rgba tint) override;
  // Several lines ("\n") form one block whose vertical centre is run.y; each line
  // is aligned inside the block. The outline is drawn under the fill.
  void DrawText(const TextRun& run) override;
  float MeasureText(const std::string& text, float sizePx, bool bold) override;
  void EndFrame() override;
  void PollEvents(std::vector<InputEvent>& out) override;
  // The system's own pointer, made from the picture at its pixel size, hot spot in
  // picture pixels; nothing of it is drawn into the frames.
  void SetCursor(TextureId tex, int hotX, int hotY) override;
  void SetTouchCursor(TextureId tex, int hotX, int hotY) override;
  void SetPointerOverTouchable(bool over) override;
  bool SaveScreenshot(const std::string& path) override;
  void WindowSize(int* w, int* h) override;
  int RefreshRate() override;
  bool Visible() override;
  void Hide() override;
  void StartTextInput() override;
  void StopTextInput() override;

  // The design area inside the renderer's output, as used by the last frame.
  Letterbox OutputLetterbox() const;
  size_t CachedTexts() const;
  // Pictures with pixels now, decoding done so far taken in.
  size_t PicturesHeld();
  // Decodes a frame waited for to their end (a picture drawn before it was decoded): none
  // once a scene's pictures were prefetched.
  size_t DecodesWaitedFor() const;
  // Drawn without a GPU: on the CPU path, or by SDL's software renderer when asked for by name.
  bool SoftwareRendering() const;
  bool CpuPath() const;
  // F11 and Alt+Enter switch borderless fullscreen on the window's display; they never
  // reach the game as keys.
  bool Fullscreen() const;
  void SetFullscreen(bool on);
  // The window's place as it would be remembered now.
  WindowPlace Place() const;
  uint32_t WindowId() const;  // SDL's id of the window, for tests that read it back

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat
