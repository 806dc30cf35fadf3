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

Sesion::Sesion(const Opciones& o) {
  FijarAjustes(o.ajustes);
  FijarTipoJuegoInicial(*reglas::TipoDeEntero(o.tipo));
  const std::string carpeta = o.dataDir.empty() ? plat::DefaultDataDir() : o.dataDir;
  std::error_code ec;
  fs::create_directories(carpeta, ec);
  store_ = plat::OpenStore((fs::path(carpeta) / "perfil.db").string());
  if (o.headless) {
    plat::NullOptions no;
    no.lang = o.lang;
    p_ = plat::CreateNullPlatform(no);
    if (auto* v = dynamic_cast<plat::NullVideo*>(p_.video.get()); v && o.sizeAsked)
      v->SetWindowSize(o.width, o.height);
  } else {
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
  engine_ = std::make_unique<eng::Engine>(
      eng::Services{p_.video.get(), p_.audio.get(), store_.get(), p_.device.get(), p_.http});
  engine_->SetOverlay(std::make_unique<CapaAnuncios>(*p_.ads));
  if (o.seed) engine_->Seed(*o.seed);
  engine_->LoadAssets(o.ajustes.carpetaAssets);
  RegistrarEscenas();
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
  Core::EsperarEnvios();
  Core::ResetClassState();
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
