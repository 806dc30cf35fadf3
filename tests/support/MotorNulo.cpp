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
  Core::ResetClassState();
  carpeta = fs::temp_directory_path() /
            ("motor-" + std::to_string(::getpid()) + "-" + std::to_string(g_motores++));
  fs::remove_all(carpeta);
  fs::create_directories(carpeta);
  store = std::make_unique<plat::SqliteStore>((carpeta / "perfil.db").string());
  Arrancar();
}

MotorNulo::~MotorNulo() {
  engine.reset();
  Core::ResetClassState();
  store.reset();
  std::error_code ec;
  fs::remove_all(carpeta, ec);
}

void MotorNulo::Relanzar() {
  engine.reset();
  Core::ResetClassState();
  Arrancar();
}

void MotorNulo::Arrancar() {
  engine =
      std::make_unique<eng::Engine>(eng::Services{&video, &audio, store.get(), &device, nullptr});
  if (anuncios) engine->SetOverlay(std::make_unique<CapaAnuncios>(*anuncios));
  engine->LoadAssets(TP_ASSET_DIR);
  engine->SetSortingLayers(CapasDeOrden());
}
