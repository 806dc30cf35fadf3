// The privacy notice of the first scene: passes straight on to the loading
// scene when consent was given at an earlier launch, otherwise shows the
// panel with the notice and its three buttons.
#pragma once

#include <string>

#include "core/Perfil.h"
#include "engine/Engine.h"
#include "engine/Render.h"

class Core;

class Politicas : public eng::Behaviour<Politicas> {
 public:
  // Stored setting: 0 or missing = no consent yet; the panel writes 1.
  Core* _core = nullptr;  // version, language, scene change, exit
  static constexpr const char* kClave = Perfil::kClavePolitica;

  // --- settings of the scene ---------------------------------------------------
  std::string TituloJuego;
  std::string DominioWeb;    // the maker's web domain, as the notice names it
  std::string DireccionWeb;  // the maker's web address, home of the policy pages
  eng::GameObject* EjePoliticas = nullptr;
  eng::TextLabel* Titulo = nullptr;
  eng::TextLabel* Botonsiu = nullptr;
  eng::TextLabel* Botonno = nullptr;
  eng::TextLabel* Botonpoliticas = nullptr;
  eng::TextLabel* Textopoliticas = nullptr;  // rich text: bold tags and line breaks

  void Start() override;
  void References(eng::RefVisitor& v) override {
    v("_core", _core);
    v("EjePoliticas", EjePoliticas);
    v("Titulo", Titulo);
    v("Botonsiu", Botonsiu);
    v("Botonno", Botonno);
    v("Botonpoliticas", Botonpoliticas);
    v("Textopoliticas", Textopoliticas);
  }

  void SiAcepto();
  void NoAcepto();
  void CargarPoliticas();

  // The notice in each language, for the panel and its tests.
  std::string Texto() const;
  std::string Texto_Es() const;
};
