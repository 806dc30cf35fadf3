// The adverts' rows of settings.toml: what they set, and a clear error naming
// the key for a value of the wrong type, out of range or an unknown failure mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/Opciones.h"

namespace fs = std::filesystem;

namespace {

// Each row is a whole settings section and the outcome expected from reading it.
struct Caso {
  const char* nombre;
  const char* anuncios;  // the [anuncios] section's lines
  const char* error;     // part of the error; nullptr when the file is good
};
// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

class AjustesAnuncios : public ::testing::TestWithParam<Caso> {};

// Writes the row to a real file and reads it back through LeerAjustes, so parsing and checking are
// tested together.
TEST_P(AjustesAnuncios, BadValuesStopTheStartNamingTheKey) {
  // The process id keeps test processes running at the same time from sharing a file.
  const fs::path f =
      fs::temp_directory_path() / ("anuncios-" + std::to_string(::getpid()) + ".toml");
  // The temporary stream closes at the end of this statement, so the text is on disk before it is
  // read.
  std::ofstream(f) << "[anuncios]\n" << GetParam().anuncios << "\n";
  Ajustes a;
  std::string error;
  const bool ok = LeerAjustes(f.string(), a, &error);
  // Removed before the checks, so the early return for a good row leaves nothing behind.
  fs::remove(f);
  if (!GetParam().error) {
    EXPECT_TRUE(ok) << error;
    return;
  }
  EXPECT_FALSE(ok);
  // A substring is enough, which lets rows such as "must be" leave out the end of the message.
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// The last argument names each test after its row, so nombre must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, AjustesAnuncios,
    ::testing::Values(
        Caso{"Good", "off = true\nfallo = \"show\"\ncarga = 2\nvideo = 0.5", nullptr},
        Caso{"UnknownFailure", "fallo = \"sometimes\"",
             "anuncios.fallo = \"sometimes\": must be one of \"none\", \"load\", \"show\""},
        Caso{"FailureNotText", "fallo = 1", "anuncios.fallo = 1: must be one of"},
        Caso{"OffNotBool", "off = \"yes\"", "anuncios.off = \"yes\": must be true or false"},
        Caso{"BudgetNegative", "tot_intersticial = -8", "anuncios.tot_intersticial = -8: must be"},
        Caso{"BudgetFloat", "tot_intersticial = 2.5", "anuncios.tot_intersticial = 2.5: must be"},
        Caso{"DelayText", "carga = \"1s\"", "anuncios.carga = \"1s\": must be"},
        Caso{"VideoZero", "video = 0", "anuncios.video = 0: must be"},
        Caso{"UnknownKey", "fallos = \"load\"", "unknown setting anuncios.fallos"},
        Caso{"UnitNotText", "banner_id = 7", "anuncios.banner_id = 7: must be"}),
    [](const auto& i) { return std::string(i.param.nombre); });

TEST(AjustesAnunciosValores, TheRowsReachTheSettings) {
  const fs::path f =
      fs::temp_directory_path() / ("anuncios-v-" + std::to_string(::getpid()) + ".toml");
  // Every key gets a value here, so a row that was read but not stored would show up below.
  std::ofstream(f)
      << "[anuncios]\noff = true\npruebas = true\nbanner_id = \"b\"\nintersticial_id = \"i\"\n"
         "video_id = \"v\"\ntot_intersticial = 16\ncarga = 2\nvideo = 7.5\nfallo = \"load\"\n";
  Ajustes a;
  std::string error;
  ASSERT_TRUE(LeerAjustes(f.string(), a, &error)) << error;
  fs::remove(f);
  EXPECT_TRUE(a.anunciosOff);
  EXPECT_TRUE(a.anunciosPruebas);
  // Joining the three ids checks them at once, and two swapped ids would change the order of the
  // letters.
  EXPECT_EQ(a.bannerId + a.intersticialId + a.videoId, "biv");
  EXPECT_EQ(a.totIntersticial, 16);
  // The file writes carga as a whole number, so this also shows that an integer is accepted for a
  // decimal setting.
  EXPECT_DOUBLE_EQ(a.cargaAnuncio, 2);
  EXPECT_DOUBLE_EQ(a.duracionVideo, 7.5);
  EXPECT_EQ(a.falloAnuncio, "load");
}

}  // namespace
