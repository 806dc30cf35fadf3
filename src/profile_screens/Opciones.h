// The options screen: the music, effects and vibration switches and, in the
// main menu while no name of 3 or more characters is stored, the entry of the
// player's name, registered with the score server.
//
// In the namespace because the program's command-line options are already
// called Opciones (src/app).
#pragma once

#include <array>

#include "engine/Engine.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "protocol/Protocolo.h"

class ClienteServidor;
class Perfil;
class Sonido;

namespace perfil {

class Opciones : public eng::Behaviour<Opciones> {
 public:
  // --- settings of the scene ---------------------------------------------------
  Sonido* OSonido = nullptr;
  Perfil* _perfil = nullptr;             // the switches and the stored name
  ClienteServidor* _servidor = nullptr;  // registers the name
  // The name labels, the title and the notice may be left out where the
  // screen has no name entry (the table's pause panel).
  eng::TextLabel* TxtNombre = nullptr;
  eng::TextLabel* TxtInputNombre = nullptr;
  eng::TextLabel* TxtNombreEntrante = nullptr;
  eng::TextLabel* TxtAviso = nullptr;
  eng::TextLabel* TxtTitulo = nullptr;
  eng::TextLabel* TxtMusica = nullptr;
  eng::TextLabel* TxtFx = nullptr;
  eng::TextLabel* TxtVibrar = nullptr;
  eng::GameObject* EjePedirNombre = nullptr;
  std::array<eng::GameObject*, 2> musicaonoff{};  // 0 shown while on, 1 while off
  std::array<eng::GameObject*, 2> fxonoff{};
  std::array<eng::GameObject*, 2> vibraronoff{};
  bool EsMenuPPal = false;
  // The name field whose typed text TxtNombreEntrante shows.
  eng::TextField* _campo = nullptr;
  // A blinking bar after the typed text while the field takes the typing.
  eng::TextLabel* _caret = nullptr;

  // The most a name field holds, in characters: room to type past the
  // longest name, so that the screen can say it is too long.
  static constexpr size_t kCapacidad = 32;

  void Start() override;
  void Update() override;
  void References(eng::RefVisitor& v) override;

  void SetMusica();
  void SetFx();
  void SetVibrar();
  void ActualizarEstadoBotones();
  void EnviarNombre();
  // The field turned typed or pasted text away: say why.
  void Rechazado(eng::TextField::Refusal por);

 private:
  void ActualizarCamposNombre();
  void Aviso(const char* es, const char* en);
  void Escribir(const std::string& texto);
  // Puts a refusal's filler in the field, and remembers it and why.
  void Rellenar(const std::string& relleno, protocolo::MedidaNombre medida);

  std::string _relleno;  // the filler last put in the field; empty when none
  protocolo::MedidaNombre _medidaRelleno = protocolo::MedidaNombre::Corta;
};

}  // namespace perfil
