// The road from the first scene to the table, played headless on the real
// scenes: consent, the loading scene's waits, the main menu's one-shot
// choice, its panels, and the desktop's Esc, focus and close.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>

#include "TextoEscena.h"
#include "app/Estado.h"
#include "app/Guion.h"
#include "app/Sesion.h"
#include "core/Core.h"
#include "engine/Animator.h"
#include "engine/Render.h"
#include "menus/CanvasMenu.h"
#include "menus/Menu.h"
#include "platform/null/NullAudio.h"
#include "platform/null/NullDevice.h"
#include "table/Juego.h"

namespace {

using eng::E;
// Kept as a double so that frame counts divide cleanly; it is narrowed to float only where a frame
// is run.
constexpr double kPaso = 1.0 / 60;

// Plays whole launches. The session can be torn down and built again within a test while dataDir
// stays, so what one launch stored is what the next one reads. Tests that want a first launch
// inside a loop have to wipe the directory themselves.
class Recorrido : public ::testing::Test {
 protected:
  std::filesystem::path dataDir;
  std::unique_ptr<Sesion> sesion;
  std::function<void(Ajustes&)> ajustar;  // settings of the launches of a test

  void SetUp() override {
    // Process number and test name together keep tests that run in parallel away from each other's
    // profile.
    dataDir = std::filesystem::temp_directory_path() /
              ("menus-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
  }
  void TearDown() override {
    sesion.reset();
    std::filesystem::remove_all(dataDir);
  }

  // A launch of the game as a player starts it: the first scene, on the
  // same saved profile as the launches before.
  void Lanzar(const std::string& lang = "en-US") {
    // The old session has to be gone before a new one opens the same directory.
    sesion.reset();
    Opciones o = OpcionesHeadless(TP_BUILD_DIR, dataDir.string());
    o.lang = lang;
    // Calling an empty std::function throws, and most tests set no adjustment.
    if (ajustar) ajustar(o.ajustes);
    sesion = std::make_unique<Sesion>(o);
    sesion->engine().LoadScene("Inicio");
  }
  // Runs script lines against the current session and returns what they print, such as the answer
  // to "state". A script that ends with anything but 0 fails the test and shows its text.
  std::string Guion(const std::string& texto) {
    std::istringstream in(texto);
    std::ostringstream out;
    EXPECT_EQ(EjecutarGuion(in, kPaso, out, "test"), 0) << texto;
    return out.str();
  }
  // Stops early once the game has asked to quit, so fewer than n frames may run.
  void Frames(int n) {
    for (int i = 0; i < n && !Salio(); ++i) E().Frame(static_cast<float>(kPaso), false);
  }
  // Rounded to the nearest frame: 3.8 s is 228 frames.
  void Esperar(double s) { Frames(static_cast<int>(std::llround(s / kPaso))); }
  void Tocar(const std::string& boton) { Guion("tap button " + boton + "\n"); }
  // Frames run until the scene is `escena` (at most `max`), or -1.
  int FramesHasta(const std::string& escena, int max = 1200) {
    // The scene is checked before a frame is run, so being there already gives 0, and max = 3
    // allows three frames. A quit on the way gives -1, which is why callers ask for a result of 0
    // or more.
    for (int n = 0; n <= max; ++n) {
      if (E().SceneName() == escena) return n;
      if (Salio()) return -1;
      E().Frame(static_cast<float>(kPaso), false);
    }
    return -1;
  }
  bool Salio() const { return E().services().device->QuitRequested(); }
  std::optional<std::string> Texto(const std::string& objeto) const {
    return test::TextoDe(objeto);
  }
  // -1 means that every panel is closed and -2 that the scene has no switcher, so expecting -1
  // also proves that there is one.
  int Panel() const {
    auto c = E().FindComponents<CanvasMenu>();
    return c.empty() ? -2 : c.front()->NumCanvas;
  }
  // A key that was never stored reads as 0, the same as a stored 0; HasKey tells them apart.
  int Consentimiento() { return sesion->store().GetInt("politica"); }
  const std::vector<std::string>& Abiertas() const {
    return dynamic_cast<plat::NullDevice*>(E().services().device)->OpenedUrls();
  }
  // First launch, accepted, on to the main menu.
  void AlMenu(const std::string& lang = "en-US") {
    // Needs a profile without consent: with it stored, the first frame would leave for the loading
    // scene and there would be no "Acepto" to tap.
    Lanzar(lang);
    Frames(1);
    Tocar("Acepto");
    ASSERT_GE(FramesHasta("Menu"), 0);
    Frames(40);  // the menu's entrance has played
  }
};

// --- consent -------------------------------------------------------------------

TEST_F(Recorrido, FirstLaunchAsksThenAcceptingStoresConsentAndLaterLaunchesGoStraightOn) {
  Lanzar();
  Frames(1);
  EXPECT_EQ(E().SceneName(), "Inicio");
  ASSERT_TRUE(Texto("Textopoliticas"));
  EXPECT_EQ(Consentimiento(), 0);
  Tocar("Acepto");
  Frames(14);  // the button acts a quarter of a second after the lift
  EXPECT_EQ(E().SceneName(), "Inicio");
  EXPECT_EQ(Consentimiento(), 0);
  // Three frames at most: with the fourteen before them, the change has to come around frame 15, a
  // quarter of a second at 60 frames per second.
  ASSERT_GE(FramesHasta("Loading", 3), 0);
  EXPECT_EQ(Consentimiento(), 1);
  // False marks a loading scene on its way to the menu; the trip to the table sets it to true.
  EXPECT_FALSE(Core::Superviviente()->GetTipoCarga());

  // The same directory again, so the stored consent is all that can make this launch skip the
  // question.
  Lanzar();
  Frames(1);
  EXPECT_EQ(E().SceneName(), "Loading");
  EXPECT_FALSE(Texto("Textopoliticas")) << "the panel stays hidden";
}

TEST_F(Recorrido, AnyStoredNonZeroValueCountsAsConsent) {
  struct Caso {
    int guardado;
    const char* escena;
  };
  // The cases share one profile and each overwrites the value before it. The last one shows that a
  // key that exists but holds 0 still asks.
  for (const Caso& c : {Caso{7, "Loading"}, Caso{-1, "Loading"}, Caso{0, "Inicio"}}) {
    SCOPED_TRACE(c.guardado);
    Lanzar();
    sesion->store().SetInt("politica", c.guardado);
    // The second launch reads the value afresh; the first one served only to reach the store.
    Lanzar();
    Frames(1);
    EXPECT_EQ(E().SceneName(), c.escena);
  }
}

TEST_F(Recorrido, RefusingQuitsAtOnceStoresNothingAndTheNextLaunchAsksAgain) {
  Lanzar();
  Frames(1);
  Tocar("NoAcepto");
  // Fourteen frames are 0.233 s, one short of the button's quarter of a second; the next one
  // quits.
  Frames(14);
  EXPECT_FALSE(Salio());
  Frames(1);
  EXPECT_TRUE(Salio());
  EXPECT_EQ(Consentimiento(), 0);
  // Reading 0 would not be enough, since a refusal stored as 0 would look the same.
  EXPECT_FALSE(sesion->store().HasKey("politica"));
  Lanzar();
  Frames(1);
  EXPECT_EQ(E().SceneName(), "Inicio");
  EXPECT_TRUE(Texto("Botonsiu"));
}

TEST_F(Recorrido, TextsAndPolicyPageFollowTheLanguage) {
  struct Caso {
    const char* lang;
    const char* acepto;
    const char* no;
    const char* politicas;
    const char* aviso;
    const char* pagina;
    const char* clasico;
  };
  // French stands for a language without texts of its own: it gets the English ones and the
  // English page.
  const Caso casos[] = {
      {"es-ES", "ACEPTO\nJUGAR", "NO Acepto\nSALIR", "Política de\nPrivacidad",
       "<b>Trelkin Studio</b> valora el uso de datos seguro y transparente.\nLos datos",
       "http://127.0.0.1:8480/politicas/politica-privacidad-aplicaciones/", "CLÁSICO"},
      {"en-US", "I ACCEPT\nPLAY", "NO Accept\nEXIT", "Privacy\nPolicy",
       "<b>Trelkin Studio</b> values the use of secure and transparent data.\nThe data",
       "http://127.0.0.1:8480/en/policy/privacy-policy/", "CLASSIC"},
      {"fr-FR", "I ACCEPT\nPLAY", "NO Accept\nEXIT", "Privacy\nPolicy",
       "<b>Trelkin Studio</b> values the use", "http://127.0.0.1:8480/en/policy/privacy-policy/",
       "CLASSIC"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.lang);
    // Without this the consent given in one language would make the next one skip the panel under
    // test.
    std::filesystem::remove_all(dataDir);
    Lanzar(c.lang);
    Frames(1);
    EXPECT_EQ(Texto("Botonsiu"), c.acepto);
    EXPECT_EQ(Texto("Botonno"), c.no);
    EXPECT_EQ(Texto("Botonpoliticas"), c.politicas);
    EXPECT_EQ(Texto("Titulo"),
              "Tres Picos   V 1." + std::to_string(Core::Superviviente()->Version));
    const std::string aviso = Texto("Textopoliticas").value_or("");
    // With 0 as its start, rfind can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(aviso.rfind(c.aviso, 0), 0u) << aviso;
    EXPECT_EQ(aviso.back(), '.') << "no line break at the end";
    EXPECT_NE(aviso.find("<b>127.0.0.1:8480</b>."), std::string::npos) << "the maker's domain";

    Tocar("Politicas");
    Frames(16);
    EXPECT_EQ(E().SceneName(), "Inicio") << "the game stays where it is";
    // The whole list is compared, so a page opened twice would fail as well.
    EXPECT_EQ(Abiertas(), std::vector<std::string>{c.pagina});

    // Reading the policy must leave the panel working, so the notice is still accepted afterwards.
    Tocar("Acepto");
    ASSERT_GE(FramesHasta("Menu"), 0);
    Frames(2);
    EXPECT_EQ(Texto("TxtClasico"), c.clasico);
  }
}

// --- the loading scene ---------------------------------------------------------

TEST_F(Recorrido, LoadingWaitsThreeSecondsTowardsTheMenuAndThreeQuartersTowardsTheTable) {
  struct Caso {
    const char* nombre;
    std::function<void(Ajustes&)> ajustes;
    bool intersticial;  // one is due and loaded on the way to the table
  };
  // An interstitial that fails to load must cost no time: it is expected to behave exactly like
  // adverts switched off.
  const Caso casos[] = {
      {"adverts off", [](Ajustes& a) { a.anunciosOff = true; }, false},
      {"interstitial due and loaded", [](Ajustes&) {}, true},
      {"interstitial failing to load", [](Ajustes& a) { a.falloAnuncio = "load"; }, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    std::filesystem::remove_all(dataDir);
    ajustar = c.ajustes;
    Lanzar();
    Frames(1);
    Tocar("Acepto");
    ASSERT_GE(FramesHasta("Loading"), 0);
    // Three seconds at 60 frames each are 180, with one frame of slack for rounding.
    EXPECT_NEAR(FramesHasta("Menu"), 3 * 60, 1);

    Frames(40);
    Tocar("Fun");
    ASSERT_GE(FramesHasta("Loading"), 0);
    EXPECT_TRUE(Core::Superviviente()->GetTipoCarga());
    int n = 0;
    // The wait ends in one of two ways: the scene changes, or an advert holds the frame. The limit
    // of 400 keeps a stuck scene from looping for ever.
    while (E().SceneName() == "Loading" && !E().FrameHeld() && n < 400) {
      Frames(1);
      ++n;
    }
    // 0.75 s is 45 frames, whether the wait ends in the table or in the advert.
    EXPECT_NEAR(n, 45, 1);
    EXPECT_EQ(E().FrameHeld(), c.intersticial);
    if (c.intersticial) {
      // Five seconds, far beyond the 45 frames of the wait, so only the advert can be keeping the
      // scene.
      Frames(300);
      EXPECT_EQ(E().SceneName(), "Loading") << "the advert holds the game";
      Tocar("CerrarAnuncio");
      EXPECT_NEAR(FramesHasta("Juego"), 60, 1) << "one more second of the loading scene";
    }
    EXPECT_EQ(E().SceneName(), "Juego");
    EXPECT_TRUE(Core::Superviviente()->GetTipoCarga());
    EXPECT_EQ(Core::Superviviente()->TipoJuego, reglas::TipoJuego::Divertido);
  }
}

// --- the main menu ---------------------------------------------------------------

TEST_F(Recorrido, TwoQuickTapsStartOneGameOfTheFirstTapsType) {
  struct Caso {
    const char* primero;
    const char* segundo;
    int tipo;
  };
  // The second tap repeats the first, picks another type or asks to leave; in every case the first
  // one decides.
  for (const Caso& c : {Caso{"Clasico", "Clasico", 0}, Caso{"Fun", "Extremo", 1},
                        Caso{"Extremo", "SalirApp", 2}, Caso{"Clasico", "Fun", 0}}) {
    SCOPED_TRACE(std::string(c.primero) + " then " + c.segundo);
    std::filesystem::remove_all(dataDir);
    ajustar = [](Ajustes& a) { a.anunciosOff = true; };
    AlMenu();
    Tocar(c.primero);
    // A tenth of a second, so the second tap lands while the first button is still waiting to act.
    Frames(6);
    Tocar(c.segundo);
    // Longer than a button's quarter of a second, so the second tap has had its chance to act too.
    Frames(20);
    Menu* menu = E().FindComponents<Menu>().front();
    EXPECT_FALSE(menu->Usable());
    int pasos = 0;
    std::string antes = E().SceneName();
    for (int i = 0; i < 400 && E().SceneName() != "Juego" && !Salio(); ++i) {
      Frames(1);
      // Counts scene changes: Loading and Juego make two, and a second game started by the other
      // tap would add more.
      if (E().SceneName() != antes) ++pasos, antes = E().SceneName();
    }
    EXPECT_EQ(E().SceneName(), "Juego");
    EXPECT_EQ(pasos, 2) << "Menu -> Loading -> Juego, once";
    EXPECT_EQ(reglas::Entero(Core::Superviviente()->TipoJuego), c.tipo);
    // Leaving takes five seconds from the exit button, so six are enough for an exit set off by
    // the second tap to show.
    Esperar(6);
    EXPECT_FALSE(Salio());
  }
}

// A panel tapped while a chosen game type's button waits or the menu plays
// out would pause the table that follows, with no pause panel to leave it.
TEST_F(Recorrido, NoPanelOpensOnceAGameTypeIsChosenAndTheTableStartsRunning) {
  struct Caso {
    const char* panel;
    double tras;  // seconds after the game type's tap
  };
  // The times fall in different stages: 0.1 s is within the button's wait, 0.5 s and 0.8 s come
  // after it, as the menu plays out.
  for (const Caso& c :
       {Caso{"PanelOpciones", 0.1}, Caso{"PanelRecords", 0.5}, Caso{"PanelLogros", 0.8}}) {
    SCOPED_TRACE(std::string(c.panel) + " after " + std::to_string(c.tras));
    std::filesystem::remove_all(dataDir);
    ajustar = [](Ajustes& a) { a.anunciosOff = true; };
    AlMenu();
    Tocar("Fun");
    Esperar(c.tras);
    Tocar(c.panel);
    Frames(3);
    EXPECT_EQ(Panel(), -1);
    EXPECT_FALSE(Core::Superviviente()->GetPausa());
    ASSERT_GE(FramesHasta("Juego"), 0);
    // Pause is read again on the table because a panel button acts only a quarter of a second
    // after its tap; a late opening would show here.
    Frames(2);
    EXPECT_FALSE(Core::Superviviente()->GetPausa()) << "the table opens running";
  }
}

TEST_F(Recorrido, ExitButtonPlaysTheMenuOutAndEndsTheApplicationFiveSecondsLater) {
  AlMenu();
  Tocar("SalirApp");
  // One frame past the button's wait, when the exit has just begun.
  Frames(16);
  auto* anim = E().FindObject("Menu")->GetComponent<eng::Animator>();
  EXPECT_EQ(anim->CurrentClip(), "salir");
  auto* video = E().services().video;
  EXPECT_TRUE(video->Visible()) << "the exit animation plays over the menu";
  Esperar(1);
  EXPECT_FALSE(video->Visible()) << "no black window for the last seconds";
  // With the second before it this makes 4.8 s since the exit began, still short of five; the 0.3
  // s that follow cross the limit.
  Esperar(3.8);
  EXPECT_FALSE(Salio());
  EXPECT_EQ(E().SceneName(), "Menu");
  Esperar(0.3);
  EXPECT_TRUE(Salio());
}

TEST_F(Recorrido, OnlineButtonOpensTheRecordsPageEvenAfterTheChoice) {
  AlMenu();
  Tocar("Online");
  Frames(16);
  ASSERT_EQ(Abiertas().size(), 1u);
  EXPECT_EQ(Abiertas()[0], sesion->servidor().GetDireccionPaginaRecords());
  // Choosing a type makes the menu unusable for other choices, but the page has to open all the
  // same.
  Tocar("Clasico");
  Frames(16);
  Tocar("Online");
  Frames(16);
  EXPECT_EQ(Abiertas().size(), 2u);
}

TEST_F(Recorrido, PanelsOpenCloseAndSwitchWithTheReopeningWait) {
  AlMenu();
  EXPECT_EQ(Panel(), -1);
  Tocar("PanelRecords");
  Frames(16);
  EXPECT_EQ(Panel(), 1);
  EXPECT_EQ(Texto("TituloRecords"), "RECORDS");
  EXPECT_TRUE(Core::Superviviente()->GetPausa()) << "a panel holds the menu behind it";

  // Switching: the frame closes, and reopens on the new panel 0.3 s later.
  Tocar("PanelLogros");
  Frames(15 + 13);  // the button's quarter second, then the 0.2 s of the closing frame
  // The number changes as soon as the button acts, while the frame is still closed; texts and
  // pause follow only when it reopens.
  EXPECT_EQ(Panel(), 2);
  EXPECT_FALSE(Texto("TituloRecords"));
  EXPECT_FALSE(Texto("Titulo"));
  EXPECT_FALSE(Core::Superviviente()->GetPausa());
  // Frame 31 is 16 frames after the button acted, about 0.27 s; the next three bring it to 19,
  // past the 18 frames of 0.3 s.
  Frames(3);
  EXPECT_FALSE(Texto("Titulo")) << "not before 0.3 s";
  Frames(3);
  EXPECT_EQ(Texto("Titulo"), "Medals");
  EXPECT_TRUE(Core::Superviviente()->GetPausa());

  // Its own button closes it.
  Tocar("PanelLogros");
  Frames(16);
  EXPECT_EQ(Panel(), -1);
  // Fifteen frames since the button acted, enough for the 0.2 s in which the frame closes.
  Frames(14);
  EXPECT_FALSE(Texto("Titulo"));
  EXPECT_FALSE(Core::Superviviente()->GetPausa());

  // The state line reports the panel and the texts on screen.
  Tocar("PanelOpciones");
  const std::string estado = Guion("wait 0.5\nstate\n");
  EXPECT_NE(estado.find("\"panel\":0"), std::string::npos) << estado;
  EXPECT_NE(estado.find("\"TxtTitulo\":\"Options\""), std::string::npos) << estado;
  // Texts of panels that are not showing must stay out of the line, not merely appear empty.
  EXPECT_EQ(estado.find("TituloRecords"), std::string::npos) << estado;
}

TEST_F(Recorrido, WhileAPanelIsUpTheMenusOwnButtonsRestAndThePanelButtonsWork) {
  AlMenu();
  auto* audio = dynamic_cast<plat::NullAudio*>(E().services().audio);
  ASSERT_NE(audio, nullptr);
  // Counts afresh at every call, from all the plays since the launch, so the expected numbers
  // below add up: 1, then 2, then 3.
  auto sonidos = [audio](const char* clip) {
    return std::count_if(audio->Plays().begin(), audio->Plays().end(),
                         [clip](const auto& p) { return p.clip == clip; });
  };
  Tocar("PanelOpciones");
  Frames(20);
  ASSERT_TRUE(Core::Superviviente()->GetPausa());
  EXPECT_EQ(sonidos("click"), 1);
  for (const char* boton : {"Clasico", "SalirApp"}) {
    SCOPED_TRACE(boton);
    Tocar(boton);
    auto* anim = E().FindObject(boton)->GetComponent<eng::Animator>();
    // Two frames would already show a press animation; the twenty after them outlast the button's
    // wait, so a delayed action or click would be noticed too.
    Frames(2);
    EXPECT_EQ(anim->CurrentClip(), "reposo") << "no press animation";
    Frames(20);
    EXPECT_TRUE(E().FindComponents<Menu>().front()->Usable());
    EXPECT_EQ(sonidos("click"), 1) << "no click either";
  }
  Tocar("CerrarPanel");
  // Sixteen frames for the button to act and fourteen for the closing, after which the pause is
  // lifted.
  Frames(16 + 14);
  EXPECT_EQ(sonidos("click"), 2) << "the frame's close works while paused";
  EXPECT_EQ(Panel(), -1);
  EXPECT_FALSE(Core::Superviviente()->GetPausa());
  Tocar("Clasico");
  Frames(16);
  EXPECT_EQ(sonidos("click"), 3);
  EXPECT_EQ(sonidos("movmenu"), 1) << "the menu's exit plays its movement sound";
  EXPECT_GE(FramesHasta("Loading", 120), 0);
}

// --- desktop habits ----------------------------------------------------------------

TEST_F(Recorrido, EscapeClosesTheOpenPanelOrElseLeavesLikeTheExitButton) {
  AlMenu();
  Tocar("PanelRecords");
  Frames(20);
  ASSERT_EQ(Panel(), 1);
  Guion("key escape\n");
  // The key acts at once, without the quarter of a second of a tapped button; only the closing
  // animation needs the frames below.
  EXPECT_EQ(Panel(), -1);
  Frames(14);
  EXPECT_FALSE(Core::Superviviente()->GetPausa());
  EXPECT_TRUE(E().FindComponents<Menu>().front()->Usable());

  // With no panel left the same key leaves the game, so the order of the two presses matters.
  Guion("key escape\n");
  EXPECT_FALSE(E().FindComponents<Menu>().front()->Usable());
  EXPECT_EQ(E().FindObject("Menu")->GetComponent<eng::Animator>()->CurrentClip(), "salir");
  Esperar(5.1);
  EXPECT_TRUE(Salio());
}

// --- keyboard and pad ------------------------------------------------------------

std::string Foco() {
  // An empty name means that nothing is highlighted.
  auto f = E().Highlighted();
  return f ? f->name : "";
}

TEST_F(Recorrido, KeysAndThePadWorkTheConsentAndTheMenuLikeFingers) {
  Lanzar();
  Frames(1);
  EXPECT_EQ(Foco(), "");
  Guion("key right\n");
  EXPECT_EQ(Foco(), "Acepto") << "the first key shows the highlight on the first button";
  Guion("key left\n");
  EXPECT_EQ(Foco(), "Politicas");
  Guion("key left\n");
  EXPECT_EQ(Foco(), "NoAcepto");
  // From NoAcepto two steps to the right pass over Politicas and land on Acepto, the reverse of
  // the way taken above.
  Guion("key right\nkey right\nkey space\n");
  ASSERT_GE(FramesHasta("Menu"), 0) << "Space on the highlight accepted";
  EXPECT_EQ(Consentimiento(), 1);
  Frames(40);
  EXPECT_EQ(Foco(), "Clasico") << "Enter at once plays, never quits";

  // In the menu each way of pressing opens the highlighted panel, and each way
  // back closes it.
  struct Caso {
    std::string pulsar, volver;
  };
  const std::vector<Caso> casos = {
      {"key enter", "key escape"}, {"key space", "pad b"}, {"pad a", "key escape"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.pulsar);
    // Moves down from the row of game types and then left along the others. If the button lies to
    // the right of where that ends, the next loop goes back for it.
    for (int i = 0; i < 12 && Foco() != "PanelRecords"; ++i)
      Guion(Foco() == "Clasico" || Foco() == "Fun" || Foco() == "Extremo" || Foco().empty()
                ? "pad down\n"
                : "key left\n");
    for (int i = 0; i < 6 && Foco() != "PanelRecords"; ++i) Guion("key right\n");
    ASSERT_EQ(Foco(), "PanelRecords");
    // Half a second covers the button's wait and lets the panel open.
    Guion(c.pulsar + "\nwait 0.5\n");
    EXPECT_EQ(Panel(), 1);
    Guion("key up\n");
    EXPECT_EQ(Foco(), "CerrarPanel") << "the open panel's close control is reachable";
    Guion(c.volver + "\nwait 0.5\n");
    EXPECT_EQ(Panel(), -1);
    // The close control vanishes with its panel, so the highlight has to move elsewhere or go out.
    EXPECT_NE(Foco(), "CerrarPanel") << "nothing of the closed panel keeps the highlight";
  }
  Guion("pad start\n");
  EXPECT_EQ(Panel(), -1) << "Start pauses a table, not the menu";
  EXPECT_TRUE(E().FindComponents<Menu>().front()->Usable());
  // From the panel buttons, where the last round ended, two steps up must reach the game types, so
  // that Enter starts a game.
  Guion("pad up\npad up\n");
  EXPECT_TRUE(Foco() == "Clasico" || Foco() == "Fun" || Foco() == "Extremo") << Foco();
  Guion("key enter\n");
  EXPECT_GE(FramesHasta("Loading", 120), 0);
}

TEST_F(Recorrido, LosingTheFocusInTheMenuChangesNothing) {
  AlMenu();
  Guion("focus lost\nwait 1\nfocus gained\nwait 1\n");
  EXPECT_FALSE(Core::Superviviente()->GetPausa());
  EXPECT_EQ(Panel(), -1);
  EXPECT_TRUE(E().FindComponents<Menu>().front()->Usable());
}

TEST_F(Recorrido, TheWindowsCloseButtonEndsAtOnceWithTheProfileKept) {
  struct Caso {
    const char* escena;
  };
  for (const char* escena : {"Inicio", "Menu"}) {
    SCOPED_TRACE(escena);
    std::filesystem::remove_all(dataDir);
    if (std::string(escena) == "Menu")
      AlMenu();
    else
      Lanzar();
    Frames(1);
    // Read before closing, to be compared with what the next launch finds in the store. On
    // "Inicio" this also shows that the profile is kept before any consent.
    const std::string id = sesion->perfil().DatosId;
    Guion("close\nstate\n");
    EXPECT_TRUE(Salio());
    Lanzar();
    EXPECT_EQ(sesion->store().GetString("id"), id);
  }
}

// --- the table's switcher ---------------------------------------------------------

TEST_F(Recorrido, TheTablesPanelsOpenOnlyDuringPlayButTheVideoOfferAlways) {
  ajustar = [](Ajustes& a) { a.anunciosOff = true; };
  Lanzar();
  // Goes straight to the table, without the menu or the loading scene.
  sesion->engine().LoadScene("Juego");
  Frames(2);
  auto* canvas = E().FindComponents<CanvasMenu>().front();
  ASSERT_TRUE(canvas->CanvasJuego);
  auto* juego = E().FindComponents<Juego>().front();
  ASSERT_EQ(juego->GetFase(), static_cast<int>(TipoFase::Reparto));
  // The switcher is called directly, so this tests its own rule about the phase and not the
  // buttons in front of it.
  canvas->ActivarCanvasNumero(0);
  EXPECT_EQ(canvas->NumCanvas, -1) << "not while dealing";

  Esperar(6);
  ASSERT_EQ(juego->GetFase(), static_cast<int>(TipoFase::Juego));
  canvas->ActivarCanvasNumero(0);
  EXPECT_EQ(canvas->NumCanvas, 0);
  // Asking for the number that is already open closes it.
  canvas->ActivarCanvasNumero(0);
  EXPECT_EQ(canvas->NumCanvas, -1);
  Frames(20);

  // The offer does not look at the phase; it reopens after the scene's own wait.
  juego->BotonExit();
  // One frame after the exit button the phase is no longer play, which is what the offer has to
  // cope with.
  Frames(1);
  ASSERT_NE(juego->GetFase(), static_cast<int>(TipoFase::Juego));
  canvas->ActivarCanvasVideo();
  // The number changes at once; the animator's "On" waits for TimeEsperaAnimacion, so the two are
  // checked apart.
  EXPECT_EQ(canvas->NumCanvas, 1);
  auto* anim = canvas->gameObject()->GetComponent<eng::Animator>();
  EXPECT_FALSE(anim->GetBool("On"));
  // The extra 0.05 s, three frames, absorbs the rounding of the wait.
  Esperar(canvas->TimeEsperaAnimacion + 0.05);
  EXPECT_TRUE(anim->GetBool("On"));
  canvas->ActivarCanvasNumero(-1);
  EXPECT_EQ(canvas->NumCanvas, 1) << "panel buttons do nothing outside play";
  // The offer has its own way to close, which works in a phase where the panel buttons do not.
  canvas->DesactivarCanvasVideo();
  EXPECT_EQ(canvas->NumCanvas, -1);
  EXPECT_FALSE(anim->GetBool("On"));
}

}  // namespace
