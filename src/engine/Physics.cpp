/*
 * Derives a box's world centre and absolute size from its object's transform; Contains compares a
 * point with both, and points on the edge count as inside.
 */
#include "engine/Physics.h"

#include <cmath>

namespace eng {

bool BoxCollider2D::Contains(Vec2 world) const {
  const Vec2 centre = WorldCentre(), half = WorldSize() * 0.5f;
  return std::fabs(world.x - centre.x) <= half.x && std::fabs(world.y - centre.y) <= half.y;
}

Vec2 BoxCollider2D::WorldCentre() const { return gameObject()->LocalToWorld(offset); }

Vec2 BoxCollider2D::WorldSize() const {
  const Vec2 s = gameObject()->WorldScale();
  return {std::fabs(size.x * s.x), std::fabs(size.y * s.y)};
}

}  // namespace eng
