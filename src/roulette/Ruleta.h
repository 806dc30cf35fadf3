#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "cards/GrafBarajas.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "roulette/CartaRuleta.h"

class Core;
class Sonido;

// The bonus roulette between stages: seven face-down cards, each hiding
// points and fireworks. Shown by activating its object; it pays through
// its two callbacks and hides itself again.
class Ruleta : public eng::Behaviour<Ruleta> {
 public:
  // Set in the table scene.
  Core* _core = nullptr;  // the game type, for the backs
  GrafBarajas* _OBaraja = nullptr;
  Sonido* _sonido = nullptr;
  CartaRuleta* _OCartaRuleta = nullptr;
  eng::GameObject* _ejeCartas = nullptr;
  eng::Animator* _animRuleta = nullptr;  // trigger "Fin"
  // The table's RuletaFuegos and RuletaPuntos.
  std::function<void(int numfuegos)> _alFuegos;
  std::function<void(int ptos)> _alPagar;
  // The game's own source, which the table's line is replayed from; the
  // engine's deal source when no table set one.
  std::mt19937_64* _fuente = nullptr;

  void Awake() override;
  void OnEnable() override;

  // False once this showing has its pick.
  bool CartaPinchada(int zona);
  void CartaActivarEfectosPremio(int numfuego);
  void CartaCerrarRuleta(int ptos);

  // The prizes in slot order: x = points, y = fireworks.
  const std::vector<eng::Vec2>& Lista() const { return _lista; }
  const std::array<CartaRuleta*, 7>& Cartas() const { return _cartas; }
  // The slot picked in this showing, or -1.
  int32_t Pinchada() const { return _pinchada; }

  void References(eng::RefVisitor& v) override;

 private:
  eng::Routine FuegosParaRuleta(int numfuego);

  std::vector<eng::Vec2> _lista;
  std::array<CartaRuleta*, 7> _cartas{};
  int32_t _pinchada = -1;
};
