// One launch of the game's core as the session makes it: the saved profile
// loaded from the store, its score-server client, the engine, and a first
// scene "Inicio" holding the core. Torn down in the session's order: engine,
// client (its send under way ends), profile.
#pragma once

#include <functional>
#include <memory>

#include "core/ClienteServidor.h"
#include "core/Core.h"
#include "core/Perfil.h"
#include "engine/Engine.h"

struct Lanzamiento {
  struct Ajustes {
    int32_t version = 2;         // the core's, stored under "version" and sent as "ver"
    bool reset = false;          // every stored setting erased before the profile loads
    bool consentimiento = true;  // the privacy notice accepted at an earlier launch
    ClienteServidor::Ajustes servidor;
    std::function<void(Core&)> core;  // more settings of the core
  };

  // The client's language comes from `s.device`.
  Lanzamiento(const eng::Services& s, Ajustes a) {
    const IdiomaDispositivo idioma = LeerIdioma(s.device->SystemLanguage());
    a.servidor.idiomaspa = idioma.espanol;
    a.servidor.DatosPais = idioma.pais;
    a.servidor.Version = a.version;
    engine = std::make_unique<eng::Engine>(s);
    if (a.reset) s.store->DeleteAll();
    if (a.consentimiento) s.store->SetInt(Perfil::kClavePolitica, 1);
    perfil = std::make_unique<Perfil>(*s.store);
    perfil->DatosLoad(a.version, [](int n) { return eng::E().RandomRange(0, n); });
    cliente = std::make_unique<ClienteServidor>(*perfil, a.servidor, s.http, s.device);
    perfil->EnvioRecord = [c = cliente.get()] { c->EnvioRecord(); };
    perfil->EnvioPartida = [c = cliente.get()](reglas::TipoJuego t) { c->EnvioPartida(t); };
    engine->RegisterScene("Inicio", [this, a] {
      auto* c = eng::E().CreateObject("Core")->AddComponent<Core>();
      c->Version = a.version;
      c->_perfil = perfil.get();
      if (a.core) a.core(*c);
    });
  }
  ~Lanzamiento() {
    engine.reset();
    cliente.reset();
    perfil.reset();
  }
  Lanzamiento(const Lanzamiento&) = delete;
  Lanzamiento& operator=(const Lanzamiento&) = delete;

  std::unique_ptr<Perfil> perfil;
  std::unique_ptr<ClienteServidor> cliente;
  std::unique_ptr<eng::Engine> engine;
};
