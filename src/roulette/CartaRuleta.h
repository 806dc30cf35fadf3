#pragma once

#include <cstdint>
#include <functional>

#include "engine/Animator.h"
#include "engine/Physics.h"
#include "engine/Render.h"

// One of the roulette's seven cards: face down at its slot until the player
// picks it, then it flies to the centre, turns and shows its points.
class CartaRuleta : public eng::Behaviour<CartaRuleta> {
 public:
  // Set on the card template.
  eng::SpriteRenderer* _spr = nullptr;
  eng::SpriteRenderer* _sprSomba = nullptr;
  eng::TextLabel* _numero = nullptr;
  eng::TextLabel* _mas = nullptr;
  eng::BoxCollider2D* _col = nullptr;
  eng::Animator* _anim = nullptr;  // triggers "Si" and "No"

  // What the card reports to the roulette that laid it out, with its slot,
  // its fireworks and its points.
  struct Avisos {
    // False when the showing already has its pick: the card stays where it is.
    std::function<bool(int zona)> pinchada;
    std::function<void(int fuegos)> llegada;
    std::function<void(int ptos)> cerrar;
  };

  // The roulette's callbacks and the two faces shared by the cards of one showing.
  void SetBasico(Avisos avisos, const eng::Sprite* delantero, const eng::Sprite* trasero);
  void Inicio(int ptos, int fuegos, int zona);

  void MostrarNumeros();
  void PonerBocaArriba();
  void Desactivar();
  void SetColiderSi() { _col->enabled = true; }
  void SetColiderNo() { _col->enabled = false; }
  void RuletaCerrarRuleta();

  int32_t Zona() const { return _zona; }
  int32_t Ptos() const { return _ptos; }
  int32_t Fuegos() const { return _fuegos; }

  void OnPointerDown() override;
  bool TakesPresses() const override { return true; }
  void Events(eng::EventList& e) override;
  void References(eng::RefVisitor& v) override;
  void Pictures(std::vector<const eng::Sprite*>& out) const override {
    out.insert(out.end(), {_sDelantera, _sTrasera});
  }

 private:
  eng::Routine Viajando();
  void Numeros(bool si);

  int32_t _zona = 0;
  int32_t _ptos = 0;
  int32_t _fuegos = 0;
  Avisos _avisos;
  const eng::Sprite* _sDelantera = nullptr;
  const eng::Sprite* _sTrasera = nullptr;
  eng::Vec2 _pos;
  eng::Vec2 _posfin;
};
