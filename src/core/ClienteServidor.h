// The score server's client: the name request (the caller waits for it), the
// records request (sent in the background) and the records page's address.
//
// Records go out through one sender thread of this object with room for one
// waiting send. Each send carries the whole profile, so a newer one replaces
// a send still waiting: a server that never answers holds one thread and one
// connection, however many games end meanwhile. The lines of best games
// (Perfil::DatosPartida) go through the same thread, with room for one
// waiting line per game type: a newer best game's replaces it. A kept line
// goes at every game end of its type until the server has answered it, once
// a run: a line that met no server goes with a later game. The world
// records follow the last answer the server gave; answers come in the order
// of the sends.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/Perfil.h"
#include "platform/Device.h"
#include "platform/Http.h"

class ClienteServidor {
 public:
  // Bounds of a request to the score server. The name request blocks the
  // whole game while the player looks at the options screen, so it must give
  // up soon: 3 s is several round trips plus a lost SYN on a live network,
  // and 8 s in all lets a slow mobile link deliver a few-byte answer while
  // keeping the freeze short. The records send uses the same bounds, which
  // also bound the wait of the app's shutdown for a send still running.
  static constexpr long kConectarMs = 3000;
  static constexpr long kTotalMs = 8000;
  static constexpr std::chrono::milliseconds kGraciaCierre{1000};
  static constexpr std::chrono::milliseconds kEsperaCierre{kTotalMs + kGraciaCierre.count()};

  // Fixed for the life of the client: the sender thread reads them.
  struct Ajustes {
    bool WRecordActivos = true;  // take world records from the records answer
    bool Pruebas = false;        // test mode: records are never sent
    int32_t Version = 2;
    int32_t pro = 1;
    std::string DirConex;           // the game's folder on the score server
    std::string DirRecord;          // the game's folder on the records page
    std::string DireccionServidor;  // score server's base address
    std::string DireccionWeb;       // maker's web address, home of the records page
    // Total bound of one request in milliseconds; the connection bound never exceeds it.
    long EsperaServidorMs = kTotalMs;
    bool idiomaspa = false;  // the texts of the name answer in Spanish
    std::string DatosPais;   // three letters of the device language
  };

  // `http` may be empty (no network: nothing is sent, a name request gets "ok").
  ClienteServidor(Perfil& perfil, Ajustes ajustes, std::shared_ptr<plat::Http> http,
                  plat::Device* device = nullptr);
  // Waits for the send under way, bounded by its time-out; a send waiting
  // behind it goes too when it can start within kGraciaCierre.
  ~ClienteServidor();
  ClienteServidor(const ClienteServidor&) = delete;
  ClienteServidor& operator=(const ClienteServidor&) = delete;

  const Ajustes& ajustes() const { return ajustes_; }

  // Blocks until the server answered or the request failed. The text for the
  // player, or none when the name was accepted; when no answer came, the
  // no-connection text and nothing stored.
  std::optional<std::string> EnvioNombre(const std::string& name);
  // Registers the name on this device only; no request. Returns none.
  std::optional<std::string> EnvioNombre2(const std::string& name);
  // Sends the profile as it is now, in the background; returns at once.
  void EnvioRecord();
  // Sends the kept line of the best game of `tipo` in the background, for the
  // server to replay; returns at once. Nothing when none is kept.
  void EnvioPartida(reglas::TipoJuego tipo);
  std::string GetDireccionPaginaRecords() const;
  void GetPaginaRecords() const;

  // Whether a records send is waiting or under way.
  bool GetEnviandoRecords() const;
  // Waits until no send is waiting or under way, or `limite` has passed; true
  // when none is left.
  bool EsperarEnvios(std::chrono::milliseconds limite = kEsperaCierre);

 private:
  // One request of the sender: a records GET, or a line's POST.
  struct Envio {
    std::string url;
    std::optional<std::string> cuerpo;  // a POST's
    std::optional<size_t> tipo;         // a line's game type
  };
  // Notes a line the server answered for good; mutex_ held.
  void Entregada(const Envio& envio, const plat::HttpResult& r);
  // Queues `envio` in `hueco` (newest wins) and wakes the sender.
  void Encolar(std::optional<Envio>& hueco, Envio envio);
  // Every place a send waits in, records first; mutex_ held.
  std::array<std::optional<Envio>*, 1 + reglas::kTiposJuego> Huecos();
  bool HayEspera();
  void Enviador();
  // The background part of one send; runs on the sender thread.
  void DelegadoEnvioRecord(const Envio& envio);
  // Reads the records answer and sets the world records it carries.
  void ExtraerWRecord(std::istream& st);
  // True, with one line in the log per run, when the profile's id was made
  // this run and the store cannot keep it.
  bool IdPasajero();
  // True, with one line in the log per run, when no consent to the privacy
  // notice is stored (a run that skipped the notice): nothing is sent then.
  bool SinConsentimiento();
  // True, with one line in the log per run, when the server's address would
  // carry the id in the clear (plain HTTP to another machine).
  bool SinCifrar();

  Perfil& perfil_;
  const Ajustes ajustes_;
  const std::shared_ptr<plat::Http> http_;
  plat::Device* const device_;
  bool avisoIdPasajero_ = false;
  bool avisoConsentimiento_ = false;
  bool avisoSinCifrar_ = false;

  mutable std::mutex mutex_;
  std::condition_variable cambio_;
  std::optional<Envio> pendiente_;                                  // the waiting records send
  std::array<std::optional<Envio>, reglas::kTiposJuego> partidas_;  // the waiting lines
  // The last line of each type the server answered for good (taken or refused), this run.
  std::array<std::string, reglas::kTiposJuego> entregadas_;
  int enCurso_ = 0;  // waiting plus under way: at most 2 + kTiposJuego
  bool parar_ = false;
  std::thread hilo_;  // started by the first send
};
