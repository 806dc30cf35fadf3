/*
 * Chooses between drawing on the CPU and on the GPU, and returns the reason as text with the
 * choice. The two probes stand apart: one looks for device files, the other recognises software
 * renderers by name.
 */
#include "platform/DrawPath.h"

#include <filesystem>
#include <system_error>

namespace plat {

DrawPathChoice ChooseDrawPath(std::string_view renderDriver, std::string_view setting,
                              bool gpuDevice) {
  // The first match wins: a named render driver beats the setting, and the setting beats the
  // device probe. A setting other than "cpu" or "gpu" falls through to the probe.
  if (renderDriver == "software") return {DrawPath::Cpu, false, "SDL_RENDER_DRIVER=software"};
  if (!renderDriver.empty())
    return {DrawPath::Gpu, false, "SDL_RENDER_DRIVER=" + std::string(renderDriver)};
  if (setting == "cpu") return {DrawPath::Cpu, false, "video.renderer = \"cpu\""};
  if (setting == "gpu") return {DrawPath::Gpu, false, "video.renderer = \"gpu\""};
  if (!gpuDevice) return {DrawPath::Cpu, false, "no GPU device in /dev"};
  // The one result whose second field is true: here the GPU was inferred from a device file, not
  // asked for.
  return {DrawPath::Gpu, true, "a GPU device in /dev"};
}

bool HasGpuDevice(const std::string& dev) {
  namespace fs = std::filesystem;
  // With an error code a missing or unreadable folder does not throw; it ends the loop and counts
  // as no device.
  std::error_code ec;
  if (fs::exists(fs::path(dev) / "nvidia0", ec)) return true;
  for (fs::directory_iterator it(fs::path(dev) / "dri", ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("renderD") || name.starts_with("card")) return true;
  }
  return false;
}

bool SoftwareGlRenderer(std::string_view glRenderer) {
  // A case-sensitive substring match, since drivers add details around the name, as in "llvmpipe
  // (LLVM ...)".
  for (std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (glRenderer.find(soft) != std::string_view::npos) return true;
  return false;
}

}  // namespace plat
