// Frames through SDL's GL renderer, where the machine has a GPU: opaque pictures drawn
// without blending, draws of one picture in a row sent to the driver as one list of
// triangles, the unchanged start of a frame copied from a texture of the window's size.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/Presenter.h"
#include "platform/sdl/StillFrame.h"

namespace plat::sdl {

class GlPresenter final : public Presenter {
 public:
  // The renderer for `window`; null when there is no accelerated one, or when
  // `unlessSoftwareGl` and its GL draws in software (then the CPU path serves). `why`
  // gets what was found.
  static std::unique_ptr<GlPresenter> Make(SDL_Window* window, bool unlessSoftwareGl,
                                           std::string* why);
  ~GlPresenter() override;
  GlPresenter(const GlPresenter&) = delete;
  GlPresenter& operator=(const GlPresenter&) = delete;

  bool Cpu() const override { return false; }
  bool Software() const override { return software_; }
  void OutputSize(int* w, int* h) const override;
  Pic Upload(SDL_Surface* s) override;
  bool Show(const DrawList& list, const DrawList& previous, const FrameShape& f) override;
  bool SaveShot(const DrawList& list, const FrameShape& f, const std::string& path) override;
  SurfacePtr Pixels(const Pic& pic, int w, int h) override;

 private:
  explicit GlPresenter(SDL_Renderer* r) : renderer_(r) {}
  // Black bars, then the clear colour inside the design area, unless the first draw
  // paints every pixel of it anyway.
  void Background(std::span<const DrawCmd> list, const FrameShape& f);
  // The draws of `list` but those `skip` marks (none when it is empty).
  void Draws(std::span<const DrawCmd> list, std::span<const uint8_t> skip = {});
  // Sends a whole frame to the renderer's current target.
  void Issue(std::span<const DrawCmd> list, const FrameShape& f);
  void AddQuad(const DrawCmd& c);
  void DrawOne(const DrawCmd& c);
  bool MakeStill(std::span<const DrawCmd> held, const FrameShape& f);

  SDL_Renderer* renderer_;
  bool software_ = false;
  bool batch_ = false;  // draws of one picture in a row go to the driver as one
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  StillFrame still_;
  TexturePtr stillTex_;
  int stillW_ = 0, stillH_ = 0;
};

}  // namespace plat::sdl
