/*
 * Decides which draws of a frame can be copied from a picture kept of earlier ones, and when that
 * picture is made again. Through is the way in: it fills bounds_, tests the held draws with Match,
 * counts the steady ones with Unchanged, and on a rebuild asks Changed which areas suffice before
 * calling the presenter's make. Match and Unchanged index bounds_ by a draw's place in the list,
 * so it must have been filled for that same list. cmds_, clear_, w_, h_ and made_ together
 * describe the picture.
 */
#include "platform/sdl/StillFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace plat::sdl {

namespace {
// The output pixels a draw may touch, with a pixel to spare for its filtering.
SDL_Rect Bounds(const DrawCmd& c) {
  // Turns the four corners about the pivot and boxes them. Unrotated, x 10 and width 20 give 9 to
  // 31, a width of 22.
  const double rad = c.angle * M_PI / 180.0;
  const double cs = c.angle == 0 ? 1 : std::cos(rad), sn = c.angle == 0 ? 0 : std::sin(rad);
  const double px = double{c.dst.x} + c.pivot.x, py = double{c.dst.y} + c.pivot.y;
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (const double lx : {double{c.dst.x}, double{c.dst.x} + c.dst.w})
    for (const double ly : {double{c.dst.y}, double{c.dst.y} + c.dst.h}) {
      const double x = px + (lx - px) * cs - (ly - py) * sn,
                   y = py + (lx - px) * sn + (ly - py) * cs;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  // Keeps far-off coordinates within 2^28, so the casts to int and the later sums of position and
  // size cannot overflow.
  constexpr double kFar = 1 << 28;
  const auto lo = [&](double v) {
    return static_cast<int>(std::floor(std::clamp(v, -kFar, kFar))) - 1;
  };
  const auto hi = [&](double v) {
    return static_cast<int>(std::ceil(std::clamp(v, -kFar, kFar))) + 1;
  };
  return {lo(x0), lo(y0), hi(x1) - lo(x0), hi(y1) - lo(y0)};
}

// Edges that only touch do not meet: x 0 to 10 and x 10 to 15 share no pixel.
bool Meet(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// What the draws so far that do not come from the picture may touch: their rectangles,
// and past a few dozen only the box around them all.
class Covered {
 public:
  // The 49th rectangle is not stored, only joined to the box. From then on Meets may report an
  // overlap that is not there, which costs a reused draw but never a wrong pixel.
  void Add(const SDL_Rect& r) {
    box_ = rects_.empty() && !many_ ? r : Union(box_, r);
    if (rects_.size() < kMost)
      rects_.push_back(r);
    else
      many_ = true;
  }
  bool Meets(const SDL_Rect& r) const {
    if ((rects_.empty() && !many_) || !Meet(box_, r)) return false;
    if (many_) return true;
    return std::any_of(rects_.begin(), rects_.end(), [&](const SDL_Rect& e) { return Meet(e, r); });
  }

 private:
  static constexpr size_t kMost = 48;
  static SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
  }
  std::vector<SDL_Rect> rects_;
  SDL_Rect box_{};
  bool many_ = false;
};

// Draws by value, through pointers into the frame's list.
struct DrawHash {
  size_t operator()(const DrawCmd* p) const {
    const DrawCmd& c = *p;
    size_t h = std::hash<const void*>()(c.pic.tex ? static_cast<const void*>(c.pic.tex.get())
                                                  : static_cast<const void*>(c.pic.img.get()));
    // Takes at most eight bytes, so two neighbouring floats go in as one value. Fields left out of
    // the hash only cause collisions, which DrawEqual settles.
    const auto mix = [&](const void* p, size_t n) {
      uint64_t bits = 0;
      std::memcpy(&bits, p, std::min(n, sizeof bits));
      h ^= std::hash<uint64_t>()(bits) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    };
    mix(&c.dst.x, sizeof(float) * 2);
    mix(&c.dst.w, sizeof(float) * 2);
    mix(&c.angle, sizeof c.angle);
    mix(&c.color, sizeof c.color);
    return h;
  }
};
struct DrawEqual {
  bool operator()(const DrawCmd* a, const DrawCmd* b) const { return *a == *b; }
};
}  // namespace

// Walks both lists once, taking held draws strictly in order. With A, B held and A, X, B in the
// frame, B counts only if X's bounds miss B's; otherwise j stops at 1 and the picture cannot
// serve. After a false result fromStill_ is half filled and must not be used.
bool StillFrame::Match(const DrawList& list, const std::vector<DrawCmd>& held) {
  fromStill_.assign(list.size(), 0);
  Covered before;
  size_t j = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const SDL_Rect& b = bounds_[i];
    if (j < held.size() && list[i] == held[j] && !before.Meets(b)) {
      fromStill_[i] = 1;
      ++j;
    } else {
      before.Add(b);
    }
  }
  return j == held.size();
}

void StillFrame::Unchanged(const DrawList& list, const DrawList& previous) {
  std::unordered_map<const DrawCmd*, int, DrawHash, DrawEqual> seen;
  seen.reserve(previous.size());
  // Counted, not just noted: if the previous frame drew A once and this one draws it twice, only
  // one A can be unchanged. The keys point into `previous`, which must stay put meanwhile.
  for (const DrawCmd& c : previous) ++seen[&c];
  unchanged_.assign(list.size(), 0);
  unchangedCount_ = 0;
  Covered before;
  for (size_t i = 0; i < list.size(); ++i) {
    const SDL_Rect& b = bounds_[i];
    auto it = seen.find(&list[i]);
    if (it != seen.end() && it->second > 0 && !before.Meets(b)) {
      --it->second;
      unchanged_[i] = 1;
      ++unchangedCount_;
    } else {
      before.Add(b);
    }
  }
}

bool StillFrame::Changed(const DrawList& before, const DrawList& now, const FrameShape& f,
                         std::vector<SDL_Rect>* out) const {
  using Counts = std::unordered_map<const DrawCmd*, int, DrawHash, DrawEqual>;
  // Pairs equal draws by count, first from `now`, then from `before`; what finds no partner on
  // either side adds its bounds to the changed areas.
  Counts left;
  for (const DrawCmd& c : before) ++left[&c];
  std::vector<const DrawCmd*> keptNow, keptBefore;
  std::vector<SDL_Rect> rects;
  Counts kept;
  for (const DrawCmd& c : now) {
    auto it = left.find(&c);
    if (it != left.end() && it->second > 0) {
      --it->second;
      ++kept[&c];
      keptNow.push_back(&c);
    } else {
      rects.push_back(Bounds(c));
    }
  }
  for (const DrawCmd& c : before) {
    auto it = kept.find(&c);
    if (it != kept.end() && it->second > 0) {
      --it->second;
      keptBefore.push_back(&c);
    } else {
      rects.push_back(Bounds(c));
    }
  }
  // The draws both have must lie in the same order, or where they overlap they differ.
  if (!std::equal(keptNow.begin(), keptNow.end(), keptBefore.begin(), keptBefore.end(),
                  [](const DrawCmd* a, const DrawCmd* b) { return *a == *b; }))
    return false;
  // Inside the frame; overlapping rectangles taken as one, and past a few all as one.
  const SDL_Rect frame{0, 0, f.w, f.h};
  out->clear();
  for (SDL_Rect r : rects) {
    if (!SDL_IntersectRect(&r, &frame, &r)) continue;
    // A merged rectangle has grown and may now reach ones already passed, so the search starts
    // over until nothing meets it. This keeps the rectangles in `out` apart, and their areas can
    // be summed without counting a pixel twice.
    for (bool merged = true; merged;) {
      merged = false;
      for (size_t i = 0; i < out->size(); ++i)
        if (Meet((*out)[i], r)) {
          SDL_UnionRect(&(*out)[i], &r, &r);
          out->erase(out->begin() + static_cast<std::ptrdiff_t>(i));
          merged = true;
          break;
        }
    }
    out->push_back(r);
  }
  if (out->size() > kMostChanged) {
    SDL_Rect all = out->front();
    for (const SDL_Rect& r : *out) SDL_UnionRect(&all, &r, &all);
    out->assign(1, all);
  }
  double area = 0;
  for (const SDL_Rect& r : *out) area += double{1} * r.w * r.h;
  // Nothing changed inside the frame also gives false, since an empty list tells make to draw the
  // whole picture.
  return !out->empty() && area <= kMostOfFrame * f.w * f.h;
}

const std::vector<uint8_t>& StillFrame::Through(const DrawList& list, const DrawList& previous,
                                                const FrameShape& f, const Make& make) {
  bounds_.resize(list.size());
  std::transform(list.begin(), list.end(), bounds_.begin(), Bounds);
  bool fits = made_ && !cmds_.empty() && w_ == f.w && h_ == f.h && SameColour(clear_, f.clear) &&
              Match(list, cmds_);
  // Runs even when the picture fits, as its count decides whether a larger one is due.
  Unchanged(list, previous);
  // One frame without a surplus sets the count back to 0, so a picture that still fits is remade
  // only after eight surplus frames in a row.
  growFrames_ = fits && unchangedCount_ > cmds_.size() ? growFrames_ + 1 : 0;
  if ((!fits && unchangedCount_ >= kMinStill) || growFrames_ >= kGrowAfter) {
    growFrames_ = 0;
    DrawList held;
    for (size_t i = 0; i < list.size(); ++i)
      if (unchanged_[i]) held.push_back(list[i]);
    std::vector<SDL_Rect> changed;
    // Compares with the old cmds_, so it has to come before they are replaced. A new size or clear
    // colour rules out a partial redraw.
    const bool again = made_ && w_ == f.w && h_ == f.h && SameColour(clear_, f.clear) &&
                       Changed(cmds_, held, f, &changed);
    if (!again) changed.clear();
    cmds_ = std::move(held);
    clear_ = f.clear;
    w_ = f.w;
    h_ = f.h;
    made_ = make(cmds_, f, changed);
    fits = made_;
    // The new picture holds exactly the draws marked in unchanged_, so those marks are now the
    // answer.
    fromStill_ = unchanged_;
  }
  if (!fits) {
    // The picture no longer stands for any list: the next one is drawn whole.
    cmds_.clear();
    fromStill_.clear();
    made_ = false;
  }
  return fromStill_;
}

// With made_ false the next Through cannot match, and a rebuild then draws the picture whole.
void StillFrame::Clear() {
  cmds_.clear();
  fromStill_.clear();
  made_ = false;
}

}  // namespace plat::sdl
