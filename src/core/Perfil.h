// The saved profile: what the game remembers about the player between
// launches, each value mirrored in the store. Loaded once by its owner (the
// session) when the game starts; every change afterwards is written through
// at once, value by value. Components that read or change it get it from the
// scene builder.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Store.h"
#include "rules/TipoJuego.h"

class Perfil {
 public:
  using PorTipo = std::array<int32_t, reglas::kTiposJuego>;

  explicit Perfil(plat::Store& store) : store_(store) {}
  Perfil(const Perfil&) = delete;
  Perfil& operator=(const Perfil&) = delete;

  // Stores `version`, then reads every value; a missing id is made with
  // `sorteo(n)`, a uniform draw in [0, n), and stored at once.
  void DatosLoad(int32_t version, const std::function<int(int)>& sorteo);

  // --- values (read directly by the screens; changed through the operations) ---
  std::string DatosNombre;
  std::string DatosId;
  PorTipo DatosRecords{};
  PorTipo DatosLevel{};
  PorTipo DatosPartidas{};
  // Written by the records client's sender thread while the main thread reads them.
  std::array<std::atomic<int32_t>, reglas::kTiposJuego> DatosWRecord{};
  int32_t DatosCombo = 0;
  int32_t DatosBaraja = 0;
  bool DatosSonido = false;
  bool DatosFx = false;
  bool DatosVibrar = false;
  int32_t DatosBanner = 0;
  int32_t DatosInters = 0;
  int32_t DatosVideo = 0;
  // The line of the best game of each type (partida::Registro), under
  // "partida" 0 to 2: what the score server replays before it takes the
  // score as a world record. Empty when none was kept.
  std::array<std::string, reglas::kTiposJuego> DatosPartida;

  // --- operations ---------------------------------------------------------------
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
  int32_t DatosGetRecord(reglas::TipoJuego t) const { return DatosRecords[reglas::Indice(t)]; }
  int32_t DatosGetJuegoLevel(reglas::TipoJuego t) const { return DatosLevel[reglas::Indice(t)]; }
  int32_t DatosGetPartidas(reglas::TipoJuego t) const { return DatosPartidas[reglas::Indice(t)]; }
  int32_t DatosGetCombo() const { return DatosCombo; }
  int32_t DatosGetWorldRecord(reglas::TipoJuego t) const {
    return DatosWRecord[reglas::Indice(t)].load();
  }
  // The end of a game of type `tipo`: records, the game count, then the
  // records send (EnvioRecord). True when the points are a new best score;
  // then the game's `linea`, when it has one, is kept and sent (EnvioPartida).
  bool DatosSetRecord(reglas::TipoJuego tipo, int puntos, int lvl, int combo, bool anulada,
                      bool terminada, const std::string& linea = {});
  void SumarPartida(reglas::TipoJuego tipo);
  void AddBanner();
  void AddInters();
  void AddVideo();
  // The world records as last received, under "wrecord" 0 to 2.
  void GuardarWRecords();

  // The player's consent to the privacy notice, stored by the notice (not a
  // profile value): 0 or missing means none yet.
  static constexpr const char* kClavePolitica = "politica";
  bool HayConsentimiento() const { return store_.GetInt(kClavePolitica) != 0; }

  // Whether the next launch will have the same id: it was read from the
  // store, or the store can keep the one made now.
  bool IdDurable() const { return idDurable_; }

  // Starts the records send; set by the owner of the records client.
  std::function<void()> EnvioRecord;
  // Starts the send of the kept line of a type's best game; set likewise.
  std::function<void(reglas::TipoJuego)> EnvioPartida;

 private:
  void GuardarInt(const std::string& clave, int valor) { store_.SetInt(clave, valor); }
  void LeerPartida(reglas::TipoJuego t);

  plat::Store& store_;
  bool idDurable_ = false;
};
