// One way of getting a frame's draws onto the window (DrawPath.h): SDL's GL renderer
// (GlPresenter.h) or the CPU compositor straight into the window's surface
// (CpuPresenter.h). The rest of SdlVideo only asks it for pictures and hands it lists.
#pragma once

#include <string>

#include "platform/sdl/Frame.h"

namespace plat::sdl {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // The CPU compositor: pictures are premultiplied pixels, decoded at about the size
  // they are drawn.
  virtual bool Cpu() const = 0;
  // Drawn without a GPU: on the CPU, or by SDL's software renderer.
  virtual bool Software() const = 0;
  // What a frame is drawn into, in pixels; 0x0 when it cannot be had.
  virtual void OutputSize(int* w, int* h) const = 0;
  // A picture of the surface's pixels (an empty one on failure).
  virtual Pic Upload(SDL_Surface* s) = 0;
  // Draws `list` on the window and shows it; `previous` is what the window shows now.
  // False when the window must be drawn again next frame whatever the list.
  virtual bool Show(const DrawList& list, const DrawList& previous, const FrameShape& f) = 0;
  // `list` drawn again into a picture of f's size, written as a PNG.
  virtual bool SaveShot(const DrawList& list, const FrameShape& f, const std::string& path) = 0;
  // The straight-alpha ARGB8888 pixels of a picture `w` x `h` (its size), for a pointer.
  virtual SurfacePtr Pixels(const Pic& pic, int w, int h) = 0;
};

// Logs a failed screenshot; always false.
bool ShotFailed(const std::string& path);

}  // namespace plat::sdl
