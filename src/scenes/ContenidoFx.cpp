// The effects controller with its templates (score pop-ups, combo banner,
// fireworks) and its scene effects (stage and start banners, perfect, game
// over, win). Every effect draws in the "Fx" layer: pop-ups and banners take
// their order from the effects themselves; fireworks lie under the pop-ups,
// the end-of-game effects above everything else of the table.
#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/Eventos.h"
#include "engine/Animator.h"
#include "engine/Particles.h"
#include "engine/Render.h"
#include "fx/ControlFx.h"
#include "fx/Fx20.h"
#include "fx/FxCombo.h"
#include "fx/FxGo.h"
#include "fx/FxPerfect.h"
#include "fx/FxStage.h"
#include "fx/FxWin.h"
#include "menus/Vista.h"
#include "scenes/Contenido.h"
#include "scenes/Piezas.h"

using eng::E;
using eng::GameObject;
using eng::Prop;

namespace {

constexpr const char* kCapa = "Fx";
constexpr int kOrdenFuegos = 0;        // under every pop-up (they start at 1)
constexpr int kOrdenVelo = 1990;       // the end-of-game veil, over the cards and banners
constexpr int kOrdenFinal = 2000;      // game-over and win art
constexpr int kOrdenFuegosHud = 1995;  // over the veil, under the win art

const eng::Color kCrema = eng::Color::Rgb(255, 250, 228);
const eng::Color kOro = eng::Color::Rgb(255, 206, 64);
const eng::Color kCeleste = eng::Color::Rgb(140, 228, 255);

// Firework colours; each burst takes two of them.
const std::vector<eng::Color> kColoresFuegos{
    eng::Color::Rgb(255, 210, 70),  eng::Color::Rgb(255, 90, 80),   eng::Color::Rgb(90, 220, 255),
    eng::Color::Rgb(130, 255, 120), eng::Color::Rgb(255, 120, 230), eng::Color::Rgb(255, 255, 255),
    eng::Color::Rgb(255, 150, 40)};

// Fireworks stop while the game is paused, as the table does.
float RelojJuego() { return E().GameDeltaTime(); }

// Switched off at once, before the builder adds children and components, so nothing under it shows
// or plays until the object, or a copy of it, is made active.
GameObject* Plantilla(GameObject* parent, const char* nombre) {
  GameObject* o = E().CreateObject(nombre, parent);
  o->SetActive(false);
  return o;
}

// Track paths are names below `o`, the object that holds the animator: "Eje" is its child,
// "Eje/Texto" a grandchild. A builder that renames one of these objects must rename it in the clip
// too.
eng::Animator* Animar(GameObject* o, std::shared_ptr<eng::AnimatorController> c) {
  auto* a = o->AddComponent<eng::Animator>();
  a->controller = std::move(c);
  return a;
}

// A controller whose one clip plays as soon as the object is active.
std::shared_ptr<eng::AnimatorController> UnClip(eng::Clip clip) {
  auto c = std::make_shared<eng::AnimatorController>();
  // The name is copied to `idle` first because the next line moves the clip away. That line may
  // still use clip.name as its key, since the key is looked up before the move assignment runs.
  c->idle = clip.name;
  c->clips[clip.name] = std::move(clip);
  return c;
}

// --- score pop-ups -------------------------------------------------------------

struct EstiloPopUp {
  float size;
  eng::Color color;
  float subida;    // how far it rises, world units
  float duracion;  // seconds until it is gone
};

// The number pops in, rises and fades, then removes its copy.
std::shared_ptr<eng::AnimatorController> ControladorPopUp(const EstiloPopUp& e) {
  // Only the rise and the fade stretch with the duration; the pop-in takes a fixed 0.2 s, so the
  // duration has to stay above that. With a duration of 0.9 and a rise of 1.1, the number is 0.44
  // up after 0.135 s, starts to fade at 0.495 s and reaches 1.1 with alpha 0 at 0.9 s.
  const float d = e.duracion;
  eng::Clip subir{"subir", d, false, {}, {}, ""};
  subir.tracks.push_back({"Eje",
                          Prop::Position,
                          {{0, {0, 0}}, {0.15f * d, {0, 0.4f * e.subida}}, {d, {0, e.subida}}}});
  subir.tracks.push_back(
      {"Eje", Prop::Scale, {{0, {0.4f, 0.4f}}, {0.1f, {1.2f, 1.2f}}, {0.2f, {1, 1}}}});
  subir.tracks.push_back({"Eje", Prop::Alpha, {{0, {1}}, {0.55f * d, {1}}, {d, {0}}}});
  subir.events.push_back({d, evento::Destruir});
  return UnClip(std::move(subir));
}

Fx20* ConstruirPopUp(GameObject* parent, const char* nombre, const EstiloPopUp& e) {
  GameObject* o = Plantilla(parent, nombre);
  // The clip moves "Eje" and not the root, so the root's own position stays free for placing the
  // pop-up and the rise is counted from there.
  GameObject* eje = E().CreateObject("Eje", o);
  eng::TextLabel* numero = Texto(eje, e.size, e.color, kCapa);
  Animar(o, ControladorPopUp(e));
  auto* fx = o->AddComponent<Fx20>();
  fx->_numero = numero;
  return fx;
}

// --- combo banner -----------------------------------------------------------------

std::shared_ptr<eng::AnimatorController> ControladorCombo() {
  // Size settles by 0.3 s and tilt by 0.34 s; after that the banner only drifts up 0.35 and grows
  // by 6%, fading over the last half second, from 1.2 to 1.7.
  eng::Clip entrar{"entrar", 1.7f, false, {}, {}, ""};
  entrar.tracks.push_back({"Eje",
                           Prop::Scale,
                           {{0, {0.2f, 0.2f}},
                            {0.12f, {1.25f, 1.25f}},
                            {0.22f, {0.94f, 0.94f}},
                            {0.3f, {1, 1}},
                            {1.7f, {1.06f, 1.06f}}}});
  entrar.tracks.push_back(
      {"Eje", Prop::Rotation, {{0, {-10}}, {0.14f, {4}}, {0.26f, {-1.5f}}, {0.34f, {0}}}});
  entrar.tracks.push_back(
      {"Eje", Prop::Position, {{0, {0, 0}}, {0.3f, {0, 0}}, {1.7f, {0, 0.35f}}}});
  // The picture and its label are separate renderers on separate objects, so each gets its own
  // fade; the shared keys make them vanish together.
  for (const char* ruta : {"Eje", "Eje/Texto"})
    entrar.tracks.push_back({ruta, Prop::Alpha, {{0, {1}}, {1.2f, {1}}, {1.7f, {0}}}});
  entrar.events.push_back({1.7f, evento::Destruir});
  return UnClip(std::move(entrar));
}

FxCombo* ConstruirCombo(GameObject* parent, Core* core) {
  GameObject* o = Plantilla(parent, "FxCombo");
  // Between the bottom row of cards and the clock, where its firework bursts.
  o->localPosition = {4.2f, -2.2f};
  GameObject* eje = E().CreateObject("Eje", o);
  eng::SpriteRenderer* banner = Dibujo(eje, "combo", kCapa, 0);
  GameObject* textoObj = E().CreateObject("Texto", eje);
  textoObj->localPosition = {0, -0.02f};
  eng::TextLabel* texto = Texto(textoObj, 0.85f, kCrema, kCapa);
  Animar(o, ControladorCombo());
  auto* fx = o->AddComponent<FxCombo>();
  fx->_core = core;
  fx->_renderes = {banner, texto};
  fx->_Txt2D = texto;
  return fx;
}

// --- fireworks ----------------------------------------------------------------------

eng::ParticleBurst* Chispas(GameObject* o, int cantidad, float velocidad, int orden) {
  // Speeds run from 45% of the given top speed up to it: 5.2 gives sparks between 2.34 and 5.2,
  // which fills the burst instead of drawing a single ring. The burst is returned so that a caller
  // can change the defaults set here.
  auto* p = o->AddComponent<eng::ParticleBurst>();
  p->sprite = E().GetSprite("chispa");
  p->count = cantidad;
  p->colors = kColoresFuegos;
  p->colorsPerBurst = 2;
  p->speedMin = 0.45f * velocidad;
  p->speedMax = velocidad;
  p->lifeMin = 1.0f;
  p->lifeMax = 1.5f;
  p->drag = 1.6f;
  p->gravity = {0, -2.2f};
  p->sizeStart = 2.2f;
  p->sizeEnd = 0.5f;
  p->fadeFrom = 0.45f;
  p->trail = 3;
  p->trailSpacing = 0.03f;
  p->sortingLayer = kCapa;
  p->sortingOrder = orden;
  p->clock = RelojJuego;
  return p;
}

// A spray of sparks with a short bright flash at its heart; the copy goes
// when its last spark dies.
GameObject* ConstruirFuegos(GameObject* parent, const char* nombre, int cantidad, float velocidad,
                            int orden) {
  GameObject* o = Plantilla(parent, nombre);
  // The sparks sit on the root and live at least 1 s, while the flash on the child is over after
  // 0.28 s, so removing the root with the last spark cuts nothing short.
  Chispas(o, cantidad, velocidad, orden)->destroyWhenDone = true;
  auto* destello = E().CreateObject("Destello", o)->AddComponent<eng::ParticleBurst>();
  destello->sprite = E().GetSprite("chispa");
  destello->count = 1;
  destello->colors = {eng::Color::Rgb(255, 248, 220, 0.9f)};
  destello->speedMin = destello->speedMax = 0;
  destello->lifeMin = destello->lifeMax = 0.28f;
  destello->gravity = {0, 0};
  destello->sizeStart = 12;
  destello->sizeEnd = 5;
  destello->fadeFrom = 0;
  destello->sortingLayer = kCapa;
  destello->sortingOrder = orden;
  destello->clock = RelojJuego;
  return o;
}

// --- stage and start banners -----------------------------------------------------------

// In with a bounce, a gentle float while the cards are dealt, and out on "Off"
// with the given event at its end.
std::shared_ptr<eng::AnimatorController> ControladorBanner(const std::vector<const char*>& rutas,
                                                           float escala) {
  // `entrar` names `flotar` as the clip that follows it, and `flotar` loops until the Off trigger
  // starts `salir`. Sizes are factors of `escala`: with 1.35 the banner starts at 0.405,
  // overshoots to 1.512, rests at 1.35 and shrinks to 0.675 as it leaves.
  auto c = std::make_shared<eng::AnimatorController>();
  const float s = escala;
  eng::Clip entrar{"entrar", 0.35f, false, {}, {}, "flotar"};
  entrar.tracks.push_back(
      {"Eje",
       Prop::Scale,
       {{0, {0.3f * s, 0.3f * s}}, {0.2f, {1.12f * s, 1.12f * s}}, {0.35f, {s, s}}}});
  // This single key puts "Eje" back at the centre. `salir` has no position track, so the float may
  // have left the banner up to 0.1 too high when it last went off.
  entrar.tracks.push_back({"Eje", Prop::Position, {{0, {0, 0}}}});
  for (const char* r : rutas) entrar.tracks.push_back({r, Prop::Alpha, {{0, {0}}, {0.15f, {1}}}});
  eng::Clip flotar{"flotar", 2.4f, true, {}, {}, ""};
  flotar.tracks.push_back(
      {"Eje", Prop::Position, {{0, {0, 0}}, {1.2f, {0, 0.1f}}, {2.4f, {0, 0}}}});
  eng::Clip salir{"salir", 0.35f, false, {}, {}, ""};
  salir.tracks.push_back(
      {"Eje",
       Prop::Scale,
       {{0, {s, s}}, {0.1f, {1.1f * s, 1.1f * s}}, {0.35f, {0.5f * s, 0.5f * s}}}});
  for (const char* r : rutas)
    salir.tracks.push_back({r, Prop::Alpha, {{0, {1}}, {0.1f, {1}}, {0.35f, {0}}}});
  // Ends with Desactivar where the pop-ups use Destruir: the banner is kept and can be activated
  // again.
  salir.events.push_back({0.35f, evento::Desactivar});
  c->clips = {{"entrar", entrar}, {"flotar", flotar}, {"salir", salir}};
  c->idle = "entrar";
  c->triggers[disparo::Off] = "salir";
  return c;
}

FxStage* ConstruirStage(GameObject* parent) {
  GameObject* o = Plantilla(parent, "FxStage");
  o->localPosition = {0, 0.7f};
  GameObject* eje = E().CreateObject("Eje", o);
  eng::SpriteRenderer* banner = Dibujo(eje, "banner", kCapa, 0);
  GameObject* iconoObj = E().CreateObject("Icono", eje);
  iconoObj->localPosition = {-0.7f, 0.02f};
  eng::SpriteRenderer* icono = Dibujo(iconoObj, "stage", kCapa, 0, 1.25f);
  GameObject* numeroObj = E().CreateObject("Numero", eje);
  numeroObj->localPosition = {0.05f, 0};
  eng::TextLabel* numero = Texto(numeroObj, 1.0f, kCrema, kCapa);
  // Left alignment fixes where the number begins, just right of the icon, so a longer number grows
  // away from the icon.
  numero->align = plat::TextAlign::Left;
  auto* anim = Animar(o, ControladorBanner({"Eje", "Eje/Icono", "Eje/Numero"}, 1));
  auto* fx = o->AddComponent<FxStage>();
  fx->_numero = numero;
  fx->_renderes = {banner, icono, numero};
  fx->_anim = anim;
  return fx;
}

FxGo* ConstruirGo(GameObject* parent) {
  GameObject* o = Plantilla(parent, "FxGo");
  o->localPosition = {0, 0.7f};
  GameObject* eje = E().CreateObject("Eje", o);
  Dibujo(eje, "go", kCapa, 1000);
  auto* fx = o->AddComponent<FxGo>();
  // The larger size goes in through the clip, because its Scale track writes the scale of "Eje"
  // and would replace one set on the object.
  fx->_anim = Animar(o, ControladorBanner({"Eje"}, 1.35f));
  return fx;
}

// --- perfect ----------------------------------------------------------------------------

std::shared_ptr<eng::AnimatorController> ControladorPerfect() {
  eng::Clip brillar{"brillar", 2.0f, false, {}, {}, ""};
  brillar.tracks.push_back({"Eje",
                            Prop::Scale,
                            {{0, {0.1f, 0.1f}},
                             {0.22f, {1.25f, 1.25f}},
                             {0.38f, {1, 1}},
                             {1.4f, {1.06f, 1.06f}},
                             {2.0f, {0.6f, 0.6f}}}});
  brillar.tracks.push_back({"Eje", Prop::Rotation, {{0, {-25}}, {0.38f, {0}}, {2.0f, {18}}}});
  brillar.tracks.push_back({"Eje", Prop::Alpha, {{0, {1}}, {1.4f, {1}}, {2.0f, {0}}}});
  brillar.events.push_back({2.0f, evento::Desactivar});
  return UnClip(std::move(brillar));
}

GameObject* ConstruirPerfect(GameObject* parent) {
  GameObject* o = Plantilla(parent, "FxPerfect");
  o->localPosition = {0, 0.8f};
  GameObject* eje = E().CreateObject("Eje", o);
  eng::SpriteRenderer* estrella = Dibujo(eje, "estrella", kCapa, 0, 1.5f);
  // Gold sparks over the star, burst again at every perfect.
  GameObject* chispasObj = E().CreateObject("Chispas", o);
  // The sparks hang from the root, beside "Eje" and not under it, so the star's scaling and
  // turning do not carry them along. destroyWhenDone is not set here, unlike in the fireworks: the
  // effect is switched off at its end and used again, so its burst must remain.
  eng::ParticleBurst* chispas = Chispas(chispasObj, 70, 5.5f, 0);
  chispas->colors = {kOro, eng::Color::Rgb(255, 245, 190), eng::Color::Rgb(255, 170, 50)};
  chispas->colorsPerBurst = 0;
  chispas->gravity = {0, -1.2f};
  Animar(o, ControladorPerfect());
  auto* fx = o->AddComponent<FxPerfect>();
  fx->_renderes = {estrella, chispas};
  return o;
}

// --- game over and win ------------------------------------------------------------------

// A black veil over the table, under the end-of-game art, so the art reads at a
// glance while the HUD (a higher layer) still shows the final score.
void Velo(GameObject* o) {
  GameObject* v = E().CreateObject("Velo", o);
  // Cancels the height of the effect, so the veil is centred on the effect's parent: at a height
  // of 0.75 it sits at -0.75. `o` must therefore have its position before Velo is called, and as
  // only y is undone, its x must be 0.
  v->localPosition = {0, -o->localPosition.y};
  eng::SpriteRenderer* r = Dibujo(v, "fondo_0", kCapa, kOrdenVelo);
  // Starts clear; the clips raise the alpha through their "Velo" track, to 0.62 for game over and
  // 0.55 for the win.
  r->color = {0, 0, 0, 0};
  v->AddComponent<CubreVista>();
}

std::shared_ptr<eng::AnimatorController> ControladorGameOver() {
  auto c = std::make_shared<eng::AnimatorController>();
  // The broken peak drops in and settles with a small sway.
  eng::Clip caer{"caer", 0.9f, false, {}, {}, "mecer"};
  caer.tracks.push_back({"Velo", Prop::Alpha, {{0, {0}}, {0.6f, {0.62f}}}});
  caer.tracks.push_back({"Eje",
                         Prop::Position,
                         {{0, {0, 4}},
                          {0.45f, {0, 0}},
                          {0.6f, {0, 0.35f}},
                          {0.75f, {0, 0}},
                          {0.85f, {0, 0.08f}},
                          {0.9f, {0, 0}}}});
  caer.tracks.push_back({"Eje", Prop::Alpha, {{0, {0}}, {0.2f, {1}}}});
  caer.tracks.push_back({"Eje", Prop::Rotation, {{0, {-12}}, {0.45f, {0}}}});
  // The sway starts and ends level, just as the fall ends, so neither the change of clip nor the
  // loop shows a jump. No event closes it: the screen stays until something else switches it off.
  eng::Clip mecer{"mecer", 3.2f, true, {}, {}, ""};
  mecer.tracks.push_back(
      {"Eje", Prop::Rotation, {{0, {0}}, {0.8f, {3}}, {2.4f, {-3}}, {3.2f, {0}}}});
  c->clips = {{"caer", caer}, {"mecer", mecer}};
  c->idle = "caer";
  return c;
}

GameObject* ConstruirGameOver(GameObject* parent) {
  GameObject* o = Plantilla(parent, "FxGameOver");
  o->localPosition = {0, 0.6f};
  Velo(o);
  GameObject* eje = E().CreateObject("Eje", o);
  Dibujo(eje, "gameover", kCapa, kOrdenFinal, 1.6f);
  Animar(o, ControladorGameOver());
  return o;
}

std::shared_ptr<eng::AnimatorController> ControladorWin() {
  auto c = std::make_shared<eng::AnimatorController>();
  eng::Clip entrar{"entrar", 0.8f, false, {}, {}, "brillar"};
  entrar.tracks.push_back({"Velo", Prop::Alpha, {{0, {0}}, {0.6f, {0.55f}}}});
  entrar.tracks.push_back(
      {"Eje",
       Prop::Scale,
       {{0, {0.1f, 0.1f}}, {0.3f, {1.2f, 1.2f}}, {0.45f, {0.95f, 0.95f}}, {0.6f, {1, 1}}}});
  entrar.tracks.push_back({"Eje/Brillo", Prop::Alpha, {{0, {0}}, {0.5f, {0.7f}}}});
  // Both bands get the same tracks because the clip is built before it is known which one will
  // show. They hold at 0.2 until 0.6 s, when the trophy has settled, and are at full size by 0.8
  // s, the end of the clip.
  for (const char* r : {"WREspa", "WRIng"}) {
    entrar.tracks.push_back(
        {r,
         Prop::Scale,
         {{0, {0.2f, 0.2f}}, {0.6f, {0.2f, 0.2f}}, {0.75f, {1.1f, 1.1f}}, {0.8f, {1, 1}}}});
  }
  // The world record may only arrive with the records answer, a moment
  // after the game ends: look again later.
  entrar.events.push_back({0.4f, evento::Inicio});
  eng::Clip brillar{"brillar", 4.0f, true, {}, {}, ""};
  brillar.tracks.push_back({"Eje/Brillo", Prop::Rotation, {{0, {0}}, {4.0f, {-90}}}});
  brillar.tracks.push_back({"Eje",
                            Prop::Scale,
                            {{0, {1, 1}},
                             {1.0f, {1.04f, 1.04f}},
                             {2.0f, {1, 1}},
                             {3.0f, {1.04f, 1.04f}},
                             {4.0f, {1, 1}}}});
  // The check repeats on each turn of the loop: after the one at 0.4 s it comes at 2.8 s (0.8 of
  // entry plus 2.0), then every 4 s.
  brillar.events.push_back({2.0f, evento::Inicio});
  c->clips = {{"entrar", entrar}, {"brillar", brillar}};
  c->idle = "entrar";
  return c;
}

GameObject* Banda(GameObject* parent, const char* nombre, const char* texto) {
  GameObject* o = E().CreateObject(nombre, parent);
  // Both bands are made at this one place, so they are alternatives: shown together they would
  // cover each other. Orders 2010 for the picture and 2011 for its text keep them above the trophy
  // at 2001.
  o->localPosition = {0, -2.35f};
  o->SetActive(false);
  Dibujo(o, "banner", kCapa, kOrdenFinal + 10, 1.3f);
  GameObject* t = E().CreateObject("Texto", o);
  eng::TextLabel* label = Texto(t, 0.64f, kCrema, kCapa, kOrdenFinal + 11);
  label->text = texto;
  return o;
}

GameObject* ConstruirWin(GameObject* parent, Core* core, Perfil* perfil) {
  GameObject* o = Plantilla(parent, "FxWin");
  o->localPosition = {0, 0.75f};
  Velo(o);
  GameObject* eje = E().CreateObject("Eje", o);
  // As a child of "Eje" the glow grows with the trophy yet turns by its own track. Order 2000 puts
  // it behind the trophy, and the entry clip raises its alpha from 0 to 0.7.
  GameObject* brillo = E().CreateObject("Brillo", eje);
  Dibujo(brillo, "estrella", kCapa, kOrdenFinal, 1.45f)->color = {1, 0.95f, 0.7f, 0};
  Dibujo(eje, "trofeo", kCapa, kOrdenFinal + 1, 1.25f);
  auto* fx = o->AddComponent<FxWin>();
  fx->_ejeWREspa = Banda(o, "WREspa", "¡RÉCORD MUNDIAL!");
  fx->_ejeWRIng = Banda(o, "WRIng", "WORLD RECORD!");
  fx->_core = core;
  fx->_perfil = perfil;
  Animar(o, ControladorWin());
  return o;
}

}  // namespace

ControlFx* ConstruirControlFx(GameObject* parent, Sonido* sonido, Core* core, Perfil* perfil) {
  // The root stays active while the effects built under it start inactive. Pop-ups, combo and
  // fireworks end by removing their copy; the stage, start and perfect effects switch themselves
  // off; game over and win have no end of their own.
  GameObject* raiz = E().CreateObject("ControlFx", parent);
  auto* fx = raiz->AddComponent<ControlFx>();
  fx->_core = core;
  fx->_sonido = sonido;
  fx->_OFx20 = ConstruirPopUp(raiz, "Fx20", {0.62f, kCrema, 1.1f, 0.9f});
  fx->_OFxTorre = ConstruirPopUp(raiz, "FxTorre", {1.0f, kOro, 1.1f, 1.3f});
  fx->_OfxCuentaCartas = ConstruirPopUp(raiz, "FxCuentaCartas", {0.8f, kCeleste, 1.3f, 1.3f});
  fx->_OFxCombo = ConstruirCombo(raiz, core);
  fx->_OFuegos = ConstruirFuegos(raiz, "Fuegos", 64, 5.2f, kOrdenFuegos);
  fx->_OFuegosHud = ConstruirFuegos(raiz, "FuegosHud", 80, 6.0f, kOrdenFuegosHud);
  fx->_OFxStage = ConstruirStage(raiz);
  fx->_OFxGo = ConstruirGo(raiz);
  fx->_fxPerfect = ConstruirPerfect(raiz);
  fx->_fxGOver = ConstruirGameOver(raiz);
  fx->_fxWin = ConstruirWin(raiz, core, perfil);
  return fx;
}
