/*
 * Assembles the profile screens from engine objects: the Construir functions add a screen's
 * component to a panel or a new object, hang labels, pictures and colliders below it, and store
 * pointers to them in the component's fields. Control then runs the other way, as buttons and the
 * text field call the component's methods through the callbacks set here. Labels made by Etiqueta
 * start without text, apart from the few filled on the spot, so the values they show have to be
 * written through those stored pointers.
 */
#include "scenes/ContenidoPerfil.h"

#include <string>

#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "menus/BotonMenu.h"
#include "menus/Resolucion.h"
#include "menus/Version.h"
#include "profile_screens/BotonLogro.h"
#include "profile_screens/Logros.h"
#include "profile_screens/Opciones.h"
#include "profile_screens/Records.h"
#include "profile_screens/WChampion.h"
#include "scenes/ContenidoMenus.h"
#include "scenes/Piezas.h"

using eng::E;
using eng::GameObject;

namespace {

constexpr int kOrden = 46;  // above the menu's frame and its solid backing
const eng::Color kOro = eng::Color::Rgb(255, 214, 110);
const eng::Color kGris = eng::Color::Rgb(170, 176, 186);

// The default order, 48, lies above the field and buttons drawn at 47. A label on something drawn
// lower, such as the champion banner, passes its own order.
eng::TextLabel* Etiqueta(GameObject* parent, const std::string& nombre, eng::Vec2 pos, float size,
                         eng::Color color, int orden = kOrden + 2) {
  GameObject* o = E().CreateObject(nombre, parent);
  o->localPosition = pos;
  return Texto(o, size, color, "UI", orden);
}

// A switch: a menu button whose own picture is invisible (it only gives the
// collider its size), with its on and off pictures as children.
BotonMenu* Interruptor(GameObject* parent, const std::string& nombre, eng::Vec2 pos, Sonido* sonido,
                       std::array<GameObject*, 2>& onoff) {
  EstiloBoton e;
  e.sprite = "interruptor_on";
  e.tinte = {1, 1, 1, 0};
  e.orden = kOrden + 1;
  BotonMenu* b = ConstruirBotonMenu(parent, nombre, pos, e, sonido);
  b->AccionableEnPausa = true;  // the panels pause the game
  // Index 0 is the on picture and index 1 the off one. Neither is hidden here, so the owner of the
  // array has to show one and hide the other.
  onoff[0] = E().CreateObject(nombre + "On", b->gameObject());
  Dibujo(onoff[0], "interruptor_on", "UI", kOrden + 2);
  onoff[1] = E().CreateObject(nombre + "Off", b->gameObject());
  Dibujo(onoff[1], "interruptor_off", "UI", kOrden + 2);
  return b;
}

}  // namespace

Resolucion* Ajuste(GameObject* o, bool cubrir) {
  auto* r = o->AddComponent<Resolucion>();
  r->Cubrir = cubrir;
  return r;
}

// Without esMenuPPal the function returns after the switches: the title, the name labels, the
// field and the caret are not assigned, and code in Opciones that serves both kinds of panel must
// allow for that. The table's pause panel takes this path, with a null servidor.
perfil::Opciones* ConstruirOpciones(GameObject* panel, Sonido* sonido, bool esMenuPPal,
                                    FilaInterruptores fila, Perfil* perfil,
                                    ClienteServidor* servidor) {
  auto* op = panel->AddComponent<perfil::Opciones>();
  op->OSonido = sonido;
  op->_perfil = perfil;
  op->_servidor = servidor;
  op->EsMenuPPal = esMenuPPal;
  // The wiring of one switch. onoff and txt point at fields of op, which the loop below fills
  // through them; accion is the method the button runs.
  struct Pieza {
    const char* boton;
    const char* etiqueta;
    std::array<GameObject*, 2>* onoff;
    eng::TextLabel** txt;
    void (perfil::Opciones::*accion)();
  };
  const Pieza piezas[] = {
      {"Musica", "TxtMusica", &op->musicaonoff, &op->TxtMusica, &perfil::Opciones::SetMusica},
      {"Efectos", "TxtFx", &op->fxonoff, &op->TxtFx, &perfil::Opciones::SetFx},
      {"Vibrar", "TxtVibrar", &op->vibraronoff, &op->TxtVibrar, &perfil::Opciones::SetVibrar},
  };
  for (int i = 0; i < 3; ++i) {
    const Pieza& p = piezas[i];
    // The middle switch sits at x 0 and the others one step to each side. The pause panel's row
    // {1.05, 2.4} gives x -2.4, 0 and 2.4, with the labels at y 0.35.
    const float x = (i - 1) * fila.paso;
    BotonMenu* b = Interruptor(panel, p.boton, {x, fila.y}, sonido, *p.onoff);
    // The method pointer is copied into the callback because piezas is gone once this function
    // returns. op is held as a plain pointer, so the component has to live as long as the button
    // can be pressed.
    b->AccionPinchado.push_back([op, a = p.accion] { (op->*a)(); });
    *p.txt = Etiqueta(panel, p.etiqueta, {x, fila.y - 0.7f}, 0.36f, eng::Color::White());
  }
  if (!esMenuPPal) return op;

  // The title is the screen's own: it writes it in the player's language.
  const auto* marco = panel->Parent()->GetComponent<eng::SpriteRenderer>();
  // size multiplies the picture's own height: a picture 5 units high at size 1.8 gives 9, and the
  // title lands at 4.5 - 0.6 = 3.9. Without a frame picture the height counts as 5 and the title
  // lands at 1.9. The panel must have a parent, since the frame is looked up through it.
  const float alto = marco && marco->sprite ? marco->sprite->WorldHeight() * marco->size.y : 5;
  op->TxtTitulo = Etiqueta(panel, "TxtTitulo", {0, alto / 2 - 0.6f}, 0.55f, kOro);
  op->TxtNombre = Etiqueta(panel, "TxtNombre", {0, fila.y - 2.0f}, 0.5f, kOro);

  // The field, the send button and the warning hang from this axis, so moving or hiding it takes
  // the whole entry along, while the stored name stays with the panel.
  GameObject* eje = E().CreateObject("EjePedirNombre", panel);
  eje->localPosition = {0, fila.y - 3.5f};
  op->EjePedirNombre = eje;
  GameObject* campo = E().CreateObject("CampoNombre", eje);
  campo->localPosition = {-1.2f, 0};
  auto* caja = Dibujo(campo, "campo", "UI", kOrden + 1);
  caja->size = {0.95f, 1};
  auto* col = campo->AddComponent<eng::BoxCollider2D>();
  // The picture's size is a factor but the collider's is in world units, so the 0.95 is applied
  // again; changing just one would part the touch area from the picture.
  if (caja->sprite) col->size = {caja->sprite->WorldWidth() * 0.95f, caja->sprite->WorldHeight()};
  auto* field = campo->AddComponent<eng::TextField>();
  field->maxLength = perfil::Opciones::kCapacidad;
  op->TxtNombreEntrante = Etiqueta(campo, "TxtNombreEntrante", {0, 0}, 0.4f, eng::Color::White());
  op->TxtInputNombre = Etiqueta(campo, "TxtInputNombre", {0, 0}, 0.36f, kGris);
  op->TxtInputNombre->bold = false;
  // The caret is a text label of its own that starts fully transparent, so it appears once its
  // alpha is raised.
  op->_caret = Etiqueta(campo, "CaretNombre", {0, 0}, 0.42f, eng::Color::White());
  op->_caret->text = "|";
  op->_caret->bold = false;
  op->_caret->color.a = 0;
  field->label = op->TxtNombreEntrante;
  field->placeholderLabel = op->TxtInputNombre;
  // Submitting in the field and pressing the send button run the same method. The submitted text
  // is not passed on, so EnviarNombre has to take the name from the parts stored in op.
  field->onSubmit = [op](const std::string&) { op->EnviarNombre(); };
  field->onRefuse = [op](eng::TextField::Refusal por) { op->Rechazado(por); };
  op->_campo = field;

  EstiloBoton enviar;
  enviar.tam = {0.72f, 0.9f};
  enviar.letra = 0.32f;
  enviar.orden = kOrden + 1;
  enviar.tinte = eng::Color::Rgb(120, 200, 140);
  BotonMenu* b =
      ConstruirBotonMenu(eje, "EnviarNombre", {3.65f, 0}, enviar, sonido, "ENVIAR", "SEND");
  b->AccionableEnPausa = true;
  b->AccionPinchado.push_back([op] { op->EnviarNombre(); });
  op->TxtAviso = Etiqueta(eje, "TxtAviso", {0, -0.85f}, 0.34f, eng::Color::Rgb(255, 160, 140));
  return op;
}

Records* ConstruirRecords(GameObject* panel, Core* core, Perfil* perfil) {
  auto* r = panel->AddComponent<Records>();
  r->_core = core;
  r->_perfil = perfil;
  const float xTipo = -3.3f, xMio = 0.9f, xMundo = 4.1f;
  TextoEnIdioma(panel, "CabeceraRecord", {xMio, 1.75f}, 0.32f, kGris, "TU RÉCORD", "YOUR BEST",
                "UI", kOrden + 2);
  TextoEnIdioma(panel, "CabeceraMundial", {xMundo, 1.75f}, 0.32f, kGris, "RÉCORD MUNDIAL",
                "WORLD RECORD", "UI", kOrden + 2);
  struct Tipo {
    const char* es;
    const char* en;
    eng::Color tinte;
  };
  // The row number is also the index into TxtRecords and TxtWRecords, so reordering this table
  // moves the names without moving the values.
  const Tipo tipos[] = {{"CLÁSICO", "CLASSIC", eng::Color::Rgb(110, 205, 130)},
                        {"FUN", "FUN", eng::Color::Rgb(110, 160, 235)},
                        {"EXTREMO", "EXTREME", eng::Color::Rgb(230, 110, 105)}};
  for (int t = 0; t < 3; ++t) {
    // Rows at y 0.55, -0.75 and -2.05.
    const float y = 0.55f - 1.3f * t;
    const std::string n = std::to_string(t);
    TextoEnIdioma(panel, "TipoRecord" + n, {xTipo, y}, 0.45f, tipos[t].tinte, tipos[t].es,
                  tipos[t].en, "UI", kOrden + 2);
    r->TxtRecords[static_cast<size_t>(t)] =
        Etiqueta(panel, "TxtRecords" + n, {xMio, y}, 0.5f, eng::Color::White());
    r->TxtWRecords[static_cast<size_t>(t)] =
        Etiqueta(panel, "TxtWRecords" + n, {xMundo, y}, 0.5f, kOro);
  }
  return r;
}

WChampion* ConstruirWChampion(GameObject* parent, eng::Vec2 pos, Core* core, Perfil* perfil) {
  GameObject* o = E().CreateObject("WChampion", parent);
  o->localPosition = pos;
  auto* w = o->AddComponent<WChampion>();
  w->_core = core;
  w->_perfil = perfil;
  // Each language gets its own object with fixed wording, left hidden for WChampion to show. The
  // text takes order 4 to lie just over its picture at 3.
  auto banner = [&](const char* nombre, const char* texto) {
    GameObject* b = E().CreateObject(nombre, o);
    Dibujo(b, "banner", "UI", 3, 0.6f);
    Etiqueta(b, std::string("Txt") + nombre, {0, -0.05f}, 0.3f, eng::Color::Rgb(255, 240, 190), 4);
    b->Find(std::string("Txt") + nombre)->GetComponent<eng::TextLabel>()->text = texto;
    b->SetActive(false);
    return b;
  };
  w->_espa = banner("WChampionEs", "¡CAMPEÓN DEL MUNDO!");
  w->_ing = banner("WChampionEn", "WORLD CHAMPION!");
  return w;
}

Logros* ConstruirLogros(GameObject* panel, float alto, Core* core, Perfil* perfil) {
  auto* l = panel->AddComponent<Logros>();
  l->_core = core;
  l->_perfil = perfil;
  // Medal positions are in the pixels of the design screen, local to the
  // board's axis, which scales them to fit the frame.
  // Wider across than down: the rows fit the frame's height, the columns
  // leave room for each threshold's digits.
  constexpr float kEscala = 0.85f / 48, kEscalaX = 1.0f / 48;
  l->Titulo = Etiqueta(panel, "Titulo", {0, alto / 2 - 0.6f}, 0.55f, kOro);
  l->Leyenda = Etiqueta(panel, "Leyenda", {-6.05f, alto / 2 - 0.6f}, 0.27f, eng::Color::White());
  l->Leyenda->align = plat::TextAlign::Left;
  l->Stats = Etiqueta(panel, "Stats", {5.15f, alto / 2 - 0.6f}, 0.42f, kOro);
  l->Stats->align = plat::TextAlign::Right;

  GameObject* eje = E().CreateObject("EjeLogro", panel);
  // Under this axis 48 pixels make 1 unit across but 0.85 down.
  eje->localScale = {kEscalaX, kEscala};
  // Nine pixels down are about 0.16 units, so in a frame 10 units high the axis sits at 5 - 1.15 -
  // 0.16 = 3.69.
  eje->localPosition = {0, alto / 2 - 1.15f - 9 * kEscala};
  l->EjeLogro = eje;

  GameObject* plantillas = E().CreateObject("PlantillaLogro", panel);
  plantillas->SetActive(false);
  GameObject* t = E().CreateObject("Logro", plantillas);
  auto* img = Dibujo(t, "logro_00", "UI", kOrden + 1);
  // The factor that makes the picture 58 pixels wide: 40 for one of 1.45 units. The next line cuts
  // it across by kEscala / kEscalaX, here to 34, which cancels the axis's unequal scale so that
  // the medal is not stretched.
  const float px = img->sprite ? 58 / img->sprite->WorldWidth() : 1;
  img->size = {px * kEscala / kEscalaX, px};
  auto* col = t->AddComponent<eng::BoxCollider2D>();
  // In pixels, the touch area runs from 30 above the centre to 42 below, so it takes in the text
  // centred at -38 as well as the picture.
  col->size = {64, 72};
  col->offset = {0, -6};
  auto* boton = t->AddComponent<eng::Button>();
  boton->target = img;
  auto* txt = Etiqueta(t, "TxtLogro", {0, -38}, 15, eng::Color::White());
  auto* m = t->AddComponent<BotonLogro>();
  m->_core = core;
  m->_boton = boton;
  m->_texto = txt;
  l->OBotonLogro = m;
  for (int id = 0; id < Logros::kMedallas; ++id) {
    char nombre[16];
    // Two digits, so id 7 loads logro_07; the id is also the index in SprLogros.
    std::snprintf(nombre, sizeof nombre, "logro_%02d", id);
    l->SprLogros[static_cast<size_t>(id)] = E().GetSprite(nombre);
  }
  return l;
}

Version* ConstruirVersion(GameObject* parent, eng::Vec2 pos, Core* core) {
  GameObject* o = E().CreateObject("Version", parent);
  auto* v = o->AddComponent<Version>();
  v->_core = core;
  v->Capa = "UI";
  v->Orden = 6;
  // Two see-through copies, down and to the right of the text. Where both overlap they cover about
  // 0.8 of what lies behind (1 - 0.45 * 0.45), so the shadow fades outwards.
  const eng::Vec2 sombras[] = {{0.07f, -0.07f}, {0.035f, -0.035f}};
  for (eng::Vec2 d : sombras) {
    auto* s = Etiqueta(o, "SombraVersion", pos + d, 0.34f, eng::Color::Rgb(10, 8, 6, 0.55f));
    s->align = plat::TextAlign::Left;
    s->outline.a = 0;
    v->_sombras.push_back(s);
  }
  v->_txtVersion = Etiqueta(o, "TxtVersion", pos, 0.34f, eng::Color::Rgb(245, 236, 210));
  v->_txtVersion->align = plat::TextAlign::Left;
  return v;
}
