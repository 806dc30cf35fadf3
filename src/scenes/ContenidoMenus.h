// Menu pieces every scene with buttons or panels uses: a menu button with its
// press bounce and its label in both languages, and a panel switcher with
// its frame's open and close animation.
#pragma once

#include <string>

#include "engine/Engine.h"

class BotonMenu;
class CanvasMenu;
class Core;
class Sonido;

struct EstiloBoton {
  const char* sprite = "boton";
  eng::Vec2 tam{1, 1};  // size factor on the picture
  eng::Color tinte = eng::Color::White();
  float letra = 0.34f;  // label size, world units
  const char* capa = "UI";
  int orden = 10;
};

// A BotonMenu object `nombre` at `pos` under `parent`, with a collider the
// size of its picture, the press bounce (trigger "On") and, when `es` or `en`
// is given, a label child "Txt" + nombre in the core's language.
BotonMenu* ConstruirBotonMenu(eng::GameObject* parent, const std::string& nombre, eng::Vec2 pos,
                              const EstiloBoton& estilo, Sonido* sonido, const char* es = nullptr,
                              const char* en = nullptr);

// A switcher on an object "Canvas" at `centro`, its frame "Marco" the panel
// picture of `tamMarco` world units over a darkened screen ("Sombra", drawn
// just below `orden`: what should stay bright goes above it). The frame opens on bool "On" and
// calls, as it opens, ApagarTodosCanvas, ActivarCanvasEspecifico and, when `pausa` is set, PausaOn;
// when it has closed, ApagarTodosCanvas and (with `pausa`) PausaOff. Panels are added with
// AgregarPanel.
CanvasMenu* ConstruirCanvasMenu(eng::GameObject* parent, eng::Vec2 centro, eng::Vec2 tamMarco,
                                bool pausa, int orden = 40);

// The frame that opens and closes; panels and the frame's own controls go in it.
eng::GameObject* MarcoDe(CanvasMenu* canvas);

// A new, hidden panel `nombre` inside the switcher's frame, appended to its
// SubCanvas; with `es`/`en`, a title "Titulo" + nombre at the frame's top.
eng::GameObject* AgregarPanel(CanvasMenu* canvas, const std::string& nombre,
                              const char* es = nullptr, const char* en = nullptr);

// A label child `nombre` whose text is `es` or `en` by the core's language.
eng::GameObject* TextoEnIdioma(eng::GameObject* parent, const std::string& nombre, eng::Vec2 pos,
                               float size, eng::Color color, const char* es, const char* en,
                               const char* capa, int orden);

// What the window's close button does in every scene: the orderly exit of the
// application through `core` without the menu's wait for its exit animation.
void CerrarVentana(Core* core);
