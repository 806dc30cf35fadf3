// The application core: the one component that lives through every scene.
// It holds the game type, the load target of the loading scene, the pause
// flag and the device language; it changes scenes, closes the app, gives the
// pausable frame time and formats numbers and times. The saved profile
// (Perfil) and the score server's client (ClienteServidor) are objects of
// their own, owned by the session and handed to components by the scene
// builders.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "rules/TipoJuego.h"

class Perfil;

class Core : public eng::Behaviour<Core> {
 public:
  // --- settings of the scene ------------------------------------------------
  int32_t Version = 2;
  const eng::Sprite* micursor = nullptr;
  const eng::Sprite* micursorSobre = nullptr;                // the pointer over what can be touched
  reglas::TipoJuego TipoJuego = reglas::TipoJuego::Clasico;  // written by the menu

  // --- references the scene builder sets ------------------------------------------
  // Where the storing scene change keeps the world records.
  Perfil* _perfil = nullptr;
  // The orderly exit tells the ad manager to shut down through this hook.
  // Empty when there is no ad manager.
  std::function<void()> OnSalir;

  // --- class-wide state ---------------------------------------------------------
  // Set by the first core's initialisation from the device language.
  static bool idiomaspa;
  static std::string DatosPais;

  // --- lifecycle ------------------------------------------------------------------
  void Awake() override;
  void Start() override;
  void References(eng::RefVisitor& v) override { v("_perfil", _perfil); }

  // The core that survives scene changes: the oldest one in the engine that
  // is not a copy going away. For the scene builders, which hand it to the
  // components; none before the first scene.
  static Core* Superviviente();

  // --- core services ----------------------------------------------------------------
  bool EsAndroid() const { return _android; }
  void SetTipoJuego(reglas::TipoJuego tipojuego) { TipoJuego = tipojuego; }
  reglas::TipoJuego GetTipoJuego() const { return TipoJuego; }
  bool GetTipoCarga() const { return CargaJuego; }
  // The pause flag lives in the engine, which holds game time with it.
  void SetPausa(bool pausa) { eng::E().SetPaused(pausa); }
  void SetPausa() { eng::E().SetPaused(!eng::E().Paused()); }
  bool GetPausa() const { return eng::E().Paused(); }
  float GetTime() const;
  void CargarEscena(const std::string& escena, bool escenaFinaljuego);
  void CargarEscena(const std::string& escena, bool escenaFinaljuego, bool grabarrecords);
  void CerrarApp();
  void CierreTotal();
  bool IdiomaEspanol() const { return idiomaspa; }
  std::string FormatoNumero(int numero) const;
  std::string FormatoFecha(int numero) const;

 private:
  bool _copia = false;  // a later scene's copy, going away
  bool CargaJuego = false;
  bool _android = false;
  // The device culture's digit-group separator and minus sign, read at
  // initialisation with the language.
  std::string _separadorGrupos = ",";
  std::string _signoMenos = "-";
};

// The device language as the game keeps it: Spanish or not, and the first
// three letters of its English name.
struct IdiomaDispositivo {
  bool espanol = false;
  std::string pais;
};
IdiomaDispositivo LeerIdioma(const std::string& lengua);
