#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cards/GrafBarajas.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "rules/DatoCarta.h"
#include "rules/Etapa.h"
#include "rules/Partida.h"
#include "rules/Reglas.h"
#include "rules/Reparto.h"
#include "table/Carta.h"

class Sonido;
class Hud;
class ControlFx;
class Reloj;
class Fondo;
class Ruleta;
class CanvasMenu;
class Core;
class Perfil;
class VAds;

// What the table is doing.
enum class TipoFase : int32_t {
  Nula = 0,     // nothing dealt yet
  Reparto = 1,  // dealing a stage
  Juego = 2,    // in play: the only phase in which card touches count
  Puntos = 3,   // counting the points of a cleared stage
  GOver = 4,    // over; the scene is about to be left
  Video = 5,    // offering a video
  Bonus = 6,    // between a counted stage and the next deal
};

// The table controller: runs a whole game, from the scene's start until it
// hands over to the loading scene.
class Juego : public eng::Behaviour<Juego> {
 public:
  // References set in the table scene. The layout, stock and waste positions
  // are in the anchor's frame, and cards fly in it.
  Core* _core = nullptr;  // game type, scene change
  Sonido* _sonido = nullptr;
  Hud* _hud = nullptr;
  ControlFx* _controlFx = nullptr;
  Reloj* _controlReloj = nullptr;
  CanvasMenu* _canvasMenu = nullptr;  // the table's switcher: pause panel 0, continue offer 1
  Ruleta* _ruleta = nullptr;          // its object is activated when a stage earns it
  Fondo* _fondo = nullptr;
  eng::GameObject* _ejeJuego = nullptr;
  GrafBarajas* _grafBaraja = nullptr;
  Carta* _OCarta = nullptr;
  eng::Animator* _animJuego = nullptr;
  Perfil* _perfil = nullptr;  // takes the game's results
  // The ad manager's rewarded video; none when the table was opened without
  // the first scene, or once the manager has shut down.
  eng::Handle<VAds> _vads;
  std::vector<int32_t> _ruletaTipoJuego;
  int32_t _numRuletaMax = 2;
  // Where the layout comes from: the text resource "poscartas" in this folder.
  std::string _carpetaDatos = "data";

  void Start() override;
  void Update() override;
  void References(eng::RefVisitor& v) override;

  // --- game flow and dealing ---------------------------------------------
  int32_t GetFase() const { return static_cast<int32_t>(_fase); }
  void IrReparto();
  void IrJuego();
  void Preparacion();
  void CrearMasterCartas();
  void LimpiezaCartas();
  void Barajado();
  void CrearCartas();

  // --- layout --------------------------------------------------------------
  void CargarDatosCartas();
  // Parses one slot line; false (with the reason) when it is malformed.
  bool CargarDatoCartaLinea(const std::string& s, std::string* error = nullptr);
  static std::optional<float> StrintAFloat(const std::string& ss);
  // Empty when the layout loaded whole; otherwise why the table cannot deal.
  const std::string& ErrorDatos() const { return errorDatos_; }

  // --- play rules ----------------------------------------------------------
  // The rules decide on the stage's state (`_etapa`); these show what they
  // decided with the cards, the effects, the sounds and the HUD.
  void CartaSeleccionar(int zona, int numero);
  void MazoRobar(bool bocaarriba);
  void CartaExitosa(int zona, const reglas::Resultado& r);
  // The rules' answer to a touch on slot `zona`, written into the game's line.
  reglas::Resultado RegistrarToque(int zona);
  void Torre(int zona, const reglas::Resultado& r);
  void Combo(const reglas::Resultado& r);
  void ComboReset() { _etapa._combo = 0; }
  void CartaFallo();
  bool HayOpciones() const;
  void PozaEnviar(Carta* c, bool gostring);
  bool CartaTieneHijos(int zona) const;
  void CartaActualizarPadres(int zona);

  // --- end of a stage and of the game ---------------------------------------
  void IrPuntos();
  int32_t ContandoCartas();
  void RelojAddPuntos(int ptos);
  void IrBonus();
  void RuletaFuegos(int numfuegos);
  void RuletaPuntos(int ptos);
  void IrGameOver();
  void IrVideo();
  void BotonVideoVer(bool si);
  // Opens the pause panel when the table is in play and no panel is open, as
  // Esc and the loss of the window's focus do; true when it did.
  bool AbrirPausa();
  void BotonExit();
  void BotonIrPuntos() { IrPuntos(); }
  void BotonOpciones() {}
  int32_t GetTimePremioAds() const { return _timeExtraAds; }

  // --- the game's line ---------------------------------------------------------
  // The seed its deals and roulette draw from, and the line written so far
  // with the score and stage it has now; empty where the game cannot be
  // replayed (table settings other than the shipped ones, a game past the
  // line's bounds).
  uint64_t Semilla() const { return _semilla; }
  std::string LineaPartida() const;
  // Whole milliseconds of play on this stage's clock.
  int64_t MsEtapa() const;

  // --- read-outs for the HUD-less world: tests, headless state, the bot -----
  int32_t Stage() const { return _stage; }
  int32_t Ptos() const { return _ptos; }
  int32_t ComboActual() const { return _etapa._combo; }
  int32_t ComboMax() const { return _combomax; }
  int32_t Torres() const { return _etapa.Torres(); }
  bool Perfect() const { return _etapa._perfect; }
  reglas::TipoJuego TipoJuegoMesa() const { return _tipoJuego; }
  bool VideoUsado() const { return _videoUsado; }
  bool Anulada() const { return _anulada; }
  int32_t TimeExtra() const { return _time; }
  const std::array<Carta*, 28>& Mesa() const { return _cJuego; }
  const std::array<Carta*, 4>& Poza() const { return _cPoza; }
  const std::deque<Carta*>& Mazo() const { return _cMazo; }
  const std::array<std::optional<DatoCarta>, 28>& DatosCartas() const { return _datosCartas; }
  // Where slot `n`'s card lies, in the anchor's frame.
  eng::Vec2 PosSlot(int n) const;
  const reparto::Mazo& MasterCartas() const { return _masterCartas; }
  // The stage the cards show, and the layout's graph it is played on.
  const reglas::Etapa& EtapaMesa() const { return _etapa; }
  const reglas::Grafo& GrafoMesa() const { return _grafo; }
  eng::Vec2 EjeMazo() const { return _ejeMazo; }
  eng::Vec2 EjePoza() const { return _ejePoza; }
  // The world point of a point of the table's frame (the layout's, the piles'):
  // the frame is stretched to the window's shape.
  eng::Vec2 EnMundo(eng::Vec2 enMesa) const {
    return _ejeJuego ? _ejeJuego->LocalToWorld(enMesa) : enMesa;
  }

 private:
  eng::Routine Repartiendo();
  eng::Routine PozaQuitandoSombra(eng::Handle<Carta> c);
  eng::Routine ContandoPuntos();
  eng::Routine Saliendo(bool win);
  eng::Routine EsperandoVideo();
  // The ad manager's rewarded video, and the continue panel of the switcher.
  bool VideoCargado() const;
  void MostrarVideo();
  bool VideoCerrado() const;
  bool VideoVisto() const;
  void MostrarPanelVideo(bool si);
  bool PuedeRepartir();
  // Whether the table's settings are the shipped ones, which a replay assumes.
  bool Replicable() const;

  int32_t _numRuleta = 0;
  std::array<std::optional<DatoCarta>, 28> _datosCartas;
  reglas::Grafo _grafo;
  reparto::Mazo _masterCartas{};
  // The stage in play: the table's cards, the stock, the waste top, the run,
  // the towers and the perfect stage, as the rules keep them. Nothing dealt
  // yet is no perfect stage.
  reglas::Etapa _etapa = [] {
    reglas::Etapa e;
    e._perfect = false;
    return e;
  }();
  reglas::TipoJuego _tipoJuego = reglas::TipoJuego::Clasico;
  TipoFase _fase = TipoFase::Nula;
  int32_t _stage = 0;
  int32_t _combomax = 0;
  int32_t _ptos = 0;
  int32_t _time = 0;
  int32_t _viejoPtos = 0;
  int32_t _viejoStage = 0;
  int32_t _viejoNumRuleta = 0;
  int32_t _timeExtraAds = 20;
  bool _anulada = false;
  bool _videoUsado = false;
  eng::Vec2 _ejeMazo{-3.875f, -2.57f};
  eng::Vec2 _ejePoza{-1.23f, -2.57f};
  int32_t _zMazo = -5;
  int32_t _zPoza = 28;
  int32_t _ptosCCartas = reglas::kPtosCartaMazo;
  std::array<Carta*, 28> _cJuego{};
  std::array<Carta*, 4> _cPoza{};
  std::deque<Carta*> _cMazo;
  bool _perder = false;
  std::string errorDatos_;
  // The game's own source, and its line.
  uint64_t _semilla = 0;
  std::mt19937_64 _fuente;
  partida::Registro _registro;
  double _segundosEtapa = 0;  // game time since the stage's clock started
  int64_t _msToque = 0;       // the last touch's time on the stage's clock
  int32_t _fallosEtapa = 0;
  bool _ofertaHecha = false;  // the continue offer was made for the stage just lost
};
