/*
 * Each helper adds a fresh component to an object the caller owns and returns it, so colour or
 * size can still be adjusted.
 */
#include "scenes/Piezas.h"

eng::SpriteRenderer* Dibujo(eng::GameObject* o, const char* sprite, const char* capa, int orden,
                            float escala) {
  auto* r = o->AddComponent<eng::SpriteRenderer>();
  r->sprite = eng::E().GetSprite(sprite);
  r->sortingLayer = capa;
  r->sortingOrder = orden;
  r->size = {escala, escala};
  return r;
}

// Sets only the look; the caller gives the wording through the returned label.
eng::TextLabel* Texto(eng::GameObject* o, float size, eng::Color color, const char* capa,
                      int orden) {
  auto* t = o->AddComponent<eng::TextLabel>();
  t->size = size;
  t->color = color;
  t->outline = eng::Color::Rgb(20, 14, 10, 0.95f);
  t->outlineWidth = size * 0.1f;
  t->sortingLayer = capa;
  t->sortingOrder = orden;
  return t;
}
