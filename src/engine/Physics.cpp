#include "engine/Physics.h"

#include <cmath>

namespace eng {

bool BoxCollider2D::Contains(Vec2 world) const {
  const GameObject* o = gameObject();
  const Vec2 s = o->WorldScale();
  const Vec2 centre = o->LocalToWorld(offset);
  const float hw = std::fabs(size.x * s.x) / 2, hh = std::fabs(size.y * s.y) / 2;
  return std::fabs(world.x - centre.x) <= hw && std::fabs(world.y - centre.y) <= hh;
}

}  // namespace eng
