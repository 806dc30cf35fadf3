// The sound component of a scene with its clips, and the scene's music loop.
#include "audio/Sonido.h"
#include "engine/AudioSource.h"
#include "scenes/Contenido.h"

using eng::E;

namespace {

// The music sits under the effects: the loudest effects ask for gain 2.0.
constexpr float kVolumenMusica = 0.5f;

}  // namespace

Sonido* ConstruirSonido(eng::GameObject* parent, const std::string& musica, int canales,
                        Perfil* perfil) {
  eng::GameObject* o = E().CreateObject("Sonido", parent);

  // The music starts by itself when the scene wakes; Sonido only mutes,
  // stops and re-pitches it.
  eng::GameObject* objMusica = E().CreateObject("Musica", o);
  auto* fuente = objMusica->AddComponent<eng::AudioSource>();
  fuente->SetClip(E().GetClip(musica));
  fuente->SetLoop(true);
  fuente->SetVolume(kVolumenMusica);
  fuente->playOnAwake = true;

  auto* s = o->AddComponent<Sonido>();
  s->Canales = canales;
  s->_perfil = perfil;
  s->Musica = fuente;
  s->AMovMenu = E().GetClip("movmenu");
  s->AClickBoton = E().GetClip("click");
  s->Areloj = E().GetClip("reloj");
  s->AExplosion = {E().GetClip("explosion_0"), E().GetClip("explosion_1"),
                   E().GetClip("explosion_2")};
  s->ACarta = {E().GetClip("carta_0"), E().GetClip("carta_1")};
  s->APiedra = E().GetClip("piedra");
  s->ATorre = E().GetClip("torre");
  s->AError = E().GetClip("error");
  s->ACombo = E().GetClip("combo");
  s->AGameOver = E().GetClip("gameover");
  s->AWin = E().GetClip("win");
  return s;
}
