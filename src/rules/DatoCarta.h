#pragma once

#include <array>
#include <cstdint>

// A place on the table, in the table's coordinate space.
struct PuntoMesa {
  float x = 0, y = 0;
};

// One slot of the table layout: where its card lies and which slots cover it.
class DatoCarta {
 public:
  DatoCarta(float res, PuntoMesa pos, int32_t padre1, int32_t padre2, int32_t hijo1, int32_t hijo2)
      : pos_{pos.x * res, pos.y}, padre_{padre1, padre2}, hijo_{hijo1, hijo2} {}

  PuntoMesa GetPos() const { return pos_; }
  const std::array<int32_t, 2>& GetPadres() const { return padre_; }  // slots this card lies on
  const std::array<int32_t, 2>& GetHijos() const { return hijo_; }    // slots lying on this card

 private:
  PuntoMesa pos_;
  std::array<int32_t, 2> padre_;
  std::array<int32_t, 2> hijo_;
};
