// The real scenes, headless, in windows of many shapes: every screen fits the
// window it is given, from a long phone on its side to one held upright.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/Sesion.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "fx/Fx20.h"
#include "fx/Hud.h"
#include "menus/Resolucion.h"
#include "table/Juego.h"

namespace {

using eng::E;
// Length of each simulated frame in seconds; Segundos turns times into frame counts with it.
constexpr float kPaso = 1.f / 60;

struct Forma {
  int w, h;
};
// GoogleTest finds this by argument lookup and prints a failing window as 854x480 instead of raw
// bytes.
void PrintTo(const Forma& f, std::ostream* os) { *os << f.w << "x" << f.h; }

// The shapes fall on both sides of the artwork's limits: 2340x1080 is wider than 1.85, 1024x768
// and 1000x750 are exactly 4:3, and 1280x1024, at 1.25, is already narrower, as are the upright
// ones.
const Forma kFormas[] = {{854, 480},  {1920, 1080}, {1024, 768}, {1000, 750}, {1280, 1024},
                         {900, 1000}, {2340, 1080}, {480, 854},  {1080, 1920}};

// A world rectangle.
struct Caja {
  // World units with y growing upwards, so izq <= der and abajo <= arriba; the comparisons below
  // rely on that order.
  float izq, der, abajo, arriba;
  // Edges may stick out by tol, which absorbs float rounding; a box therefore contains an equal
  // one.
  bool Contiene(const Caja& o, float tol = 1e-3f) const {
    return o.izq >= izq - tol && o.der <= der + tol && o.abajo >= abajo - tol &&
           o.arriba <= arriba + tol;
  }
  // The comparisons are strict: boxes that only share an edge, such as 0 to 2 and 2 to 4, do not
  // cut each other.
  bool Corta(const Caja& o) const {
    return izq < o.der && o.izq < der && abajo < o.arriba && o.abajo < arriba;
  }
  float Centro() const { return (izq + der) / 2; }
};
std::ostream& operator<<(std::ostream& os, const Caja& c) {
  return os << "[" << c.izq << ", " << c.der << "] x [" << c.abajo << ", " << c.arriba << "]";
}

// Takes the full size, not the half: centre 1 and width 4 give -1 to 3.
Caja Alrededor(eng::Vec2 centro, eng::Vec2 tam) {
  return {centro.x - tam.x / 2, centro.x + tam.x / 2, centro.y - tam.y / 2, centro.y + tam.y / 2};
}
Caja Vista() {
  const eng::Camera& c = E().camera;
  return Alrededor(c.position, {2 * c.HalfWidth(), 2 * c.HalfHeight()});
}
Caja DeColisionador(const eng::BoxCollider2D& c) {
  return Alrededor(c.WorldCentre(), c.WorldSize());
}
// The scale's sign is dropped, since a mirrored sprite would otherwise swap its edges and break
// every comparison. The renderer must have a sprite, and rotation is not taken into account.
Caja DeDibujo(const eng::SpriteRenderer& r) {
  const eng::Vec2 s = r.gameObject()->WorldScale();
  return Alrededor(r.gameObject()->WorldPosition(),
                   {r.sprite->WorldWidth() * std::fabs(s.x * r.size.x),
                    r.sprite->WorldHeight() * std::fabs(s.y * r.size.y)});
}
// Null when the object is not found, so callers assert the result before they measure it.
eng::BoxCollider2D* Colisionador(const std::string& objeto) {
  eng::GameObject* o = E().FindObject(objeto);
  return o ? o->GetComponent<eng::BoxCollider2D>() : nullptr;
}

class Formas : public ::testing::TestWithParam<Forma> {
 protected:
  std::filesystem::path dataDir;
  std::unique_ptr<Sesion> sesion;

  void SetUp() override {
    // The process number and the window's size keep test processes running side by side out of
    // each other's profile; within one process the tests run in turn and each starts by wiping the
    // directory.
    dataDir = std::filesystem::temp_directory_path() /
              ("formas-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam().w) + "x" +
               std::to_string(GetParam().h));
    std::filesystem::remove_all(dataDir);
  }
  void TearDown() override {
    // The session goes first, so its files are not removed while it is still running.
    sesion.reset();
    std::filesystem::remove_all(dataDir);
  }
  // Loads the scene directly, without the screens that lead to it in play, and runs six frames so
  // that its objects have started before a test measures them.
  void Lanzar(const std::string& escena) {
    Opciones o = OpcionesHeadless(TP_BUILD_DIR, dataDir.string());
    o.width = GetParam().w;
    o.height = GetParam().h;
    o.sizeAsked = true;
    o.ajustes.anunciosOff = true;
    sesion = std::make_unique<Sesion>(o);
    sesion->engine().LoadScene(escena);
    Segundos(0.1);
  }
  void Segundos(double s) {
    // Rounding matters: the float step is slightly more than 1/60, so 0.1 s gives just under 6 and
    // truncation would run five frames.
    for (int i = 0; i < std::lround(s / kPaso); ++i) E().Frame(kPaso, false);
  }
  // Null in a scene without a table. The helpers and tests that use it directly must have loaded
  // "Juego" first.
  Juego* Mesa() {
    auto j = E().FindComponents<Juego>();
    return j.empty() ? nullptr : j.front();
  }
  // Waits for the deal frame by frame, for at most 600 frames or ten seconds, so that a deal that
  // never ends fails instead of hanging.
  void HastaJugar() {
    for (int i = 0; i < 600 && Mesa()->GetFase() != static_cast<int>(TipoFase::Juego); ++i)
      Segundos(kPaso);
    ASSERT_EQ(Mesa()->GetFase(), static_cast<int>(TipoFase::Juego));
  }
  // Every veil and felt on screen reaches past each edge of the view.
  void VelosCubren(const char* momento) {
    // Counted so that a scan matching no veil at all fails instead of passing with nothing
    // checked.
    int vistos = 0;
    for (auto* r : E().FindComponents<eng::SpriteRenderer>()) {
      const std::string& n = r->gameObject()->name;
      const eng::GameObject* padre = r->gameObject()->Parent();
      const bool panel = n == "Sombra" && padre && padre->name == "Canvas";  // a card's is not
      // A renderer without a sprite is skipped because DeDibujo reads the sprite's size.
      if (!r->sprite || (n != "Velo" && n != "Tapete" && !panel)) continue;
      ++vistos;
      EXPECT_TRUE(DeDibujo(*r).Contiene(Vista()))
          << momento << ": " << n << " " << DeDibujo(*r) << " leaves part of " << Vista();
    }
    EXPECT_GT(vistos, 0) << momento;
  }
};

TEST_P(Formas, TheViewHasTheWindowsShapeAndShowsTheWholeFourThirdsArea) {
  Lanzar("Menu");
  const Caja v = Vista();
  EXPECT_NEAR((v.der - v.izq) / (v.arriba - v.abajo),
              static_cast<float>(GetParam().w) / static_cast<float>(GetParam().h), 1e-3f);
  // The view is at least 10 units high and 13.33 wide, the 4:3 area around the origin, hence 20/3
  // to each side.
  EXPECT_TRUE(v.Contiene(Caja{-20.f / 3, 20.f / 3, -5, 5})) << v;
  // The artwork's stretch stays between 4:3 and 1.85; the felt takes the rest.
  const float forma = std::clamp(static_cast<float>(GetParam().w) / GetParam().h, 4.f / 3, 1.85f);
  for (auto* r : E().FindComponents<Resolucion>()) {
    const float felt = r->Cubrir ? 1 : 0;
    SCOPED_TRACE(r->gameObject()->name);
    // The stretch is relative to 854x480, where it is 1. A 2340x1080 window is held at 1.85 and
    // gives about 1.04; an upright one is held at 4:3 and gives about 0.75.
    EXPECT_NEAR(r->GetRes(), forma / (854.f / 480), 1e-4f);
    // Only a Resolucion with Cubrir set is scaled further, by its two Desvio factors; the others
    // keep their height at 1.
    EXPECT_NEAR(r->gameObject()->localScale.x, r->GetRes() * (felt ? r->GetDesvio() : 1), 1e-5f);
    EXPECT_NEAR(r->gameObject()->localScale.y, felt ? r->GetDesvioY() : 1, 1e-5f);
  }
}

TEST_P(Formas, TheNoticeIsReadWholeAboveTheBanner) {
  Lanzar("Inicio");
  Segundos(0.5);
  auto* texto = E().FindObject("Textopoliticas");
  ASSERT_TRUE(texto && texto->ActiveInHierarchy());
  const auto* label = texto->GetComponent<eng::TextLabel>();
  const Caja v = Vista();
  // The wrap width bounds every line, so checking it from the text's left edge covers the whole
  // notice without measuring lines.
  const float izq = texto->WorldPosition().x, ancho = label->wrapWidth * texto->WorldScale().x;
  EXPECT_GE(izq, v.izq) << v;
  EXPECT_LE(izq + ancho, v.der) << v;
  // Letters no smaller than at 4:3, where the panel is most squeezed.
  EXPECT_GE(label->size * texto->WorldScale().y, 0.22f * 0.78f);
  // The frame is taken as the first child of EjePoliticas, so the order of the children in the
  // scene matters here.
  auto* marco =
      E().FindObject("EjePoliticas")->Children().front()->GetComponent<eng::SpriteRenderer>();
  ASSERT_TRUE(marco && marco->sprite);
  const Caja panel = DeDibujo(*marco);
  Caja encima = v;
  encima.abajo += 0.5f;  // the banner's strip
  EXPECT_TRUE(encima.Contiene(panel)) << panel << " outside " << encima;
  for (const char* b : {"Acepto", "NoAcepto", "Politicas"}) {
    auto* col = Colisionador(b);
    ASSERT_TRUE(col) << b;
    EXPECT_TRUE(panel.Contiene(DeColisionador(*col))) << b << " " << DeColisionador(*col);
  }
  // Both lookups were asserted in the loop above, so they can be dereferenced.
  EXPECT_FALSE(
      DeColisionador(*Colisionador("Acepto")).Corta(DeColisionador(*Colisionador("Politicas"))));
  EXPECT_FALSE(
      DeColisionador(*Colisionador("NoAcepto")).Corta(DeColisionador(*Colisionador("Politicas"))));
}

TEST_P(Formas, TheMenusButtonsStayApartOnScreenAndHoldTheirWords) {
  Lanzar("Menu");
  Segundos(2);
  // Text is measured in pixels at its size on screen and divided by this again, to compare it with
  // boxes in world units.
  const float ppu = E().camera.PixelsPerUnit();
  int botones = 0;
  std::vector<std::pair<std::string, Caja>> vistos;
  for (auto* col : E().FindComponents<eng::BoxCollider2D>()) {
    const eng::GameObject* o = col->gameObject();
    if (!o->Parent() || o->Parent()->name != "BotonesMenu") continue;
    ++botones;
    const Caja caja = DeColisionador(*col);
    EXPECT_TRUE(Vista().Contiene(caja)) << o->name << " " << caja;
    // Each box meets only those collected before it, which covers every pair once.
    for (const auto& [otro, suya] : vistos)
      EXPECT_FALSE(caja.Corta(suya)) << o->name << " " << caja << " and " << otro << " " << suya;
    // Stored before the label is looked at, so a button without words still takes part in the
    // overlap check.
    vistos.emplace_back(o->name, caja);
    // Its words, which keep their size when the row is squeezed, inside the button.
    const auto* label = o->GetComponentInChildren<eng::TextLabel>();
    if (!label || label->text.empty()) continue;
    const float alto = label->size * std::fabs(label->gameObject()->WorldScale().y);
    const float ancho =
        E().services().video->MeasureText(label->text, alto * ppu, label->bold) / ppu;
    EXPECT_LE(ancho, caja.der - caja.izq) << o->name << ": \"" << label->text << "\"";
  }
  // Guards against a renamed parent, which would leave the loop with nothing to check.
  EXPECT_GE(botones, 8);
}

TEST_P(Formas, TheTablesControlsStayApartAndItsVeilsCoverTheView) {
  Lanzar("Juego");
  HastaJugar();
  auto* pausa = Colisionador("Pausa");
  auto* salir = Colisionador("Salir");
  ASSERT_TRUE(pausa && salir);
  EXPECT_FALSE(DeColisionador(*pausa).Corta(DeColisionador(*salir)))
      << DeColisionador(*pausa) << " and " << DeColisionador(*salir);
  EXPECT_TRUE(Vista().Contiene(DeColisionador(*pausa)));
  EXPECT_TRUE(Vista().Contiene(DeColisionador(*salir)));
  // The keys reach them wherever the window's shape puts them.
  for (const eng::BoxCollider2D* col : {pausa, salir}) {
    const auto t = E().FocusTargets();
    EXPECT_TRUE(std::any_of(t.begin(), t.end(),
                            [col](const eng::FocusTarget& f) { return f.collider == col; }))
        << col->gameObject()->name << " out of the keys' reach";
  }
  // The stage, at two digits, ends before the pause button begins and after its icon.
  Mesa()->_hud->SetStage(99);
  Segundos(kPaso);
  auto* stage = E().FindObject("NumStage")->GetComponent<eng::TextLabel>();
  ASSERT_EQ(stage->text, "99");
  const float ppu = E().camera.PixelsPerUnit();
  const float alto = stage->size * std::fabs(stage->gameObject()->WorldScale().y);
  const float ancho = E().services().video->MeasureText(stage->text, alto * ppu, stage->bold) / ppu;
  const float x = stage->gameObject()->WorldPosition().x;
  // The drawn span depends on the alignment: with x = 2 and a width of 1 it is 2 to 3, 1 to 2 or
  // 1.5 to 2.5. The heights stay 0 because only the left and right edges are compared.
  const Caja numero = stage->align == plat::TextAlign::Left ? Caja{x, x + ancho, 0, 0}
                      : stage->align == plat::TextAlign::Right
                          ? Caja{x - ancho, x, 0, 0}
                          : Caja{x - ancho / 2, x + ancho / 2, 0, 0};
  EXPECT_LT(numero.der, DeColisionador(*pausa).izq) << "the stage runs under the pause button";
  EXPECT_LT(DeDibujo(*Mesa()->_hud->_imgStage).der, numero.izq) << "the stage's icon under it";
  Mesa()->AbrirPausa();
  Segundos(1);
  VelosCubren("pause");
  // Reached straight from the open pause, so the second check sees the screen a player would get
  // without closing it first.
  Mesa()->IrGameOver();
  Segundos(2);
  VelosCubren("game over");
}

TEST_P(Formas, TheStockBonusShowsOnTheWasteCard) {
  Lanzar("Juego");
  HastaJugar();
  Mesa()->BotonIrPuntos();
  eng::GameObject* bonus = nullptr;
  // The bonus is looked for after every frame and the search stops at once, so it is measured in
  // the frame in which it is found.
  for (int i = 0; i < 600 && !bonus; ++i) {
    Segundos(kPaso);
    for (auto* fx : E().FindComponents<Fx20>())
      if (fx->gameObject()->name == "FxCuentaCartas") bonus = fx->gameObject();
  }
  ASSERT_TRUE(bonus) << "no stock bonus shown";
  const Carta* poza = Mesa()->Poza()[0];
  ASSERT_TRUE(poza);
  // Only the horizontal place is compared; the bonus may sit at another height than the card.
  EXPECT_NEAR(bonus->WorldPosition().x, poza->gameObject()->WorldPosition().x, 0.02f);
}

TEST_P(Formas, TheMenusVeilCoversTheViewAsTheGameStarts) {
  Lanzar("Menu");
  Segundos(2);
  auto* velo = E().FindObject("Velo");
  ASSERT_TRUE(velo);
  const auto* r = velo->GetComponent<eng::SpriteRenderer>();
  ASSERT_TRUE(r && r->sprite);
  // The veil's box is measured while the menu rests: what counts is its reach, not whether it is
  // opaque yet.
  EXPECT_TRUE(DeDibujo(*r).Contiene(Vista())) << DeDibujo(*r) << " leaves part of " << Vista();
}

// Runs the six tests on each of the nine shapes, 54 in all; a shape added to kFormas goes through
// every one of them.
INSTANTIATE_TEST_SUITE_P(Ventanas, Formas, ::testing::ValuesIn(kFormas));

}  // namespace
