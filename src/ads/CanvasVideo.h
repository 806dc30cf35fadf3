// The continue offer's panel on the table: its title and body in the player's
// language, for a lost game (classic and fun) or for extra time (extreme).
#pragma once

#include "engine/Object.h"
#include "engine/Render.h"

class Juego;
class Core;

class CanvasVideo : public eng::Behaviour<CanvasVideo> {
 public:
  // --- settings of the scene ------------------------------------------------
  Core* _core = nullptr;  // language and game type
  Juego* _juego = nullptr;
  eng::TextLabel* TxtTitulo = nullptr;
  eng::TextLabel* TxtTexto = nullptr;
  // The two answers' labels, in the same language.
  eng::TextLabel* TxtSi = nullptr;
  eng::TextLabel* TxtNo = nullptr;

  // The texts are set once: the language, the game type and the extra time do
  // not change while the table scene lasts.
  void Start() override;
  void References(eng::RefVisitor& v) override {
    v("_core", _core);
    v("_juego", _juego);
    v("TxtTitulo", TxtTitulo);
    v("TxtTexto", TxtTexto);
    v.Optional("TxtSi", TxtSi);
    v.Optional("TxtNo", TxtNo);
  }
};
