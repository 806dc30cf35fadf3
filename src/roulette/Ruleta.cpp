#include "roulette/Ruleta.h"

#include <algorithm>

#include "audio/Sonido.h"
#include "core/Core.h"
#include "core/Eventos.h"
#include "rules/Limites.h"
#include "rules/Partida.h"

namespace {

// Points and fireworks of the seven prizes; the two 500s are two prizes.
constexpr eng::Vec2 kPremios[7] = {{100, 3},   {200, 6},   {500, 9},  {500, 9},
                                   {1000, 12}, {2000, 15}, {4000, 20}};

// The score server's bounds count on the best prize, and its replay on the prizes.
static_assert(std::max({kPremios[0].x, kPremios[1].x, kPremios[2].x, kPremios[3].x, kPremios[4].x,
                        kPremios[5].x, kPremios[6].x}) == reglas::kPremioRuletaMaximo);
constexpr bool MismosPremios() {
  for (size_t i = 0; i < 7; ++i)
    if (static_cast<int32_t>(kPremios[i].x) != partida::kPremiosRuleta[i]) return false;
  return true;
}
static_assert(MismosPremios());

}  // namespace

void Ruleta::Awake() { _lista.assign(std::begin(kPremios), std::end(kPremios)); }

void Ruleta::OnEnable() {
  CartaRuleta::Avisos avisos{[this](int zona) { return CartaPinchada(zona); },
                             [this](int fuegos) { CartaActivarEfectosPremio(fuegos); },
                             [this](int ptos) { CartaCerrarRuleta(ptos); }};
  const eng::Sprite* delantero = _OBaraja->Blanca;
  const eng::Sprite* trasero = _OBaraja->GetTrasera(_core->TipoJuego);
  partida::BarajarPremios(_lista, _fuente ? *_fuente : eng::E().FuenteReparto());
  for (CartaRuleta*& c : _cartas) {
    if (c && !c->IsDestroyed()) c->gameObject()->Destroy();
    c = nullptr;
  }
  _pinchada = -1;
  for (int i = 0; i < 7; ++i) {
    CartaRuleta* c = eng::E().Instantiate(*_OCartaRuleta, _ejeCartas);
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
