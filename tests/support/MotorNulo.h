// The engine as the component tests run it: the null video, audio and device,
// a real store in a folder of the test's own, the saved profile loaded from
// it (with its score-server client, which sends nothing), and the generated
// assets.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/ClienteServidor.h"
#include "core/Perfil.h"
#include "engine/Engine.h"
#include "platform/Ads.h"
#include "platform/null/NullAudio.h"
#include "platform/null/NullDevice.h"
#include "platform/null/NullVideo.h"
#include "platform/store/SqliteStore.h"
#include "scenes/Escenas.h"

class MotorNulo {
 public:
  // `ads`, when given, is the advertising network installed over the engine;
  // it must outlive this object.
  explicit MotorNulo(const std::string& lang = "en-US", plat::Ads* ads = nullptr);
  ~MotorNulo();
  MotorNulo(const MotorNulo&) = delete;
  MotorNulo& operator=(const MotorNulo&) = delete;

  // A fresh engine and profile on the same platform and store, as a new
  // launch of the game sees them.
  void Relanzar();

  // What the game's scene builders get in this run: `ajustes`, a fresh core's
  // game type, and this run's profile and client.
  Contexto ContextoEscenas(const Ajustes& ajustes = {},
                           reglas::TipoJuego tipo = reglas::TipoJuego::Clasico) const {
    return Contexto{ajustes, perfil.get(), servidor.get(), tipo};
  }

  plat::NullVideo video;
  plat::NullAudio audio;
  plat::NullDevice device;
  std::filesystem::path carpeta;
  std::unique_ptr<plat::SqliteStore> store;
  std::unique_ptr<eng::Engine> engine;
  std::unique_ptr<Perfil> perfil;
  std::unique_ptr<ClienteServidor> servidor;
  plat::Ads* anuncios = nullptr;

 private:
  void Arrancar();
  void Parar();
};
