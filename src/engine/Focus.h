// The keyboard and pad highlight: what it can rest on and where an arrow takes it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "platform/Video.h"

namespace eng {

class BoxCollider2D;

// Something the highlight can rest on; a press on it is a finger's press at its centre.
struct FocusTarget {
  BoxCollider2D* collider = nullptr;
  std::string name;  // what the headless state shows
  // The source's own rows, 0 at the top (the table's rows of cards, then the
  // stock's); -1 for what is placed by its position alone (buttons).
  int row = -1;
  Vec2 at;  // world position of its centre
};

// The target an arrow takes the highlight to from `from`: along its row or to
// the nearest row above or below with a target in it, nearest in x; for what
// has no row, or off the ends of the rows upwards and downwards, the nearest
// target that way, weighing a sideways step twice a straight one. `from` when
// nothing lies that way.
size_t NextFocus(const std::vector<FocusTarget>& targets, size_t from, plat::Nav dir);

}  // namespace eng
