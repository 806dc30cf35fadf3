// The first scene: the application core, the ad manager and the privacy
// notice, which passes on to "Loading" once consent is given.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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
// The notice's words: their inset from the panel's sides, the height of a line
// in sizes of the letters, and room for a line more than counted.
constexpr float kMargenTexto = 0.5f;
constexpr float kInterlineado = 1.2f;
constexpr float kHolgura = 0.3f;

// "http://host:port/path" -> "host:port": the domain the notice names.
std::string Dominio(const std::string& direccion) {
  std::string d = direccion;
  if (auto p = d.find("://"); p != std::string::npos) d = d.substr(p + 3);
  if (auto p = d.find('/'); p != std::string::npos) d = d.substr(0, p);
  return d;
}

}  // namespace

void ConstruirEscenaInicio(const Contexto& ctx) {
  const Ajustes& a = ctx.ajustes;
  E().SetSortingLayers(CapasDeOrden());
  Core* core = CrearCore(ctx);
  ConstruirAnuncios(ctx, core);
  ConstruirFondo(nullptr, false, core);

  auto* politicas = E().CreateObject("Consentimiento")->AddComponent<Politicas>();
  politicas->_core = core;
  politicas->TituloJuego = "Tres Picos";
  politicas->DominioWeb = Dominio(a.direccionWeb);
  politicas->DireccionWeb = a.direccionWeb;

  GameObject* eje = E().CreateObject("EjePoliticas");
  eje->SetActive(false);
  politicas->EjePoliticas = eje;
  const eng::Vec2 tamMarco{16.6f, 9.5f};
  auto* marco = Dibujo(E().CreateObject("Marco", eje), "panel", "UI", 0);
  if (marco->sprite)
    marco->size = {tamMarco.x / marco->sprite->WorldWidth(),
                   tamMarco.y / marco->sprite->WorldHeight()};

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
  std::vector<std::pair<GameObject*, float>> filaBotones;  // each button and its side
  for (const Boton& b : botones) {
    estilo.tinte = b.tinte;
    BotonMenu* boton = ConstruirBotonMenu(eje, b.nombre, {b.x, -3.85f}, estilo, nullptr);
    filaBotones.emplace_back(boton->gameObject(), b.x > 0 ? 1.f : b.x < 0 ? -1.f : 0.f);
    GameObject* etiqueta = E().CreateObject(b.etiqueta, boton->gameObject());
    politicas->*b.campo =
        Texto(etiqueta, estilo.letra, eng::Color::White(), "UI", estilo.orden + 1);
    boton->AccionPinchado.push_back([politicas, accion = b.accion] { (politicas->*accion)(); });
  }

  // The whole notice is read before anything is agreed: the panel shrinks to the
  // window, above the banner that shows at the bottom edge meanwhile. On a window
  // held upright its words are wrapped narrower and the panel grows taller instead.
  auto* encaja = eje->AddComponent<CabeEnVista>();
  encaja->Caja = tamMarco;
  encaja->Abajo = kAltoBanner;
  auto medir = [notice, tamMarco](float ancho) {
    const float w = std::min(tamMarco.x, ancho);
    auto alto = [notice](float envolver) {
      return static_cast<float>(notice->LinesAt(envolver)) * notice->size * kInterlineado;
    };
    const float crece = alto(w - kMargenTexto * 2) - alto(tamMarco.x - kMargenTexto * 2);
    return eng::Vec2{w, std::max(tamMarco.y, tamMarco.y + crece + (crece > 0 ? kHolgura : 0))};
  };
  encaja->Medir = medir;
  encaja->Disponer = [=](float ancho) {
    const eng::Vec2 caja = medir(ancho);
    if (marco->sprite)
      marco->size = {caja.x / marco->sprite->WorldWidth(), caja.y / marco->sprite->WorldHeight()};
    titulo->localPosition = {0, caja.y / 2 - 0.6f};
    texto->localPosition = {-caja.x / 2 + kMargenTexto, 0.35f};
    notice->wrapWidth = caja.x - kMargenTexto * 2;
    for (auto [boton, lado] : filaBotones) {
      const auto* col = boton->GetComponent<eng::BoxCollider2D>();
      const float mitad = col ? col->size.x / 2 : 0;
      boton->localPosition = {lado * std::min(5.f, caja.x / 2 - 0.35f - mitad), -caja.y / 2 + 0.9f};
    }
  };
}
