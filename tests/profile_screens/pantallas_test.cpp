// The player's screens on the real menu and table scenes, played headless:
// the options and the name entry (against the real score server on
// loopback), the records and the world-champion sign, the medal board, the
// screen fitting and the version label.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>

#include "CasosNombre.h"
#include "ServidorPrueba.h"
#include "TextoEscena.h"
#include "app/Estado.h"
#include "app/Guion.h"
#include "app/Sesion.h"
#include "audio/Sonido.h"
#include "core/Core.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "menus/Resolucion.h"
#include "menus/Version.h"
#include "platform/null/NullVideo.h"
#include "profile_screens/BotonLogro.h"
#include "profile_screens/Logros.h"

namespace {

using eng::E;
namespace fs = std::filesystem;
// One step of the game's clock, 60 to the second. Frames and the scripts run by Guion both use it,
// so a "wait 0.7" comes to 42 steps.
constexpr double kPaso = 1.0 / 60;

// What a test puts in the profile before the scene starts.
struct Figuras {
  std::string nombre;
  // Indexed by game mode: the cases below use 1 for fun and 2 for extreme, which leaves 0 for
  // classic. Some cases fill the struct by position (name, records, world records), so the order
  // of the members matters.
  std::array<int32_t, 3> records{}, wrecords{}, partidas{}, level{};
  int32_t combo = 0;
};

// Fixture for one test's launches on a directory of its own. Lanzar starts a session, Con puts
// figures in its profile and reloads the scene, Abrir and Guion play it through scripts, and
// Texto, Activo, Estado and Color read the result. Con and the readers need a session, so Lanzar
// comes first.
class Pantallas : public ::testing::Test {
 protected:
  fs::path dir;
  std::unique_ptr<Sesion> sesion;

  void SetUp() override {
    // Process id and test name keep tests that run side by side out of each other's files. What an
    // ended run with the same id left behind is cleared; the directory itself is not created here.
    dir = fs::temp_directory_path() /
          ("pantallas-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override {
    sesion.reset();
    fs::remove_all(dir);
  }

  // A launch straight into `escena` on the profile of the launches before.
  void Lanzar(const std::string& escena, const std::string& lang = "en-US",
              const std::string& servidor = "", int ancho = 0, int alto = 0) {
    // Ended by hand before the new one is built: the assignment below would construct the new
    // session while the old one still lived, with two of them on the same data directory.
    sesion.reset();
    Opciones o = OpcionesHeadless(TP_BUILD_DIR, (dir / "data").string());
    o.lang = lang;
    if (!servidor.empty()) o.ajustes.direccionServidor = servidor;
    o.ajustes.esperaServidorMs = 2000;
    sesion = std::make_unique<Sesion>(o);
    // A player who reaches the menu has accepted the privacy notice.
    if (!servidor.empty()) sesion->store().SetInt("politica", 1);
    if (ancho > 0) dynamic_cast<plat::NullVideo*>(E().services().video)->SetWindowSize(ancho, alto);
    sesion->engine().LoadScene(escena);
    Frames(1);
  }
  // The scene again, on a profile set in memory first (the screens read it when they start).
  void Con(const Figuras& p, const std::string& escena = "Menu") {
    // The whole set is written, so a figure the case leaves out becomes 0, and a missing name
    // empty, instead of staying as the profile was loaded.
    sesion->perfil().DatosNombre = p.nombre;
    for (size_t t = 0; t < 3; ++t) {
      sesion->perfil().DatosRecords[t] = p.records[t];
      sesion->perfil().DatosWRecord[t] = p.wrecords[t];
      sesion->perfil().DatosPartidas[t] = p.partidas[t];
      sesion->perfil().DatosLevel[t] = p.level[t];
    }
    sesion->perfil().DatosCombo = p.combo;
    E().LoadScene(escena);
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) E().Frame(static_cast<float>(kPaso), true);
  }
  std::string Guion(const std::string& texto) {
    std::istringstream in(texto);
    std::ostringstream out;
    EXPECT_EQ(EjecutarGuion(in, kPaso, out, "test"), 0) << texto;
    return out.str();
  }
  void Abrir(const char* panel) { Guion(std::string("tap button ") + panel + "\nwait 0.7\n"); }
  // An empty optional equals no string, not even "", so comparing with "" also proves that there
  // is a text to read. Where a missing one is acceptable, the tests use value_or.
  std::optional<std::string> Texto(const std::string& objeto) const {
    return test::TextoDe(objeto);
  }
  // Counts on FindObject passing over objects that are switched off: the tests tell VibrarOn from
  // VibrarOff by it.
  bool Activo(const std::string& objeto) const { return E().FindObject(objeto) != nullptr; }
  static std::string Estado() { return EstadoJson(); }
  // Null when the scene has no board. Color uses the result unchecked, so a test asserts on
  // Tablero before it asks for a tint.
  Logros* Tablero() const {
    auto l = E().FindComponents<Logros>();
    return l.empty() ? nullptr : l.front();
  }
  // The tint of medal `id`'s picture, and the one an earned or unearned medal has.
  eng::Color Color(int id) const {
    return Tablero()
        ->Medallas()[static_cast<size_t>(id)]
        ->gameObject()
        ->GetComponent<eng::SpriteRenderer>()
        ->color;
  }
  static eng::Color Look(bool ganada) {
    return ganada ? eng::Color{1, 1, 1, 1} : eng::Color{0.3f, 0.3f, 0.3f, 1};
  }
};

// --- records and the world-champion sign --------------------------------------------

TEST_F(Pantallas, RecordsShowBestAndWorldRecordsGroupedOnePerRow) {
  Lanzar("Menu");
  Figuras p;
  p.records = {1234, 0, 56789};
  p.wrecords = {1500000, 980, 0};
  Con(p);
  Abrir("PanelRecords");
  EXPECT_EQ(Texto("TxtRecords0"), "1,234");
  EXPECT_EQ(Texto("TxtRecords1"), "0");
  EXPECT_EQ(Texto("TxtRecords2"), "56,789");
  EXPECT_EQ(Texto("TxtWRecords0"), "1,500,000");
  EXPECT_EQ(Texto("TxtWRecords1"), "980");
  EXPECT_EQ(Texto("TxtWRecords2"), "0");
  const std::string s = Estado();
  EXPECT_NE(s.find("\"TxtRecords0\":\"1,234\""), std::string::npos) << s;
}

TEST_F(Pantallas, RecordsUseTheSpanishGrouping) {
  Lanzar("Menu", "es-ES");
  Figuras p;
  // Seven digits, so that two separators are needed and both are seen to be dots.
  p.records = {1234567, 0, 0};
  Con(p);
  Abrir("PanelRecords");
  EXPECT_EQ(Texto("TxtRecords0"), "1.234.567");
}

TEST_F(Pantallas, ChampionSignNeedsANameAndAHeldPositiveWorldRecord) {
  struct Caso {
    const char* que;
    const char* lang;
    Figuras perfil;
    const char* sign;  // "es", "en" or nullptr
  };
  // The sign needs a name of two characters or more and, in at least one mode, a world record
  // above 0 that the player's own record reaches. The tie: 700 against 700 in fun is enough,
  // although classic and extreme stand at 0 against 800. The zeros: 10, 20 and 30 are above 0, yet
  // no world record is held.
  const Caso casos[] = {
      {"a one-character name never shows it",
       "en-US",
       {"A", {900, 900, 900}, {100, 100, 100}},
       nullptr},
      {"no name, no sign", "en-US", {"", {900, 900, 900}, {100, 100, 100}}, nullptr},
      {"a tie in fun holds the record", "en-US", {"Ana", {0, 700, 0}, {800, 700, 800}}, "en"},
      {"world records of 0 make no champion", "en-US", {"Ana", {10, 20, 30}, {0, 0, 0}}, nullptr},
      {"above in extreme, English", "en-US", {"Ana", {0, 0, 900}, {100, 100, 800}}, "en"},
      {"above in extreme, Spanish", "es-ES", {"Ana", {0, 0, 900}, {100, 100, 800}}, "es"},
      {"below everywhere", "es-ES", {"Ana", {99, 99, 99}, {100, 100, 100}}, nullptr},
      {"two characters are enough", "en-US", {"Al", {100, 0, 0}, {100, 0, 0}}, "en"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    Lanzar("Menu", c.lang);
    Con(c.perfil);
    EXPECT_EQ(Activo("WChampionEs"), c.sign && std::string(c.sign) == "es");
    EXPECT_EQ(Activo("WChampionEn"), c.sign && std::string(c.sign) == "en");
    const std::string s = Estado();
    const std::string want =
        c.sign ? "\"champion\":\"" + std::string(c.sign) + "\"" : std::string("\"champion\":null");
    EXPECT_NE(s.find(want), std::string::npos) << s;
  }
}

// --- the medal board --------------------------------------------------------------

TEST_F(Pantallas, MedalsAreEarnedAtTheirThresholdAndReadTheirProgressWhenPressed) {
  struct Caso {
    const char* que;
    Figuras perfil;
    std::vector<int> ganadas;  // every other medal is dark
    int pulsar;
    const char* stats;
  };
  Figuras cincuenta, cuarentaNueve, combo, varios;
  cincuenta.partidas = {50, 0, 0};
  cuarentaNueve.partidas = {49, 0, 0};
  combo.combo = 500;
  varios.records = {100000, 0, 20000};
  varios.level = {16, 20, 0};
  varios.partidas = {0, 0, 60};
  // Medal ids run in columns of five, the hardest goal first. In the last case 100000 points in
  // classic earn 6 to 9 but not 5, which asks for 120000; stage 16 earns 12 to 14 but not 10,
  // which asks for 25; 60 games in extreme earn 34 alone of its column.
  const Caso casos[] = {
      {"progress equal to the threshold earns", cincuenta, {4}, 4, "50/50"},
      {"one short leaves the column dark", cuarentaNueve, {}, 4, "49/50"},
      {"a combo of 500 earns 42 to 44", combo, {42, 43, 44}, 41, "500/600"},
      {"beyond the threshold is shown unchanged",
       varios,
       {6, 7, 8, 9, 12, 13, 14, 25, 26, 27, 28, 29, 34, 35, 36, 37, 38, 39},
       34,
       "60/50"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    Lanzar("Menu");
    Con(c.perfil);
    Abrir("PanelLogros");
    Logros* l = Tablero();
    ASSERT_TRUE(l);
    ASSERT_EQ(l->Medallas().size(), 45u);
    // Grows into the whole expected list in id order, "medals":[true,false,...], so a single
    // search checks the 45 flags of the state.
    std::string flags = "\"medals\":[";
    for (int id = 0; id < 45; ++id) {
      const bool ganada = std::find(c.ganadas.begin(), c.ganadas.end(), id) != c.ganadas.end();
      EXPECT_EQ(l->Medallas()[static_cast<size_t>(id)]->Activo(), ganada) << "medal " << id;
      EXPECT_EQ(Color(id), Look(ganada)) << "medal " << id;
      flags += std::string(id ? "," : "") + (ganada ? "true" : "false");
    }
    EXPECT_NE(Estado().find(flags + "]"), std::string::npos);
    // In the combo case the pressed medal, 41, is itself dark at 500 of 600: an unearned one
    // answers a press too.
    Guion("tap medal " + std::to_string(c.pulsar) + "\nframes 2\n");
    EXPECT_EQ(Texto("Stats"), c.stats);
    // A press keeps the medal's own look.
    const bool ganada = std::find(c.ganadas.begin(), c.ganadas.end(), c.pulsar) != c.ganadas.end();
    EXPECT_EQ(Color(c.pulsar), Look(ganada));
  }
}

TEST_F(Pantallas, MedalTextsInBothLanguages) {
  struct Caso {
    const char* lang;
    int medalla;
    const char* titulo;
    const char* leyendaInicial;
    const char* leyenda;
    const char* etiqueta;  // the threshold, grouped
  };
  // The label groups the threshold by language, 120.000 or 10,000, while the legend writes the
  // same number plain. The legend is read twice for a row: the general hint first, then the
  // pressed medal's goal.
  const Caso casos[] = {
      {"es-ES", 5, "Logros", "Pulsa un logro para\nsaber como obtenerlo",
       "Gana 120000 ptos\nen modo classic", "120.000"},
      {"en-US", 10, "Medals", "Press a medal to know\nhow to get it",
       "Reach stage 25\nin classic mode", "25"},
      {"en-US", 40, "Medals", "Press a medal to know\nhow to get it",
       "Get a combo of\n 720 in extreme mode", "720"},
      {"es-ES", 44, "Logros", "Pulsa un logro para\nsaber como obtenerlo",
       "Consigue un combo de\n200 en modo extreme", "200"},
      {"en-US", 30, "Medals", "Press a medal to know\nhow to get it",
       "Play 10000 times\nin extreme mode", "10,000"},
      {"es-ES", 29, "Logros", "Pulsa un logro para\nsaber como obtenerlo",
       "Alcanza la fase 3\nen modo fun", "3"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.lang) + " medal " + std::to_string(c.medalla));
    Lanzar("Menu", c.lang);
    Abrir("PanelLogros");
    EXPECT_EQ(Texto("Titulo"), c.titulo);
    EXPECT_EQ(Texto("Leyenda"), c.leyendaInicial);
    Logros* l = Tablero();
    ASSERT_TRUE(l);
    const auto* m = l->Medallas()[static_cast<size_t>(c.medalla)];
    EXPECT_EQ(m->_texto->text, c.etiqueta);
    Guion("tap medal " + std::to_string(c.medalla) + "\nframes 2\n");
    EXPECT_EQ(Texto("Leyenda"), c.leyenda);
  }
}

TEST_F(Pantallas, MedalBoardLiesAtItsPlacesInsideTheFrame) {
  Lanzar("Menu");
  Abrir("PanelLogros");
  Logros* l = Tablero();
  ASSERT_TRUE(l);
  const auto& ms = l->Medallas();
  // Nine columns 65 apart and five rows 75 apart, from (-260, -20): id 7 is column 1, row 2, so x
  // = -260 + 65 = -195 and y = -20 - 150 = -170. These are whole numbers, so comparing floats
  // exactly holds.
  EXPECT_EQ(ms[0]->gameObject()->localPosition, (eng::Vec2{-260, -20}));
  EXPECT_EQ(ms[44]->gameObject()->localPosition, (eng::Vec2{260, -320}));
  EXPECT_EQ(ms[7]->gameObject()->localPosition, (eng::Vec2{-195, -170}));
  // Every medal and its label lie on the frame and on the screen.
  const eng::GameObject* marco = E().FindObject("Marco");
  const auto* r = marco->GetComponent<eng::SpriteRenderer>();
  // The frame's position is its centre, so half its drawn size bounds the distance on either side.
  // The limits below keep the positions of medal and label 0.3 from the sides and 0.1 from top and
  // bottom; their own extent is not measured.
  const float medioAncho = r->sprite->WorldWidth() * r->size.x / 2;
  const float medioAlto = r->sprite->WorldHeight() * r->size.y / 2;
  for (const BotonLogro* m : ms) {
    for (eng::Vec2 p :
         {m->gameObject()->WorldPosition(), m->_texto->gameObject()->WorldPosition()}) {
      const eng::Vec2 d = p - marco->WorldPosition();
      EXPECT_LT(std::abs(d.x), medioAncho - 0.3f);
      EXPECT_LT(std::abs(d.y), medioAlto - 0.1f);
    }
  }
}

// --- options --------------------------------------------------------------------------

// A stored name can be changed: the entry stays in the main menu.
TEST_F(Pantallas, NameEntryIsOfferedInTheMainMenuOnly) {
  struct Caso {
    const char* escena;
    const char* nombre;
    bool entrada;
  };
  const Caso casos[] = {
      {"Menu", "", true},     {"Menu", "Al", true}, {"Menu", "Ana", true},
      {"Menu", "Peña", true}, {"Juego", "", false}, {"Juego", "Ana", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.escena) + " with \"" + c.nombre + "\"");
    Lanzar("Menu");
    Figuras p;
    p.nombre = c.nombre;
    Con(p, c.escena);
    if (std::string(c.escena) == "Menu") {
      Abrir("PanelOpciones");
      EXPECT_EQ(Texto("TxtNombre"), c.nombre);
    } else {
      Guion("wait 6\ntap button Pausa\nwait 0.7\n");
      EXPECT_FALSE(Activo("TxtNombre")) << "the pause panel has the switches only";
    }
    EXPECT_EQ(Activo("EjePedirNombre"), c.entrada);
    EXPECT_EQ(Activo("CampoNombre"), c.entrada);
    for (const char* s : {"Musica", "Efectos", "Vibrar"}) EXPECT_TRUE(Activo(s)) << s;
  }
}

TEST_F(Pantallas, SwitchesFlipTheirPicturesAndStoredValueAndMusicMutesAtOnce) {
  for (const char* lang : {"en-US", "es-ES"}) {
    SCOPED_TRACE(lang);
    // Both rounds share the stored profile: the second launch reads what the first one left, so
    // the switches tapped here are tapped back before the round ends.
    Lanzar("Menu", lang);
    Abrir("PanelOpciones");
    const bool es = std::string(lang) == "es-ES";
    EXPECT_EQ(Texto("TxtMusica"), es ? "música" : "music");
    EXPECT_EQ(Texto("TxtFx"), "fx");
    EXPECT_EQ(Texto("TxtVibrar"), es ? "vibración" : "vibrate");
    EXPECT_EQ(Texto("TxtTitulo"), es ? "Opciones" : "Options");
    EXPECT_EQ(Texto("TxtInputNombre"), es ? "Introduce tu nombre..." : "Input your name...");
    EXPECT_TRUE(Activo("VibrarOn"));
    EXPECT_FALSE(Activo("VibrarOff"));

    Guion("tap button Vibrar\nwait 0.4\n");
    EXPECT_FALSE(Activo("VibrarOn"));
    EXPECT_TRUE(Activo("VibrarOff"));
    EXPECT_EQ(sesion->store().GetInt("vibrar"), 0);
    EXPECT_TRUE(Activo("MusicaOn")) << "only the vibration switch moved";
    EXPECT_TRUE(Activo("EfectosOn"));
    EXPECT_TRUE(sesion->perfil().DatosSonido && sesion->perfil().DatosFx);

    Sonido* sonido = E().FindComponents<Sonido>().front();
    ASSERT_TRUE(sonido->Musica);
    EXPECT_FALSE(sonido->Musica->mute());
    Guion("tap button Musica\nwait 0.4\n");
    EXPECT_TRUE(sonido->Musica->mute()) << "the music goes quiet at once";
    EXPECT_TRUE(Activo("MusicaOff"));
    Guion("tap button Musica\nwait 0.4\n");
    EXPECT_FALSE(sonido->Musica->mute());
    EXPECT_TRUE(Activo("MusicaOn"));
    Guion("tap button Vibrar\nwait 0.4\n");  // leave the profile as it was
  }
}

TEST_F(Pantallas, PauseSwitchesStoreTheSameProfile) {
  Lanzar("Juego");
  Guion("wait 6\ntap button Pausa\nwait 0.7\ntap button Efectos\nwait 0.4\n");
  EXPECT_FALSE(sesion->perfil().DatosFx);
  EXPECT_TRUE(Activo("EfectosOff"));
  // A new session has nothing but the store to go by, so the switch found off here was saved by
  // the pause panel.
  Lanzar("Menu");
  Abrir("PanelOpciones");
  EXPECT_TRUE(Activo("EfectosOff")) << "the menu shows what the table stored";
}

// --- the name entry against the real score server -----------------------------------

class NombreEnServidor : public Pantallas {
 protected:
  // Outlives the sessions of a test. Its database lies beside "data", not inside it, so removing
  // "data" makes a new installation while the server still knows the names it registered.
  std::unique_ptr<Servidor> servidor;
  void SetUp() override {
    // The base goes first: it sets and clears dir, which then has to exist for the server's
    // database. A failed start ends SetUp with a fatal check, and gtest skips the test body.
    Pantallas::SetUp();
    fs::create_directories(dir);
    servidor = std::make_unique<Servidor>(TRESPICOS_SERVER, (dir / "server.db").string());
    ASSERT_GT(servidor->port(), 0);
  }
  void TearDown() override {
    Pantallas::TearDown();
    servidor.reset();
  }
  // Opens the options, types `texto` into the field and sends it with `como`.
  void Escribir(const std::string& texto, const char* como = "key enter") {
    // Expects the menu with its panel closed. The text is added to what the field holds, so a
    // second try on the open panel goes through Guion instead.
    Abrir("PanelOpciones");
    Guion("type " + texto + "\n" + como + "\nwait 0.4\n");
  }
};

TEST_F(NombreEnServidor, NamesAreCheckedOnTheDeviceThenByTheServer) {
  struct Caso {
    const char* que;
    const char* lang;
    const char* texto;
    const char* como;
    const char* aviso;
    // Compared for refused names alone; an accepted one leaves the field empty, whatever is
    // written here.
    const char* campo;     // what the field shows afterwards
    const char* guardado;  // the stored name afterwards
  };
  // Names of 3 to 15 UTF-16 units pass. "Peña" is 5 bytes but 4 units; the eight signs are 8
  // characters but 16 units, one too many. A refused text is replaced by a filler, "dqdqd" after a
  // short name and "dqdq" after a long one.
  const Caso casos[] = {
      {"three characters are sent", "en-US", "Ana", "key enter", "", "Ana", "Ana"},
      {"fifteen are sent", "en-US", "Abcdefghijklmno", "tap button EnviarNombre", "",
       "Abcdefghijklmno", "Abcdefghijklmno"},
      {"two are too short", "en-US", "Al", "key enter", "very short name", "dqdqd", ""},
      {"sixteen are too long", "es-ES", "Abcdefghijklmnop", "tap button EnviarNombre",
       "nombre muy largo", "dqdq", ""},
      // Eight playing-card signs are 16 UTF-16 units: a phone counts them so.
      {"characters outside the basic plane count twice", "en-US",
       "\xF0\x9F\x82\xA1\xF0\x9F\x82\xA1\xF0\x9F\x82\xA1\xF0\x9F\x82\xA1\xF0\x9F\x82\xA1"
       "\xF0\x9F\x82\xA1\xF0\x9F\x82\xA1\xF0\x9F\x82\xA1",
       "key enter", "very long name", "dqdq", ""},
      {"accents are names too", "es-ES", "Peña", "key enter", "", "Peña", "Peña"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    // A fresh installation for each case, on the same server: the accepted names must differ, or a
    // later one would be refused as taken.
    fs::remove_all(dir / "data");
    Lanzar("Menu", c.lang, servidor->Base());
    Escribir(c.texto, c.como);
    EXPECT_EQ(Texto("TxtAviso").value_or(""), c.aviso);
    EXPECT_EQ(sesion->perfil().DatosNombre, c.guardado);
    EXPECT_EQ(sesion->store().GetString("nombre"), c.guardado)
        << "stored before the screen says so";
    const bool aceptado = *c.guardado != 0;
    EXPECT_TRUE(Activo("EjePedirNombre")) << "offered again, to change the name";
    if (aceptado) {
      EXPECT_EQ(Texto("TxtNombre"), c.guardado);
      EXPECT_EQ(Texto("TxtNombreEntrante").value_or(""), "") << "the field empties once accepted";
    } else {
      EXPECT_EQ(Texto("TxtNombreEntrante"), c.campo);
    }
  }
}

// Each name of the shared table through the options screen and, whatever the
// screen did, straight to the server: both judge it alike.
TEST_F(NombreEnServidor, TheScreenAndTheServerJudgeANameAlike) {
  for (const casos::CasoNombre& c : casos::CasosNombre()) {
    SCOPED_TRACE(c.que);
    fs::remove_all(dir / "data");
    Lanzar("Menu", "en-US", servidor->Base());
    Escribir(c.nombre);
    const std::string aviso = Texto("TxtAviso").value_or("");
    // Any other notice counts as Valido here, that of a taken name or a lost connection included;
    // the stored name compared below then shows it up.
    const casos::Veredicto pantalla = aviso == "very short name"  ? casos::Veredicto::Corto
                                      : aviso == "very long name" ? casos::Veredicto::Largo
                                      : aviso == "characters not allowed"
                                          ? casos::Veredicto::Control
                                          : casos::Veredicto::Valido;
    EXPECT_EQ(pantalla, c.veredicto) << aviso;
    EXPECT_EQ(sesion->perfil().DatosNombre,
              c.veredicto == casos::Veredicto::Valido ? c.nombre : "");
    // EnvioNombre returns a value when it refuses. A valid name was registered through the screen
    // a moment ago, so this also asks that the server take it again from the same installation.
    const bool servidorAcepta = !sesion->servidor().EnvioNombre(c.nombre).has_value();
    EXPECT_EQ(servidorAcepta, c.veredicto == casos::Veredicto::Valido);
  }
}

// The filler a refused name leaves in the field never becomes the name, and
// a name once stored can be changed.
TEST_F(NombreEnServidor, TheFillerIsNeverSentAndAStoredNameCanBeChanged) {
  struct Caso {
    const char* texto;
    const char* aviso;
  };
  for (const Caso& c :
       {Caso{"ab", "very short name"}, Caso{"Abcdefghijklmnopq", "very long name"}}) {
    SCOPED_TRACE(c.texto);
    fs::remove_all(dir / "data");
    Lanzar("Menu", "en-US", servidor->Base());
    Escribir(c.texto);
    EXPECT_EQ(Texto("TxtAviso"), c.aviso);
    // The fillers have 5 and 4 characters, within the limits of 3 to 15, so length alone would let
    // them pass; the repeated notice shows that they are known as filler.
    Guion("key enter\nwait 0.4\n");  // the filler as it stands
    EXPECT_EQ(Texto("TxtAviso"), c.aviso);
    EXPECT_EQ(sesion->perfil().DatosNombre, "") << "the filler is not a name";
  }
  // Goes on in the last case's session, whose field holds the filler for a long name, "dqdq"; with
  // x added it is five characters and counts as typed text. Putting the other case last would
  // change the name expected here.
  Guion("type x\nkey enter\nwait 0.4\n");  // the player's own text after the filler
  EXPECT_EQ(sesion->perfil().DatosNombre, "dqdqx");
  Guion("type Marisa\nkey enter\nwait 0.4\n");
  EXPECT_EQ(sesion->perfil().DatosNombre, "Marisa");
  EXPECT_EQ(sesion->store().GetString("nombre"), "Marisa");
  EXPECT_EQ(Texto("TxtNombre"), "Marisa");
}

TEST_F(NombreEnServidor, ATakenNameIsRefusedAndLeavesTheStoredNameAlone) {
  Lanzar("Menu", "en-US", servidor->Base());
  Escribir("Rocio");
  ASSERT_EQ(sesion->perfil().DatosNombre, "Rocio");
  // Another installation asks for the same name.
  fs::remove_all(dir / "data");
  Lanzar("Menu", "es-ES", servidor->Base());
  Escribir("Rocio");
  EXPECT_EQ(Texto("TxtAviso"), "escoge otro nombre");
  EXPECT_EQ(sesion->perfil().DatosNombre, "");
  EXPECT_EQ(sesion->store().GetString("nombre"), "");
  EXPECT_TRUE(Activo("EjePedirNombre")) << "open for another try";
  // A taken name stays in the field, unlike a short or long one, so its five letters are erased
  // one by one. The accent makes it another name to the server, which has "Rocio" already.
  Guion(
      "key backspace\nkey backspace\nkey backspace\nkey backspace\nkey backspace\ntype Rocío\n"
      "key enter\nwait 0.2\n");
  EXPECT_EQ(sesion->perfil().DatosNombre, "Rocío");
}

TEST_F(NombreEnServidor, NoServerSaysSoAndKeepsTheFormerName) {
  // A port nobody listens on: the server has just gone.
  const std::string base = servidor->Base();
  servidor.reset();
  Lanzar("Menu", "en-US", base);
  sesion->perfil().DatosNombre = "Al";  // a former, short name stays
  Abrir("PanelOpciones");
  auto* video = dynamic_cast<plat::NullVideo*>(E().services().video);
  Guion("type Ana\n");
  const uint64_t antes = video->Counts().frames;
  // No wait follows: the request has run and failed by the time the script returns, so the notice
  // can be checked at once.
  Guion("key enter\n");
  // The script's frames draw nothing headless: the one drawn is the wait's,
  // before the request holds the game.
  EXPECT_EQ(video->Counts().frames, antes + 1);
  EXPECT_EQ(Texto("TxtAviso"), "no connection to\nthe server");
  EXPECT_EQ(sesion->perfil().DatosNombre, "Al");
  EXPECT_TRUE(Activo("EjePedirNombre"));
  // Nothing was registered: the next launch asks for the name again.
  Lanzar("Menu", "en-US", base);
  Abrir("PanelOpciones");
  EXPECT_TRUE(Activo("EjePedirNombre"));
}

TEST_F(NombreEnServidor, BadTypingIsRefusedOnTheDeviceAndNeverSent) {
  struct Caso {
    const char* que;
    // A string injected as an event below, since a script takes one command a line and could not
    // carry the line break.
    std::string pegado;
    const char* aviso;
  };
  // Three of the texts start with "Ana", a good name by itself, so these cases need the whole
  // paste refused and not trimmed. The byte C3 opens a two-byte sequence whose second byte is
  // missing.
  const Caso casos[] = {
      {"a control character", std::string("Ana\x07"), "characters not allowed"},
      {"a line break", std::string("Ana\nBob"), "characters not allowed"},
      {"broken UTF-8", std::string("Ana\xC3"), "characters not allowed"},
      {"more than the field holds", std::string(40, 'x'), "very long name"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    fs::remove_all(dir / "data");
    Lanzar("Menu", "en-US", servidor->Base());
    Abrir("PanelOpciones");
    // A press on the field gives it the typing, as a finger or the mouse would.
    eng::TextField* campo = E().FindComponents<eng::TextField>().front();
    E().TapAt(E().camera.WorldToDesign(campo->gameObject()->WorldPosition()));
    ASSERT_EQ(E().Focus(), campo);
    // A paste arrives as one piece of text, as the window delivers it.
    E().InjectEvent({plat::InputKind::TextInput, 0, 0, 0, c.pegado});
    Frames(1);
    EXPECT_EQ(Texto("TxtAviso"), c.aviso);
    EXPECT_EQ(Texto("TxtNombreEntrante"), "") << "nothing of it reaches the field";
    // Had "Ana" been left in the field, it would be accepted here; the short-name notice shows
    // that the field is empty.
    Guion("key enter\nframes 1\n");
    EXPECT_EQ(Texto("TxtAviso"), "very short name") << "an empty field sends nothing";
    EXPECT_EQ(sesion->perfil().DatosNombre, "");
  }
}

// --- screen fitting and the version label ---------------------------------------------

TEST_F(Pantallas, FittingFollowsTheScreensShapeUpTo185) {
  struct Caso {
    int w, h;
    float res2, desviox;
  };
  // res2 is the window's width over its height, at most 1.85, divided by 854/480 = 1.77917:
  // 1024x768 gives 1.33333 / 1.77917 = 0.74941. desviox is what lies beyond the cap: 2340x1080 is
  // 2.16667, so res2 is 1.85 / 1.77917 = 1.03981 and desviox 2.16667 / 1.85 = 1.17117. 888x480 is
  // exactly 1.85.
  const Caso casos[] = {
      {854, 480, 1, 1},
      {1920, 1080, 0.99922f, 1},
      {800, 480, 0.93677f, 1},
      {1024, 768, 0.74941f, 1},
      {2340, 1080, 1.03981f, 1.17117f},
      {888, 480, 1.03981f, 1},
      {2560, 1080, 1.03981f, 1.28128f},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Lanzar("Menu", "en-US", "", c.w, c.h);
    auto fits = E().FindComponents<Resolucion>();
    ASSERT_FALSE(fits.empty());
    for (Resolucion* r : fits) {
      EXPECT_NEAR(r->GetRes(), c.res2, 2e-5f);
      EXPECT_NEAR(r->GetDesvio(), c.desviox, 2e-5f);
      // A picture that covers the screen takes both factors, about 1.2178 at 2340x1080, and so
      // follows the uncapped shape; the rest stop at the cap.
      const float x = r->Cubrir ? c.res2 * c.desviox : c.res2;
      EXPECT_NEAR(r->gameObject()->localScale.x, x, 2e-5f);
      EXPECT_EQ(r->gameObject()->localScale.y, 1);
    }
    // The felt covers the window: its picture is as wide as the camera's view.
    const auto* tapete = E().FindObject("Tapete")->GetComponent<eng::SpriteRenderer>();
    const float ancho = tapete->sprite->WorldWidth() * tapete->gameObject()->WorldScale().x;
    EXPECT_GE(ancho + 0.05f, 2 * E().camera.HalfWidth());
  }
}

TEST_F(Pantallas, AWindowThatChangesSizeIsFittedAgain) {
  Lanzar("Juego", "en-US", "", 854, 480);
  auto* video = dynamic_cast<plat::NullVideo*>(E().services().video);
  video->SetWindowSize(1024, 768);
  // One frame is enough: the fit follows the window without loading the scene again.
  Frames(1);
  // A half height of 5 times 1024/768 is 6.6667.
  EXPECT_NEAR(E().camera.HalfWidth(), 6.6667f, 1e-3f);
  for (Resolucion* r : E().FindComponents<Resolucion>()) EXPECT_NEAR(r->GetRes(), 0.74941f, 2e-5f);
  const std::string s = Estado();
  EXPECT_NE(s.find("\"fit\":{\"res2\":0.7494,\"desviox\":1.0000}"), std::string::npos) << s;
  // The corner controls stay on the screen.
  for (const char* c : {"Pausa", "Salir"})
    EXPECT_LT(E().FindObject(c)->WorldPosition().x + 0.4f, E().camera.HalfWidth()) << c;
}

TEST_F(Pantallas, VersionLabelAndItsShadowsShowTheVersionOneStepApart) {
  Lanzar("Menu");
  auto vs = E().FindComponents<Version>();
  ASSERT_EQ(vs.size(), 1u);
  const Version* v = vs.front();
  EXPECT_EQ(v->_txtVersion->text, "V 1." + std::to_string(Core::Superviviente()->Version));
  EXPECT_EQ(v->_txtVersion->sortingOrder, v->Orden);
  ASSERT_FALSE(v->_sombras.empty());
  for (const eng::TextLabel* s : v->_sombras) {
    EXPECT_EQ(s->text, v->_txtVersion->text);
    // One order lower, so the shadows are drawn behind the text; being on the same layer is what
    // makes the two orders comparable.
    EXPECT_EQ(s->sortingOrder, v->Orden - 1);
    EXPECT_EQ(s->sortingLayer, v->Capa);
  }
  // One with no shadows still labels its text.
  eng::GameObject* o = E().CreateObject("OtraVersion");
  auto* sola = o->AddComponent<Version>();
  sola->_core = Core::Superviviente();  // as a scene builder sets it
  sola->_txtVersion = o->AddComponent<eng::TextLabel>();
  sola->Orden = 3;
  sola->Capa = "Hud";
  Frames(1);
  EXPECT_EQ(sola->_txtVersion->text, v->_txtVersion->text);
  EXPECT_EQ(sola->_txtVersion->sortingOrder, 3);
  EXPECT_EQ(sola->_txtVersion->sortingLayer, "Hud");
}

}  // namespace
