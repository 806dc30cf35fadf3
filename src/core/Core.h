// The application core: the one component that lives through every scene.
// It holds the game type, the load target of the loading scene, the pause
// flag and the device language; it changes scenes, closes the app, gives the
// pausable frame time and formats numbers and times; and it carries the saved
// profile (class-wide fields mirrored in the store) and the score-server
// client.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "rules/TipoJuego.h"

class Core : public eng::Behaviour<Core> {
 public:
  using MiDelegado = std::function<void()>;

  // Bounds of a request to the score server. The name request blocks the
  // whole game while the player looks at the options screen, so it must give
  // up soon: 3 s is several round trips plus a lost SYN on a live network,
  // and 8 s in all lets a slow mobile link deliver a few-byte answer while
  // keeping the freeze short. The records send uses the same bounds, which
  // also bound the wait of the app's shutdown for sends still running.
  static constexpr long kConectarMs = 3000;
  static constexpr long kTotalMs = 8000;

  // --- settings of the scene ------------------------------------------------
  bool WRecordActivos = true;  // take world records from the records answer
  bool Pruebas = false;        // test mode: records are never sent
  bool Reset = false;          // erase every stored setting before the profile loads
  int32_t Version = 2;
  int32_t pro = 1;
  std::string DirConex;   // the game's folder on the score server
  std::string DirRecord;  // the game's folder on the records page
  const eng::Sprite* micursor = nullptr;
  const eng::Sprite* micursorSobre = nullptr;  // the pointer over what can be touched
  reglas::TipoJuego TipoJuego = reglas::TipoJuego::Clasico;  // written by the menu

  // --- settings of the build --------------------------------------------------
  // Total bound of one request in milliseconds; the connection bound never exceeds it.
  long EsperaServidorMs = kTotalMs;
  std::string DireccionServidor;  // score server's base address, e.g. "http://127.0.0.1:8480"
  std::string DireccionWeb;       // maker's web address, home of the records page

  // --- class-wide state ---------------------------------------------------------
  static Core* core;  // the one surviving instance; never cleared
  static bool idiomaspa;
  static std::string DatosPais;

  // The orderly exit tells the ad manager to shut down through this hook: the
  // ad manager sets it when it becomes the surviving instance and clears it
  // when it goes. Empty when there is no ad manager.
  static std::function<void()> OnSalir;

  // --- saved profile (mirrored in the store, see DatosLoad) --------------------
  static std::string DatosNombre;
  static std::string DatosId;
  static std::array<int32_t, 4> DatosRecords;
  static std::array<int32_t, 4> DatosLevel;
  static std::array<int32_t, 4> DatosPartidas;
  // Raised by the background records send while the main thread reads them.
  static std::array<std::atomic<int32_t>, 4> DatosWRecord;
  static int32_t DatosCombo;
  static int32_t DatosBaraja;
  static bool DatosSonido;
  static bool DatosFx;
  static bool DatosVibrar;
  static int32_t DatosBanner;
  static int32_t DatosInters;
  static int32_t DatosVideo;

  // --- lifecycle ------------------------------------------------------------------
  void Awake() override;
  void Start() override;

  // --- core services ----------------------------------------------------------------
  bool EsAndroid() const { return _android; }
  void SetTipoJuego(reglas::TipoJuego tipojuego) { TipoJuego = tipojuego; }
  reglas::TipoJuego GetTipoJuego() const { return TipoJuego; }
  bool GetTipoCarga() const { return CargaJuego; }
  // The pause flag lives in the engine, which holds game time with it.
  void SetPausa(bool pausa) { eng::E().SetPaused(pausa); }
  void SetPausa() { eng::E().SetPaused(!eng::E().Paused()); }
  bool GetPausa() const { return eng::E().Paused(); }
  float GetTime() const;
  void CargarEscena(const std::string& escena, bool escenaFinaljuego);
  void CargarEscena(const std::string& escena, bool escenaFinaljuego, bool grabarrecords);
  void CerrarApp();
  void CierreTotal();
  bool IdiomaEspanol() const { return idiomaspa; }
  std::string FormatoNumero(int numero) const;
  std::string FormatoFecha(int numero) const;

  // --- saved profile ------------------------------------------------------------------
  std::string DatosGetNombre() const { return DatosNombre; }
  void DatosSetNombre(const std::string& nombre);
  void DatosSetBaraja();
  int32_t DatosGetBaraja() const { return DatosBaraja; }
  void DatosSetSonido();
  void DatosSetSonido(bool sonido);
  bool DatosGetSonido() const { return DatosSonido; }
  void DatosSetFx();
  void DatosSetFx(bool fx);
  bool DatosGetFx() const { return DatosFx; }
  void DatosSetVibrar();
  bool DatosGetVibrar() const { return DatosVibrar; }
  int32_t DatosGetRecord() const { return DatosRecords[reglas::Indice(TipoJuego)]; }
  int32_t DatosGetRecord(reglas::TipoJuego tipojuego) const { return DatosRecords[reglas::Indice(tipojuego)]; }
  bool DatosSetRecord(int puntos, int lvl, int combo, bool anulada, bool terminada);
  int32_t DatosGetJuegoLevel(reglas::TipoJuego tipojuego) const { return DatosLevel[reglas::Indice(tipojuego)]; }
  int32_t DatosGetPartidas(reglas::TipoJuego tipojuego) const { return DatosPartidas[reglas::Indice(tipojuego)]; }
  int32_t DatosGetCombo() const { return DatosCombo; }
  int32_t DatosGetWorldRecord() const { return DatosWRecord[reglas::Indice(TipoJuego)].load(); }
  int32_t DatosGetWorldRecord(reglas::TipoJuego tipojuego) const { return DatosWRecord[reglas::Indice(tipojuego)].load(); }
  void SumarPartida();
  void AddBanner();
  void AddInters();
  void AddVideo();

  // --- score server ---------------------------------------------------------------------
  // Blocks until the server answered or the request failed. The text for the
  // player, or none when the name was accepted; "ok" when no answer came.
  std::optional<std::string> EnvioNombre(const std::string& name);
  // Registers the name on this device only; no request. Returns none.
  std::optional<std::string> EnvioNombre2(const std::string& name);
  // Sends the profile as it is now, in the background; returns at once.
  void EnvioRecord();
  std::string GetDireccionPaginaRecords() const;
  void GetPaginaRecords() const;

  // Whether a records send is running (for the state dump and tests).
  static bool GetEnviandoRecords() { return EnviandoRecords.load(); }
  // For the app's shutdown, before it destroys the HTTP client: waits for the
  // records sends still running, at most a little over one request's bounds.
  // True when none is left.
  static constexpr std::chrono::milliseconds kEsperaCierre{kTotalMs + 1000};
  static bool EsperarEnvios(std::chrono::milliseconds limite = kEsperaCierre);

  // For tests only: puts every class-wide value back as it is when the
  // program starts (no core, no pause, empty profile), so that each test case
  // begins like a fresh launch. Call it with no engine objects alive.
  static void ResetClassState();

 private:
  // What the background part of a records send needs, copied on the main
  // thread so the worker never touches the scene or this component.
  struct EnvioPendiente {
    std::string url;
    std::shared_ptr<plat::Http> http;  // the worker's own hold on the client
    bool wrecordActivos = true;
    long esperaMs = kTotalMs;
  };

  void DatosLoad();
  // True, with one line in the log per run, when the id was made this run
  // and the store cannot keep it.
  static bool IdPasajero();
  std::string CrearId() const;
  static void GuardarInt(const std::string& clave, int valor);
  // The background part of the records request; runs on the worker.
  static void DelegadoEnvioRecord(const EnvioPendiente& envio);
  // Reads the records answer and raises the world records it carries.
  static void ExtraerWRecord(std::istream& st, bool wrecordActivos);

  // Class-wide rather than per instance because the worker writes it and may
  // outlive the instance; there is only ever one core.
  static std::atomic<bool> EnviandoRecords;
  // Whether the next launch will have the same id: it was read from the
  // store, or the store can keep the one made now.
  static bool _idDurable;
  static bool _avisoIdPasajero;
  // The device culture's digit-group separator and minus sign, read once
  // with the language.
  static std::string _separadorGrupos;
  static std::string _signoMenos;
  bool CargaJuego = false;
  bool _android = false;
};
