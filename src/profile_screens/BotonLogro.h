// One medal of the achievements board: its picture, its threshold, bright
// when earned and dark when not; a press shows its description and progress.
#pragma once

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/Render.h"
#include "engine/UI.h"

class Core;

class BotonLogro : public eng::Behaviour<BotonLogro> {
 public:
  Core* _core = nullptr;  // the number format
  using Leyenda = std::function<void(const std::string& leyenda, const std::string& stats)>;

  // The template's pieces: the button with the medal picture, and its label.
  eng::Button* _boton = nullptr;
  eng::TextLabel* _texto = nullptr;

  void Awake() override;
  void References(eng::RefVisitor& v) override {
    v("_core", _core);
    v("_boton", _boton);
    v("_texto", _texto);
  }

  void Inicio(int numero, const eng::Sprite* spr, Leyenda AjustarLeyenda, std::string leyenda,
              std::string stats);
  void SetActivo(bool activo);
  void Pinchado();

  bool Activo() const { return activo; }

 private:
  bool activo = false;
  Leyenda AjustarLeyenda;
  std::string leyenda;
  std::string stats;
};
