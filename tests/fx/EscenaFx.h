// A small table scene for the effects, HUD and background: the real engine on
// the null platform, a real core and sound, and the real scene content of
// the HUD, the effects controller and the background.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "MotorNulo.h"
#include "core/Core.h"
#include "engine/Engine.h"

class ControlFx;
class Fondo;
class Hud;
class Sonido;

struct OpcionesEscena {
  int tipo = 1;  // game type of the core
  std::string lang = "en-US";
  bool fondoEsJuego = true;  // the background follows the game type
};

class EscenaFx : public MotorNulo {
 public:
  explicit EscenaFx(const OpcionesEscena& o = {});
  ~EscenaFx();
  EscenaFx(const EscenaFx&) = delete;
  EscenaFx& operator=(const EscenaFx&) = delete;

  // Runs frames of `dt` seconds (the first one starts the scene's components).
  void Frames(int n, float dt = 1.f / 60);
  void Segundos(float s, float dt = 1.f / 60);
  // Loads the scene again, as a new game does; class-wide state stays.
  void Recargar();

  // Active copies (or scene objects) named `nombre` among the controller's children.
  std::vector<eng::GameObject*> Activos(const std::string& nombre) const;
  // Clip names of the sounds played since the last call, oldest first.
  std::vector<std::string> Sonidos();

  Core* core = nullptr;
  Sonido* sonido = nullptr;
  Hud* hud = nullptr;
  ControlFx* fx = nullptr;
  Fondo* fondo = nullptr;

 private:
  void Construir();
  OpcionesEscena opciones_;
};
