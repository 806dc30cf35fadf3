#include "table/Juego.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ads/VAds.h"
#include "audio/Sonido.h"
#include "clock/Reloj.h"
#include "core/Core.h"
#include "core/Eventos.h"
#include "core/Perfil.h"
#include "fx/ControlFx.h"
#include "fx/Fondo.h"
#include "fx/Hud.h"
#include "menus/CanvasMenu.h"
#include "roulette/Ruleta.h"
#include "rules/LectorPosCartas.h"
#include "rules/Limites.h"
#include "rules/Reglas.h"
#include "rules/Reparto.h"

// --- scene start and dealing -------------------------------------------------

void Juego::References(eng::RefVisitor& v) {
  v("_core", _core);
  v("_sonido", _sonido);
  v("_hud", _hud);
  v("_controlFx", _controlFx);
  v("_controlReloj", _controlReloj);
  v("_ruleta", _ruleta);
  v("_canvasMenu", _canvasMenu);
  v("_fondo", _fondo);
  v("_ejeJuego", _ejeJuego);
  v("_grafBaraja", _grafBaraja);
  v("_OCarta", _OCarta);
  v("_animJuego", _animJuego);
  v("_perfil", _perfil);
}

void Juego::Start() {
  _tipoJuego = _core->TipoJuego;
  _semilla = eng::E().TakeGameSeed();
  _fuente.seed(_semilla);
  _registro.Empezar(_tipoJuego, _semilla);
  if (_ruleta) _ruleta->_fuente = &_fuente;
  _controlReloj->PrimerInicio(_tipoJuego);
  Preparacion();
  if (_tipoJuego == reglas::TipoJuego::Extremo)
    IrVideo();
  else
    IrReparto();
}

void Juego::Update() {
  if (_fase == TipoFase::Juego) _segundosEtapa += eng::E().GameDeltaTime();
}

int64_t Juego::MsEtapa() const { return static_cast<int64_t>(std::floor(_segundosEtapa * 1000.0)); }

bool Juego::Replicable() const {
  // The roulette shows for the types the replay shows it for, and no others. (Plain
  // algorithms: the browser build's library has no ranges ones.)
  const auto& todos = reglas::kTiposJuegoTodos;
  const bool ruleta = std::all_of(todos.begin(), todos.end(), [&](reglas::TipoJuego t) {
    const auto& r = _ruletaTipoJuego;
    return (std::find(r.begin(), r.end(), reglas::Entero(t)) != r.end()) ==
           partida::TipoConRuleta(t);
  });
  return ruleta && _numRuletaMax == partida::kEtapasPorRuleta &&
         _timeExtraAds == reglas::kSegundosVideoExtremo && _ptosCCartas == reglas::kPtosCartaMazo;
}

std::string Juego::LineaPartida() const {
  if (!Replicable()) return {};
  return _registro.Linea(_ptos, _stage);
}

void Juego::Preparacion() {
  _cMazo.clear();
  _cPoza.fill(nullptr);
  _cJuego.fill(nullptr);
  CrearMasterCartas();
  CargarDatosCartas();
}

void Juego::CrearMasterCartas() { _masterCartas = reparto::MasterCartas(); }

// A layout error blocks the deal because the dealing and covering code dereferences the
// _datosCartas entries without testing them.
bool Juego::PuedeRepartir() {
  if (errorDatos_.empty()) return true;
  std::fprintf(stderr, "table: cannot deal: %s\n", errorDatos_.c_str());
  return false;
}

void Juego::IrReparto() {
  FxCarta::Reset();
  if (_fase == TipoFase::Reparto) return;
  if (!PuedeRepartir()) return;
  // A lost stage dealt again: the continue video was watched.
  if (_ofertaHecha) _registro.Perdida(partida::Oferta::Vista);
  _ofertaHecha = false;
  if (_stage == 0 && _tipoJuego == reglas::TipoJuego::Extremo) _registro.SegundosVideo(_time);
  _registro.Reparto();
  _segundosEtapa = 0;
  _fallosEtapa = 0;
  _viejoStage = _stage;
  _viejoNumRuleta = _numRuleta;
  _viejoPtos = _ptos;
  _numRuleta += 1;
  _fase = TipoFase::Reparto;
  _stage += 1;
  _hud->SetStage(_stage);
  _hud->SetPuntos(_ptos);
  _controlReloj->SetReloj(_stage, _time);
  LimpiezaCartas();
  Barajado();
  // A fresh stage: no tower, the base tower value, perfect, no run.
  _etapa = reglas::EtapaDeMazo(_tipoJuego, _masterCartas);
  CrearCartas();
  _controlFx->StageIni(_stage);
  StartRoutine(Repartiendo());
}

// Destroys the cards of all three containers and empties them, so a second call in a row, as after
// the roulette, finds nothing left to destroy.
void Juego::LimpiezaCartas() {
  for (Carta*& c : _cJuego) {
    if (c) c->gameObject()->Destroy();
    c = nullptr;
  }
  for (Carta*& c : _cPoza) {
    if (c) c->gameObject()->Destroy();
    c = nullptr;
  }
  for (Carta* c : _cMazo) c->gameObject()->Destroy();
  _cMazo.clear();
}

void Juego::Barajado() { reparto::Barajar(_masterCartas, _fuente); }

void Juego::CrearCartas() {
  for (const reparto::CartaMazo& m : _masterCartas) {
    Carta* c = eng::E().Instantiate(*_OCarta, _ejeJuego);
    c->gameObject()->localPosition = _ejeMazo;
    c->Inicio(m.numero, _zMazo, _grafBaraja->GetCarta(m.cara), _grafBaraja->GetTrasera(_tipoJuego));
    _cMazo.push_back(c);
  }
  _hud->SetNumeroCartas(60);
}

eng::Routine Juego::Repartiendo() {
  co_await eng::WaitSeconds{0.5f};
  for (int n = 0; n < 28; ++n) {
    Carta* c = _cMazo.front();
    _cMazo.pop_front();
    c->SetViaje(PosSlot(n), n, false);
    _sonido->PlayCarta(0);
    _cJuego[static_cast<size_t>(n)] = c;
    if (!_cMazo.empty()) _cMazo.front()->SetSombra(true);
    _hud->SetNumeroCartas(static_cast<int>(_cMazo.size()));
    co_await eng::WaitSeconds{0.1f};
  }
  co_await eng::WaitSeconds{0.1f};
  Carta* c = _cMazo.front();
  _cMazo.pop_front();
  _sonido->PlayCarta(1);
  c->SetViaje(_ejePoza, _zPoza, false);
  _cPoza[0] = c;
  if (!_cMazo.empty()) _cMazo.front()->SetSombra(true);
  _hud->SetNumeroCartas(static_cast<int>(_cMazo.size()));
  co_await eng::WaitSeconds{2.f};
  IrJuego();
}

void Juego::IrJuego() {
  if (_fase == TipoFase::Juego) return;
  _fase = TipoFase::Juego;
  // The clock's countdown takes its first step in this frame: so does the stage's time.
  _segundosEtapa = eng::E().GameDeltaTime();
  _controlFx->StageFin();
  _controlReloj->StartReloj();
  for (int n = 0; n < 28; ++n) {
    Carta* c = _cJuego[static_cast<size_t>(n)];
    if (c && !CartaTieneHijos(n)) {
      c->PonerBocaArriba();
      c->SetColider(true);
    }
  }
  if (_cPoza[0]) _cPoza[0]->PonerBocaArriba();
  if (!_cMazo.empty()) _cMazo.front()->SetColider(true);
}

// --- layout ------------------------------------------------------------------

void Juego::CargarDatosCartas() {
  errorDatos_ = LeerArchivoPosCartas(_carpetaDatos + "/poscartas", _datosCartas);
  _grafo = reglas::Grafo::De(_datosCartas);
  if (!errorDatos_.empty()) std::fprintf(stderr, "table: %s\n", errorDatos_.c_str());
}

eng::Vec2 Juego::PosSlot(int n) const {
  const PuntoMesa p = _datosCartas[static_cast<size_t>(n)]->GetPos();
  return {p.x, p.y};
}

// Replaces a single slot and leaves errorDatos_ as it was, so it neither lifts nor causes the
// refusal to deal.
bool Juego::CargarDatoCartaLinea(const std::string& s, std::string* error) {
  const auto l = LeerLineaCarta(s, error);
  if (!l) return false;
  _datosCartas[static_cast<size_t>(l->slot)] = ADatoCarta(*l);
  return true;
}

std::optional<float> Juego::StrintAFloat(const std::string& ss) { return LeerDecimal(ss); }

// --- play rules --------------------------------------------------------------

void Juego::CartaSeleccionar(int zona, int /*numero: the state holds the slot's value*/) {
  if (eng::E().Paused() || _fase != TipoFase::Juego) return;
  _perder = false;
  _msToque = MsEtapa();
  if (zona == _zMazo) {
    if (_etapa.CartasEnMazo() > 0) _registro.Toque(partida::kZonaMazo, _msToque);
    MazoRobar(true);
  } else if (const reglas::Resultado r = RegistrarToque(zona); r.Jugada()) {
    CartaExitosa(zona, r);
    Torre(zona, r);
    Combo(r);
    _hud->SetPuntos(_ptos);
  } else if (r.Fallo()) {
    CartaFallo();
  }
  if (!HayOpciones() && !_etapa.Limpia()) {
    _perder = true;
    IrGameOver();
  } else if (_perder) {
    IrGameOver();
  }
}

reglas::Resultado Juego::RegistrarToque(int zona) {
  const reglas::Resultado r = reglas::CartaSeleccionar(_grafo, _etapa, zona);
  if (r.tipo != reglas::Resultado::Tipo::Nada) _registro.Toque(zona, _msToque);
  if (r.Fallo()) ++_fallosEtapa;
  return r;
}

void Juego::CartaExitosa(int zona, const reglas::Resultado& r) {
  Carta* c = _cJuego[static_cast<size_t>(zona)];
  _ptos += r.ptosCarta;
  _controlFx->CrearFx20(c->gameObject()->WorldPosition(), r.ptosCarta);
  PozaEnviar(c, true);
  _sonido->PlayCarta(0);
  _cJuego[static_cast<size_t>(zona)] = nullptr;
  CartaActualizarPadres(zona);
}

void Juego::Torre(int zona, const reglas::Resultado& r) {
  if (r.Torre()) {
    _ptos += r.ptosTorre;
    _controlFx->CrearFxTorre(EnMundo(PosSlot(zona)), r.ptosTorre);
    _fondo->AnimacionLuz();
  }
  if (r.limpia) {
    if (r.Perfect()) {
      _controlFx->CrearPerfect();
      _ptos += r.bonusPerfect;
    }
    IrPuntos();
  }
}

void Juego::Combo(const reglas::Resultado& r) {
  if (r.bonusCombo <= 0) return;
  _controlFx->CrearCombo(r.bonusCombo);
  _ptos += r.bonusCombo;
  _fondo->AnimacionLuz();
  if (r.bonusCombo > _combomax) _combomax = r.bonusCombo;
}

// The rules have already broken the run and the perfect stage.
void Juego::CartaFallo() {
  _animJuego->SetTrigger(disparo::Fallar);
  _sonido->PlayError();
  _sonido->Vibrar();
  _controlReloj->FalloReloj();
}

void Juego::MazoRobar(bool bocaarriba) {
  if (!reglas::MazoRobar(_etapa)) return;
  Carta* c = _cMazo.front();
  PozaEnviar(c, false);
  if (bocaarriba) c->PonerBocaArriba();
  _cMazo.pop_front();
  _sonido->PlayCarta(1);
  if (!_cMazo.empty()) {
    _cMazo.front()->SetColider(true);
    _cMazo.front()->SetSombra(true);
  }
  _hud->SetNumeroCartas(static_cast<int>(_cMazo.size()));
  if (!HayOpciones()) _perder = true;
}

bool Juego::HayOpciones() const { return reglas::HayOpciones(_grafo, _etapa); }

// The waste keeps at most four cards, the top at index 0. The one at index 3 is destroyed first
// because the shift overwrites its pointer.
void Juego::PozaEnviar(Carta* c, bool gostring) {
  c->SetColider(false);
  if (_cPoza[3]) _cPoza[3]->gameObject()->Destroy();
  _cPoza[3] = _cPoza[2];
  _cPoza[2] = _cPoza[1];
  _cPoza[1] = _cPoza[0];
  for (int k = 1; k <= 3; ++k)
    if (_cPoza[static_cast<size_t>(k)]) _cPoza[static_cast<size_t>(k)]->SetFinalPoza(-k);
  if (_cPoza[1]) StartRoutine(PozaQuitandoSombra(eng::Handle<Carta>(_cPoza[1])));
  _cPoza[0] = c;
  c->SetViaje(_ejePoza, _zPoza, gostring);
}

// Takes a handle because the card may be destroyed during the wait, by LimpiezaCartas for
// instance; that is why Get is tested again afterwards.
eng::Routine Juego::PozaQuitandoSombra(eng::Handle<Carta> c) {
  if (Carta* k = c.Get()) k->CapaNormal();
  co_await eng::WaitGameSeconds{0.25f};
  if (Carta* k = c.Get()) k->SetSombra(false);
}

bool Juego::CartaTieneHijos(int zona) const {
  return reglas::CartaTieneHijos(_grafo, _etapa, zona);
}

void Juego::CartaActualizarPadres(int zona) {
  for (int32_t p : _datosCartas[static_cast<size_t>(zona)]->GetPadres()) {
    if (p == -1) continue;
    Carta* c = _cJuego[static_cast<size_t>(p)];
    if (c && reglas::SlotAbierto(_grafo, _etapa, p)) {
      c->SetColider(true);
      c->PonerBocaArriba();
    }
  }
}

// --- end of a stage and of the game ------------------------------------------

void Juego::IrPuntos() {
  if (_fase == TipoFase::Puntos) return;
  _fase = TipoFase::Puntos;
  // The time bonus counts the clock as the rules read it from the stage's
  // time (the clearing touch's, recorded in this frame), as a replay of the
  // game does; it lies within a millisecond of the shown one.
  _controlReloj->FijarTiempoJugado(MsEtapa(), _fallosEtapa);
  _controlReloj->PararCuentaReloj();
  StartRoutine(ContandoPuntos());
}

eng::Routine Juego::ContandoPuntos() {
  co_await eng::WaitSeconds{2.f};
  _controlReloj->ContarPuntos();
  int32_t suma = 0;
  while (_fase == TipoFase::Puntos && (_controlReloj->IsRelojOn() || _etapa.CartasEnMazo() > 0)) {
    suma += ContandoCartas();
    co_await eng::WaitSeconds{0.1f};
  }
  if (suma >= 1) {
    _controlFx->CrearFxCuentaCartas(EnMundo(_ejePoza), suma);
    _ptos += suma;
    _hud->SetPuntos(_ptos);
  }
  co_await eng::WaitSeconds{1.f};
  if (_cPoza[0]) _cPoza[0]->SetViaje(_ejeMazo, _zMazo, false);
  for (size_t k = 1; k <= 3; ++k) {
    if (_cPoza[k]) _cPoza[k]->gameObject()->Destroy();
    _cPoza[k] = nullptr;
  }
  co_await eng::WaitSeconds{1.5f};
  if (_tipoJuego == reglas::TipoJuego::Extremo)
    IrGameOver();
  else
    IrBonus();
}

int32_t Juego::ContandoCartas() {
  if (_etapa.CartasEnMazo() == 0) return 0;
  MazoRobar(false);
  return _ptosCCartas;
}

void Juego::RelojAddPuntos(int ptos) {
  _ptos += ptos;
  _hud->SetPuntos(_ptos);
}

void Juego::IrBonus() {
  if (_fase == TipoFase::Bonus) return;
  _fase = TipoFase::Bonus;
  const bool tipoConRuleta = std::find(_ruletaTipoJuego.begin(), _ruletaTipoJuego.end(),
                                       reglas::Entero(_tipoJuego)) != _ruletaTipoJuego.end();
  if (tipoConRuleta && _numRuleta >= _numRuletaMax) {
    // The roulette runs by itself and pays through RuletaPuntos, which deals.
    LimpiezaCartas();
    _numRuleta = 0;
    _ruleta->gameObject()->SetActive(true);
  } else {
    IrReparto();
  }
}

void Juego::RuletaFuegos(int numfuegos) { _controlFx->CrearRuletaPremio(numfuegos); }

void Juego::RuletaPuntos(int ptos) {
  _registro.Ruleta(_ruleta ? _ruleta->Pinchada() : 0);
  _fondo->AnimacionLuz();
  _ptos += ptos;
  _hud->SetPuntos(_ptos);
  _sonido->PlayCombo();
  IrReparto();
}

void Juego::IrGameOver() {
  _controlReloj->PararRelojTotal();
  if (_tipoJuego != reglas::TipoJuego::Extremo && !_videoUsado && VideoCargado()) {
    IrVideo();
    return;
  }
  if (_fase == TipoFase::GOver) return;
  // Extreme's cleared stage ends the game; any other end is a stage lost.
  if (!(_tipoJuego == reglas::TipoJuego::Extremo && _etapa.Limpia()))
    _registro.Perdida(_ofertaHecha ? partida::Oferta::Rechazada : partida::Oferta::Ninguna);
  _ofertaHecha = false;
  _fase = TipoFase::GOver;
  // A pause opened between Salir's tap and its action would hold the end's
  // game-time wait for good, with its panel refusing every answer outside
  // play: the game's end closes it.
  if (_canvasMenu) _canvasMenu->CerrarCanvas();
  eng::E().SetPaused(false);
  const bool win =
      _perfil && _perfil->DatosSetRecord(_tipoJuego, _ptos, _stage, _combomax, _anulada, true,
                                         _anulada ? std::string() : LineaPartida());
  if (win) _hud->SetWin();
  _controlFx->GameOver(win);
  StartRoutine(Saliendo(win));
}

void Juego::IrVideo() {
  if (_fase == TipoFase::Video) return;
  // Back to the start of the stage before the answer: a game that ends from
  // here is recorded as it stood when the lost stage was dealt.
  _ptos = _viejoPtos;
  _stage = _viejoStage;
  _numRuleta = _viejoNumRuleta;
  _fase = TipoFase::Video;
  if (_tipoJuego != reglas::TipoJuego::Extremo) _ofertaHecha = true;
  if (_core->EsAndroid() && !_videoUsado && VideoCargado()) {
    MostrarPanelVideo(true);
    _videoUsado = true;
    return;
  }
  _videoUsado = true;
  if (_tipoJuego == reglas::TipoJuego::Extremo)
    IrReparto();
  else
    IrGameOver();
}

void Juego::BotonVideoVer(bool si) {
  MostrarPanelVideo(false);
  if (si) {
    StartRoutine(EsperandoVideo());
  } else if (_tipoJuego == reglas::TipoJuego::Extremo) {
    IrReparto();
  } else {
    IrGameOver();
  }
}

eng::Routine Juego::EsperandoVideo() {
  MostrarVideo();
  while (!VideoCerrado()) co_await eng::NextFrame{};
  const bool visto = VideoVisto();
  if (visto) {
    if (_tipoJuego == reglas::TipoJuego::Extremo) _time = _timeExtraAds;
    IrReparto();
  } else if (_tipoJuego == reglas::TipoJuego::Extremo) {
    IrReparto();
  } else {
    IrGameOver();
  }
}

// Its own loop: the fireworks every 0.18 s share the frame's count with the
// 7 s before leaving, and the first step never leaves.
eng::Routine Juego::Saliendo(bool win) {
  _controlFx->GameOver(win);
  float transcurrido = 0;
  float fuegos = 0;
  bool primero = true;
  for (;;) {
    if (!primero && transcurrido >= 7.f) {
      // World records stored; the loading scene leads back to the menu.
      _core->CargarEscena("Loading", false, true);
      co_return;
    }
    primero = false;
    const float dt = eng::E().GameDeltaTime();
    transcurrido += dt;
    if (win) {
      fuegos += dt;
      if (fuegos >= 0.18f) {
        _controlFx->CrearFuegos(true, true);
        fuegos = 0;
      }
    }
    co_await eng::NextFrame{};
  }
}

void Juego::BotonExit() {
  if (_fase != TipoFase::Juego) return;
  // Must be set before IrGameOver, which passes it on with the record.
  _anulada = true;
  IrGameOver();
}

// --- the ad manager's rewarded video and the continue panel -----------------

// A table opened on its own, without the first scene, has no ad manager: no
// video is ever loaded then, and the offer is skipped.
bool Juego::VideoCargado() const {
  VAds* v = _vads.Get();
  return v && v->IsVideoCargado();
}

void Juego::MostrarVideo() {
  if (VAds* v = _vads.Get()) v->MostrarVideo();
}

// An ad manager gone in the middle of the wait closes the video unseen.
bool Juego::VideoCerrado() const {
  VAds* v = _vads.Get();
  return !v || v->IsVideoCerrado();
}
bool Juego::VideoVisto() const {
  VAds* v = _vads.Get();
  return v && v->IsVideoVisto();
}

void Juego::MostrarPanelVideo(bool si) {
  if (si)
    _canvasMenu->ActivarCanvasVideo();
  else
    _canvasMenu->DesactivarCanvasVideo();
}

bool Juego::AbrirPausa() {
  // During a deal, a count or an offer the call changes nothing and returns false.
  if (_fase != TipoFase::Juego || _canvasMenu->NumCanvas != -1) return false;
  _canvasMenu->ActivarCanvasNumero(0);
  return true;
}
