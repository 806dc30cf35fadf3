// The sound component of a scene: a fixed pool of effect channels handed out
// in rotation, the clock tick and jingle sources, the music's mute and pitch,
// and the device's vibration.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Engine.h"

class Perfil;

class Sonido : public eng::Behaviour<Sonido> {
 public:
  // --- settings of the scene -------------------------------------------------
  int32_t Canales = 8;                 // effect channels in the pool; at least 1
  eng::AudioSource* Musica = nullptr;  // the scene's music; plays by itself when loaded
  Perfil* _perfil = nullptr;           // the music, effects and vibration switches
  const eng::AudioClip* AMovMenu = nullptr;
  const eng::AudioClip* AClickBoton = nullptr;
  const eng::AudioClip* Areloj = nullptr;         // clock tick, looped
  std::vector<const eng::AudioClip*> AExplosion;  // one drawn at random per play
  std::vector<const eng::AudioClip*> ACarta;      // chosen by the caller's index
  const eng::AudioClip* APiedra = nullptr;
  const eng::AudioClip* ATorre = nullptr;
  const eng::AudioClip* AError = nullptr;
  const eng::AudioClip* ACombo = nullptr;
  const eng::AudioClip* AGameOver = nullptr;
  const eng::AudioClip* AWin = nullptr;
  float VelMusica = 0.0025f;  // music pitch added at each speed-up step

  // --- lifecycle ---------------------------------------------------------------
  void Awake() override;  // builds the pool and the two dedicated sources
  void Start() override;  // applies the saved switches

  // --- effects and jingles -------------------------------------------------------
  void PlayBotonClick();
  void PlayMovmenu();
  void PlayError();
  void PlayCarta(int num);
  void PlayExplosion();
  // After `time` seconds of unpaused play; at once when `time` <= 0.
  void PlayPiedra(float time);
  void PlayTorre();
  void PlayCombo();
  void PlayGameOver();
  void PlayWin();
  void PlayReloj();
  void StopReloj();

  // --- music, switches, vibration -------------------------------------------------
  void MusicaStop();
  // Non-zero starts one speed-up of the music and the tick; 0 puts both back to 1.0.
  void SonidoVelocidadRapida(int rapido);
  void ActualizarEstadoMusica();
  void ActualizarEstadoFx();
  void SetMuteMusic(bool mute);
  void SetMuteFx(bool mute);
  void Vibrar();

  void References(eng::RefVisitor& v) override;

 private:
  eng::AudioSource* GetCanal();
  // Sets clip, volume and pitch on the next channel and plays it from the start.
  void PlayEnCanal(const eng::AudioClip* clip, float volumen, float pitch);
  float PitchAleatorio() const;
  eng::Routine OnPiedra(float time);
  eng::Routine Acelerandosonido();

  // Next channel to hand out, shared by every scene's Sonido so the rotation
  // carries on across scene changes.
  static int32_t contaaudio;
  std::vector<eng::AudioSource*> acanal;
  eng::AudioSource* acreloj = nullptr;  // loops Areloj at volume 2.0
  eng::AudioSource* awin = nullptr;     // the end-of-game jingles, volume 0.6
  float _pitchmin = 0.75f;
  float _pitchmax = 1.25f;
};
