// The first scene: the application core, the ad manager and the privacy
// notice, which passes on to "Loading" once consent is given.
#include "engine/Physics.h"
#include "engine/Render.h"
#include "fx/Fondo.h"
#include "menus/BotonMenu.h"
#include "menus/Politicas.h"
#include "menus/Vista.h"
#include "platform/WebAddress.h"
#include "scenes/Ajustes.h"
#include "scenes/Contenido.h"
#include "scenes/ContenidoMenus.h"
#include "scenes/Escenas.h"
#include "scenes/Piezas.h"

using eng::E;
using eng::GameObject;

namespace {

// The banner's strip at the bottom edge, in world units (24 of the 48 design
// pixels a unit).
constexpr float kAltoBanner = 0.5f;

// "http://host:port/path" -> "host:port": the domain the notice names.
std::string Dominio(const std::string& direccion) {
  std::string d = direccion;
  if (auto p = d.find("://"); p != std::string::npos) d = d.substr(p + 3);
  if (auto p = d.find('/'); p != std::string::npos) d = d.substr(0, p);
  return d;
}

}  // namespace

void ConstruirEscenaInicio() {
  const Ajustes& a = AjustesActuales();
  E().SetSortingLayers(CapasDeOrden());
  CrearCore();
  ConstruirAnuncios();
  ConstruirFondo(nullptr, false);

  auto* politicas = E().CreateObject("Consentimiento")->AddComponent<Politicas>();
  politicas->TituloJuego = "Tres Picos";
  politicas->DominioWeb = Dominio(a.direccionWeb);

  GameObject* eje = E().CreateObject("EjePoliticas");
  eje->SetActive(false);
  politicas->EjePoliticas = eje;
  const eng::Vec2 tamMarco{16.6f, 9.5f};
  auto* marco = Dibujo(E().CreateObject("Marco", eje), "panel", "UI", 0);
  if (marco->sprite)
    marco->size = {tamMarco.x / marco->sprite->WorldWidth(), tamMarco.y / marco->sprite->WorldHeight()};
  // The whole notice is read before anything is agreed: the panel shrinks to the
  // window, above the banner that shows at the bottom edge meanwhile.
  auto* encaja = eje->AddComponent<CabeEnVista>();
  encaja->Caja = tamMarco;
  encaja->Abajo = kAltoBanner;

  GameObject* titulo = E().CreateObject("Titulo", eje);
  titulo->localPosition = {0, 4.15f};
  politicas->Titulo = Texto(titulo, 0.5f, eng::Color::Rgb(255, 214, 110), "UI", 2);

  GameObject* texto = E().CreateObject("Textopoliticas", eje);
  texto->localPosition = {-7.8f, 0.35f};
  auto* notice = Texto(texto, 0.22f, eng::Color::Rgb(236, 240, 232), "UI", 2);
  notice->align = plat::TextAlign::Left;
  notice->bold = false;
  notice->wrapWidth = 15.6f;
  notice->outlineWidth = 0.015f;
  politicas->Textopoliticas = notice;

  EstiloBoton estilo;
  estilo.tam = {1.15f, 1.35f};
  estilo.letra = 0.3f;
  struct Boton {
    const char* nombre;
    const char* etiqueta;
    float x;
    eng::Color tinte;
    eng::TextLabel* Politicas::*campo;
    void (Politicas::*accion)();
  };
  const Boton botones[] = {
      {"Acepto", "Botonsiu", 5, eng::Color::Rgb(120, 220, 140), &Politicas::Botonsiu,
       &Politicas::SiAcepto},
      {"NoAcepto", "Botonno", -5, eng::Color::Rgb(235, 130, 120), &Politicas::Botonno,
       &Politicas::NoAcepto},
      {"Politicas", "Botonpoliticas", 0, eng::Color::Rgb(150, 190, 240), &Politicas::Botonpoliticas,
       &Politicas::CargarPoliticas},
  };
  for (const Boton& b : botones) {
    estilo.tinte = b.tinte;
    BotonMenu* boton = ConstruirBotonMenu(eje, b.nombre, {b.x, -3.85f}, estilo, nullptr);
    GameObject* etiqueta = E().CreateObject(b.etiqueta, boton->gameObject());
    politicas->*b.campo =
        Texto(etiqueta, estilo.letra, eng::Color::White(), "UI", estilo.orden + 1);
    boton->AccionPinchado.push_back([politicas, accion = b.accion] { (politicas->*accion)(); });
  }
}
