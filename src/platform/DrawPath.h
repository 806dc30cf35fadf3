// Which way the window draws: through the GPU with SDL's GL renderer, or on the CPU
// with our own compositor (platform/soft). A GL driver with no GPU under it emulates a
// whole GPU pipeline in software, which costs many times what drawing the game's
// pictures straight into memory does, and loads a large library with threads of its
// own; so where there is no GPU the window never touches GL.
#pragma once

#include <string>
#include <string_view>

namespace plat {

enum class DrawPath { Gpu, Cpu };

struct DrawPathChoice {
  DrawPath path = DrawPath::Gpu;
  // The GL renderer is made, then let go for the CPU path if its driver turns out
  // to draw in software (SoftwareGlRenderer).
  bool unlessSoftwareGl = false;
  std::string why;  // for the log line
};

// `renderDriver` is SDL_RENDER_DRIVER as set (empty: not set): "software" asks for the
// CPU path, any other name for SDL's renderer of that name. Otherwise `setting`
// ("cpu", "gpu", or "auto" / empty) decides, and "auto" goes by whether the machine
// shows a GPU device.
DrawPathChoice ChooseDrawPath(std::string_view renderDriver, std::string_view setting,
                              bool gpuDevice);

// Whether the machine has a GPU device node under `dev`: /dev/dri/renderD*,
// /dev/dri/card* or /dev/nvidia0.
bool HasGpuDevice(const std::string& dev = "/dev");

// Whether a GL_RENDERER string names a driver that rasterises on the CPU (Mesa's
// llvmpipe, softpipe, swrast, or a "Software Rasterizer").
bool SoftwareGlRenderer(std::string_view glRenderer);

}  // namespace plat
