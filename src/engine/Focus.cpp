#include "engine/Focus.h"

#include <cmath>
#include <limits>
#include <optional>

namespace eng {

namespace {

// How far `d` goes the way of `dir`, and how far it strays to the side.
void Split(Vec2 d, plat::Nav dir, float* ahead, float* aside) {
  switch (dir) {
    case plat::Nav::Left:
      *ahead = -d.x, *aside = std::fabs(d.y);
      break;
    case plat::Nav::Right:
      *ahead = d.x, *aside = std::fabs(d.y);
      break;
    case plat::Nav::Up:
      *ahead = d.y, *aside = std::fabs(d.x);
      break;
    case plat::Nav::Down:
      *ahead = -d.y, *aside = std::fabs(d.x);
      break;
    default:
      *ahead = 0, *aside = 0;
      break;
  }
}

constexpr float kSame = 1e-3f;  // world units: targets closer than this share a line

std::optional<size_t> AlongRows(const std::vector<FocusTarget>& t, size_t from, plat::Nav dir) {
  const FocusTarget& f = t[from];
  const bool sideways = dir == plat::Nav::Left || dir == plat::Nav::Right;
  // Sideways: this row. Up or down: the nearest row that way holding a target.
  int row = f.row;
  if (!sideways) {
    const bool up = dir == plat::Nav::Up;
    std::optional<int> best;
    for (const FocusTarget& c : t)
      if (c.row >= 0 && (up ? c.row < f.row : c.row > f.row))
        if (!best || (up ? c.row > *best : c.row < *best)) best = c.row;
    if (!best) return std::nullopt;
    row = *best;
  }
  std::optional<size_t> pick;
  float bestDx = std::numeric_limits<float>::max();
  for (size_t i = 0; i < t.size(); ++i) {
    if (i == from || t[i].row != row) continue;
    const float dx = t[i].at.x - f.at.x;
    if (sideways && (dir == plat::Nav::Right ? dx <= kSame : dx >= -kSame)) continue;
    if (std::fabs(dx) < bestDx) {
      bestDx = std::fabs(dx);
      pick = i;
    }
  }
  return pick;
}

}  // namespace

size_t NextFocus(const std::vector<FocusTarget>& t, size_t from, plat::Nav dir) {
  if (from >= t.size()) return from;
  const bool sideways = dir == plat::Nav::Left || dir == plat::Nav::Right;
  if (!sideways && dir != plat::Nav::Up && dir != plat::Nav::Down) return from;
  if (t[from].row >= 0) {
    if (auto i = AlongRows(t, from, dir)) return *i;
    if (sideways) return from;  // the row's end: a row is left by going up or down
  }
  size_t pick = from;
  float bestCost = std::numeric_limits<float>::max();
  for (size_t i = 0; i < t.size(); ++i) {
    if (i == from) continue;
    float ahead = 0, aside = 0;
    Split(t[i].at - t[from].at, dir, &ahead, &aside);
    if (ahead <= kSame) continue;
    const float cost = ahead + 2 * aside;
    if (cost < bestCost) {
      bestCost = cost;
      pick = i;
    }
  }
  return pick;
}

}  // namespace eng
