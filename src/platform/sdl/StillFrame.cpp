#include "platform/sdl/StillFrame.h"

namespace plat::sdl {

size_t StillFrame::CommonStart(const DrawList& a, const DrawList& b) {
  size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

bool StillFrame::Fits(const DrawList& list, const FrameShape& f) const {
  return made_ && !cmds_.empty() && w_ == f.w && h_ == f.h && SameColour(clear_, f.clear) &&
         CommonStart(list, cmds_) == cmds_.size();
}

size_t StillFrame::Through(const DrawList& list, const DrawList& previous, const FrameShape& f,
                           const Make& make) {
  const size_t unchanged = CommonStart(list, previous);
  bool fits = Fits(list, f);
  growFrames_ = fits && unchanged > cmds_.size() ? growFrames_ + 1 : 0;
  if ((!fits && unchanged >= kMinStill) || growFrames_ >= kGrowAfter) {
    growFrames_ = 0;
    cmds_.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(unchanged));
    clear_ = f.clear;
    w_ = f.w;
    h_ = f.h;
    made_ = make(cmds_, f);
    fits = made_;
  }
  if (!fits) cmds_.clear();
  return fits ? cmds_.size() : 0;
}

void StillFrame::Clear() {
  cmds_.clear();
  made_ = false;
}

}  // namespace plat::sdl
