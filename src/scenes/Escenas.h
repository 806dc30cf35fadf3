#pragma once

#include "core/ClienteServidor.h"
#include "core/Core.h"
#include "core/Perfil.h"
#include "scenes/Ajustes.h"

// What the scene builders hand to the components they make: the settings of
// the run, the saved profile, the score server's client and the game type a
// fresh core starts with. The session owns it and outlives every scene.
struct Contexto {
  Ajustes ajustes;
  Perfil* perfil = nullptr;
  ClienteServidor* servidor = nullptr;
  reglas::TipoJuego tipoInicial = reglas::TipoJuego::Clasico;
};

// Registers every scene of the game with the engine; `ctx` must outlive it.
void RegistrarEscenas(const Contexto& ctx);

// The application core as each scene holds it: the first one survives, a
// later scene's copy removes itself. Returns the one that survives.
Core* CrearCore(const Contexto& ctx);

class Loading;
// The ad manager of the first scene, and the loading scene's calls to it.
void ConstruirAnuncios(const Contexto& ctx, Core* core);
void EnlazarAnuncios(Loading& loading);
