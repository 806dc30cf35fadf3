// The game's score-server client against the real trespicos-server, run as a
// child process on loopback with a database in a temporary folder. Each
// "installation" is a launch of the core, its profile and its client on a
// store of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Lanzamiento.h"
#include "PartidaJugada.h"
#include "ServidorPrueba.h"
#include "core/Core.h"
#include "engine/Engine.h"
#include "platform/curl/CurlHttp.h"
#include "platform/null/NullDevice.h"
#include "platform/null/NullVideo.h"
#include "platform/store/SqliteStore.h"

namespace fs = std::filesystem;

namespace {

class ClientServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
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

  // Launches the installation `nombre` (its own store file); `antes` writes
  // to its store before the profile loads.
  Core& Instalacion(const std::string& nombre, const std::string& base = {},
                    const std::function<void(plat::Store&)>& antes = {}) {
    Cerrar();
    store_ = std::make_unique<plat::SqliteStore>((dir_ / (nombre + ".db")).string());
    if (antes) antes(*store_);
    eng::Services s;
    s.video = &video_;
    s.store = store_.get();
    s.device = &device_;
    s.http = http_;
    const std::string direccion = base.empty() ? servidor_->Base() : base;
    Lanzamiento::Ajustes a;
    a.servidor.DireccionServidor = direccion;
    a.servidor.DireccionWeb = direccion;
    a.servidor.DirConex = "trespicos";
    a.servidor.DirRecord = "trespicos";
    l_ = std::make_unique<Lanzamiento>(s, a);
    l_->engine->LoadScene("Inicio");
    l_->engine->Frame(1 / 60.f, false);
    return *Core::Superviviente();
  }
  void Cerrar() {
    if (l_) {
      EXPECT_TRUE(S().EsperarEnvios());
    }
    l_.reset();
    store_.reset();
  }
  Perfil& P() { return *l_->perfil; }
  ClienteServidor& S() { return *l_->cliente; }
  // The end of a game of type `t` with these points, as the table reports it.
  void Partida(reglas::TipoJuego t, int puntos, int stage, int combo = 0) {
    P().DatosSetRecord(t, puntos, stage, combo, false, true);
  }
  // The end of the game `p`, with its line.
  void Partida(const partida::Partida& p) {
    P().DatosSetRecord(p.tipo, p.puntos, p.stage, 0, false, true, partida::Escribir(p));
  }
  std::string PaginaRecords() {
    auto r = http_->Get(S().GetDireccionPaginaRecords(), 3000, 8000);
    EXPECT_TRUE(r.ok) << r.error;
    return r.body;
  }

  fs::path dir_;
  std::unique_ptr<Servidor> servidor_;
  plat::NullVideo video_;
  plat::NullDevice device_{"en-US"};
  std::shared_ptr<plat::CurlHttp> http_ = std::make_shared<plat::CurlHttp>();
  std::unique_ptr<plat::SqliteStore> store_;
  std::unique_ptr<Lanzamiento> l_;
};

TEST_F(ClientServerTest, NameAcceptedThenTakenByAnotherInstallation) {
  const std::string nombre = "Rocío & Co 🃏";
  Instalacion("a");
  EXPECT_EQ(S().EnvioNombre(nombre), std::nullopt);
  EXPECT_EQ(P().DatosNombre, nombre);
  EXPECT_EQ(store_->GetString("nombre"), nombre);
  // The name reaches the server intact: its records page shows it.
  Partida(reglas::TipoJuego::Clasico, 1200, 4);
  ASSERT_TRUE(S().EsperarEnvios());
  EXPECT_NE(PaginaRecords().find("Rocío &amp; Co 🃏"), std::string::npos);

  Instalacion("b");
  ASSERT_NE(P().DatosId, "");
  EXPECT_EQ(S().EnvioNombre("ROCÍO & CO 🃏"), "choose another name");
  EXPECT_EQ(P().DatosNombre, "");
  EXPECT_FALSE(store_->HasKey("nombre"));
  EXPECT_EQ(S().EnvioNombre("Otra Persona"), std::nullopt);
  EXPECT_EQ(P().DatosNombre, "Otra Persona");
}

// The figures' send no longer makes a world record: the line of the game does, once the
// server has replayed it; every installation then learns it from its own sends' answers.
TEST_F(ClientServerTest, WorldRecordsComeFromVerifiedLinesOnly) {
  Instalacion("a");
  Partida(reglas::TipoJuego::Clasico, 1500, 6);
  ASSERT_TRUE(S().EsperarEnvios());
  EXPECT_EQ(P().DatosGetWorldRecord(reglas::TipoJuego::Clasico), 0);

  Core& b = Instalacion("b");
  const partida::Partida clasico = tptest::PartidaJugada(reglas::TipoJuego::Clasico, 41, 3);
  const partida::Partida extremo = tptest::PartidaJugada(reglas::TipoJuego::Extremo, 43, 2);
  ASSERT_GT(clasico.puntos, 0);
  Partida(clasico);
  Partida(extremo);
  ASSERT_TRUE(S().EsperarEnvios());
  EXPECT_EQ(P().DatosGetWorldRecord(reglas::TipoJuego::Clasico), clasico.puntos);
  EXPECT_EQ(P().DatosGetWorldRecord(reglas::TipoJuego::Extremo), extremo.puntos);
  b.CargarEscena("Inicio", false, true);  // the table's exit keeps them
  EXPECT_EQ(store_->GetInt("wrecord0"), clasico.puntos);
  // The line is the profile's, and the next launch has it.
  EXPECT_EQ(store_->GetString("partida0"), partida::Escribir(clasico));
  Instalacion("b");
  EXPECT_EQ(P().DatosPartida[0], partida::Escribir(clasico));

  // A line that is not its game changes nothing, for the sender or anyone.
  Instalacion("c");
  partida::Partida forjada = tptest::PartidaJugada(reglas::TipoJuego::Divertido, 42, 3);
  forjada.puntos += 1;
  Partida(forjada);
  ASSERT_TRUE(S().EsperarEnvios());
  EXPECT_EQ(P().DatosGetWorldRecord(reglas::TipoJuego::Divertido), 0);
  EXPECT_EQ(P().DatosGetWorldRecord(reglas::TipoJuego::Clasico), clasico.puntos);
  EXPECT_EQ(P().DatosGetRecord(reglas::TipoJuego::Divertido), forjada.puntos)
      << "the installation's own record stays its own";
}

// A world record on the device that the server does not hold (a forged
// answer taken once, a row the operator deleted) gives way to the server's
// figure at the next game end, and the table's exit stores that.
TEST_F(ClientServerTest, AWorldRecordTheServerDoesNotHoldLeavesTheProfile) {
  Instalacion("a");
  Partida(reglas::TipoJuego::Clasico, 1500, 6);
  ASSERT_TRUE(S().EsperarEnvios());

  Core& b = Instalacion("b", {}, [](plat::Store& st) {
    st.SetInt("wrecord0", 2147483647);
    st.SetInt("wrecord1", 999999);
  });
  ASSERT_EQ(P().DatosGetWorldRecord(reglas::TipoJuego::Clasico), 2147483647);
  Partida(reglas::TipoJuego::Clasico, 900, 2);
  ASSERT_TRUE(S().EsperarEnvios());
  // The 1500 was sent without its game: nobody holds a world record.
  EXPECT_EQ(P().DatosGetWorldRecord(reglas::TipoJuego::Clasico), 0);
  EXPECT_EQ(P().DatosGetWorldRecord(reglas::TipoJuego::Divertido), 0);
  b.CargarEscena("Inicio", false, true);
  EXPECT_EQ(store_->GetInt("wrecord0"), 0);
  EXPECT_EQ(store_->GetInt("wrecord1"), 0);
}

// Many game ends while a send is on its way: the server ends up with the
// newest figures, whichever sends were folded together.
TEST_F(ClientServerTest, TheServerEndsWithTheNewestFigures) {
  Instalacion("a");
  for (int i = 1; i <= 30; ++i) Partida(reglas::TipoJuego::Divertido, i * 100, i);
  ASSERT_TRUE(S().EsperarEnvios());
  EXPECT_EQ(P().DatosGetWorldRecord(reglas::TipoJuego::Divertido), 0);
  const std::string pagina = PaginaRecords();
  const size_t marca = pagina.find("not verified");
  ASSERT_NE(marca, std::string::npos) << pagina.substr(0, 3000);
  EXPECT_NE(pagina.find("3,000", marca), std::string::npos) << pagina.substr(0, 3000);
}

TEST_F(ClientServerTest, NoServerLeavesEverythingAsItWas) {
  // The server's own port once it has gone: nothing listens there any more.
  const std::string base = servidor_->Base();
  servidor_.reset();
  Instalacion("a", base);
  P().DatosSetNombre("Antes");
  P().DatosWRecord[0] = 3;
  EXPECT_EQ(S().EnvioNombre("Despues"), "no connection to\nthe server");
  Partida(reglas::TipoJuego::Clasico, 50, 1);
  ASSERT_TRUE(S().EsperarEnvios());
  EXPECT_EQ(P().DatosNombre, "Antes");
  EXPECT_EQ(store_->GetString("nombre"), "Antes");
  EXPECT_EQ(P().DatosGetWorldRecord(reglas::TipoJuego::Clasico), 3);
  EXPECT_FALSE(S().GetEnviandoRecords());
}

}  // namespace
