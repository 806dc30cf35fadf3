/*
 * Table-driven checks of three decisions: which draw path follows from a hint, a setting and the
 * presence of a GPU; whether a device folder shows a GPU; and whether a GL renderer string names a
 * software rasterizer. The first takes the GPU answer as a plain bool, so its table needs no
 * folder. The second builds its folders in a temporary directory, so the result doesn't depend on
 * the machine running the tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestFiles.h"
#include "platform/DrawPath.h"

namespace plat {
namespace {

TEST(DrawPath, HintThenSettingThenTheMachineDecide) {
  struct Case {
    const char* hint;
    const char* setting;
    bool gpuDevice;
    DrawPath path;
    // True only in the rows where the machine alone picked the GPU; a hint or setting that asks
    // for it leaves this false.
    bool unlessSoftwareGl;
  };
  const Case cases[] = {
      {"", "", false, DrawPath::Cpu, false},  // no GPU: GL is never touched
      {"", "auto", false, DrawPath::Cpu, false},
      {"", "", true, DrawPath::Gpu, true},  // a GPU, unless its GL is software
      {"", "auto", true, DrawPath::Gpu, true},
      {"", "cpu", true, DrawPath::Cpu, false},       // the setting over the machine
      {"", "gpu", false, DrawPath::Gpu, false},      // asked for: kept even if software
      {"software", "", true, DrawPath::Cpu, false},  // the hint over everything
      {"software", "gpu", true, DrawPath::Cpu, false},
      {"opengl", "cpu", false, DrawPath::Gpu, false},
      {"opengles2", "", false, DrawPath::Gpu, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "hint \"" << c.hint << "\", setting \"" << c.setting
                                      << "\", device " << c.gpuDevice);
    const DrawPathChoice got = ChooseDrawPath(c.hint, c.setting, c.gpuDevice);
    EXPECT_EQ(got.path, c.path);
    EXPECT_EQ(got.unlessSoftwareGl, c.unlessSoftwareGl);
    // The wording of the reason is left free, only its presence is required.
    EXPECT_FALSE(got.why.empty());
  }
}

TEST(DrawPath, FindsGpuDeviceNodes) {
  struct Case {
    std::vector<const char*> files;
    bool gpu;
  };
  const Case cases[] = {
      {{}, false},
      {{"dri/"}, false},          // the folder alone
      {{"dri/by-path/"}, false},  // only udev's links folder
      {{"dri/renderD128"}, true},
      {{"dri/card0"}, true},
      {{"nvidia0"}, true},
      {{"nvidiactl"}, false},
  };
  for (const Case& c : cases) {
    test::TempDir dev;
    std::string listed;
    for (const char* f : c.files) {
      const std::filesystem::path p = dev.File(f);
      listed += std::string(f) + " ";
      // A trailing slash in the table asks for a folder. Otherwise the parents are made first,
      // since ofstream creates no folders, and a one-byte regular file plays the device: detection
      // must go by name and place, not by node type.
      if (p.string().ends_with('/'))
        std::filesystem::create_directories(p);
      else {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p.string()).put('\0');
      }
    }
    SCOPED_TRACE(listed);
    EXPECT_EQ(HasGpuDevice(dev.File("")), c.gpu);
  }
}

TEST(DrawPath, TellsSoftwareGlFromHardware) {
  struct Case {
    const char* renderer;
    bool software;
  };
  // The AMD row contains "LLVM" as llvmpipe's does and is still hardware, so that word alone must
  // not decide.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa X11 Software Rasterizer", true},
      {"swrast", true},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SoftwareGlRenderer(c.renderer), c.software) << c.renderer;
}

}  // namespace
}  // namespace plat
