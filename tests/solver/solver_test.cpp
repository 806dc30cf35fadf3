// The solver against the real table: its printed line, replayed through the
// headless game, must earn exactly the printed score, and the game must deal
// the solver's deal whatever the profile holds.
#include "solver/Solver.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Leer(const fs::path& p) {
  std::ifstream f(p);
  return {std::istreambuf_iterator<char>(f), {}};
}

class Reparto : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    std::string nombre = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : nombre)
      if (c == '/') c = '_';
    dir = fs::temp_directory_path() / ("solver-" + std::to_string(::getpid()) + "-" + nombre);
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string Correr(const std::string& cmd) {
    const std::string full =
        cmd + " >" + (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
    const int st = std::system(full.c_str());
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << cmd << "\n" << Leer(dir / "err.txt");
    return Leer(dir / "out.txt");
  }
  std::string Solve(int tipo, int seed) {
    return Correr(std::string(TP_SOLVE) + " --tipo " + std::to_string(tipo) + " --seed " +
                  std::to_string(seed));
  }
  // The game headless on the table, with its profile in `perfil`.
  std::string Jugar(int tipo, int seed, const std::string& guion,
                    const std::string& perfil = "perfil") {
    std::ofstream(dir / "guion.txt") << guion;
    return Correr(std::string(TP_GAME) + " --headless --scene Juego --tipo " +
                  std::to_string(tipo) + " --seed " + std::to_string(seed) + " --data-dir " +
                  (dir / perfil).string() + " --script " + (dir / "guion.txt").string());
  }
};

int Numero(const std::string& texto, const std::string& clave) {
  std::smatch m;
  if (!std::regex_search(texto, m, std::regex(clave + "\\s*(-?[0-9]+)"))) return -1;
  return std::stoi(m[1]);
}

// The report's touch lines, as a script.
std::string Linea(const std::string& informe) {
  std::istringstream in(informe);
  std::string l, g;
  while (std::getline(in, l))
    if (l.rfind("tap ", 0) == 0) g += l + "\n";
  return g;
}

// Play opens 5.4 s after the deal starts; the touches then come within one
// frame, well inside the clock's 1.25 s per step of time bonus.
constexpr const char* kHastaElJuego = "wait 6\n";

struct Caso {
  int tipo, seed;
  bool limpiable;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << "tipo " << c.tipo << " seed " << c.seed; }

class Repeticion : public Reparto, public ::testing::WithParamInterface<Caso> {};

TEST_P(Repeticion, ThePrintedLineEarnsThePrintedScoreOnTheRealTable) {
  const Caso c = GetParam();
  const std::string informe = Solve(c.tipo, c.seed);
  ASSERT_NE(informe.find(c.limpiable ? "clearable: yes" : "clearable: no"), std::string::npos)
      << informe;
  const int mejor = Numero(informe, "best score:");
  ASSERT_GT(mejor, 0) << informe;
  // Cleared, the bonuses are counted within 9 s; lost, the table stays on
  // screen 7 s before the scene is left.
  const std::string estado =
      Jugar(c.tipo, c.seed,
            kHastaElJuego + Linea(informe) + (c.limpiable ? "wait 9\n" : "wait 3\n") + "state\n");
  EXPECT_EQ(Numero(estado, "\"score\":"), mejor) << estado;
  // Cleared: classic and fun deal stage 2, extreme ends with its three towers.
  const bool limpia = Numero(estado, "\"stage\":") == 2 || Numero(estado, "\"towers\":") == 3;
  EXPECT_EQ(limpia, c.limpiable) << estado;
  if (!c.limpiable) {
    EXPECT_EQ(Numero(estado, "\"phase\":"), 4) << estado;  // over, no move left
  }
}

INSTANTIATE_TEST_SUITE_P(Tipos, Repeticion,
                         ::testing::Values(Caso{0, 7, true}, Caso{1, 7, true}, Caso{2, 7, true},
                                           Caso{0, 40, false}),
                         [](const auto& i) {
                           return "tipo" + std::to_string(i.param.tipo) + "seed" +
                                  std::to_string(i.param.seed);
                         });

TEST_F(Reparto, HeadlessSolveOnAFreshDealPrintsWhatTheToolPrints) {
  const std::string herramienta = Solve(1, 11);
  const std::string mesa = Jugar(1, 11, std::string(kHastaElJuego) + "solve\n");
  EXPECT_EQ(mesa, herramienta);
}

TEST_F(Reparto, HeadlessSolveFromAPlayedStateLeadsToItsScore) {
  // Half the tool's line first, then the table is asked from there.
  const std::string linea = Linea(Solve(1, 12));
  std::string mitad;
  std::istringstream in(linea);
  std::string l;
  for (int k = 0; k < 20 && std::getline(in, l); ++k) mitad += l + "\n";
  const std::string desde = Jugar(1, 12, kHastaElJuego + mitad + "solve\n");
  const int mejor = Numero(desde, "best score:");
  ASSERT_GT(mejor, 0) << desde;
  const std::string estado = Jugar(1, 12, kHastaElJuego + mitad + Linea(desde) + "wait 9\nstate\n");
  EXPECT_EQ(Numero(estado, "\"score\":"), mejor) << estado;
}

TEST_F(Reparto, SolveOutsidePlayIsAnError) {
  std::ofstream(dir / "guion.txt") << "solve\n";
  const std::string cmd = std::string(TP_GAME) + " --headless --scene Juego --tipo 0 --data-dir " +
                          (dir / "p").string() + " --script " + (dir / "guion.txt").string() +
                          " 2>" + (dir / "err.txt").string();
  const int st = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(st), 2);
  EXPECT_NE(Leer(dir / "err.txt").find("solve needs a table in play"), std::string::npos);
}

// The cards of slots 0 to 27 and the stock count, as the state shows them.
std::string Cartas(const std::string& estado) {
  std::string v;
  const std::regex r("\"value\":([0-9]+)");
  for (auto it = std::sregex_iterator(estado.begin(), estado.end(), r);
       it != std::sregex_iterator(); ++it)
    v += (*it)[1].str() + " ";
  return v;
}

TEST_F(Reparto, ASeedDealsTheSameStageWithAFreshAndAnExistingProfile) {
  for (int tipo : {0, 2}) {
    fs::remove_all(dir / "perfil");
    // The first launch makes the installation id from the shared random source.
    const std::string nuevo = Jugar(tipo, 5, std::string(kHastaElJuego) + "state\nsolve\n");
    const std::string viejo = Jugar(tipo, 5, std::string(kHastaElJuego) + "state\nsolve\n");
    ASSERT_NE(Cartas(nuevo), "");
    EXPECT_EQ(Cartas(nuevo), Cartas(viejo)) << "tipo " << tipo;
    // ... and it is the deal the solver reads from the seed.
    const reglas::Etapa e = solver::EtapaDeSemilla(static_cast<reglas::TipoJuego>(tipo), 5);
    std::string esperado;
    for (int8_t v : e.mesa) esperado += std::to_string(v) + " ";
    EXPECT_EQ(Cartas(nuevo).substr(0, esperado.size()), esperado) << "tipo " << tipo;
    EXPECT_NE(viejo.find(Solve(tipo, 5)), std::string::npos) << viejo;
  }
}

}  // namespace
