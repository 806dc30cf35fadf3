// A scene's background: a felt picture and a light above it, both chosen by
// game type, with an animator that flashes or darkens the light.
#pragma once

#include <array>

#include "engine/Animator.h"
#include "engine/Render.h"
#include "rules/TipoJuego.h"

class Core;

class Fondo : public eng::Behaviour<Fondo> {
 public:
  Core* _core = nullptr;                        // the game type the felt follows
  std::array<const eng::Sprite*, 3> SFondos{};  // classic, fun, extreme
  std::array<const eng::Sprite*, 3> SLuces{};
  eng::SpriteRenderer* _srfondo = nullptr;
  eng::SpriteRenderer* _srluz = nullptr;
  eng::Animator* _anim = nullptr;
  bool EsJuego = false;  // the table's background follows the game type

  void Start() override;
  void SetFondo(reglas::TipoJuego tipojuego);
  void AnimacionLuz();     // a flash of the light
  void AnimacionFin();     // trigger "Fin"
  void AnimacionOscuro();  // trigger "Off"

  void References(eng::RefVisitor& v) override {
    v("_core", _core);
    v("_srfondo", _srfondo);
    v("_srluz", _srluz);
    v("_anim", _anim);
  }
};
