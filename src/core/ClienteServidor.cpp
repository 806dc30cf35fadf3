#include "core/ClienteServidor.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

#include "core/ProtocoloServidor.h"

ClienteServidor::ClienteServidor(Perfil& perfil, Ajustes ajustes, std::shared_ptr<plat::Http> http,
                                 plat::Device* device)
    : perfil_(perfil), ajustes_(std::move(ajustes)), http_(std::move(http)), device_(device) {}

ClienteServidor::~ClienteServidor() {
  {
    std::unique_lock lock(mutex_);
    // A waiting send still goes when the one under way ends soon; otherwise
    // it is dropped (the next launch's first game end sends the figures), so
    // the whole wait stays within one request's bounds and this grace.
    cambio_.wait_for(lock, kGraciaCierre, [this] { return !HayEspera(); });
    parar_ = true;
    for (std::optional<Envio>* hueco : Huecos())
      if (*hueco) {
        hueco->reset();
        --enCurso_;
      }
  }
  cambio_.notify_all();
  if (hilo_.joinable()) hilo_.join();
}

bool ClienteServidor::IdPasajero() {
  if (perfil_.IdDurable()) return false;
  if (!avisoIdPasajero_)
    std::fprintf(stderr,
                 "profile: this run's id cannot be stored, so nothing is sent to the score "
                 "server: it would count as another installation\n");
  avisoIdPasajero_ = true;
  return true;
}

bool ClienteServidor::SinConsentimiento() {
  if (perfil_.HayConsentimiento()) return false;
  if (!avisoConsentimiento_)
    std::fprintf(stderr,
                 "score server: no consent to the privacy notice is stored, so nothing is sent\n");
  avisoConsentimiento_ = true;
  return true;
}

// The installation id is the player's key to their figures and name: over
// plain HTTP anyone on the way could read it and send in the player's name.
bool ClienteServidor::SinCifrar() {
  if (protocolo::DireccionSegura(ajustes_.DireccionServidor)) return false;
  if (!avisoSinCifrar_)
    std::fprintf(stderr,
                 "score server: %s is neither HTTPS nor this machine, so the installation id is "
                 "not sent to it\n",
                 ajustes_.DireccionServidor.c_str());
  avisoSinCifrar_ = true;
  return true;
}

// --- name request ---------------------------------------------------------------------

std::optional<std::string> ClienteServidor::EnvioNombre(const std::string& name) {
  // A name that did not reach the server is not registered: the player reads
  // so, and the entry asks again next time, since no name was stored.
  std::optional<std::string> sinEnviar =
      protocolo::TextoRespuestaNombre(protocolo::RespuestaNombre::SinConexion, ajustes_.idiomaspa);
  if (!http_ || SinConsentimiento() || SinCifrar() || IdPasajero()) return sinEnviar;
  try {
    const std::string url =
        protocolo::DireccionPeticion(ajustes_.DireccionServidor, ajustes_.DirConex) +
        protocolo::ConsultaNombre(ajustes_.Version, perfil_.DatosId, name, ajustes_.pro);
    const long espera = ajustes_.EsperaServidorMs;
    const plat::HttpResult r = http_->Get(url, std::min(kConectarMs, espera), espera);
    if (!r.ok) return sinEnviar;
    const auto respuesta = protocolo::LeerRespuestaNombre(r.body);
    if (respuesta == protocolo::RespuestaNombre::Aceptado) perfil_.DatosSetNombre(name);
    return protocolo::TextoRespuestaNombre(respuesta, ajustes_.idiomaspa);
  } catch (const std::exception&) {
    return sinEnviar;
  }
}

std::optional<std::string> ClienteServidor::EnvioNombre2(const std::string& name) {
  perfil_.DatosSetNombre(name);
  return std::nullopt;
}

// --- records request ---------------------------------------------------------------------

void ClienteServidor::EnvioRecord() {
  if (ajustes_.Pruebas || SinConsentimiento() || SinCifrar() || IdPasajero()) return;
  protocolo::FotoRecords foto;
  foto.version = ajustes_.Version;
  foto.id = perfil_.DatosId;
  foto.pro = ajustes_.pro;
  foto.records = perfil_.DatosRecords;
  foto.level = perfil_.DatosLevel;
  foto.partidas = perfil_.DatosPartidas;
  foto.combo = perfil_.DatosCombo;
  foto.banner = perfil_.DatosBanner;
  foto.inters = perfil_.DatosInters;
  foto.video = perfil_.DatosVideo;
  foto.pais = ajustes_.DatosPais;
  Encolar(pendiente_, {protocolo::DireccionPeticion(ajustes_.DireccionServidor, ajustes_.DirConex) +
                           protocolo::ConsultaRecords(foto),
                       std::nullopt, std::nullopt});
}

// The line goes like the records, to an address beside theirs; the id rides
// in the body.
void ClienteServidor::EnvioPartida(reglas::TipoJuego tipo) {
  const std::string& linea = perfil_.DatosPartida[reglas::Indice(tipo)];
  if (linea.empty() || ajustes_.Pruebas || SinConsentimiento() || SinCifrar() || IdPasajero())
    return;
  const std::string cuerpo = protocolo::CuerpoPartida(perfil_.DatosId, linea);
  {
    // The server had it already (and took it or refused it for good).
    std::lock_guard lock(mutex_);
    if (entregadas_[reglas::Indice(tipo)] == cuerpo) return;
  }
  Encolar(partidas_[reglas::Indice(tipo)],
          {protocolo::DireccionPartida(ajustes_.DireccionServidor, ajustes_.DirConex), cuerpo,
           reglas::Indice(tipo)});
}

void ClienteServidor::Encolar(std::optional<Envio>& hueco, Envio envio) {
  if (http_ && http_->Asynchronous()) {
    // No thread can wait here (the browser): the answer comes back between
    // frames, on this thread. The client lives as long as the page.
    {
      std::lock_guard lock(mutex_);
      ++enCurso_;
    }
    const long espera = ajustes_.EsperaServidorMs;
    auto hecho = [this, envio](const plat::HttpResult& r) {
      if (r.ok) {
        std::istringstream st(r.body);
        ExtraerWRecord(st);
      }
      std::lock_guard lock(mutex_);
      Entregada(envio, r);
      --enCurso_;
      cambio_.notify_all();
    };
    if (envio.cuerpo)
      http_->StartPost(envio.url, *envio.cuerpo, std::min(kConectarMs, espera), espera, hecho);
    else
      http_->Start(envio.url, std::min(kConectarMs, espera), espera, hecho);
    return;
  }
  std::lock_guard lock(mutex_);
  if (parar_) return;
  // The newest wins: a send still waiting in this place carries older figures.
  if (!hueco) ++enCurso_;
  hueco = std::move(envio);
  if (!hilo_.joinable()) {
    try {
      hilo_ = std::thread([this] { Enviador(); });
    } catch (const std::system_error&) {
      // No thread: this send is lost like a failed one; the next game end tries again.
      hueco.reset();
      --enCurso_;
      return;
    }
  }
  cambio_.notify_all();
}

std::array<std::optional<ClienteServidor::Envio>*, 1 + reglas::kTiposJuego>
ClienteServidor::Huecos() {
  std::array<std::optional<Envio>*, 1 + reglas::kTiposJuego> h{&pendiente_};
  for (size_t i = 0; i < partidas_.size(); ++i) h[i + 1] = &partidas_[i];
  return h;
}

bool ClienteServidor::HayEspera() {
  for (std::optional<Envio>* hueco : Huecos())
    if (*hueco) return true;
  return false;
}

void ClienteServidor::Enviador() {
  std::unique_lock lock(mutex_);
  for (;;) {
    cambio_.wait(lock, [this] { return parar_ || HayEspera(); });
    // The records first: a line's answer then brings the newest world records.
    std::optional<Envio>* siguiente = nullptr;
    for (std::optional<Envio>* hueco : Huecos())
      if (*hueco && !siguiente) siguiente = hueco;
    if (!siguiente) return;  // stopping, nothing waits
    const Envio envio = std::move(**siguiente);
    siguiente->reset();
    lock.unlock();
    DelegadoEnvioRecord(envio);
    lock.lock();
    --enCurso_;
    cambio_.notify_all();
    if (parar_) return;
  }
}

void ClienteServidor::DelegadoEnvioRecord(const Envio& envio) {
  try {
    if (!http_) return;
    const long espera = ajustes_.EsperaServidorMs;
    const long conectar = std::min(kConectarMs, espera);
    const plat::HttpResult r = envio.cuerpo
                                   ? http_->Post(envio.url, *envio.cuerpo, conectar, espera)
                                   : http_->Get(envio.url, conectar, espera);
    if (r.ok) {
      std::istringstream st(r.body);
      ExtraerWRecord(st);
    }
    std::lock_guard lock(mutex_);
    Entregada(envio, r);
  } catch (...) {
    // A failed send is silent; the next game end sends everything again.
  }
}

void ClienteServidor::ExtraerWRecord(std::istream& st) {
  if (!ajustes_.WRecordActivos) return;
  const std::string texto((std::istreambuf_iterator<char>(st)), std::istreambuf_iterator<char>());
  const std::vector<int32_t> valores = protocolo::LeerWRecords(texto);
  // The diagnostic of an answer: its values, on one line.
  std::string linea = "score server: world records";
  for (int32_t v : valores) linea += " " + std::to_string(v);
  if (!valores.empty()) std::fprintf(stderr, "%s\n", linea.c_str());
  for (size_t i = 0; i < valores.size(); ++i) {
    // The server's word stands, lower or higher: a world record it took back
    // (a forged score deleted) leaves the profile too. The answer's fourth
    // value names no game type.
    if (i < perfil_.DatosWRecord.size()) perfil_.DatosWRecord[i].store(valores[i]);
  }
}

// A line the server answered, with its world records or with a refusal
// (400: it never takes that line), is not sent again.
void ClienteServidor::Entregada(const Envio& envio, const plat::HttpResult& r) {
  if (!envio.tipo || !envio.cuerpo) return;
  if (r.ok || r.status == 400) entregadas_[*envio.tipo] = *envio.cuerpo;
}

bool ClienteServidor::GetEnviandoRecords() const {
  std::lock_guard lock(mutex_);
  return enCurso_ > 0;
}

bool ClienteServidor::EsperarEnvios(std::chrono::milliseconds limite) {
  std::unique_lock lock(mutex_);
  return cambio_.wait_for(lock, limite, [this] { return enCurso_ == 0; });
}

// --- records page ---------------------------------------------------------------------------

std::string ClienteServidor::GetDireccionPaginaRecords() const {
  return protocolo::DireccionPaginaRecords(ajustes_.DireccionWeb, ajustes_.DirRecord);
}

void ClienteServidor::GetPaginaRecords() const {
  if (device_) device_->OpenUrl(GetDireccionPaginaRecords());
}
