#include "platform/web/WebDamage.h"

#include <algorithm>
#include <unordered_map>

namespace plat::web {

std::optional<std::vector<Box>> Damage::Between(const std::vector<DrawMark>& before,
                                                const std::vector<DrawMark>& now, const Box& area) {
  if (area.Empty()) return std::vector<Box>{};
  // How many more times each draw comes now than before: those at 0 are the draws
  // both frames have; any other count makes every copy of that draw a change.
  std::unordered_map<uint64_t, int> more;
  more.reserve(before.size() + now.size());
  for (const DrawMark& d : before) --more[d.hash];
  for (const DrawMark& d : now) ++more[d.hash];
  std::vector<uint64_t> keptBefore, keptNow;
  std::vector<Box> changed;
  for (const DrawMark& d : before)
    if (more[d.hash] == 0)
      keptBefore.push_back(d.hash);
    else
      changed.push_back(d.bounds);
  for (const DrawMark& d : now)
    if (more[d.hash] == 0)
      keptNow.push_back(d.hash);
    else
      changed.push_back(d.bounds);
  if (keptBefore != keptNow) return std::nullopt;

  const int bandH = (area.y1 - area.y0 + kBands - 1) / kBands;
  std::vector<Box> bands(kBands);
  for (const Box& c : changed)
    for (int i = 0; i < kBands; ++i) {
      const Box band{area.x0, area.y0 + i * bandH, area.x1,
                     std::min(area.y1, area.y0 + (i + 1) * bandH)};
      if (!c.Meets(band)) continue;
      const Box part{std::max(c.x0, band.x0), std::max(c.y0, band.y0), std::min(c.x1, band.x1),
                     std::min(c.y1, band.y1)};
      Box& b = bands[static_cast<size_t>(i)];
      b = b.Empty() ? part
                    : Box{std::min(b.x0, part.x0), std::min(b.y0, part.y0), std::max(b.x1, part.x1),
                          std::max(b.y1, part.y1)};
    }
  std::vector<Box> out;
  double pixels = 0;
  for (const Box& b : bands)
    if (!b.Empty()) {
      out.push_back(b);
      pixels += static_cast<double>(b.x1 - b.x0) * (b.y1 - b.y0);
    }
  const double whole = static_cast<double>(area.x1 - area.x0) * (area.y1 - area.y0);
  if (pixels > kMostOfFrame * whole) return std::nullopt;
  return out;
}

}  // namespace plat::web
