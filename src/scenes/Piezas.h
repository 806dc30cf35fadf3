// Small pieces every scene builder uses: a picture or a text on an object.
#pragma once

#include "engine/Render.h"

// A sprite renderer showing the generated picture `sprite` on `o`.
eng::SpriteRenderer* Dibujo(eng::GameObject* o, const char* sprite, const char* capa, int orden,
                            float escala = 1);

// A text label on `o` with the house outline (dark, a tenth of the size wide).
eng::TextLabel* Texto(eng::GameObject* o, float size, eng::Color color, const char* capa,
                      int orden = 0);
