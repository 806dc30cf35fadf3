#include "EscenaFx.h"

#include <cmath>

#include "audio/Sonido.h"
#include "fx/ControlFx.h"
#include "fx/Fondo.h"
#include "fx/Hud.h"
#include "scenes/Contenido.h"

EscenaFx::EscenaFx(const OpcionesEscena& o) : MotorNulo(o.lang), opciones_(o) {
  engine->RegisterScene("Juego", [this] { Construir(); });
  engine->LoadScene("Juego");
}

EscenaFx::~EscenaFx() = default;

void EscenaFx::Construir() {
  // A surviving core from an earlier load keeps its place; a new copy goes.
  auto* c = eng::E().CreateObject("Core")->AddComponent<Core>();
  c->TipoJuego = static_cast<reglas::TipoJuego>(opciones_.tipo);
  if (!core) core = c;
  fondo = ConstruirFondo(nullptr, opciones_.fondoEsJuego, core);
  sonido = ConstruirSonido(nullptr, "musica_juego", 8, perfil.get());
  hud = ConstruirHud(nullptr, core, perfil.get());
  fx = ConstruirControlFx(nullptr, sonido, core, perfil.get());
}

void EscenaFx::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) engine->Frame(dt, true);
}

void EscenaFx::Segundos(float s, float dt) { Frames(static_cast<int>(std::lround(s / dt)), dt); }

void EscenaFx::Recargar() {
  // The load happens at the end of the first frame; the second starts the new scene.
  engine->LoadScene("Juego");
  Frames(2);
}

std::vector<eng::GameObject*> EscenaFx::Activos(const std::string& nombre) const {
  std::vector<eng::GameObject*> out;
  for (eng::GameObject* o : fx->gameObject()->Children())
    if (o->name == nombre && o->ActiveSelf() && !o->IsDestroyed()) out.push_back(o);
  return out;
}

std::vector<std::string> EscenaFx::Sonidos() {
  std::vector<std::string> out;
  for (const auto& p : audio.Plays()) out.push_back(p.clip);
  audio.ClearPlays();
  return out;
}
