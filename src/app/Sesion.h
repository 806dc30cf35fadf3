#pragma once

#include <memory>
#include <string>

#include "app/Opciones.h"
#include "core/ClienteServidor.h"
#include "core/Perfil.h"
#include "engine/Engine.h"
#include "platform/Platform.h"
#ifndef __EMSCRIPTEN__
#include "platform/store/ProfileLock.h"
#endif
#include "scenes/Escenas.h"

// One run of the game: platform, store, engine, the saved profile, the score
// server's client, assets and scenes, set up in that order and torn down in
// reverse. Headless runs, tests, the bot and the benchmarks all start the
// game through it, so they run what players run.
class Sesion {
 public:
  // Null video and audio when `o.headless`; a real window otherwise.
  explicit Sesion(const Opciones& o);
  ~Sesion();
  Sesion(const Sesion&) = delete;
  Sesion& operator=(const Sesion&) = delete;

  bool Ok() const { return engine_ != nullptr; }
  eng::Engine& engine() { return *engine_; }
  plat::PlatformSet& platform() { return p_; }
  plat::Store& store() { return *store_; }
  Perfil& perfil() { return *perfil_; }
  ClienteServidor& servidor() { return *servidor_; }
  // What the scene builders get: for content made outside a scene's build.
  const Contexto& contexto() const { return contexto_; }

 private:
#ifndef __EMSCRIPTEN__
  std::unique_ptr<plat::ProfileLock> lock_;  // taken first, let go last
#endif
  plat::PlatformSet p_;
  std::unique_ptr<plat::Store> store_;
  std::unique_ptr<Perfil> perfil_;
  std::unique_ptr<ClienteServidor> servidor_;
  std::unique_ptr<eng::Engine> engine_;
  Contexto contexto_;
};

// The options of a headless run with the shipped data beside `carpeta`
// (the build folder): tests and tools start from these.
Opciones OpcionesHeadless(const std::string& carpeta, const std::string& dataDir);
