// The text fonts are asked of fontconfig, with the data's fonts as the last resort: each case
// builds a fontconfig configuration that knows only the fonts it lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "platform/sdl/FontLookup.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

// The tests need the DejaVu fonts installed in this folder: the cases copy their files from it.
const fs::path kSystem = "/usr/share/fonts/truetype/dejavu";

TEST(FontLookup, SystemConfigurationGivesDejaVuSans) {
  test::TempDir empty;
  // Without a second argument the machine's own fontconfig setup is used. The data folder has no
  // fonts in it, so the answer can only come from the system.
  const TextFonts f = FindTextFonts(empty.File("fonts"));
  EXPECT_EQ(fs::path(f.bold).filename(), "DejaVuSans-Bold.ttf");
  EXPECT_EQ(fs::path(f.regular).filename(), "DejaVuSans.ttf");
}

struct Case {
  const char* what;
  std::vector<std::string> known;  // files fontconfig is given (copies of system fonts)
  std::vector<std::pair<std::string, std::string>> shipped;  // data name <- system font
  const char* bold;  // expected file names; nullptr: no font at all
  const char* regular;
};

// GoogleTest prints a parameter through this operator when it describes a case; without it a
// failure would show raw bytes.
std::ostream& operator<<(std::ostream& o, const Case& c) { return o << c.what; }

class FontLookupCases : public ::testing::TestWithParam<Case> {};

TEST_P(FontLookupCases, PicksTheRightFiles) {
  const Case& c = GetParam();
  test::TempDir dir;
  const fs::path known = dir.File("known"), shipped = dir.File("shipped");
  fs::create_directories(known);
  fs::create_directories(shipped);
  for (const std::string& f : c.known) fs::copy_file(kSystem / f, known / f);
  for (const auto& [name, from] : c.shipped) fs::copy_file(kSystem / from, shipped / name);
  // The temporary stream closes at the end of the statement, so the file is complete before
  // fontconfig reads it. The cache folder lies in the temporary folder too, which keeps one case's
  // font list away from the others.
  std::ofstream(dir.File("fonts.conf"))
      << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << known.string() << "</dir><cachedir>"
      << dir.File("cache") << "</cachedir></fontconfig>\n";
  if (!c.bold) {
    try {
      FindTextFonts(shipped.string(), dir.File("fonts.conf"));
      // Reached only if nothing was thrown. An exception of another kind is not caught here and
      // fails the test as well.
      FAIL() << "a font was found where none is";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("fonts-dejavu-core"), std::string::npos) << e.what();
    }
    return;
  }
  const TextFonts f = FindTextFonts(shipped.string(), dir.File("fonts.conf"));
  EXPECT_EQ(fs::path(f.bold).filename(), c.bold);
  EXPECT_EQ(fs::path(f.regular).filename(), c.regular);
}

// Bold and regular are settled separately: in the third case only a regular serif is known, so
// regular takes it while bold falls back to the shipped file. The cases are named by index, as
// "case2", because GoogleTest names allow only letters, digits and underscores and the
// descriptions contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Fallbacks, FontLookupCases,
    ::testing::Values(
        Case{"DejaVu Sans preferred over another sans it sits beside",
             {"DejaVuSansMono-Bold.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans.ttf"},
             {},
             "DejaVuSans-Bold.ttf",
             "DejaVuSans.ttf"},
        Case{"another sans of the right weights when DejaVu Sans is missing",
             {"DejaVuSansMono-Bold.ttf", "DejaVuSansMono.ttf"},
             {},
             "DejaVuSansMono-Bold.ttf",
             "DejaVuSansMono.ttf"},
        Case{"a regular face is never taken for the bold one: the shipped bold wins",
             {"DejaVuSerif.ttf"},
             {{"Picos-Bold.ttf", "DejaVuSans-Bold.ttf"}},
             "Picos-Bold.ttf",
             "DejaVuSerif.ttf"},
        Case{"a single shipped font serves as both faces",
             {},
             {{"Picos.ttf", "DejaVuSans-Bold.ttf"}},
             "Picos.ttf",
             "Picos.ttf"},
        Case{"no font anywhere is an error that says what to install", {}, {}, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<Case>& i) { return "case" + std::to_string(i.index); });

}  // namespace
}  // namespace plat
