#include "audio/Sonido.h"

#include "core/Perfil.h"

int32_t Sonido::contaaudio = 0;

namespace {

constexpr float kVolumenClick = 2.0f;
constexpr float kVolumenMovMenu = 2.0f;
constexpr float kVolumenError = 0.8f;
constexpr float kVolumenCarta = 0.4f;
constexpr float kVolumenExplosion = 1.0f;
constexpr float kVolumenPiedra = 1.0f;
constexpr float kVolumenTorre = 0.6f;
constexpr float kVolumenCombo = 0.6f;
constexpr float kVolumenReloj = 2.0f;
constexpr float kVolumenJingle = 0.6f;

// A speed-up: 30 steps 0.05 s apart. The tick always climbs by the same
// step; only the music's step is a scene setting.
constexpr int kPasosAceleracion = 30;
constexpr float kPasoPitchReloj = 0.0025f;
constexpr float kEsperaAceleracion = 0.05f;

}  // namespace

// --- lifecycle ---------------------------------------------------------------

void Sonido::Awake() {
  // Every source is made here, once: playing an effect only reuses a channel.
  eng::GameObject* o = gameObject();
  acanal.clear();
  for (int32_t i = 0; i < Canales; ++i) acanal.push_back(o->AddComponent<eng::AudioSource>());
  acreloj = o->AddComponent<eng::AudioSource>();
  acreloj->SetClip(Areloj);
  acreloj->SetLoop(true);
  acreloj->SetVolume(kVolumenReloj);
  awin = o->AddComponent<eng::AudioSource>();
  awin->SetLoop(false);
  awin->SetVolume(kVolumenJingle);
}

void Sonido::Start() {
  ActualizarEstadoFx();
  ActualizarEstadoMusica();
}

// The channels and the two dedicated sources are made by Awake, not by the scene.
void Sonido::References(eng::RefVisitor& v) {
  v("Musica", Musica);
  v("_perfil", _perfil);
  for (auto*& c : acanal) v.Optional("acanal", c);
  v.Optional("acreloj", acreloj);
  v.Optional("awin", awin);
}

// --- channels ------------------------------------------------------------------

// No check whether the channel is still sounding: a new effect cuts off the
// one handed out Canales plays earlier. The counter may be left beyond this
// pool by a scene with a larger one.
eng::AudioSource* Sonido::GetCanal() {
  if (contaaudio >= Canales) contaaudio = 0;
  eng::AudioSource* canal = acanal[static_cast<size_t>(contaaudio)];
  contaaudio += 1;
  return canal;
}

void Sonido::PlayEnCanal(const eng::AudioClip* clip, float volumen, float pitch) {
  eng::AudioSource* canal = GetCanal();
  canal->SetClip(clip);
  canal->SetVolume(volumen);
  canal->SetPitch(pitch);
  canal->Play();
}

float Sonido::PitchAleatorio() const { return eng::E().RandomRange(_pitchmin, _pitchmax); }

// --- effects and jingles -----------------------------------------------------------

void Sonido::PlayBotonClick() { PlayEnCanal(AClickBoton, kVolumenClick, PitchAleatorio()); }

void Sonido::PlayMovmenu() { PlayEnCanal(AMovMenu, kVolumenMovMenu, PitchAleatorio()); }

void Sonido::PlayError() { PlayEnCanal(AError, kVolumenError, PitchAleatorio()); }

void Sonido::PlayCarta(int num) {
  PlayEnCanal(ACarta[static_cast<size_t>(num)], kVolumenCarta, PitchAleatorio());
}

void Sonido::PlayExplosion() {
  const int n = static_cast<int>(AExplosion.size());
  const eng::AudioClip* clip = AExplosion[static_cast<size_t>(eng::E().RandomRange(0, n))];
  PlayEnCanal(clip, kVolumenExplosion, PitchAleatorio());
}

void Sonido::PlayPiedra(float time) { StartRoutine(OnPiedra(time)); }

// Game seconds, so a paused game holds the stone back.
eng::Routine Sonido::OnPiedra(float time) {
  if (time > 0) co_await eng::WaitGameSeconds{time};
  PlayEnCanal(APiedra, kVolumenPiedra, PitchAleatorio());
}

void Sonido::PlayTorre() { PlayEnCanal(ATorre, kVolumenTorre, 1.0f); }

void Sonido::PlayCombo() { PlayEnCanal(ACombo, kVolumenCombo, 1.0f); }

// Both jingles share one source, so a win cuts off a game-over still sounding.
void Sonido::PlayGameOver() {
  awin->SetClip(AGameOver);
  awin->Play();
}

void Sonido::PlayWin() {
  awin->SetClip(AWin);
  awin->Play();
}

void Sonido::PlayReloj() { acreloj->Play(); }

void Sonido::StopReloj() { acreloj->Stop(); }

// --- music, switches, vibration ------------------------------------------------------

void Sonido::MusicaStop() { Musica->Stop(); }

void Sonido::SonidoVelocidadRapida(int rapido) {
  if (rapido != 0) {
    StartRoutine(Acelerandosonido());
    return;
  }
  Musica->SetPitch(1.0f);
  acreloj->SetPitch(1.0f);
}

// Waits on the engine's clock: a speed-up runs to its end even while the
// game is paused, and a reset to 1.0 does not stop one still climbing.
eng::Routine Sonido::Acelerandosonido() {
  for (int i = 0; i < kPasosAceleracion; ++i) {
    Musica->SetPitch(Musica->pitch() + VelMusica);
    acreloj->SetPitch(acreloj->pitch() + kPasoPitchReloj);
    co_await eng::WaitSeconds{kEsperaAceleracion};
  }
}

void Sonido::ActualizarEstadoMusica() { Musica->SetMute(!_perfil->DatosGetSonido()); }

void Sonido::ActualizarEstadoFx() {
  const bool mute = !_perfil->DatosGetFx();
  for (eng::AudioSource* c : acanal) c->SetMute(mute);
  acreloj->SetMute(mute);
  awin->SetMute(mute);
}

void Sonido::SetMuteMusic(bool mute) {
  Musica->SetMute(mute);
  _perfil->DatosSetSonido(!mute);
}

void Sonido::SetMuteFx(bool mute) {
  for (eng::AudioSource* c : acanal) c->SetMute(mute);
  acreloj->SetMute(mute);
  awin->SetMute(mute);
  _perfil->DatosSetFx(!mute);
}

void Sonido::Vibrar() {
  if (!_perfil->DatosGetVibrar()) return;
  if (plat::Device* device = eng::E().services().device) device->Vibrate();
}
