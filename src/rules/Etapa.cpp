/*
 * Applies the rules to a stage held as plain values and bit masks. A stage is built from a
 * shuffled deck, and a Grafo from the layout tells which slots cover which; a slot opens once the
 * slots lying on it are in tomadas. CartaSeleccionar and MazoRobar change the stage they are
 * given, while the queries before them only read it.
 */
#include "rules/Etapa.h"

#include <bit>

namespace reglas {

namespace {

constexpr uint32_t kPicos = 0b111;  // the peak tops, slots 0 to 2

constexpr uint32_t Bit(int slot) { return 1u << slot; }

}  // namespace

// Links of -1 are dropped, as a shift by a negative count is undefined. Children 3 and 4 give the
// mask 0b11000.
Grafo Grafo::De(const PosCartas& datos) {
  Grafo g;
  for (size_t s = 0; s < datos.size(); ++s)
    if (datos[s])
      for (int32_t h : datos[s]->GetHijos())
        if (h >= 0 && h < 28) g.hijos[s] |= Bit(h);
  return g;
}

int Etapa::Torres() const { return std::popcount(tomadas & kPicos); }

Etapa EtapaDeMazo(TipoJuego tipoJuego, const reparto::Mazo& m) {
  Etapa e;
  e.tipoJuego = tipoJuego;
  for (size_t s = 0; s < e.mesa.size(); ++s) e.mesa[s] = static_cast<int8_t>(m[s].numero);
  e.top = m[reparto::kSlots].numero;
  for (size_t i = reparto::kSlots + 1; i < m.size(); ++i)
    e.mazo.push_back(static_cast<int8_t>(m[i].numero));
  return e;
}

Etapa EtapaDeSemilla(TipoJuego tipoJuego, uint64_t seed) {
  std::mt19937_64 rng(seed);
  reparto::Mazo m = reparto::MasterCartas();
  reparto::Barajar(m, rng);
  return EtapaDeMazo(tipoJuego, m);
}

bool CartaTieneHijos(const Grafo& g, const Etapa& e, int zona) {
  // With children 3 and 4 and only slot 3 taken, 0b11000 & ~0b01000 leaves 0b10000: still covered.
  return (g.hijos[static_cast<size_t>(zona)] & ~e.tomadas) != 0;
}

bool SlotAbierto(const Grafo& g, const Etapa& e, int zona) {
  return zona >= 0 && zona < 28 && !(e.tomadas & Bit(zona)) && !CartaTieneHijos(g, e, zona);
}

bool HayOpciones(const Grafo& g, const Etapa& e) {
  if (e.CartasEnMazo() > 0) return true;
  for (int s = 0; s < 28; ++s)
    if (SlotAbierto(g, e, s) && Encaja(e.mesa[static_cast<size_t>(s)], e.top)) return true;
  return false;
}

Resultado CartaSeleccionar(const Grafo& g, Etapa& e, int zona) {
  Resultado r;
  if (!SlotAbierto(g, e, zona)) return r;
  const int numero = static_cast<unsigned char>(e.mesa[static_cast<size_t>(zona)]);
  if (!Encaja(numero, e.top)) {
    r.tipo = Resultado::Tipo::Fallo;
    e._perfect = false;
    e._combo = 0;
    return r;
  }
  r.tipo = Resultado::Tipo::Jugada;
  e.tomadas |= Bit(zona);
  e.top = numero;
  r.ptosCarta = kPtosCarta;
  if (EsPicoSuperior(zona)) {
    // Advanced before it is paid, so the first tower earns SiguienteTorre of the base, not the
    // base.
    e._ptosTorre = SiguienteTorre(e._ptosTorre);
    r.ptosTorre = e._ptosTorre;
  }
  // Tested after the slot joins tomadas, so the third peak counts itself.
  if (e.Limpia()) {
    r.limpia = true;
    if (e._perfect) r.bonusPerfect = kBonusPerfect;
  }
  if (HayCombos(e.tipoJuego)) {
    e._combo += 1;
    r.bonusCombo = BonusCombo(e._combo);
  }
  return r;
}

bool MazoRobar(Etapa& e) {
  if (e.CartasEnMazo() <= 0) return false;
  e._combo = 0;
  e.top = static_cast<unsigned char>(e.mazo[static_cast<size_t>(e.posMazo)]);
  ++e.posMazo;
  return true;
}

}  // namespace reglas
