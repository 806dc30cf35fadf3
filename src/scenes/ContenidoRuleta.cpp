// The bonus roulette: seven cards on a band of light. A card pops in face
// down; the picked one grows at the centre, turns, shows its prize and closes
// the roulette 2.5 s after it arrived (its fireworks go off after 1 s); the
// others shrink away and take no more touches.
#include "scenes/ContenidoRuleta.h"

#include <memory>

#include "core/Eventos.h"
#include "engine/Animator.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "roulette/CartaRuleta.h"
#include "roulette/Ruleta.h"
#include "scenes/Piezas.h"

using eng::E;
using eng::GameObject;
using eng::Prop;

namespace {

constexpr float kAnchoCarta = 1.5f, kAltoCarta = 2.05f;
// The picked card's clip is timed from this value: its last growth starts at 2.3 and it runs to
// 2.6, so that the closing event at 2.5 falls inside it.
constexpr float kCierre = 2.5f;  // seconds from arrival to the points being paid
const eng::Color kOro = eng::Color::Rgb(255, 206, 64);

// A looping clip without events or a following clip: it holds a pose until a trigger changes it.
eng::Clip Quieto(const char* nombre, std::vector<eng::Track> pistas) {
  return {nombre, 1.f, true, std::move(pistas), {}, ""};
}

// entrar runs on to quieta, which holds until a trigger starts no or si; these end in fuera and
// abierta. Track paths such as Eje/Cuerpo are the object names given in PlantillaCartaRuleta, so
// renaming a child there cuts it off from its animation.
std::shared_ptr<eng::AnimatorController> ControladorCarta() {
  auto c = std::make_shared<eng::AnimatorController>();
  eng::Clip entrar{"entrar", 0.35f, false, {}, {}, "quieta"};
  entrar.tracks.push_back(
      {"Eje", Prop::Scale, {{0, {0.3f, 0.3f}}, {0.22f, {1.08f, 1.08f}}, {0.35f, {1, 1}}}});
  entrar.tracks.push_back({"Eje/Cuerpo", Prop::Alpha, {{0, {0}}, {0.15f, {1}}}});
  eng::Clip quieta = Quieto("quieta", {{"Eje", Prop::Scale, {{0, {1, 1}}}}});
  // Not picked: it shrinks and fades, and takes no touch from the start.
  eng::Clip no{"no", 0.4f, false, {}, {{0, evento::SetColiderNo}}, "fuera"};
  no.tracks.push_back({"Eje", Prop::Scale, {{0, {1, 1}}, {0.4f, {0.55f, 0.55f}}}});
  no.tracks.push_back({"Eje/Cuerpo", Prop::Alpha, {{0, {1}}, {0.4f, {0}}}});
  no.tracks.push_back({"Eje/Sombra", Prop::Alpha, {{0, {1}}, {0.25f, {0}}}});
  // The jump from scale 0.55 to 0 does not show on the body or the shadow, as both have already
  // faded to alpha 0.
  eng::Clip fuera = Quieto("fuera", {{"Eje", Prop::Scale, {{0, {0, 0}}}}});
  // Picked, at the centre: it grows, turns showing the prize, and closes.
  eng::Clip si{"si", kCierre + 0.1f, false, {}, {}, "abierta"};
  si.tracks.push_back({"Eje",
                       Prop::Scale,
                       {{0, {1, 1}},
                        {0.2f, {1.5f, 1.5f}},
                        {0.32f, {1.4f, 1.4f}},
                        {kCierre - 0.2f, {1.4f, 1.4f}},
                        {kCierre, {1.55f, 1.55f}}}});
  // The turn is a squeeze of the body to 0.02 of its width. PonerBocaArriba fires at that same
  // 0.42 s, so the face changes while the card is edge-on; the key and the event have to move
  // together.
  si.tracks.push_back({"Eje/Cuerpo",
                       Prop::Scale,
                       {{0, {1, 1}}, {0.3f, {1, 1}}, {0.42f, {0.02f, 1.04f}}, {0.54f, {1, 1}}}});
  si.events = {{0.42f, evento::PonerBocaArriba}, {kCierre, evento::RuletaCerrarRuleta}};
  // Repeats the last scale of si, so the card does not jump when that clip ends.
  eng::Clip abierta = Quieto("abierta", {{"Eje", Prop::Scale, {{0, {1.55f, 1.55f}}}}});
  c->clips = {{"entrar", entrar}, {"quieta", quieta}, {"no", no},
              {"fuera", fuera},   {"si", si},         {"abierta", abierta}};
  c->idle = "entrar";
  c->triggers[disparo::No] = "no";
  c->triggers[disparo::Si] = "si";
  return c;
}

// mostrar leads into the looping brillar, and the Fin trigger plays fin and then apagada. The
// tracks touch the band alone, so the cards keep their own animation throughout.
std::shared_ptr<eng::AnimatorController> ControladorRuleta() {
  auto c = std::make_shared<eng::AnimatorController>();
  eng::Clip mostrar{"mostrar", 0.4f, false, {}, {}, "brillar"};
  mostrar.tracks.push_back({"Banda", Prop::Alpha, {{0, {0}}, {0.4f, {1}}}});
  mostrar.tracks.push_back({"Banda", Prop::Scale, {{0, {1, 0.4f}}, {0.4f, {1, 1}}}});
  eng::Clip brillar{"brillar", 2.f, true, {}, {}, ""};
  // The glow ends at the alpha it began with, so the loop has no visible seam.
  brillar.tracks.push_back({"Banda", Prop::Alpha, {{0, {1}}, {1, {0.7f}}, {2, {1}}}});
  brillar.tracks.push_back({"Banda", Prop::Scale, {{0, {1, 1}}}});
  eng::Clip fin{"fin", 0.5f, false, {}, {}, "apagada"};
  fin.tracks.push_back({"Banda", Prop::Alpha, {{0, {1}}, {0.5f, {0}}}});
  fin.tracks.push_back({"Banda", Prop::Scale, {{0, {1, 1}}, {0.5f, {1, 1.6f}}}});
  eng::Clip apagada = Quieto("apagada", {{"Banda", Prop::Alpha, {{0, {0}}}}});
  c->clips = {{"mostrar", mostrar}, {"brillar", brillar}, {"fin", fin}, {"apagada", apagada}};
  c->idle = "mostrar";
  c->triggers[disparo::Fin] = "fin";
  return c;
}

// The animator sits on the root and the moving parts under Eje. Shadow and texts are siblings of
// the body, so the turn's squeeze leaves them alone, while the scale of Eje carries them all.
CartaRuleta* PlantillaCartaRuleta(GameObject* parent) {
  GameObject* raiz = E().CreateObject("CartaRuleta", parent);
  raiz->SetActive(false);
  GameObject* eje = E().CreateObject("Eje", raiz);
  GameObject* cuerpo = E().CreateObject("Cuerpo", eje);
  GameObject* sombra = E().CreateObject("Sombra", eje);
  sombra->localPosition = {0.07f, -0.09f};
  GameObject* numero = E().CreateObject("Numero", eje);
  numero->localPosition = {0, -0.12f};
  GameObject* mas = E().CreateObject("Mas", eje);
  mas->localPosition = {0, 0.4f};  // above the points: "4000" alone fills the width

  // The body gets no picture here, just its layer; the shadow at -1 and the texts at 1 are ordered
  // around it.
  auto* spr = cuerpo->AddComponent<eng::SpriteRenderer>();
  spr->sortingLayer = "Carta";
  auto* sprSombra = Dibujo(sombra, "sombra", "Carta", -1);
  eng::TextLabel* txtNumero = Texto(numero, 0.4f, kOro, "Carta", 1);
  eng::TextLabel* txtMas = Texto(mas, 0.4f, kOro, "Carta", 1);
  txtMas->text = "+";

  // The collider is on the root, outside Eje, so the touch area stays 1.5 by 2.05 while the
  // picture pops in or grows.
  auto* col = raiz->AddComponent<eng::BoxCollider2D>();
  col->size = {kAnchoCarta, kAltoCarta};
  auto* anim = raiz->AddComponent<eng::Animator>();
  anim->controller = ControladorCarta();

  auto* carta = raiz->AddComponent<CartaRuleta>();
  carta->_spr = spr;
  carta->_sprSomba = sprSombra;
  carta->_numero = txtNumero;
  carta->_mas = txtMas;
  carta->_col = col;
  carta->_anim = anim;
  return carta;
}

}  // namespace

Ruleta* ConstruirRuleta(GameObject* parent, GrafBarajas* graf, Sonido* sonido, Core* core) {
  GameObject* raiz = E().CreateObject("Ruleta", parent);
  raiz->SetActive(false);
  GameObject* banda = E().CreateObject("Banda", raiz);
  Dibujo(banda, "ruleta", "Default", 0);
  // The cards' anchor is a sibling of the band, not its child, so the band's fading and stretching
  // do not reach the cards.
  GameObject* eje = E().CreateObject("EjeCartas", raiz);
  auto* anim = raiz->AddComponent<eng::Animator>();
  anim->controller = ControladorRuleta();

  auto* r = raiz->AddComponent<Ruleta>();
  r->_core = core;
  r->_OBaraja = graf;
  r->_sonido = sonido;
  // The template hangs inactive under the roulette, so showing the roulette does not show the
  // template itself.
  r->_OCartaRuleta = PlantillaCartaRuleta(raiz);
  r->_ejeCartas = eje;
  r->_animRuleta = anim;
  return r;
}
