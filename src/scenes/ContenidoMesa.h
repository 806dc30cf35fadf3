#pragma once

#include "engine/Engine.h"

class CanvasMenu;
class Core;
class Juego;
class Perfil;
class Sonido;

// The table's switcher (CanvasJuego): panel 0 the pause panel, with
// "Reanudar" and "Abandonar"; panel 1 the continue offer, with "VideoSi" and
// "VideoNo". Opening a panel pauses the game, closing it resumes. The pause
// panel's switches are kept in `perfil`.
CanvasMenu* ConstruirCanvasJuego(Juego* juego, Sonido* sonido, Core* core, Perfil* perfil);

// The table's two controls at the top right, "Pausa" and "Salir" (abandon),
// both ignored while the game is paused; and Esc or the loss of the window's
// focus opening the pause panel during play.
void ConstruirControlesMesa(Juego* juego, CanvasMenu* canvas, Sonido* sonido);
