// The ad manager over the real house network on the null platform: the
// banner, the interstitial budget, the rewarded-video cycle, taps counted in
// the saved profile, test units, adverts off, one manager across scenes, and
// the game's frames held under a full-screen advert.
#include "ads/VAds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "MotorNulo.h"
#include "ads/CanvasVideo.h"
#include "core/Core.h"
#include "engine/Physics.h"
#include "engine/UI.h"
#include "platform/Letterbox.h"
#include "platform/houseads/HouseAds.h"
#include "scenes/Ajustes.h"
#include "scenes/Contenido.h"
#include "scenes/Escenas.h"
#include "table/Juego.h"

using eng::E;
using plat::AdFailure;
using plat::FullScreenAd;
using plat::HouseAds;

namespace {

constexpr float kPaso = 1.f / 60;

class Anuncios : public ::testing::Test {
 protected:
  void TearDown() override {
    motor.reset();  // the engine and its manager go before the network
    red.reset();
  }

  // The first scene holds the core and the manager; "Otra" holds copies, as
  // every scene that can be started on its own does.
  void Arrancar(Ajustes a = {}, AdFailure fallo = AdFailure::None) {
    plat::HouseAdsOptions o;
    o.failure = fallo;
    red = std::make_unique<HouseAds>(o);
    motor = std::make_unique<MotorNulo>("en-US", red.get());
    ajustes_ = std::move(a);
    auto escena = [this] {
      const Contexto ctx = motor->ContextoEscenas(ajustes_);
      ConstruirAnuncios(ctx, CrearCore(ctx));
    };
    E().RegisterScene("Inicio", escena);
    E().RegisterScene("Otra", escena);
    E().LoadScene("Inicio");
    Frames(1);
  }

  void Frames(int n, bool dibujar = false) {
    for (int i = 0; i < n; ++i) E().Frame(kPaso, dibujar);
  }
  void Segundos(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
  // Every advert requested has had its time to load.
  void Cargar() { Segundos(1.1); }

  VAds& v() { return *VAds::Superviviente(); }
  int Guardado(const char* clave) { return motor->store->GetInt(clave); }
  int Pedidos(HouseAds::Format f) {
    int n = 0;
    for (const auto& r : red->Requests()) n += r.format == f;
    return n;
  }
  // Offers an interstitial as the loading scene does; when one shows, the
  // player closes it. True when it showed.
  bool OfrecerYCerrar() {
    if (!v().MostrarIntersticial()) return false;
    Frames(1);
    EXPECT_EQ(red->Showing(), FullScreenAd::Interstitial);
    EXPECT_TRUE(red->Tap("CerrarAnuncio"));
    Frames(1);
    return true;
  }

  std::unique_ptr<HouseAds> red;
  std::unique_ptr<MotorNulo> motor;
  Ajustes ajustes_;
};

// Keys and a pad reach the full-screen advert's close control: the first key
// makes it current, a press then closes, as a finger on it would.
TEST_F(Anuncios, KeysAndThePadCloseTheFullScreenAdvert) {
  struct Caso {
    const char* nombre;
    plat::InputEvent primero, segundo;
  };
  auto nav = [](plat::Nav n) {
    plat::InputEvent e;
    e.kind = plat::InputKind::Navigate;
    e.nav = n;
    return e;
  };
  plat::InputEvent enter;
  enter.kind = plat::InputKind::KeyEnter;
  const std::vector<Caso> casos = {
      {"an arrow, then Enter", nav(plat::Nav::Right), enter},
      {"A twice", nav(plat::Nav::Press), nav(plat::Nav::Press)},
      {"Enter twice", enter, enter},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    motor.reset();  // a fresh launch each: the interstitials have a budget
    red.reset();
    Arrancar();
    Cargar();
    ASSERT_TRUE(v().MostrarIntersticial());
    Frames(1);
    ASSERT_EQ(red->Showing(), FullScreenAd::Interstitial);
    E().InjectEvent(c.primero);
    Frames(1);
    EXPECT_EQ(red->Showing(), FullScreenAd::Interstitial)
        << "the first key only shows where a press goes";
    E().InjectEvent(c.segundo);
    Frames(1);
    EXPECT_EQ(red->Showing(), FullScreenAd::None);
  }
}

TEST_F(Anuncios, BannerIsRequestedOnceAndStaysThroughLaterRequestsAndScenes) {
  Arrancar();
  ASSERT_NE(VAds::Superviviente(), nullptr);
  EXPECT_EQ(red->Initializations(), 1);
  EXPECT_TRUE(v().BannerPedido());
  EXPECT_FALSE(red->BannerOnScreen());
  Cargar();
  EXPECT_TRUE(red->BannerOnScreen());
  v().CargarAds();
  E().LoadScene("Otra");
  Frames(2);
  v().CargarAds();
  Cargar();
  EXPECT_EQ(Pedidos(HouseAds::Format::Banner), 1);
  EXPECT_TRUE(red->BannerOnScreen());
}

TEST_F(Anuncios, EachFormatThatFailsToLoadIsRequestedAgainByTheNextCargarAds) {
  Arrancar({}, AdFailure::Load);
  Cargar();
  EXPECT_FALSE(v().BannerPedido());
  EXPECT_FALSE(v().IntersPedido());
  EXPECT_FALSE(v().VideoPedido());
  EXPECT_FALSE(red->BannerOnScreen());
  EXPECT_FALSE(v().IsVideoCargado());
  Segundos(3);  // not retried on its own
  for (auto f :
       {HouseAds::Format::Banner, HouseAds::Format::Interstitial, HouseAds::Format::Rewarded})
    EXPECT_EQ(Pedidos(f), 1);
  v().CargarAds();
  for (auto f :
       {HouseAds::Format::Banner, HouseAds::Format::Interstitial, HouseAds::Format::Rewarded})
    EXPECT_EQ(Pedidos(f), 2);
}

// The interstitial rule: each offer adds 8, one shows once the counter has
// reached the budget and one is loaded, and each close takes the budget off.
struct CasoPresupuesto {
  const char* nombre;
  int presupuesto;
  int ofertas;
  std::vector<int> muestran;  // the offers (from 1) that show an interstitial
};
void PrintTo(const CasoPresupuesto& c, std::ostream* os) { *os << c.nombre; }

class Presupuesto : public Anuncios, public ::testing::WithParamInterface<CasoPresupuesto> {};

TEST_P(Presupuesto, AnInterstitialAlwaysLoadedShowsOnTheOffersOfTheRule) {
  Ajustes a;
  a.totIntersticial = GetParam().presupuesto;
  Arrancar(a);
  std::vector<int> vistos;
  for (int i = 1; i <= GetParam().ofertas; ++i) {
    v().CargarAds();  // as the trip back to the menu does
    Cargar();
    if (OfrecerYCerrar()) vistos.push_back(i);
  }
  EXPECT_EQ(vistos, GetParam().muestran);
  EXPECT_EQ(Guardado("inters"), 0);  // closing is not a tap
}

INSTANTIATE_TEST_SUITE_P(Casos, Presupuesto,
                         ::testing::Values(CasoPresupuesto{"Budget24", 24, 12, {1, 3, 6, 9, 12}},
                                           CasoPresupuesto{"Budget0", 0, 4, {1, 2, 3, 4}},
                                           CasoPresupuesto{"Budget8", 8, 4, {1, 2, 3, 4}},
                                           CasoPresupuesto{"Budget16", 16, 6, {1, 2, 4, 6}}),
                         [](const auto& i) { return std::string(i.param.nombre); });

TEST_F(Anuncios, AnOfferWithNothingLoadedStillCountsAndItsSurplusBringsTheNextSooner) {
  Arrancar();  // budget 24: the counter starts at 24
  EXPECT_EQ(v().NumInters(), 24);
  EXPECT_FALSE(v().MostrarIntersticial());  // nothing has loaded yet
  EXPECT_EQ(v().NumInters(), 32);
  Cargar();
  EXPECT_TRUE(OfrecerYCerrar());  // at 40; the close leaves 16
  EXPECT_EQ(v().NumInters(), 16);
  v().CargarAds();  // a closed interstitial is replaced only by the next request
  EXPECT_FALSE(v().IntersCargado());
  Cargar();
  EXPECT_TRUE(OfrecerYCerrar());  // 24: the very next offer shows
  EXPECT_EQ(v().NumInters(), 0);
}

TEST_F(Anuncios, AnInterstitialThatCannotShowIsGivenUpAndRequestedAgain) {
  Arrancar({}, AdFailure::Show);
  Cargar();
  EXPECT_TRUE(v().MostrarIntersticial());
  Frames(1);
  EXPECT_EQ(red->Showing(), FullScreenAd::None);
  EXPECT_FALSE(v().IntersPedido());
  EXPECT_FALSE(v().MostrarIntersticial());
  v().CargarAds();
  EXPECT_EQ(Pedidos(HouseAds::Format::Interstitial), 2);
}

// The rewarded video as the table drives it: shown, then polled once a frame
// until closed, then asked once whether the reward was earned.
struct CasoVideo {
  const char* nombre;
  AdFailure fallo;
  double cerrarTras;  // seconds of video before the player closes it; < 0: never
  bool cargado;       // IsVideoCargado once loaded
  bool visto;         // IsVideoVisto's answer
  int vistos;         // videos counted in the profile
};
void PrintTo(const CasoVideo& c, std::ostream* os) { *os << c.nombre; }

class Video : public Anuncios, public ::testing::WithParamInterface<CasoVideo> {};

TEST_P(Video, TheCycleReportsTheRewardAndCountsTheVideo) {
  const CasoVideo& c = GetParam();
  Arrancar({}, c.fallo);
  Cargar();
  EXPECT_EQ(v().IsVideoCargado(), c.cargado);
  if (!c.cargado) {
    EXPECT_FALSE(v().VideoPedido());  // a failed load leaves no video state behind
    return;
  }
  v().MostrarVideo();
  int frames = 0;
  while (!v().IsVideoCerrado() && frames < 60 * 20) {
    if (c.cerrarTras >= 0 && frames == static_cast<int>(c.cerrarTras * 60)) {
      EXPECT_TRUE(red->Tap("CerrarAnuncio"));
    }
    Frames(1);
    ++frames;
  }
  ASSERT_LT(frames, 60 * 20) << "the video never closed";
  EXPECT_EQ(v().IsVideoVisto(), c.visto);
  EXPECT_EQ(Guardado("Videos"), c.vistos);
  // Whatever happened, no video is ready until a new one has loaded.
  EXPECT_FALSE(v().IsVideoCargado());
  EXPECT_FALSE(v().VideoPedido());
  v().CargarAds();
  Cargar();
  EXPECT_TRUE(v().IsVideoCargado());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Video,
    ::testing::Values(CasoVideo{"WatchedToTheEnd", AdFailure::None, -1, true, true, 1},
                      CasoVideo{"ClosedEarly", AdFailure::None, 2, true, false, 1},
                      CasoVideo{"ClosedAtOnce", AdFailure::None, 0, true, false, 1},
                      CasoVideo{"FailsToShow", AdFailure::Show, -1, true, false, 1},
                      CasoVideo{"FailsToLoad", AdFailure::Load, -1, false, false, 0}),
    [](const auto& i) { return std::string(i.param.nombre); });

TEST_F(Anuncios, TheVideoEarnsItsRewardOnlyWhenItsCountEnds) {
  Arrancar();
  Cargar();
  v().MostrarVideo();
  Segundos(4.9);
  EXPECT_EQ(red->Showing(), FullScreenAd::Rewarded);
  EXPECT_FALSE(v().VideoVisto());
  EXPECT_FALSE(v().IsVideoCerrado());
  Segundos(0.2);
  EXPECT_EQ(red->Showing(), FullScreenAd::None);
  EXPECT_TRUE(v().VideoVisto());
  EXPECT_TRUE(v().IsVideoCerrado());
}

// A routine of the game that counts its frames and its seconds.
class Contador : public eng::Behaviour<Contador> {
 public:
  int updates = 0;
  int clicks = 0;
  void Update() override { ++updates; }
  void OnPointerClick() override { ++clicks; }
};

TEST_F(Anuncios, AFullScreenAdvertHoldsTheGameAndTheGameGoesOnAfterIt) {
  Arrancar();
  auto* o = E().CreateObject("Boton");
  auto* contador = o->AddComponent<Contador>();
  auto* col = o->AddComponent<eng::BoxCollider2D>();
  Cargar();
  v().MostrarVideo();
  Frames(1);
  const int updates = contador->updates;
  const uint64_t frame = E().FrameCount();
  const double ahora = E().Now(), juego = E().GameNow();
  const uint64_t dibujos = motor->video.Counts().frames;
  Frames(60, true);
  E().TapCollider(col);
  E().TapAt(E().camera.WorldToDesign({0, 0}));  // where the game's collider lies
  EXPECT_EQ(contador->updates, updates);
  EXPECT_EQ(contador->clicks, 0);
  EXPECT_EQ(E().FrameCount(), frame);
  EXPECT_DOUBLE_EQ(E().Now(), ahora);
  EXPECT_DOUBLE_EQ(E().GameNow(), juego);
  // The screen shows the advert all the while.
  EXPECT_EQ(motor->video.Counts().frames, dibujos + 60);
  EXPECT_GT(motor->video.Counts().frameTextures, 0);
  EXPECT_NEAR(red->VideoSecondsLeft(), 4, 0.05);
  Segundos(4.1);
  EXPECT_EQ(red->Showing(), FullScreenAd::None);
  Frames(3);
  EXPECT_GT(contador->updates, updates);
  EXPECT_GT(E().FrameCount(), frame);
  E().TapCollider(col);
  E().TapAt(E().camera.WorldToDesign({0, 0}));
  EXPECT_EQ(contador->clicks, 2);
}

TEST_F(Anuncios, APressOnTheBannerIsTheBannersAndNotTheGames) {
  Arrancar();
  Cargar();
  auto* o = E().CreateObject("Debajo");
  auto* contador = o->AddComponent<Contador>();
  auto* col = o->AddComponent<eng::BoxCollider2D>();
  col->size = {40, 40};  // under the whole screen, banner included
  const float x = HouseAds::BannerRect(red->View()).x + 20,
              y = HouseAds::BannerRect(red->View()).y + 10;
  E().InjectEvent({plat::InputKind::PointerDown, x, y, 0, ""});
  E().InjectEvent({plat::InputKind::PointerUp, x, y, 0, ""});
  Frames(2);
  EXPECT_EQ(contador->clicks, 0);
  EXPECT_EQ(Guardado("banner"), 1);
  E().InjectEvent({plat::InputKind::PointerDown, 427, 200, 0, ""});
  E().InjectEvent({plat::InputKind::PointerUp, 427, 200, 0, ""});
  Frames(2);
  EXPECT_EQ(contador->clicks, 1);
  EXPECT_EQ(Guardado("banner"), 1);
}

// Taps on the adverts count in the profile, each in its own counter.
struct CasoToque {
  const char* nombre;
  bool intersticial;  // show the interstitial first
  const char* control;
  const char* clave;
  int veces;
};
void PrintTo(const CasoToque& c, std::ostream* os) { *os << c.nombre; }

class Toques : public Anuncios, public ::testing::WithParamInterface<CasoToque> {};

TEST_P(Toques, EachTapAddsOneToItsSavedCounter) {
  const CasoToque& c = GetParam();
  Arrancar();
  Cargar();
  if (c.intersticial) {
    ASSERT_TRUE(v().MostrarIntersticial());
    Frames(1);
  }
  for (int i = 0; i < c.veces; ++i) {
    EXPECT_TRUE(red->Tap(c.control));
    Frames(1);
  }
  EXPECT_EQ(Guardado(c.clave), c.veces);
  EXPECT_EQ(motor->perfil->DatosBanner + motor->perfil->DatosInters, c.veces);
  // The profile keeps them across a new launch.
  motor->Relanzar();
  EXPECT_EQ(Guardado(c.clave), c.veces);
  EXPECT_EQ(motor->perfil->DatosBanner + motor->perfil->DatosInters, c.veces);
}

INSTANTIATE_TEST_SUITE_P(Casos, Toques,
                         ::testing::Values(CasoToque{"Banner", false, "Banner", "banner", 3},
                                           CasoToque{"Interstitial", true, "Anuncio", "inters", 2}),
                         [](const auto& i) { return std::string(i.param.nombre); });

TEST_F(Anuncios, ControlsThatAreNotOnScreenCannotBeTapped) {
  Arrancar();
  EXPECT_FALSE(red->Tap("Banner"));  // not loaded yet
  EXPECT_FALSE(red->Tap("CerrarAnuncio"));
  Cargar();
  v().MostrarVideo();
  Frames(1);
  EXPECT_FALSE(red->Tap("Banner"));  // under the video
  EXPECT_TRUE(red->Tap("Anuncio"));  // a tap on the video itself does nothing
  Frames(1);
  EXPECT_EQ(red->Showing(), FullScreenAd::Rewarded);
  EXPECT_EQ(Guardado("inters") + Guardado("banner"), 0);
}

// In a window of any shape the full-screen advert's close control sits in the
// window's top-right corner and the banner is centred on its bottom edge, where
// a finger finds them.
struct Ventana {
  int w, h;
};
void PrintTo(const Ventana& v, std::ostream* os) { *os << v.w << "x" << v.h; }

class Formas : public Anuncios, public ::testing::WithParamInterface<Ventana> {
 protected:
  void Tocar(float x, float y) {
    E().InjectEvent({plat::InputKind::PointerDown, x, y, 0, ""});
    E().InjectEvent({plat::InputKind::PointerUp, x, y, 0, ""});
    Frames(2, true);
  }
  float Ancho() const { return plat::DesignWidthFor(GetParam().w, GetParam().h); }
  float Alto() const { return plat::DesignHeightFor(GetParam().w, GetParam().h); }
};

TEST_P(Formas, TheCloseControlOfEitherAdvertIsInTheWindowsTopRightCorner) {
  for (bool video : {false, true}) {
    SCOPED_TRACE(video ? "video" : "interstitial");
    motor.reset();
    red.reset();
    Arrancar();
    motor->video.SetWindowSize(GetParam().w, GetParam().h);
    Cargar();
    if (video)
      v().MostrarVideo();
    else
      ASSERT_TRUE(v().MostrarIntersticial());
    Frames(2, true);
    ASSERT_NE(red->Showing(), FullScreenAd::None);
    Tocar(Ancho() - 34, 34);
    EXPECT_EQ(red->Showing(), FullScreenAd::None);
  }
}

TEST_P(Formas, TheBannerIsCentredOnTheWindowsBottomEdge) {
  Arrancar();
  motor->video.SetWindowSize(GetParam().w, GetParam().h);
  Cargar();
  Frames(1, true);
  ASSERT_TRUE(red->BannerOnScreen());
  for (float dx : {-150.f, 150.f}) Tocar(Ancho() / 2 + dx, Alto() - 12);
  EXPECT_EQ(Guardado("banner"), 2);
  Tocar(Ancho() / 2 + 170, Alto() - 12);  // past its right end
  Tocar(Ancho() / 2, Alto() - 30);        // above it
  EXPECT_EQ(Guardado("banner"), 2);
}

INSTANTIATE_TEST_SUITE_P(Ventanas, Formas,
                         ::testing::Values(Ventana{854, 480}, Ventana{1920, 1080},
                                           Ventana{1024, 768}, Ventana{1000, 750},
                                           Ventana{2340, 1080}, Ventana{480, 854},
                                           Ventana{1080, 1920}));

struct CasoUnidades {
  const char* nombre;
  bool pruebas;
  std::vector<std::string> unidades;  // banner, interstitial, video
};
void PrintTo(const CasoUnidades& c, std::ostream* os) { *os << c.nombre; }

class Unidades : public Anuncios, public ::testing::WithParamInterface<CasoUnidades> {};

TEST_P(Unidades, EveryRequestUsesTheUnitOfItsFormat) {
  Ajustes a;
  a.anunciosPruebas = GetParam().pruebas;
  a.bannerId = "casa/b";
  a.intersticialId = "casa/i";
  a.videoId = "casa/v";
  Arrancar(a);
  std::vector<std::string> pedidas;
  for (const auto& r : red->Requests()) pedidas.push_back(r.adUnit);
  EXPECT_EQ(pedidas, GetParam().unidades);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Unidades,
    ::testing::Values(CasoUnidades{"Production", false, {"casa/b", "casa/i", "casa/v"}},
                      CasoUnidades{"TestMode",
                                   true,
                                   {"ca-app-pub-3940256099942544/6300978111",
                                    "ca-app-pub-3940256099942544/1033173712",
                                    "ca-app-pub-3940256099942544/5224354917"}}),
    [](const auto& i) { return std::string(i.param.nombre); });

TEST_F(Anuncios, WithAdvertsOffNothingIsAskedAndEveryOperationIsHarmless) {
  Ajustes a;
  a.anunciosOff = true;
  Arrancar(a);
  v().CargarAds();
  Cargar();
  EXPECT_EQ(red->Initializations(), 0);
  EXPECT_TRUE(red->Requests().empty());
  EXPECT_EQ(v().NumInters(), 0);
  EXPECT_FALSE(v().MostrarIntersticial());
  EXPECT_EQ(v().NumInters(), 0);
  EXPECT_FALSE(v().IsVideoCargado());
  v().MostrarVideo();
  Frames(1);
  EXPECT_EQ(red->Showing(), FullScreenAd::None);
  Core::Superviviente()->CerrarApp();  // Salir only removes the manager
  Frames(1);
  EXPECT_EQ(VAds::Superviviente(), nullptr);
}

TEST_F(Anuncios, ALaterManagerRemovesItselfAndTheFirstKeepsItsState) {
  Arrancar();
  Cargar();
  ASSERT_TRUE(OfrecerYCerrar());  // 32, less the budget: 8
  VAds* primero = VAds::Superviviente();
  const int contador = primero->NumInters();
  E().LoadScene("Otra");
  Frames(2);
  EXPECT_EQ(VAds::Superviviente(), primero);
  EXPECT_EQ(E().FindComponents<VAds>(true).size(), 1u);
  EXPECT_EQ(primero->NumInters(), contador);
  EXPECT_TRUE(red->BannerOnScreen());
  EXPECT_EQ(red->Initializations(), 1);
  EXPECT_EQ(Pedidos(HouseAds::Format::Banner), 1);
}

TEST_F(Anuncios, ClosingTheAppReleasesEveryAdvertAndRemovesTheManager) {
  Arrancar();
  Cargar();
  ASSERT_TRUE(red->BannerOnScreen());
  Core::Superviviente()->CerrarApp();
  Frames(1);
  EXPECT_EQ(VAds::Superviviente(), nullptr);
  EXPECT_FALSE(red->BannerOnScreen());
  EXPECT_TRUE(E().FindComponents<VAds>(true).empty());
  Segundos(2);  // events still due for the released adverts reach nobody
}

TEST_F(Anuncios, ADestroyedAdvertHearsNothingMore) {
  Arrancar();
  auto inters = red->CreateInterstitial("x");
  int eventos = 0;
  inters->onLoaded = [&] { ++eventos; };
  inters->onClosed = [&] { ++eventos; };
  inters->Load({});
  Frames(30);
  inters->Destroy();
  Cargar();
  EXPECT_EQ(eventos, 0);
  // Showing something not loaded is reported on the next frame, not at once.
  auto video = red->CreateRewarded("y");
  int fallos = 0;
  video->onFailedToShow = [&] { ++fallos; };
  video->Show();
  EXPECT_EQ(fallos, 0);
  Frames(1);
  EXPECT_EQ(fallos, 1);
}

// The continue offer's panel: its texts by language and game type, and its
// two answers.
struct CasoPanel {
  const char* nombre;
  const char* lang;
  int tipo;
  const char* titulo;
  const char* texto;
  const char* si;
};

void PrintTo(const CasoPanel& c, std::ostream* os) { *os << c.nombre; }

class Panel : public ::testing::TestWithParam<CasoPanel> {};

TEST_P(Panel, TitleAndBodyFollowTheLanguageAndTheGameType) {
  const CasoPanel& c = GetParam();
  MotorNulo motor(c.lang);
  const Contexto ctx = motor.ContextoEscenas({}, static_cast<reglas::TipoJuego>(c.tipo));
  std::vector<bool> respuestas;
  CanvasVideo* panel = nullptr;
  E().RegisterScene("Mesa", [&] {
    Core* core = CrearCore(ctx);
    eng::GameObject* j = E().CreateObject("Juego");
    Juego* juego = j->AddComponent<Juego>();
    j->SetActive(false);  // only its extra time is read
    panel = ConstruirCanvasVideo(
        nullptr, juego, [&](bool si) { respuestas.push_back(si); }, core);
  });
  E().LoadScene("Mesa");
  E().Frame(kPaso, false);
  EXPECT_EQ(panel->TxtTitulo->text, c.titulo);
  EXPECT_EQ(panel->TxtTexto->text, c.texto);
  EXPECT_EQ(panel->TxtSi->text, c.si);
  for (const char* boton : {"VideoSi", "VideoNo"}) {
    eng::GameObject* o = E().FindObject(boton);
    ASSERT_NE(o, nullptr) << boton;
    E().TapCollider(o->GetComponent<eng::BoxCollider2D>());
  }
  EXPECT_EQ(respuestas, (std::vector<bool>{true, false}));
}

// The switcher shows the panel from a clip event, after the frame's starts:
// it must not be drawn for a frame with empty texts.
TEST(PanelVideo, HasItsTextsTheMomentItIsShown) {
  MotorNulo motor("en-US");
  const Contexto ctx = motor.ContextoEscenas({});
  CanvasVideo* panel = nullptr;
  E().RegisterScene("Mesa", [&] {
    Core* core = CrearCore(ctx);
    eng::GameObject* j = E().CreateObject("Juego");
    Juego* juego = j->AddComponent<Juego>();
    j->SetActive(false);
    panel = ConstruirCanvasVideo(
        nullptr, juego, [](bool) {}, core);
    panel->gameObject()->SetActive(false);  // as the switcher leaves it
  });
  E().LoadScene("Mesa");
  E().Frame(kPaso, false);
  panel->gameObject()->SetActive(true);
  EXPECT_EQ(panel->TxtTitulo->text, "Continue?");
  EXPECT_EQ(panel->TxtTexto->text, "watch the next\nvideo");
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Panel,
    ::testing::Values(
        CasoPanel{"SpanishExtreme", "es-ES", 2, "20sg Extra?", "mira el siguiente\nvideo", "Sí"},
        CasoPanel{"SpanishClassic", "es-ES", 0, "Vida extra?", "mira el siguiente\nvideo", "Sí"},
        CasoPanel{"EnglishClassic", "en-US", 0, "Continue?", "watch the next\nvideo", "Yes"},
        CasoPanel{"EnglishFun", "en-US", 1, "Continue?", "watch the next\nvideo", "Yes"},
        CasoPanel{"EnglishExtreme", "en-US", 2, "20sg xtra?", "watch the next\nvideo", "Yes"}),
    [](const auto& i) { return std::string(i.param.nombre); });

}  // namespace
