// The continue offer's panel on the table: its title and body in the player's
// language, for a lost game (classic and fun) or for extra time (extreme).
#pragma once

#include <cstdint>

#include "engine/Object.h"
#include "engine/Render.h"

class Core;

class CanvasVideo : public eng::Behaviour<CanvasVideo> {
 public:
  // --- settings of the scene ------------------------------------------------
  Core* _core = nullptr;      // language and game type
  int32_t TimePremioAds = 0;  // the seconds the video buys in extreme
  eng::TextLabel* TxtTitulo = nullptr;
  eng::TextLabel* TxtTexto = nullptr;
  // The two answers' labels, in the same language.
  eng::TextLabel* TxtSi = nullptr;
  eng::TextLabel* TxtNo = nullptr;

  // The texts are set whenever the panel is shown: the switcher shows it from a
  // clip event, after this frame's starts have run, and it is drawn that same
  // frame. The language, the game type and the extra time do not change while
  // the table scene lasts.
  void OnEnable() override { PonerTextos(); }
  void Start() override { PonerTextos(); }
  void References(eng::RefVisitor& v) override {
    v("_core", _core);
    v("TxtTitulo", TxtTitulo);
    v("TxtTexto", TxtTexto);
    v.Optional("TxtSi", TxtSi);
    v.Optional("TxtNo", TxtNo);
  }

 private:
  void PonerTextos();
};
