#include "table/Juego.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "audio/Sonido.h"
#include "clock/Reloj.h"
#include "core/Core.h"
#include "core/Eventos.h"
#include "fx/ControlFx.h"
#include "fx/Fondo.h"
#include "fx/Hud.h"
#include "ads/VAds.h"
#include "menus/CanvasMenu.h"
#include "roulette/Ruleta.h"
#include "table/LectorPosCartas.h"
#include "table/Reglas.h"
#include "table/Reparto.h"

// --- scene start and dealing -------------------------------------------------

void Juego::References(eng::RefVisitor& v) {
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
}

void Juego::Start() {
  _tipoJuego = Core::core->TipoJuego;
  _controlReloj->PrimerInicio(_tipoJuego);
  Preparacion();
  if (_tipoJuego == reglas::TipoJuego::Extremo)
    IrVideo();
  else
    IrReparto();
}

void Juego::Preparacion() {
  _cMazo.clear();
  _cPoza.fill(nullptr);
  _cJuego.fill(nullptr);
  CrearMasterCartas();
  CargarDatosCartas();
}

void Juego::CrearMasterCartas() {
  _masterCartas = reparto::MasterCartas();
}

bool Juego::PuedeRepartir() {
  if (errorDatos_.empty()) return true;
  std::fprintf(stderr, "table: cannot deal: %s\n", errorDatos_.c_str());
  return false;
}

void Juego::IrReparto() {
  FxCarta::Reset();
  if (_fase == TipoFase::Reparto) return;
  if (!PuedeRepartir()) return;
  _viejoStage = _stage;
  _viejoNumRuleta = _numRuleta;
  _viejoPtos = _ptos;
  _ptosTorre = reglas::kPtosTorreBase;
  _torres = 0;
  _numRuleta += 1;
  _fase = TipoFase::Reparto;
  _stage += 1;
  _perfect = true;
  _hud->SetStage(_stage);
  _hud->SetPuntos(_ptos);
  _controlReloj->SetReloj(_stage, _time);
  LimpiezaCartas();
  Barajado();
  CrearCartas();
  _combo = 0;
  _controlFx->StageIni(_stage);
  StartRoutine(Repartiendo());
}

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

void Juego::Barajado() {
  reparto::Barajar(_masterCartas, eng::E().FuenteReparto());
}

void Juego::CrearCartas() {
  for (const eng::Vec2& m : _masterCartas) {
    Carta* c = eng::E().Instantiate(*_OCarta, _ejeJuego);
    c->gameObject()->localPosition = _ejeMazo;
    c->Inicio(static_cast<int>(m.x), _zMazo, _grafBaraja->GetCarta(static_cast<int>(m.y)),
              _grafBaraja->GetTrasera(_tipoJuego));
    _cMazo.push_back(c);
  }
  _hud->SetNumeroCartas(60);
}

eng::Routine Juego::Repartiendo() {
  co_await eng::WaitSeconds{0.5f};
  for (int n = 0; n < 28; ++n) {
    Carta* c = _cMazo.front();
    _cMazo.pop_front();
    c->SetViaje(_datosCartas[static_cast<size_t>(n)]->GetPos(), n, false);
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
  const std::string ruta = _carpetaDatos + "/poscartas";
  std::ifstream f(ruta, std::ios::binary);
  if (f) {
    std::ostringstream ss;
    ss << f.rdbuf();
    CargarTexto(ss.str());
  } else {
    _datosCartas.fill(std::nullopt);
    errorDatos_ = "the table layout \"poscartas\" is missing (looked for " + ruta + ")";
  }
  if (!errorDatos_.empty()) std::fprintf(stderr, "table: %s\n", errorDatos_.c_str());
}

void Juego::CargarTexto(const std::string& texto) { errorDatos_ = LeerPosCartas(texto, _datosCartas); }

bool Juego::CargarDatoCartaLinea(const std::string& s, std::string* error) {
  const auto l = LeerLineaCarta(s, error);
  if (!l) return false;
  _datosCartas[static_cast<size_t>(l->slot)] = ADatoCarta(*l);
  return true;
}

std::optional<float> Juego::StrintAFloat(const std::string& ss) { return LeerDecimal(ss); }

// --- play rules --------------------------------------------------------------

void Juego::CartaSeleccionar(int zona, int numero) {
  if (Core::core->GetPausa() || _fase != TipoFase::Juego) return;
  _perder = false;
  if (zona == _zMazo) {
    MazoRobar(true);
  } else if (CartaExitosa(zona, numero)) {
    Torre(zona);
    Combo();
    _hud->SetPuntos(_ptos);
  } else {
    CartaFallo();
  }
  if (!HayOpciones() && _torres != 3) {
    _perder = true;
    IrGameOver();
  } else if (_perder) {
    IrGameOver();
  }
}

bool Juego::CartaExitosa(int zona, int numero) {
  const int v = _cPoza[0]->GetNumero();
  if (!reglas::Encaja(numero, v)) return false;
  Carta* c = _cJuego[static_cast<size_t>(zona)];
  _ptos += _ptosNormal;
  _controlFx->CrearFx20(c->gameObject()->WorldPosition(), _ptosNormal);
  PozaEnviar(c, true);
  _sonido->PlayCarta(0);
  _cJuego[static_cast<size_t>(zona)] = nullptr;
  CartaActualizarPadres(zona);
  return true;
}

void Juego::Torre(int zona) {
  if (reglas::EsPicoSuperior(zona)) {
    _torres += 1;
    _ptosTorre = reglas::SiguienteTorre(_ptosTorre);
    _ptos += _ptosTorre;
    _controlFx->CrearFxTorre(EnMundo(_datosCartas[static_cast<size_t>(zona)]->GetPos()), _ptosTorre);
    _fondo->AnimacionLuz();
  }
  if (_torres >= reglas::kTorres) {
    if (_perfect) {
      _controlFx->CrearPerfect();
      _ptos += reglas::kBonusPerfect;
    }
    IrPuntos();
  }
}

void Juego::Combo() {
  if (!reglas::HayCombos(_tipoJuego)) return;
  _combo += 1;
  if (const int bonus = reglas::BonusCombo(_combo); bonus > 0) {
    _controlFx->CrearCombo(bonus);
    _ptos += bonus;
    _fondo->AnimacionLuz();
    if (bonus > _combomax) _combomax = bonus;
  }
}

void Juego::CartaFallo() {
  _animJuego->SetTrigger(disparo::Fallar);
  _sonido->PlayError();
  _sonido->Vibrar();
  _controlReloj->FalloReloj();
  _perfect = false;
  _combo = 0;
}

void Juego::MazoRobar(bool bocaarriba) {
  _combo = 0;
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

bool Juego::HayOpciones() const {
  if (!_cMazo.empty()) return true;
  const int v = _cPoza[0] ? _cPoza[0]->GetNumero() : -100;
  for (Carta* c : _cJuego)
    if (c && c->EsPinchable() && reglas::Encaja(c->GetNumero(), v)) return true;
  return false;
}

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

eng::Routine Juego::PozaQuitandoSombra(eng::Handle<Carta> c) {
  if (Carta* k = c.Get()) k->CapaNormal();
  co_await eng::WaitGameSeconds{0.25f};
  if (Carta* k = c.Get()) k->SetSombra(false);
}

bool Juego::CartaTieneHijos(int zona) const {
  for (int32_t h : _datosCartas[static_cast<size_t>(zona)]->GetHijos())
    if (h != -1 && _cJuego[static_cast<size_t>(h)]) return true;
  return false;
}

void Juego::CartaActualizarPadres(int zona) {
  for (int32_t p : _datosCartas[static_cast<size_t>(zona)]->GetPadres()) {
    if (p == -1) continue;
    Carta* c = _cJuego[static_cast<size_t>(p)];
    if (c && !CartaTieneHijos(p)) {
      c->SetColider(true);
      c->PonerBocaArriba();
    }
  }
}

// --- end of a stage and of the game ------------------------------------------

void Juego::IrPuntos() {
  if (_fase == TipoFase::Puntos) return;
  _fase = TipoFase::Puntos;
  _controlReloj->PararCuentaReloj();
  StartRoutine(ContandoPuntos());
}

eng::Routine Juego::ContandoPuntos() {
  co_await eng::WaitSeconds{2.f};
  _controlReloj->ContarPuntos();
  int32_t suma = 0;
  while (_fase == TipoFase::Puntos && (_controlReloj->IsRelojOn() || !_cMazo.empty())) {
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
  if (_cMazo.empty()) return 0;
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
  const bool tipoConRuleta =
      std::find(_ruletaTipoJuego.begin(), _ruletaTipoJuego.end(), reglas::Entero(_tipoJuego)) != _ruletaTipoJuego.end();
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
  _fase = TipoFase::GOver;
  // A pause opened between Salir's tap and its action would hold the end's
  // game-time wait for good, with its panel refusing every answer outside
  // play: the game's end closes it.
  if (_canvasMenu) _canvasMenu->CerrarCanvas();
  Core::core->SetPausa(false);
  const bool win = Core::core->DatosSetRecord(_ptos, _stage, _combomax, _anulada, true);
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
  if (Core::core->EsAndroid() && !_videoUsado && VideoCargado()) {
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
      Core::core->CargarEscena("Loading", false, true);
      co_return;
    }
    primero = false;
    const float dt = Core::core->GetTime();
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
  _anulada = true;
  IrGameOver();
}

// --- the ad manager's rewarded video and the continue panel -----------------

// A table opened on its own, without the first scene, has no ad manager: no
// video is ever loaded then, and the offer is skipped.
bool Juego::VideoCargado() const { return VAds::vads && VAds::vads->IsVideoCargado(); }

void Juego::MostrarVideo() {
  if (VAds::vads) VAds::vads->MostrarVideo();
}

// An ad manager gone in the middle of the wait closes the video unseen.
bool Juego::VideoCerrado() const { return !VAds::vads || VAds::vads->IsVideoCerrado(); }
bool Juego::VideoVisto() const { return VAds::vads && VAds::vads->IsVideoVisto(); }

void Juego::MostrarPanelVideo(bool si) {
  if (si)
    _canvasMenu->ActivarCanvasVideo();
  else
    _canvasMenu->DesactivarCanvasVideo();
}

bool Juego::AbrirPausa() {
  if (_fase != TipoFase::Juego || _canvasMenu->NumCanvas != -1) return false;
  _canvasMenu->ActivarCanvasNumero(0);
  return true;
}
