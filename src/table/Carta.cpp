#include "table/Carta.h"

#include "core/Eventos.h"

void Carta::References(eng::RefVisitor& v) {
  v("_OFxCarta", _OFxCarta);
  v("_sprCarta", _sprCarta);
  v("_sprSombra", _sprSombra);
  v("_col", _col);
  v("_animBase", _animBase);
  v("_animEje", _animEje);
}

void Carta::Inicio(int numero, int zona, const eng::Sprite* sdel, const eng::Sprite* stras) {
  _numero = numero;
  _zona = zona;
  _sDelanera = sdel;
  _sTrasera = stras;
  _sprCarta->sprite = _sTrasera;
  SetOrden();
  _esPinchable = false;
}

// Within one layer the shadow lies just under its card, and every card above
// the cards of lower zones: stock -10/-11, waste top 56/55.
void Carta::SetOrden() {
  _sprCarta->sortingOrder = 2 * _zona;
  _sprSombra->sortingOrder = 2 * _zona - 1;
}

void Carta::SetSombra(bool si) { _sprSombra->gameObject()->SetActive(si); }

void Carta::PonerBocaArriba() {
  _animBase->SetTrigger(disparo::Girar);
  _esPinchable = true;
}

void Carta::SetFinalPoza(int zona) {
  _zona = zona;
  SetOrden();
}

void Carta::SetColider(bool si) { _col->enabled = si; }

void Carta::CabiarSpriteDelantero() { _sprCarta->sprite = _sDelanera; }

void Carta::CapaNormal() {
  _sprCarta->sortingLayer = "Default";
  _sprSombra->sortingLayer = "Default";
}

void Carta::SetViaje(eng::Vec2 posfin, int zona, bool gostring) {
  _vel = zona == 22 ? 0.4f : 0.8f;
  SetSombra(true);
  _zona = zona;
  // In the table's frame: whatever moves the table (the miss shake) moves the
  // flight with it and never bends it.
  _pos = gameObject()->localPosition;
  _posfin = posfin;
  if (gostring) {
    _sprCarta->sortingLayer = "Carta";
    _sprSombra->sortingLayer = "Carta";
  }
  // One flight at a time: a new one replaces whatever is still running.
  StopAllRoutines();
  StartRoutine(Viajando(gostring));
}

// A per-frame loop, not a wait: the card moves by the pausable time of every
// frame, and the trail lays its ghosts by the same count.
eng::Routine Carta::Viajando(bool gostring) {
  volando_ = true;
  SetOrden();
  const float dist = eng::Vec2::Distance(_pos, _posfin);
  const float rate = dist > 0 ? _vel * 50.f / dist : 0.f;
  float t = dist > 0 ? 0.f : 1.f;
  float ghost = 0;
  bool first = true;
  for (;;) {
    if (!first && t > 1) {
      _animEje->SetTrigger(disparo::Votar);
      _animEje->SetBool(disparo::Bailar, _zona == 0 || _zona == 1 || _zona == 2);
      SetOrden();
      volando_ = false;
      co_return;
    }
    const float dt = eng::E().GameDeltaTime();
    if (dist > 0) t += dt * rate;
    // A zero-length flight lands now and ends at the next step.
    if (dist == 0) t = 2;
    gameObject()->localPosition = eng::Vec2::Lerp(_pos, _posfin, std::min(t, 1.f));
    if (gostring) {
      ghost += dt;
      if (ghost >= 0.02f) {
        FxCarta* fx = eng::E().Instantiate(*_OFxCarta, gameObject()->Parent());
        fx->Inicio(_sDelanera);
        fx->gameObject()->SetWorldPosition(gameObject()->WorldPosition());
        ghost -= 0.02f;
      }
    }
    first = false;
    co_await eng::NextFrame{};
  }
}

void Carta::OnPointerDown() {
  if (_alTocar) _alTocar(_zona, _numero);
}

void Carta::Events(eng::EventList& e) {
  e(evento::CabiarSpriteDelantero, [this] { CabiarSpriteDelantero(); });
}
