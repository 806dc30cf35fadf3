/*
 * Runs one showing of the roulette each time its object is enabled: the prizes are shuffled, seven
 * cards are dealt with callbacks into this object, and the first accepted pick shuts the other
 * six. The cards then call back for the fireworks and for the close, which destroys them, hides
 * the object and pays. Awake must have filled the prize list before the first showing, and
 * _pinchada guards the single pick.
 */
#include "roulette/Ruleta.h"

#include <algorithm>
#include <array>

#include "audio/Sonido.h"
#include "core/Core.h"
#include "core/Eventos.h"
#include "rules/Limites.h"
#include "rules/Partida.h"

namespace {

// The fireworks of the seven prizes, whose points are the rules' (the score server
// replays a game's roulette with them); the two 500s are two prizes.
constexpr std::array<int, 7> kFuegos = {3, 6, 9, 9, 12, 15, 20};
static_assert(kFuegos.size() == partida::kPremiosRuleta.size());

// The score server's bounds count on the best prize.
static_assert(*std::max_element(partida::kPremiosRuleta.begin(), partida::kPremiosRuleta.end()) ==
              reglas::kPremioRuletaMaximo);

}  // namespace

void Ruleta::Awake() {
  _lista.clear();
  for (size_t i = 0; i < kFuegos.size(); ++i)
    _lista.push_back(
        {static_cast<float>(partida::kPremiosRuleta[i]), static_cast<float>(kFuegos[i])});
}

void Ruleta::OnEnable() {
  CartaRuleta::Avisos avisos{[this](int zona) { return CartaPinchada(zona); },
                             [this](int fuegos) { CartaActivarEfectosPremio(fuegos); },
                             [this](int ptos) { CartaCerrarRuleta(ptos); }};
  const eng::Sprite* delantero = _OBaraja->Blanca;
  const eng::Sprite* trasero = _OBaraja->GetTrasera(_core->TipoJuego);
  // The list is shuffled as the last showing left it, not from the fixed order. Reproductor treats
  // its premios_ the same way, so both find the same prize in a slot only while they draw alike.
  partida::BarajarPremios(_lista, _fuente ? *_fuente : eng::E().FuenteReparto());
  for (CartaRuleta*& c : _cartas) {
    if (c && !c->IsDestroyed()) c->gameObject()->Destroy();
    c = nullptr;
  }
  _pinchada = -1;
  for (int i = 0; i < 7; ++i) {
    CartaRuleta* c = eng::E().Instantiate(*_OCartaRuleta, _ejeCartas);
    // The row is centred on the axis: slot 0 at -6.75, slot 3 at 0, slot 6 at 6.75.
    c->gameObject()->localPosition = {-6.75f + 2.25f * static_cast<float>(i), 0};
    c->SetBasico(avisos, delantero, trasero);
    const eng::Vec2 premio = _lista[static_cast<size_t>(i)];
    c->Inicio(static_cast<int>(premio.x), static_cast<int>(premio.y), i);
    _cartas[static_cast<size_t>(i)] = c;
  }
}

bool Ruleta::CartaPinchada(int zona) {
  if (_pinchada >= 0) return false;
  _pinchada = zona;
  _animRuleta->SetTrigger(disparo::Fin);
  _sonido->PlayCarta(0);
  for (int i = 0; i < 7; ++i)
    if (i != zona) _cartas[static_cast<size_t>(i)]->Desactivar();
  return true;
}

void Ruleta::CartaActivarEfectosPremio(int numfuego) { StartRoutine(FuegosParaRuleta(numfuego)); }

eng::Routine Ruleta::FuegosParaRuleta(int numfuego) {
  co_await eng::WaitSeconds{1.f};
  if (_alFuegos) _alFuegos(numfuego);
}

void Ruleta::CartaCerrarRuleta(int ptos) {
  for (CartaRuleta*& c : _cartas) {
    if (c && !c->IsDestroyed()) c->gameObject()->Destroy();
    c = nullptr;
  }
  // Hidden before paying, so a payout callback that enables the roulette again is not undone here.
  gameObject()->SetActive(false);
  if (_alPagar) _alPagar(ptos);
}

void Ruleta::References(eng::RefVisitor& v) {
  v("_core", _core);
  v("_OBaraja", _OBaraja);
  v("_sonido", _sonido);
  v("_OCartaRuleta", _OCartaRuleta);
  v("_ejeCartas", _ejeCartas);
  v("_animRuleta", _animRuleta);
}
