/*
 * Each frame the window's size is compared with the last one fitted, and only a change recomputes
 * the scale and the two excess factors the getters return.
 */
#include "menus/Resolucion.h"

void Resolucion::Ajustar() {
  int w = 0, h = 0;
  if (auto* video = eng::E().services().video) video->WindowSize(&w, &h);
  if (w <= 0 || h <= 0) return;  // a minimised window keeps the last fitting
  const float ancho = static_cast<float>(w), alto = static_cast<float>(h);
  if (ancho == BW && alto == BH) return;
  Ajustar(ancho, alto);
}

void Resolucion::Ajustar(float ancho, float alto) {
  res = ResW / ResH;
  BW = ancho;
  BH = alto;
  float forma = BW / BH;
  desviox = 1;
  desvioy = 1;
  // For 2000x1000, forma is 2: desviox becomes 2 / 1.85 = 1.081, forma stops at 1.85 and res2 is
  // 1.85 / 1.779 = 1.04.
  if (forma > MaxAspect) {
    desviox = forma / MaxAspect;
    forma = MaxAspect;
  } else if (forma < MinAspect) {
    desvioy = MinAspect / forma;
    forma = MinAspect;
  }
  res2 = forma / res;
  gameObject()->localScale = Cubrir ? eng::Vec2{res2 * desviox, desvioy} : eng::Vec2{res2, 1};
}
