// Scene content: each function builds one subsystem's objects, templates,
// clips and settings under `parent` and returns its component. `core` is the
// application core the scene is wired to (the one that survives). The scene
// builders (EscenaJuego.cpp, ...) put them together and set the references
// between them.
#pragma once

#include <functional>
#include <string>

#include "engine/Engine.h"

class Sonido;
class Reloj;
class Hud;
class ControlFx;
class Fondo;
class Juego;
class VAds;
class CanvasVideo;
class Core;
class Perfil;
struct Contexto;

// Sorting layers of every scene, bottom to top.
inline const std::vector<std::string>& CapasDeOrden() {
  static const std::vector<std::string> capas{"Fondo", "Default", "Carta", "Fx", "Hud", "UI"};
  return capas;
}

// The scene's sound component with its pool, dedicated sources and the
// scene's music loop (a generated clip name such as "musica_juego"), with
// the profile that keeps its switches.
Sonido* ConstruirSonido(eng::GameObject* parent, const std::string& musica, int canales,
                        Perfil* perfil);

// The stage clock's picture, bar, number, hurry sign and fire template.
// Its callbacks are the scene builder's to set.
Reloj* ConstruirReloj(eng::GameObject* parent, Sonido* sonido, Core* core);

// The table's HUD labels and stage picture; the records come from `perfil`.
Hud* ConstruirHud(eng::GameObject* parent, Core* core, Perfil* perfil);

// The effects controller with its templates and scene effects; the win
// effect compares with the world record in `perfil`.
ControlFx* ConstruirControlFx(eng::GameObject* parent, Sonido* sonido, Core* core, Perfil* perfil);

// Background and light pictures with their flash animation.
Fondo* ConstruirFondo(eng::GameObject* parent, bool esJuego, Core* core);

// The ad manager with the settings of [anuncios]. The first scene makes it;
// it then lives through every scene (a later copy removes itself).
VAds* CrearVAds(const Contexto& ctx);

// The continue offer's panel under `parent`: frame, title, body and the
// buttons "VideoSi" and "VideoNo", which call `responder` with true and false
// (the table's BotonVideoVer).
CanvasVideo* ConstruirCanvasVideo(eng::GameObject* parent, Juego* juego,
                                  const std::function<void(bool)>& responder, Core* core);

// "Anuncios": the table with the ad manager, and with --show-ad the
// interstitial or the video opened once loaded, to look at the adverts.
void RegistrarEscenaAnuncios(const Contexto& ctx);
