// A whole game played by a plain player through the rules' own replay
// (partida::Reproductor): the line a game of that seed and those choices
// writes, for the tests of whatever takes lines (the score server, the
// client). Whether the table writes the same line as it plays is the table's
// own test (tests/table/partida_test.cpp).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "rules/Etapa.h"
#include "rules/Partida.h"
#include "rules/Reglas.h"

namespace tptest {

// It plays the first open card that fits, peak tops first, or draws, every
// `pausaMs` on the stage's clock; from stage `rendirse` on it draws the stock
// first, so that the game ends; it picks roulette card stage % 7 and turns
// down every continue offer.
inline partida::Partida PartidaJugada(reglas::TipoJuego tipo, uint64_t semilla, int rendirse = 3,
                                      int32_t segundosVideo = 0, int64_t pausaMs = 250) {
  using partida::Evento;
  using Estado = partida::Reproductor::Estado;
  partida::Reproductor mesa(partida::GrafoIncluido(), tipo, semilla, segundosVideo);
  partida::Partida p;
  p.tipo = tipo;
  p.semilla = semilla;
  p.segundosVideo = segundosVideo;
  auto paso = [&](const Evento& e) {
    if (std::string error = mesa.Paso(e); !error.empty()) throw std::logic_error(error);
    p.eventos.push_back(e);
  };
  while (mesa.estado() != Estado::Fin) {
    if (mesa.estado() == Estado::Ruleta) {
      paso({Evento::Tipo::Ruleta, mesa.Stage() % 7, 0});
      continue;
    }
    if (mesa.estado() == Estado::Perdida) {
      paso({Evento::Tipo::Perdida, 0, 0});
      continue;
    }
    const reglas::Etapa& e = mesa.EtapaActual();
    int slot = -1;
    if (mesa.Stage() < rendirse || e.CartasEnMazo() == 0)
      for (int s = 0; s < 28; ++s)
        if (reglas::SlotAbierto(partida::GrafoIncluido(), e, s) &&
            reglas::Encaja(e.mesa[static_cast<size_t>(s)], e.top) &&
            (slot < 0 || reglas::EsPicoSuperior(s)))
          slot = s;
    if (slot >= 0)
      paso({Evento::Tipo::Carta, slot, pausaMs});
    else
      paso({Evento::Tipo::Mazo, partida::kZonaMazo, pausaMs});
  }
  p.puntos = mesa.Puntos();
  p.stage = mesa.Stage();
  return p;
}

inline std::string LineaJugada(reglas::TipoJuego tipo, uint64_t semilla, int rendirse = 3) {
  return partida::Escribir(PartidaJugada(tipo, semilla, rendirse));
}

}  // namespace tptest
