/*
 * Runs an engine, profile and client over a store kept in a temporary folder. The constructor
 * makes folder and store once and calls Arrancar; Relanzar stops and starts the rest, so what the
 * store holds survives. The profile's two hooks call the client, so both are rebuilt together.
 */
#include "MotorNulo.h"

#include <unistd.h>

#include <atomic>

#include "ads/CapaAnuncios.h"
#include "core/Core.h"
#include "scenes/Contenido.h"

namespace fs = std::filesystem;

namespace {
std::atomic<int> g_motores{0};
}

MotorNulo::MotorNulo(const std::string& lang, plat::Ads* ads) : device(lang), anuncios(ads) {
  carpeta = fs::temp_directory_path() /
            ("motor-" + std::to_string(::getpid()) + "-" + std::to_string(g_motores++));
  fs::remove_all(carpeta);
  fs::create_directories(carpeta);
  store = std::make_unique<plat::SqliteStore>((carpeta / "perfil.db").string());
  Arrancar();
}

MotorNulo::~MotorNulo() {
  Parar();
  // The store goes before its folder is deleted; the error code keeps a failed delete from
  // throwing in a destructor.
  store.reset();
  std::error_code ec;
  fs::remove_all(carpeta, ec);
}

void MotorNulo::Relanzar() {
  Parar();
  Arrancar();
}

void MotorNulo::Parar() {
  engine.reset();
  // The client was built on the profile, so it goes first.
  servidor.reset();
  perfil.reset();
}

void MotorNulo::Arrancar() {
  engine =
      std::make_unique<eng::Engine>(eng::Services{&video, &audio, store.get(), &device, nullptr});
  if (anuncios) engine->SetOverlay(std::make_unique<CapaAnuncios>(*anuncios));
  perfil = std::make_unique<Perfil>(*store);
  perfil->DatosLoad(2, [this](int n) { return engine->RandomRange(0, n); });
  ClienteServidor::Ajustes ajustes;
  ajustes.Pruebas = true;
  servidor = std::make_unique<ClienteServidor>(*perfil, ajustes, nullptr, &device);
  perfil->EnvioRecord = [s = servidor.get()] { s->EnvioRecord(); };
  perfil->EnvioPartida = [s = servidor.get()](reglas::TipoJuego t) { s->EnvioPartida(t); };
  engine->LoadAssets(TP_ASSET_DIR);
  engine->SetSortingLayers(CapasDeOrden());
}
