#pragma once

#include "engine/Engine.h"

namespace eng {

// An axis-aligned box in the object's local space (scaled, not rotated).
// Press and release go to the topmost enabled collider under the pointer:
// the one whose object's first renderer (its own, else its first child's) draws last.
class BoxCollider2D : public Behaviour<BoxCollider2D> {
 public:
  Vec2 size{1, 1};
  Vec2 offset;
  // Where the keyboard highlight starts when what it rested on is gone (a new
  // scene, a panel opened over it): the screen's main choice, never its exit.
  bool preferredFocus = false;
  // One press a frame among the colliders marked so (the table's cards): fingers that
  // land together in one frame press the first of them, the others nothing, as a
  // player who taps once expects, and as the table's game line allows.
  bool onePressPerFrame = false;
  bool Contains(Vec2 world) const;
  Vec2 WorldCentre() const;
  Vec2 WorldSize() const;  // always positive
};

}  // namespace eng
