/*
 * Both fittings recompute from the camera on every update, so they follow its movement as well as
 * the window's shape. One resizes a sprite, the other scales and places its whole object and may
 * first choose a new layout.
 */
#include "menus/Vista.h"

#include <algorithm>
#include <cmath>

#include "engine/Render.h"

namespace {
// A veil reaches a little past the view: the camera's shake moves it that far.
constexpr float kHolgura = 0.25f;
}  // namespace

void CubreVista::Ajustar() {
  auto* r = gameObject()->GetComponent<eng::SpriteRenderer>();
  if (!r || !r->sprite || r->sprite->WorldWidth() <= 0 || r->sprite->WorldHeight() <= 0) return;
  const eng::Vec2 s = gameObject()->WorldScale();
  // A near-zero scale would blow up the division below, so the last size stays.
  if (std::fabs(s.x) < 1e-4f || std::fabs(s.y) < 1e-4f) return;
  const eng::Camera& cam = eng::E().camera;
  const eng::Vec2 c = gameObject()->WorldPosition();
  // The offset from the camera is added on both sides because the sprite grows about its centre:
  // half width 8 and offset 1 give 2 * (8 + 1 + 0.25) = 18.5.
  const float ancho = 2 * (cam.HalfWidth() + std::fabs(c.x - cam.position.x) + kHolgura);
  const float alto = 2 * (cam.HalfHeight() + std::fabs(c.y - cam.position.y) + kHolgura);
  r->size = {ancho / (r->sprite->WorldWidth() * std::fabs(s.x)),
             alto / (r->sprite->WorldHeight() * std::fabs(s.y))};
}

namespace {
// The tighter side decides, and 1 is the ceiling, so a small box is never enlarged: a 10x6 box in
// 8x6 gives 0.8.
float Escala(eng::Vec2 caja, float ancho, float alto) {
  return std::clamp(std::min(ancho / caja.x, alto / caja.y), 0.f, 1.f);
}
}  // namespace

void CabeEnVista::Ajustar() {
  if (Caja.x <= 0 || Caja.y <= 0) return;
  const eng::Camera& cam = eng::E().camera;
  const float ancho = 2 * (cam.HalfWidth() - Margen);
  const float alto = 2 * (cam.HalfHeight() - Margen) - Abajo;
  if (caja_.x <= 0) caja_ = Caja;
  // Laying out is done only when the view changes or OnEnable has reset vista_; the scale and
  // position are refreshed on every call.
  if (Medir && Disponer && (ancho != vista_.x || alto != vista_.y)) {
    vista_ = {ancho, alto};
    float elegido = Caja.x;
    if (ancho < Caja.x) {
      const eng::Vec2 estrecha = Medir(ancho);
      if (estrecha.x > 0 && estrecha.y > 0 &&
          Escala(estrecha, ancho, alto) > Escala(Caja, ancho, alto) + 0.01f)
        elegido = ancho;
    }
    // Called even for the built width, so that a panel narrowed earlier gets its own layout back
    // when the window widens.
    Disponer(elegido);
    caja_ = elegido == Caja.x ? Caja : Medir(elegido);
  }
  const float escala = Escala(caja_, ancho, alto);
  gameObject()->localScale = {escala, escala};
  // Centred in what the strip leaves.
  gameObject()->localPosition = {cam.position.x, cam.position.y + Abajo / 2};
}
