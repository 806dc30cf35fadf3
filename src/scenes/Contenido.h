// Scene content: each function builds one subsystem's objects, templates,
// clips and settings under `parent` and returns its component. The scene
// builders (EscenaJuego.cpp, ...) put them together and set the references
// between them.
#pragma once

#include <string>

#include "engine/Engine.h"

class Sonido;
class Reloj;
class Hud;
class ControlFx;
class Fondo;
class Juego;

// Sorting layers of every scene, bottom to top.
inline const std::vector<std::string>& CapasDeOrden() {
  static const std::vector<std::string> capas{"Fondo", "Default", "Carta", "Fx", "Hud", "UI"};
  return capas;
}

// The scene's sound component with its pool, dedicated sources and the
// scene's music loop (a generated clip name such as "musica_juego").
Sonido* ConstruirSonido(eng::GameObject* parent, const std::string& musica, int canales);

// The stage clock's picture, bar, number, hurry sign and fire template.
// Its callbacks are the scene builder's to set.
Reloj* ConstruirReloj(eng::GameObject* parent, Sonido* sonido);

// The table's HUD labels and stage picture.
Hud* ConstruirHud(eng::GameObject* parent);

// The effects controller with its templates and scene effects.
ControlFx* ConstruirControlFx(eng::GameObject* parent, Sonido* sonido);

// Background and light pictures with their flash animation.
Fondo* ConstruirFondo(eng::GameObject* parent, bool esJuego);
