#include "app/Sesion.h"

#include <filesystem>
#include <iostream>

#include "ads/CapaAnuncios.h"
#include "core/Core.h"
#include "platform/DataDir.h"
#include "platform/houseads/HouseAds.h"
#include "platform/null/NullVideo.h"
#include "scenes/Escenas.h"

namespace fs = std::filesystem;

namespace {

ClienteServidor::Ajustes AjustesServidor(const Ajustes& a, const IdiomaDispositivo& idioma) {
  ClienteServidor::Ajustes s;
  s.WRecordActivos = a.wrecordActivos;
  s.Pruebas = a.pruebas;
  s.Version = a.version;
  s.pro = a.pro;
  s.DirConex = a.dirConex;
  s.DirRecord = a.dirRecord;
  s.DireccionServidor = a.direccionServidor;
  s.DireccionWeb = a.direccionWeb;
  s.EsperaServidorMs = a.esperaServidorMs;
  s.idiomaspa = idioma.espanol;
  s.DatosPais = idioma.pais;
  return s;
}

}  // namespace

Sesion::Sesion(const Opciones& o) {
  const std::string carpeta = o.dataDir.empty() ? plat::DefaultDataDir() : o.dataDir;
  std::error_code ec;
  fs::create_directories(carpeta, ec);
#ifndef __EMSCRIPTEN__
  // A page's profile is its own IndexedDB database; on the desktop a folder
  // could be played by two games at once.
  lock_ = std::make_unique<plat::ProfileLock>(carpeta);
  if (!lock_->Held()) {
    std::cerr << "trespicos: another Tres Picos is playing on the profile in " << carpeta
              << "; close it first, or give this one another --data-dir\n";
    return;
  }
#endif
  store_ = plat::OpenStore((fs::path(carpeta) / "perfil.db").string());
  if (o.headless) {
    plat::NullOptions no;
    no.lang = o.lang;
    p_ = plat::CreateNullPlatform(no);
    if (auto* v = dynamic_cast<plat::NullVideo*>(p_.video.get()); v && o.sizeAsked)
      v->SetWindowSize(o.width, o.height);
  } else {
#ifdef __EMSCRIPTEN__
    // The browser's page: its canvas, Web Audio, the browser's language and HTTP.
    plat::WebOptions wo;
    wo.lang = o.lang;
    wo.fontDir = o.ajustes.carpetaDatos + "/fonts";
    wo.vibrate = [this] {
      if (engine_) engine_->camera.Shake(0.25f, 0.08f);
    };
    try {
      p_ = plat::CreateWebPlatform(wo);
    } catch (const std::exception& e) {
      std::cerr << "trespicos: " << e.what() << "\n";
      return;
    }
#else
    plat::SdlOptions so;
    so.width = o.width;
    so.height = o.height;
    so.lang = o.lang;
    so.fontDir = o.ajustes.carpetaDatos + "/fonts";
    so.iconFile = o.ajustes.carpetaAssets + "/art/icons/hicolor/64x64/apps/trespicos.png";
    so.invisibleAllowed = !o.screenshot.empty();
    // A screenshot is taken at its asked size and leaves the player's window as it was.
    if (o.screenshot.empty()) so.placeFile = (fs::path(carpeta) / "ventana.toml").string();
    so.sizeAsked = o.sizeAsked;
    so.renderer = o.ajustes.renderer;
    so.vibrate = [this] {
      if (engine_) engine_->camera.Shake(0.25f, 0.08f);
    };
    try {
      p_ = plat::CreateSdlPlatform(so);
    } catch (const std::exception& e) {
      std::cerr << "trespicos: " << e.what() << "\n";
      return;
    }
#endif
  }
  // Our house network stands for the phone's advertising SDK on every build.
  plat::HouseAdsOptions ads;
  ads.loadSeconds = static_cast<float>(o.ajustes.cargaAnuncio);
  ads.videoSeconds = static_cast<float>(o.ajustes.duracionVideo);
  plat::ParseAdFailure(o.ajustes.falloAnuncio, &ads.failure);
  ads.artDir = (fs::path(o.ajustes.carpetaAssets) / "art" / "houseads").string();
  ads.spanish = p_.device->SystemLanguage() == "Spanish";
  ads.window = p_.video.get();
  p_.ads = std::make_unique<plat::HouseAds>(ads);
  perfil_ = std::make_unique<Perfil>(*store_);
  servidor_ = std::make_unique<ClienteServidor>(
      *perfil_, AjustesServidor(o.ajustes, LeerIdioma(p_.device->SystemLanguage())), p_.http,
      p_.device.get());
  perfil_->EnvioRecord = [s = servidor_.get()] { s->EnvioRecord(); };
  perfil_->EnvioPartida = [s = servidor_.get()](reglas::TipoJuego t) { s->EnvioPartida(t); };
  engine_ = std::make_unique<eng::Engine>(
      eng::Services{p_.video.get(), p_.audio.get(), store_.get(), p_.device.get(), p_.http});
  engine_->SetOverlay(std::make_unique<CapaAnuncios>(*p_.ads));
  if (o.seed) engine_->Seed(*o.seed);
  // With `reset` every launch is a first launch. The profile loads before any
  // scene, drawing a new id from the game's random source when it has none.
  if (o.ajustes.reset) store_->DeleteAll();
  perfil_->DatosLoad(o.ajustes.version, [this](int n) { return engine_->RandomRange(0, n); });
  engine_->LoadAssets(o.ajustes.carpetaAssets);
  contexto_ = Contexto{o.ajustes, perfil_.get(), servidor_.get(), *reglas::TipoDeEntero(o.tipo)};
  RegistrarEscenas(contexto_);
}

Sesion::~Sesion() {
  engine_.reset();
  // The window and the sound go first (with the adverts, which draw in the
  // window): a records send still waiting for its answer must not hold a
  // frozen window on screen. The send (it holds its own HTTP client) then
  // gets the time-out's length to finish before the process ends.
  p_.ads.reset();
  p_.video.reset();
  p_.audio.reset();
  // Waits for a send under way, bounded by its time-out; the profile it
  // writes the world records into goes after it.
  servidor_.reset();
  perfil_.reset();
}

Opciones OpcionesHeadless(const std::string& carpeta, const std::string& dataDir) {
  Opciones o;
  o.headless = true;
  o.dataDir = dataDir;
  o.ajustes.carpetaDatos = carpeta + "/data";
  o.ajustes.carpetaAssets = carpeta + "/assets";
  std::string error;
  LeerAjustes(o.ajustes.carpetaDatos + "/settings.toml", o.ajustes, &error);
  o.ajustes.pruebas = true;  // tests and tools never send records unless they ask
  return o;
}
