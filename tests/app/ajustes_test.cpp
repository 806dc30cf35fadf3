// The settings file as the game reads it: every key known, of its kind and in
// its range, or the start stops with the key, the value and the range.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Opciones.h"
#include "app/TablaAjustes.h"

namespace fs = std::filesystem;

namespace {

// A file that can't be opened gives an empty string instead of an error, so a missing README shows
// up as failed searches in the caller.
std::string Leer(const fs::path& p) {
  std::ifstream f(p);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Process id and test name together make the path, so tests running in parallel processes don't
// overwrite each other's file. SetUp only picks the name; the file exists once Cargar has written
// it.
class AjustesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    archivo_ = fs::temp_directory_path() /
               ("ajustes-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".toml");
  }
  // Removing a path that was never created is no error, which matters for the test that reads the
  // shipped file and never calls Cargar.
  void TearDown() override { fs::remove(archivo_); }
  bool Cargar(const std::string& texto, Ajustes& a, std::string* error) {
    // The unnamed stream truncates the file and closes at the end of this statement, so the text
    // is on disk before LeerAjustes opens it. Giving the stream a name would keep it open, perhaps
    // unflushed, during the read.
    std::ofstream(archivo_) << texto;
    return LeerAjustes(archivo_.string(), a, error);
  }
  fs::path archivo_;
};

TEST_F(AjustesTest, TheShippedFileReadsAndEverySettingIsDocumented) {
  Ajustes a;
  std::string error;
  // TP_SOURCE_DIR has to be a string literal, since it is joined to the path at compile time.
  ASSERT_TRUE(LeerAjustes(TP_SOURCE_DIR "/data/settings.toml", a, &error)) << error;
  // For these two settings the shipped file must repeat the built-in defaults, so changing either
  // default means changing the file too.
  const Ajustes porDefecto;
  EXPECT_EQ(a.canales, porDefecto.canales);
  EXPECT_EQ(a.direccionServidor, porDefecto.direccionServidor);
  const std::string shipped = Leer(TP_SOURCE_DIR "/data/settings.toml");
  const std::string readme = Leer(TP_SOURCE_DIR "/README.md");
  for (const auto& f : ajustes::Filas()) {
    const std::string clave = std::string(f.seccion) + "." + std::string(f.clave);
    SCOPED_TRACE(clave);
    // The line break and the space tie the match to a whole key at the start of a line: "pro" is
    // not found inside a longer key, nor in a line that begins with "#". The section is not
    // checked here.
    EXPECT_NE(shipped.find("\n" + std::string(f.clave) + " "), std::string::npos)
        << "the shipped file shows every setting";
    EXPECT_NE(readme.find("`" + clave + "`"), std::string::npos) << "the README names it";
    // Rango builds the text from the table row, so a changed range fails here until the README
    // carries the new wording exactly.
    EXPECT_NE(readme.find(ajustes::Rango(f)), std::string::npos)
        << "the README gives its range: " << ajustes::Rango(f);
  }
}

TEST_F(AjustesTest, AFaultNamesItsLineKeyValueAndRange) {
  struct Case {
    const char* texto;
    std::vector<std::string> dice;  // parts of the message
  };
  const std::vector<Case> cases = {
      // What would allocate until the machine ran out of memory.
      {"[sonido]\ncanales = 100000000\n",
       {":2: sonido.canales = 100000000", "an integer from 1 to 64"}},
      {"[sonido]\ncanales = 0\n", {"sonido.canales = 0", "from 1 to 64"}},
      {"[sonido]\ncanales = \"ocho\"\n", {"sonido.canales = \"ocho\"", "an integer"}},
      {"[sonido]\ncanales = 8.5\n", {"sonido.canales = 8.5", "an integer"}},
      // 2^40 once became 0 on its way into an int.
      {"[core]\nversion = 1099511627776\n", {"core.version = 1099511627776", "0 to 9999"}},
      {"[core]\npro = -1\n", {"core.pro = -1", "0 to 9999"}},
      {"[core]\nwrecord_activos = \"true\"\n", {"core.wrecord_activos", "true or false"}},
      {"[core]\npruebas = 1\n", {"core.pruebas = 1", "true or false"}},
      {"[core]\ndir_conex = \"../juegos\"\n", {"core.dir_conex = \"../juegos\"", "folder name"}},
      {"[core]\ndir_conex = \"a/b\"\n", {"core.dir_conex", "letters, digits"}},
      {"[core]\ndir_record = \"\"\n", {"core.dir_record = \"\"", "1 to 64 characters"}},
      {"[direcciones]\nservidor = \"127.0.0.1:8480\"\n", {"direcciones.servidor", "http://"}},
      {"[direcciones]\nweb = \"http://h/x?y=1\"\n", {"direcciones.web", "without spaces, ? or #"}},
      {"[direcciones]\nweb = \"http://\"\n", {"direcciones.web = \"http://\"", "address"}},
      {"[mesa]\nruleta_tipo_juego = [0, 1, 2, 0]\n",
       {"mesa.ruleta_tipo_juego", "at most 3 integers from 0 to 2"}},
      {"[mesa]\nruleta_tipo_juego = [3]\n", {"mesa.ruleta_tipo_juego = [ 3 ]"}},
      {"[mesa]\nruleta_tipo_juego = 0\n", {"mesa.ruleta_tipo_juego = 0", "a list"}},
      {"[mesa]\nnum_ruleta_max = 0\n", {"mesa.num_ruleta_max = 0", "from 1 to 100"}},
      // Typos are not skipped: they would leave the setting at its default.
      {"[core]\nverison = 3\n", {":2: unknown setting core.verison", "version, pro"}},
      {"[sonidos]\ncanales = 8\n", {"unknown section [sonidos]", "[sonido]"}},
      {"version = 2\n", {"unknown setting version", "[core]"}},
      // Control characters reach the terminal escaped, never as they are.
      {"[anuncios]\nbanner_id = \"a\\u0000b\\u001b[2Jc\"\n",
       {"anuncios.banner_id = \"a\\u0000b\\u001B[2Jc\"", "control characters"}},
      {"[core]\ndir_conex = \"uno\\ndos\"\n", {"core.dir_conex = \"uno\\u000Ados\""}},
      {"[core]\n\"ver\\u0000sion\" = 3\n", {"unknown setting core.ver\\u0000sion"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.texto);
    Ajustes a;
    std::string error;
    EXPECT_FALSE(Cargar(k.texto, a, &error));
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one fault, one line: " << error;
    // Without the cast, a byte of an accented letter such as 0xC3 would be -61 where char is
    // signed, and would count as a control character.
    EXPECT_TRUE(std::none_of(error.begin(), error.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        << "no control character of its own: " << ajustes::Legible(error);
    // Searching backwards from position 0 can match only at the start, so the message must begin
    // with the file's path.
    EXPECT_EQ(error.rfind(archivo_.string(), 0), 0u) << error;
    for (const auto& parte : k.dice) EXPECT_NE(error.find(parte), std::string::npos) << error;
  }
}

TEST_F(AjustesTest, EveryFaultOfAFileIsListed) {
  Ajustes a;
  std::string error;
  EXPECT_FALSE(
      Cargar("[core]\nversion = -3\npro = 2\nextra = 1\n[sonido]\ncanales = 999\n", a, &error));
  EXPECT_NE(error.find(":2: core.version"), std::string::npos) << error;
  EXPECT_NE(error.find(":4: unknown setting core.extra"), std::string::npos) << error;
  EXPECT_NE(error.find(":6: sonido.canales"), std::string::npos) << error;
  // Three messages are parted by two line breaks; one more after the last would make the count 3.
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 2) << error;
}

// Limits are inclusive: 0 and 9999 are the two ends of one range, 64 and 100 the tops of theirs,
// and an empty list satisfies "at most 3".
TEST_F(AjustesTest, ValuesAtTheEdgesOfTheirRanges) {
  Ajustes a;
  std::string error;
  ASSERT_TRUE(
      Cargar("[core]\nversion = 0\npro = 9999\ndir_conex = \"tres_picos-2.0\"\n"
             "[direcciones]\nservidor = \"https://scores.example:8443/base/\"\n"
             "[mesa]\nruleta_tipo_juego = []\nnum_ruleta_max = 100\n"
             "[sonido]\ncanales = 64\n",
             a, &error))
      << error;
  EXPECT_EQ(a.version, 0);
  EXPECT_EQ(a.pro, 9999);
  EXPECT_EQ(a.dirConex, "tres_picos-2.0");
  EXPECT_EQ(a.direccionServidor, "https://scores.example:8443/base/");
  EXPECT_TRUE(a.ruletaTipoJuego.empty());
  EXPECT_EQ(a.numRuletaMax, 100);
  EXPECT_EQ(a.canales, 64);
  EXPECT_EQ(a.dirRecord, Ajustes{}.dirRecord) << "a key left out keeps its default";
}

}  // namespace
