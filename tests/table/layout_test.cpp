// The layout resource: the reader's rules, and the shipped three-peak graph.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <locale>
#include <set>

#include "engine/Engine.h"
#include "rules/LectorPosCartas.h"
#include "table/Juego.h"

namespace {

// Checks the layout resource at three levels: the text parsers, called directly on one decimal,
// one line or a whole text; the table's loader, fed through a file written to a temporary folder;
// and the layout under TP_DATA_DIR, read by that same loader and walked as a graph. The loader
// tests keep their table object inactive and call CargarDatosCartas themselves, after setting the
// data folder. A parser refuses by returning an empty result, the loader by leaving a text in
// ErrorDatos.
TEST(LectorPosCartas, ReadsSevenCommaEndedFields) {
  std::string why;
  auto l = LeerLineaCarta("carta : 5,-1.25,0.4,1,-1,12,13,", &why);
  ASSERT_TRUE(l) << why;
  EXPECT_EQ(l->slot, 5);
  EXPECT_FLOAT_EQ(l->x, -1.25f);
  EXPECT_FLOAT_EQ(l->y, 0.4f);
  EXPECT_EQ(l->padre1, 1);
  EXPECT_EQ(l->padre2, -1);
  EXPECT_EQ(l->hijo1, 12);
  EXPECT_EQ(l->hijo2, 13);
  // Blanks around fields, an explicit plus and an exponent are all accepted, and text after the
  // seventh comma is ignored: "+2.5e-1" gives 0.25 and "+4" gives 4.
  auto spaced = LeerLineaCarta("  carta :  7 , +2.5e-1 , -3 , +4 , -1 , 20 , 21 , ignored", &why);
  ASSERT_TRUE(spaced) << why;
  EXPECT_FLOAT_EQ(spaced->x, 0.25f);
  EXPECT_EQ(spaced->padre1, 4);
}

TEST(LectorPosCartas, MalformedLinesSayWhy) {
  const char* malas[] = {
      "carta : 5,-1.25,0.4,1,-1,12,13",  // seventh field not ended by a comma
      "carta : 5,-1.25,0.4,1,-1,12",     // six fields
      "carta : 28,0,0,-1,-1,-1,-1,",     // slot out of range
      "carta : -1,0,0,-1,-1,-1,-1,",
      "carta : x,0,0,-1,-1,-1,-1,",      // slot not a number
      "carta : 3,0.5.1,0,-1,-1,-1,-1,",  // not a decimal
      "carta : 3,inf,0,-1,-1,-1,-1,",      "carta : 3,0,0,one,-1,-1,-1,",
      "carta : 3,,0,-1,-1,-1,-1,",
      "carta : 3,0,0,1.5,-1,-1,-1,",  // a link is an integer
      "carta : 3,0,0,28,-1,-1,-1,",   // links outside the slots
      "carta : 3,0,0,-1,-2,-1,-1,",        "carta : 3,0,0,-1,-1,40,-1,",
      "carta : 3,0,0,-1,-1,-1,100000000,",
  };
  for (const char* l : malas) {
    // Fresh for each line, so a reason left by an earlier refusal cannot satisfy the check below.
    std::string why;
    EXPECT_FALSE(LeerLineaCarta(l, &why)) << l;
    EXPECT_FALSE(why.empty()) << l;
  }
}

// The decimal form the layout is written in, whatever the library or the
// locale: the same accepted and refused texts on every build.
TEST(LectorPosCartas, DecimalsReadOneFormInEveryLocale) {
  // Swaps the roles of point and comma. A reader that followed the global locale would take "0.5"
  // apart at a thousands separator and could accept "1,000" as one.
  struct Coma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Grouping sizes are character values, so this is the byte 3, meaning groups of three digits,
    // and not the digit '3'.
    std::string do_grouping() const override { return "\3"; }
  };
  // The locale owns the facet given to it and deletes it with its last copy, so the bare new needs
  // no delete. The call returns the previous global locale.
  const std::locale antes = std::locale::global(std::locale(std::locale::classic(), new Coma));
  const std::pair<const char*, float> buenos[] = {{"5", 5.f},
                                                  {"-5", -5.f},
                                                  {"+5", 5.f},
                                                  {".5", 0.5f},
                                                  {"5.", 5.f},
                                                  {"-.5", -0.5f},
                                                  {"1e3", 1000.f},
                                                  {"1E3", 1000.f},
                                                  {"2.5e-1", 0.25f},
                                                  {"1e+2", 100.f},
                                                  {" 3.25\t", 3.25f},
                                                  {"0", 0.f},
                                                  {"-0.0", -0.f},
                                                  {"007.50", 7.5f},
                                                  {"1.5e0003", 1500.f},
                                                  {"0.1", 0.1f},
                                                  {"123456789", 123456789.f},
                                                  {"3.4e38", 3.4e38f},
                                                  {"1.17549435e-38", 1.17549435e-38f}};
  for (const auto& [texto, valor] : buenos) {
    const auto v = LeerDecimal(texto);
    ASSERT_TRUE(v) << texto;
    // Exact equality, not nearness: the value must round to the same float as the compiler's
    // literal. Zero equals minus zero here, so the sign of "-0.0" goes unchecked in this test; the
    // bitwise comparison with from_chars covers it.
    EXPECT_EQ(*v, valor) << texto;
  }
  // Three kinds of refusal: numbers cut short ("1e+"), forms other readers may take ("0x10",
  // "inf", "1,000"), and well-formed numbers too large for a float ("1e400"). Blanks may surround
  // a number but not split it, as in "1 2".
  const char* malos[] = {"",      "+",     "-",    ".",     "1e",     "1e+",   "e5",
                         "+-5",   "--5",   "0x10", "inf",   "nan",    "1.2.3", "1 2",
                         "1e5.5", "1,000", "5f",   "1e400", "-1e400", "1.0.0"};
  for (const char* texto : malos) EXPECT_FALSE(LeerDecimal(texto)) << texto;
  std::locale::global(antes);
}

TEST(LectorPosCartas, DecimalCommaNeverReadsAsFraction) {
  EXPECT_FLOAT_EQ(*LeerDecimal("0.5"), 0.5f);
  EXPECT_FALSE(LeerDecimal("0,5"));
  // In a line, the comma simply ends the field: "0,5" is x = 0 and y = 5.
  auto l = LeerLineaCarta("carta : 1,0,5,-1,-1,-1,-1,", nullptr);
  ASSERT_TRUE(l);
  EXPECT_FLOAT_EQ(l->x, 0);
  EXPECT_FLOAT_EQ(l->y, 5);
}

TEST(LectorPosCartas, DecimalsReadAsTheStandardLibraryReadsThem) {
  // Our own reader (the browser's library has no floating-point from_chars) against
  // the desktop's from_chars, bit for bit, and the forms both refuse.
  const char* buenos[] = {"0",
                          "-0",
                          "1.5",
                          "-2.05",
                          ".5",
                          "5.",
                          "0.1",
                          "3.14159265",
                          "1e3",
                          "2.5E-2",
                          "-7e+1",
                          "00012.500",
                          "1.17549435e-38",
                          "3.4028234e38",
                          "123456789012345678901234",
                          "0.30000001"};
  for (const char* t : buenos) {
    float esperado = 0;
    const std::string_view s(t);
    auto [fin, ec] =
        std::from_chars(s.data(), s.data() + s.size(), esperado, std::chars_format::general);
    ASSERT_EQ(ec, std::errc()) << t;
    // from_chars succeeds on a valid prefix, reading "1.2.3" as 1.2, so the end pointer must also
    // show that it used the whole text before its value can serve as the reference.
    ASSERT_EQ(fin, s.data() + s.size()) << t;
    const auto leido = LeerDecimal(t);
    ASSERT_TRUE(leido) << t;
    // Comparing bits tells -0 from 0 and catches an error of one unit in the last place. The
    // 24-digit text matters here, because its digits overflow a 64-bit integer and cannot simply
    // be gathered in one.
    EXPECT_EQ(std::bit_cast<uint32_t>(*leido), std::bit_cast<uint32_t>(esperado)) << t;
  }
  // The range is enforced at both ends: 1e99 is too large for a float, and 1e-99 is too small and
  // is refused instead of reading as zero.
  for (const char* t : {"", "-", ".", "e5", "1e", "1e+", "1.2.3", "--1", "1x", "0x10", "1e99",
                        "-1e99", "1e-99", "inf", "nan", "1 2"})
    EXPECT_FALSE(LeerDecimal(t)) << t;
  // from_chars takes neither a leading plus nor leading blanks, so this form cannot be in the
  // compared list and has its own check.
  EXPECT_FLOAT_EQ(*LeerDecimal(" +4.25 "), 4.25f);
}

TEST(LectorPosCartas, WalksOnlySlotLinesWithoutSlashes) {
  const std::string texto =
      "\xEF\xBB\xBF// heading\r\n"
      "carta : 0,1,1,-1,-1,-1,-1,\r"
      "carta : 1,2,2,-1,-1,-1,-1, // a comment holding carta :\n"
      "\n"
      "title line\n"
      "carta : 2,3,3,-1,-1,-1,-1,";
  std::vector<std::pair<int, std::string>> seen;
  RecorrerPosCartas(texto, [&](int n, std::string_view l) {
    seen.emplace_back(n, std::string(l));
    return true;
  });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, 2);
  EXPECT_EQ(seen[1].first, 6);
}

// Gives each test a real Juego whose data folder is a temporary one. No layout exists there until
// the test calls Escribir, so a test that loads first sees a missing resource.
class CargaMesa : public ::testing::Test {
 protected:
  eng::Engine engine{eng::Services{}};
  // The process id keeps test processes running side by side from writing into or removing each
  // other's folder.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("poscartas-" + std::to_string(::getpid()));
  Juego* juego = nullptr;
  void SetUp() override {
    eng::GameObject* o = engine.CreateObject("mesa");
    o->SetActive(false);  // the loader alone, no deal
    juego = o->AddComponent<Juego>();
    std::filesystem::create_directories(dir);
    juego->_carpetaDatos = dir.string();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so the text
  // is on disk before the loader opens it.
  void Escribir(const std::string& texto) { std::ofstream(dir / "poscartas") << texto; }
  static std::string Completo() {
    std::string t;
    for (int n = 0; n < 28; ++n) t += "carta : " + std::to_string(n) + ",0,0,-1,-1,-1,-1,\n";
    return t;
  }
};

TEST_F(CargaMesa, LaterLineForTheSameSlotWins) {
  Escribir(Completo() + "carta : 4,9.5,-2,1,2,-1,-1,\n");
  juego->CargarDatosCartas();
  EXPECT_TRUE(juego->ErrorDatos().empty());
  EXPECT_FLOAT_EQ(juego->DatosCartas()[4]->GetPos().x, 9.5f);
  EXPECT_EQ(juego->DatosCartas()[4]->GetPadres()[1], 2);
}

TEST_F(CargaMesa, MalformedLineStopsLoadingNamingResourceAndLine) {
  Escribir("// layout\ncarta : 0,0,0,-1,-1,-1,-1,\ncarta : 1,0,0,-1,-1,-1\n" + Completo());
  juego->CargarDatosCartas();
  EXPECT_NE(juego->ErrorDatos().find("poscartas"), std::string::npos);
  EXPECT_NE(juego->ErrorDatos().find("line 3"), std::string::npos);
  EXPECT_FALSE(juego->DatosCartas()[2]);  // nothing after the bad line was read
}

TEST_F(CargaMesa, LinkOutsideTheSlotsIsAMalformedLine) {
  // Slots run from 0 to 27, so 28 is the first link out of range. The error must name both the
  // line and the offending link.
  Escribir(Completo() + "carta : 26,0,0,-1,-1,28,-1,\n");
  juego->CargarDatosCartas();
  EXPECT_NE(juego->ErrorDatos().find("malformed at line 29"), std::string::npos)
      << juego->ErrorDatos();
  EXPECT_NE(juego->ErrorDatos().find("slot 28"), std::string::npos) << juego->ErrorDatos();
}

TEST_F(CargaMesa, MissingResourceOrSlotLeavesTableUndealable) {
  juego->CargarDatosCartas();
  EXPECT_NE(juego->ErrorDatos().find("missing"), std::string::npos);
  // The same Juego loads a second time, and the new error replaces the old one. Slot 0 is now
  // defined, so slot 1 is the first gap to report.
  Escribir("carta : 0,0,0,-1,-1,-1,-1,\n");
  juego->CargarDatosCartas();
  EXPECT_NE(juego->ErrorDatos().find("no slot 1"), std::string::npos);
}

TEST(DatoCartaTest, OnlyXIsScaled) {
  // The first argument is the horizontal scale: x becomes 2 x 1.5 = 3 while y keeps its 3. Parents
  // come before children in the argument list.
  DatoCarta d(2.f, {1.5f, 3.f}, 1, 2, 3, 4);
  EXPECT_FLOAT_EQ(d.GetPos().x, 3.f);
  EXPECT_FLOAT_EQ(d.GetPos().y, 3.f);
  EXPECT_EQ(d.GetPadres(), (std::array<int32_t, 2>{1, 2}));
  EXPECT_EQ(d.GetHijos(), (std::array<int32_t, 2>{3, 4}));
}

// The shipped layout: the rules play depends on.
TEST(PosCartasDelJuego, ThreePeaksWithLinksBothWays) {
  eng::Engine engine{eng::Services{}};
  eng::GameObject* o = engine.CreateObject("mesa");
  o->SetActive(false);
  auto* juego = o->AddComponent<Juego>();
  juego->_carpetaDatos = TP_DATA_DIR;
  juego->CargarDatosCartas();
  ASSERT_TRUE(juego->ErrorDatos().empty()) << juego->ErrorDatos();
  const auto& d = juego->DatosCartas();
  for (int s = 0; s < 28; ++s) {
    SCOPED_TRACE("slot " + std::to_string(s));
    for (int h : d[s]->GetHijos()) {
      if (h == -1) continue;
      EXPECT_GT(h, s) << "a covering slot is numbered higher";
      const auto& p = d[h]->GetPadres();
      // Each link is stored at both ends and play reads both, so a one-sided link would leave a
      // card that never opens or opens too early.
      EXPECT_TRUE(p[0] == s || p[1] == s) << "child " << h << " lists its parent";
    }
    for (int p : d[s]->GetPadres()) {
      if (p == -1) continue;
      const auto& h = d[p]->GetHijos();
      EXPECT_TRUE(h[0] == s || h[1] == s) << "parent " << p << " lists its child";
    }
    // Every slot chains up to a peak top.
    std::set<int> tops;
    // Climbs through all parents. Links that keep the rules above lead to lower numbers, so the
    // climb ends. A slot reached by two paths is visited twice, which the set of tops absorbs.
    std::vector<int> stack{s};
    while (!stack.empty()) {
      int x = stack.back();
      stack.pop_back();
      if (x <= 2) tops.insert(x);
      for (int p : d[x]->GetPadres())
        if (p != -1) stack.push_back(p);
    }
    EXPECT_FALSE(tops.empty());
    // Above the stock and waste points, and on screen.
    EXPECT_GT(d[s]->GetPos().y, juego->EjeMazo().y + 1.5f);
    EXPECT_LT(std::abs(d[s]->GetPos().x), 8.15f);
  }
  // Rows of 3, 6, 9 and 10; only the bottom row is open at the start.
  int open = 0;
  // Adds one for each slot with neither child. These are the slots no card covers, and 28 - 3 - 6
  // - 9 leaves 10.
  for (int s = 0; s < 28; ++s) open += d[s]->GetHijos()[0] == -1 && d[s]->GetHijos()[1] == -1;
  EXPECT_EQ(open, 10);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(d[s]->GetPadres(), (std::array<int32_t, 2>{-1, -1}));
}

}  // namespace
