// Frames on the CPU, where there is no GPU: every pixel is drawn by the compositor's
// threads (platform/soft) straight into the window's own surface (or a picture of its
// size, when the surface is not 32-bit XRGB), never loading GL; the main thread only
// turns the frame's list into theirs and shows the result. Pictures are premultiplied
// pixels; the unchanged start of a frame is kept as one picture of the window's size.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/Presenter.h"
#include "platform/sdl/StillFrame.h"
#include "platform/soft/Resample.h"

namespace plat::sdl {

// One thread of its own that runs a job while the caller sleeps until it is done.
class Drawer {
 public:
  ~Drawer();
  void Run(const std::function<void()>& job);

 private:
  void Loop();
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void()>* job_ = nullptr;
  bool quit_ = false;
  std::thread thread_;
};

class CpuPresenter final : public Presenter {
 public:
  // `why` says why the CPU draws, for the log.
  CpuPresenter(SDL_Window* window, const std::string& why);
  ~CpuPresenter() override;

  bool Cpu() const override { return true; }
  bool Software() const override { return true; }
  void OutputSize(int* w, int* h) const override;
  Pic Upload(SDL_Surface* s) override;
  bool Show(const DrawList& list, const DrawList& previous, const FrameShape& f) override;
  bool SaveShot(const DrawList& list, const FrameShape& f, const std::string& path) override;
  SurfacePtr Pixels(const Pic& pic, int w, int h) override;

 private:
  // The window's surface (SDL makes it again after a size change).
  SDL_Surface* WindowSurface() const;
  // Black bars where the target's shape leaves any, the clear colour inside the design
  // area unless the first draw covers it, then `list`, inside the area; only inside
  // `only` when it is given.
  void Issue(const soft::Target& t, std::span<const DrawCmd> list, const FrameShape& f,
             const SDL_Rect* only = nullptr);
  // The draws of `list` but those `skip` marks (none when it is empty), inside the
  // design area (and `only`).
  void Draws(const soft::Target& t, std::span<const DrawCmd> list, const FrameShape& f,
             std::span<const uint8_t> skip = {}, const SDL_Rect* only = nullptr);
  bool MakeStill(std::span<const DrawCmd> held, const FrameShape& f,
                 std::span<const SDL_Rect> changed);

  SDL_Window* window_;
  std::unique_ptr<soft::Compositor> compositor_;
  Drawer drawer_;
  soft::Image canvas_;
  std::vector<soft::Draw> softDraws_;
  soft::Image solid_[2];  // 1x1: black for the bars, the clear colour
  soft::ResampleCache resampled_;
  StillFrame still_;
  soft::Image stillImg_;
  mutable bool surfaceAccelerated_ = false;
  bool surfaceFailLogged_ = false;
};

}  // namespace plat::sdl
