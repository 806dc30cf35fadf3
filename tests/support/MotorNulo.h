// The engine as the component tests run it: the null video, audio and device,
// a real store in a folder of the test's own, and the generated assets.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "platform/Ads.h"
#include "platform/null/NullAudio.h"
#include "platform/null/NullDevice.h"
#include "platform/null/NullVideo.h"
#include "platform/store/SqliteStore.h"

class MotorNulo {
 public:
  // `ads`, when given, is the advertising network installed over the engine;
  // it must outlive this object.
  explicit MotorNulo(const std::string& lang = "en-US", plat::Ads* ads = nullptr);
  ~MotorNulo();
  MotorNulo(const MotorNulo&) = delete;
  MotorNulo& operator=(const MotorNulo&) = delete;

  // A fresh engine on the same platform and store, as a new launch of the
  // game sees them; the core's class-wide state is put back first.
  void Relanzar();

  plat::NullVideo video;
  plat::NullAudio audio;
  plat::NullDevice device;
  std::filesystem::path carpeta;
  std::unique_ptr<plat::SqliteStore> store;
  std::unique_ptr<eng::Engine> engine;
  plat::Ads* anuncios = nullptr;

 private:
  void Arrancar();
};
