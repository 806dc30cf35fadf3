#pragma once

#include "core/Core.h"

// Registers every scene of the game with the engine.
void RegistrarEscenas();

// The application core as each scene holds it: the first one survives, a
// later scene's copy removes itself. `tipoJuego` is what a fresh core starts with.
Core* CrearCore();
void FijarTipoJuegoInicial(reglas::TipoJuego tipo);

class Loading;
// The ad manager of the first scene, and the loading scene's calls to it.
void ConstruirAnuncios();
void EnlazarAnuncios(Loading& loading);
