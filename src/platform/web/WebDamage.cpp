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

  // One rectangle per cell of a grid over the area: the changes' bounds inside it.
  const int cellW = (area.x1 - area.x0 + kColumns - 1) / kColumns;
  const int cellH = (area.y1 - area.y0 + kRows - 1) / kRows;
  std::vector<Box> cells(static_cast<size_t>(kRows * kColumns));
  for (const Box& c : changed)
    for (int r = 0; r < kRows; ++r)
      for (int k = 0; k < kColumns; ++k) {
        const Box cell{area.x0 + k * cellW, area.y0 + r * cellH,
                       std::min(area.x1, area.x0 + (k + 1) * cellW),
                       std::min(area.y1, area.y0 + (r + 1) * cellH)};
        if (!c.Meets(cell)) continue;
        const Box part{std::max(c.x0, cell.x0), std::max(c.y0, cell.y0), std::min(c.x1, cell.x1),
                       std::min(c.y1, cell.y1)};
        Box& b = cells[static_cast<size_t>(r * kColumns + k)];
        b = b.Empty() ? part
                      : Box{std::min(b.x0, part.x0), std::min(b.y0, part.y0),
                            std::max(b.x1, part.x1), std::max(b.y1, part.y1)};
      }
  std::vector<Box> out;
  double pixels = 0;
  for (const Box& b : cells)
    if (!b.Empty()) {
      out.push_back(b);
      pixels += static_cast<double>(b.x1 - b.x0) * (b.y1 - b.y0);
    }
  const double whole = static_cast<double>(area.x1 - area.x0) * (area.y1 - area.y0);
  if (pixels > kMostOfFrame * whole) return std::nullopt;
  return out;
}

}  // namespace plat::web
