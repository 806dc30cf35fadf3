#pragma once

#include <cstdint>
#include <functional>

#include "engine/Animator.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "table/FxCarta.h"

// One playing card of the table: back or face, shadow, flights with an
// optional ghost trail, the turn, bounce and dance animations, and touches
// reported through _alTocar.
class Carta : public eng::Behaviour<Carta> {
 public:
  // Set on the card template.
  FxCarta* _OFxCarta = nullptr;
  eng::SpriteRenderer* _sprCarta = nullptr;
  eng::SpriteRenderer* _sprSombra = nullptr;
  eng::BoxCollider2D* _col = nullptr;
  eng::Animator* _animBase = nullptr;  // trigger "Girar"
  eng::Animator* _animEje = nullptr;   // trigger "Votar", bool "Bailar"

  // A press on the card, with its zone and value; set on the template, so
  // every copy reports to the same table.
  std::function<void(int zona, int numero)> _alTocar;

  void Inicio(int numero, int zona, const eng::Sprite* sdel, const eng::Sprite* stras);
  int GetNumero() const { return _numero; }
  int GetZona() const { return _zona; }
  bool EsPinchable() const { return _esPinchable; }
  void SetSombra(bool si);
  void PonerBocaArriba();
  void SetFinalPoza(int zona);
  void SetColider(bool si);
  void CabiarSpriteDelantero();
  // Flies to `posfin`, given in the frame of the card's parent (the table's anchor).
  void SetViaje(eng::Vec2 posfin, int zona, bool gostring);
  void CapaNormal();
  bool Volando() const { return volando_; }

  void OnPointerDown() override;
  void Events(eng::EventList& e) override;
  void References(eng::RefVisitor& v) override;
  void Pictures(std::vector<const eng::Sprite*>& out) const override {
    out.insert(out.end(), {_sDelanera, _sTrasera});
  }

 private:
  void SetOrden();
  eng::Routine Viajando(bool gostring);
  int32_t _numero = 0;
  int32_t _zona = 0;
  const eng::Sprite* _sDelanera = nullptr;
  const eng::Sprite* _sTrasera = nullptr;
  float _vel = 0.8f;
  eng::Vec2 _pos;
  eng::Vec2 _posfin;
  bool _esPinchable = false;
  bool volando_ = false;
};
