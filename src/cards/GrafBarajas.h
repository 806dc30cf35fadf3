#pragma once

#include <array>

#include "engine/Engine.h"
#include "rules/TipoJuego.h"

// The card pictures: 40 faces (face f shows value f % 10 + 1), one back per
// game type and a blank face.
class GrafBarajas : public eng::Behaviour<GrafBarajas> {
 public:
  std::array<const eng::Sprite*, 40> Cartas{};
  std::array<const eng::Sprite*, 3> Traseras{};
  const eng::Sprite* Blanca = nullptr;

  const eng::Sprite* GetCarta(int id) const { return Cartas[static_cast<size_t>(id)]; }
  const eng::Sprite* GetTrasera(reglas::TipoJuego tipo) const {
    return Traseras[reglas::Indice(tipo)];
  }
  const eng::Sprite* GetBlanca() const { return Blanca; }

  void Pictures(std::vector<const eng::Sprite*>& out) const override {
    out.insert(out.end(), Cartas.begin(), Cartas.end());
    out.insert(out.end(), Traseras.begin(), Traseras.end());
    out.push_back(Blanca);
  }
};
