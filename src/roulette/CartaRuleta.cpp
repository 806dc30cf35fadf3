/*
 * Carries one card from its slot to the centre and reports each stage to the roulette through
 * callbacks. SetBasico must run before Inicio, which shows the back face stored there and hides
 * the numbers. A press that is not refused starts Viajando, which ends by firing the Si trigger
 * and reporting the fireworks. Turning the face up and closing with the points are reached through
 * the names bound in Events.
 */
#include "roulette/CartaRuleta.h"

#include <string>

#include "core/Eventos.h"

void CartaRuleta::SetBasico(Avisos avisos, const eng::Sprite* delantero,
                            const eng::Sprite* trasero) {
  _avisos = std::move(avisos);
  _sDelantera = delantero;
  _sTrasera = trasero;
}

void CartaRuleta::Inicio(int ptos, int fuegos, int zona) {
  _spr->sortingOrder = 0;
  _sprSomba->sortingOrder = -1;
  _numero->sortingOrder = 1;
  _mas->sortingOrder = 1;
  _ptos = ptos;
  _numero->text = std::to_string(ptos);
  _zona = zona;
  _fuegos = fuegos;
  _spr->sprite = _sTrasera;
  Numeros(false);
}

void CartaRuleta::Numeros(bool si) {
  _numero->gameObject()->SetActive(si);
  _mas->gameObject()->SetActive(si);
}

void CartaRuleta::MostrarNumeros() { Numeros(true); }

void CartaRuleta::PonerBocaArriba() {
  _spr->sprite = _sDelantera;
  Numeros(true);
}

void CartaRuleta::Desactivar() { _anim->SetTrigger(disparo::No); }

void CartaRuleta::RuletaCerrarRuleta() {
  if (_avisos.cerrar) _avisos.cerrar(_ptos);
}

void CartaRuleta::OnPointerDown() {
  // Two fingers can touch two cards in one frame, before the others' colliders
  // go off: only the first touch of a showing picks.
  if (_avisos.pinchada && !_avisos.pinchada(_zona)) return;
  gameObject()->SetParent(nullptr, true);
  _col->enabled = false;
  // Keeps the stacking of shadow, face and numbers from Inicio, but raises it above the cards
  // still at their slots.
  _spr->sortingOrder = 9;
  _sprSomba->sortingOrder = 8;
  _numero->sortingOrder = 10;
  _numero->sortingLayer = "Fx";
  _mas->sortingOrder = 10;
  StartRoutine(Viajando());
}

eng::Routine CartaRuleta::Viajando() {
  _pos = gameObject()->WorldPosition();
  _posfin = {0, 1.5f};
  // 0.6 of the way in a fiftieth of a second: 30 world units a second from any slot.
  const float rate = (0.6f / eng::Vec2::Distance(_pos, _posfin)) * 50;
  float t = 0;
  for (;;) {
    t += eng::E().GameDeltaTime() * rate;
    // Clamped because the last step can overshoot. The card is placed exactly at the end and one
    // more frame passes before the arrival is reported.
    gameObject()->SetWorldPosition(eng::Vec2::Lerp(_pos, _posfin, t < 0 ? 0 : (t > 1 ? 1 : t)));
    co_await eng::NextFrame{};
    if (t > 1) break;
  }
  _anim->SetTrigger(disparo::Si);
  if (_avisos.llegada) _avisos.llegada(_fuegos);
}

void CartaRuleta::Events(eng::EventList& e) {
  e(evento::MostrarNumeros, [this] { MostrarNumeros(); });
  e(evento::PonerBocaArriba, [this] { PonerBocaArriba(); });
  e(evento::SetColiderSi, [this] { SetColiderSi(); });
  e(evento::SetColiderNo, [this] { SetColiderNo(); });
  e(evento::RuletaCerrarRuleta, [this] { RuletaCerrarRuleta(); });
}

// The class uses these six pointers without null checks, so all must be set on the template.
void CartaRuleta::References(eng::RefVisitor& v) {
  v("_spr", _spr);
  v("_sprSomba", _sprSomba);
  v("_numero", _numero);
  v("_mas", _mas);
  v("_col", _col);
  v("_anim", _anim);
}
