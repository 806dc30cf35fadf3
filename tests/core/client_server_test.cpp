// The game's score-server client against the real trespicos-server, run as a
// child process on loopback with a database in a temporary folder. Each
// "installation" is a launch of the core on a store of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/Core.h"
#include "engine/Engine.h"
#include "platform/curl/CurlHttp.h"
#include "platform/null/NullDevice.h"
#include "platform/null/NullVideo.h"
#include "platform/store/SqliteStore.h"
#include "ServidorPrueba.h"

namespace fs = std::filesystem;

namespace {

class ClientServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Core::ResetClassState();
    std::string tmpl = (fs::path(::testing::TempDir()) / "client-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    servidor_ = std::make_unique<Servidor>(TRESPICOS_SERVER, (dir_ / "server.db").string());
    ASSERT_GT(servidor_->port(), 0) << "the server did not say where it listens";
  }
  void TearDown() override {
    Cerrar();
    servidor_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Launches the core of the installation `nombre` (its own store file).
  Core& Instalacion(const std::string& nombre, const std::string& base = {}) {
    Cerrar();
    store_ = std::make_unique<plat::SqliteStore>((dir_ / (nombre + ".db")).string());
    eng::Services s;
    s.video = &video_;
    s.store = store_.get();
    s.device = &device_;
    s.http = http_;
    engine_ = std::make_unique<eng::Engine>(s);
    const std::string direccion = base.empty() ? servidor_->Base() : base;
    engine_->RegisterScene("Inicio", [direccion] {
      auto* c = eng::E().CreateObject("Core")->AddComponent<Core>();
      c->DireccionServidor = direccion;
      c->DireccionWeb = direccion;
      c->DirConex = "trespicos";
      c->DirRecord = "trespicos";
    });
    engine_->LoadScene("Inicio");
    engine_->Frame(1 / 60.f, false);
    return *Core::core;
  }
  void Cerrar() {
    EXPECT_TRUE(Core::EsperarEnvios());
    engine_.reset();
    store_.reset();
    Core::ResetClassState();
  }
  std::string PaginaRecords(Core& c) {
    auto r = http_->Get(c.GetDireccionPaginaRecords(), 3000, 8000);
    EXPECT_TRUE(r.ok) << r.error;
    return r.body;
  }

  fs::path dir_;
  std::unique_ptr<Servidor> servidor_;
  plat::NullVideo video_;
  plat::NullDevice device_{"en-US"};
  std::shared_ptr<plat::CurlHttp> http_ = std::make_shared<plat::CurlHttp>();
  std::unique_ptr<plat::SqliteStore> store_;
  std::unique_ptr<eng::Engine> engine_;
};

TEST_F(ClientServerTest, NameAcceptedThenTakenByAnotherInstallation) {
  const std::string nombre = "Rocío & Co 🃏";
  Core& a = Instalacion("a");
  EXPECT_EQ(a.EnvioNombre(nombre), std::nullopt);
  EXPECT_EQ(Core::DatosNombre, nombre);
  EXPECT_EQ(store_->GetString("nombre"), nombre);
  // The name reaches the server intact: its records page shows it.
  a.DatosSetRecord(1200, 4, 0, false, true);
  ASSERT_TRUE(Core::EsperarEnvios());
  EXPECT_NE(PaginaRecords(a).find("Rocío &amp; Co 🃏"), std::string::npos);

  Core& b = Instalacion("b");
  ASSERT_NE(Core::DatosId, "");
  EXPECT_EQ(b.EnvioNombre("ROCÍO & CO 🃏"), "choose another name");
  EXPECT_EQ(Core::DatosNombre, "");
  EXPECT_FALSE(store_->HasKey("nombre"));
  EXPECT_EQ(b.EnvioNombre("Otra Persona"), std::nullopt);
  EXPECT_EQ(Core::DatosNombre, "Otra Persona");
}

TEST_F(ClientServerTest, RecordsRoundTripRaisesTheWorldRecords) {
  Core& a = Instalacion("a");
  a.TipoJuego = reglas::TipoJuego::Clasico;
  a.DatosSetRecord(1500, 6, 0, false, true);
  a.TipoJuego = reglas::TipoJuego::Extremo;
  a.DatosSetRecord(20400, 1, 31, false, true);
  ASSERT_TRUE(Core::EsperarEnvios());
  EXPECT_EQ(a.DatosGetWorldRecord(reglas::TipoJuego::Clasico), 1500);
  EXPECT_EQ(a.DatosGetWorldRecord(reglas::TipoJuego::Extremo), 20400);
  a.CargarEscena("Inicio", false, true);  // the table's exit keeps them
  EXPECT_EQ(store_->GetInt("wrecord0"), 1500);

  // Another installation with lower scores learns the world's best.
  Core& b = Instalacion("b");
  b.TipoJuego = reglas::TipoJuego::Clasico;
  b.DatosSetRecord(900, 2, 0, false, true);
  ASSERT_TRUE(Core::EsperarEnvios());
  EXPECT_EQ(b.DatosGetWorldRecord(reglas::TipoJuego::Clasico), 1500);
  EXPECT_EQ(b.DatosGetWorldRecord(reglas::TipoJuego::Divertido), 0);
  EXPECT_EQ(b.DatosGetWorldRecord(reglas::TipoJuego::Extremo), 20400);
  EXPECT_EQ(b.DatosGetRecord(reglas::TipoJuego::Clasico), 900);
}

TEST_F(ClientServerTest, NoServerLeavesEverythingAsItWas) {
  // The server's own port once it has gone: nothing listens there any more.
  const std::string base = servidor_->Base();
  servidor_.reset();
  Core& c = Instalacion("a", base);
  c.DatosSetNombre("Antes");
  Core::DatosWRecord[0] = 3;
  EXPECT_EQ(c.EnvioNombre("Despues"), "ok");
  c.DatosSetRecord(50, 1, 0, false, true);
  ASSERT_TRUE(Core::EsperarEnvios());
  EXPECT_EQ(Core::DatosNombre, "Antes");
  EXPECT_EQ(store_->GetString("nombre"), "Antes");
  EXPECT_EQ(c.DatosGetWorldRecord(reglas::TipoJuego::Clasico), 3);
  EXPECT_FALSE(Core::GetEnviandoRecords());
}

}  // namespace
