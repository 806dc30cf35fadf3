// Where an arrow takes the highlight: along the table's rows, between rows
// (skipping empty ones), and by position for what has no row.
#include "engine/Focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::FocusTarget;
using plat::Nav;

// A small table: two cards high up (row 0), three below (row 1), nothing in
// row 2 (all covered or played), the stock alone in row 3, and two buttons
// without a row at the top right and the bottom left.
std::vector<FocusTarget> Table() {
  return {
      {nullptr, "a", 0, {-2, 2}},     {nullptr, "b", 0, {2, 2}},
      {nullptr, "c", 1, {-3, 1}},     {nullptr, "d", 1, {0, 1}},
      {nullptr, "e", 1, {3, 1}},      {nullptr, "stock", 3, {-1, -2}},
      {nullptr, "pause", -1, {4, 4}}, {nullptr, "menu", -1, {-4, -4}},
  };
}

struct Caso {
  std::string from;
  Nav dir;
  std::string to;
};

std::string Name(const std::vector<FocusTarget>& t, size_t i) {
  return i < t.size() ? t[i].name : "?";
}

size_t Index(const std::vector<FocusTarget>& t, const std::string& name) {
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i].name == name) return i;
  return t.size();
}

TEST(NextFocus, FollowsRowsThenPositions) {
  const auto t = Table();
  const std::vector<Caso> casos = {
      {"c", Nav::Right, "d"},  // along the row
      {"d", Nav::Right, "e"},
      {"e", Nav::Right, "e"},  // the row's end: stays
      {"c", Nav::Left, "c"},
      {"d", Nav::Up, "a"},  // the row above, nearest in x (a tie keeps the first)
      {"e", Nav::Up, "b"},
      {"d", Nav::Down, "stock"},     // the empty row is skipped
      {"stock", Nav::Up, "d"},       // nearest in x in the nearest row holding a card
      {"stock", Nav::Down, "menu"},  // below the last row: by position
      {"a", Nav::Up, "pause"},       // above the first row: by position
      {"pause", Nav::Down,
       "e"},  // a button has no row: the nearest that way, straight ahead counting most
      {"pause", Nav::Right, "pause"},  // nothing that way
      {"menu", Nav::Up, "c"},          // straight above beats nearer off to the side
      {"d", Nav::Press, "d"},          // not a move
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.from + " -> " + c.to);
    EXPECT_EQ(Name(t, eng::NextFocus(t, Index(t, c.from), c.dir)), c.to);
  }
}

TEST(NextFocus, AloneOrOutOfRangeStays) {
  const std::vector<FocusTarget> one = {{nullptr, "x", 0, {0, 0}}};
  for (Nav d : {Nav::Left, Nav::Right, Nav::Up, Nav::Down})
    EXPECT_EQ(eng::NextFocus(one, 0, d), 0u);
  EXPECT_EQ(eng::NextFocus(one, 5, Nav::Left), 5u);
}

}  // namespace
