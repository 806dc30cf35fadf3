// The achievements screen: a board of 45 medals, one column per statistic of
// a game type, five thresholds each, built from a template when it starts.
// It only reads the profile.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Render.h"

class BotonLogro;

class Core;
class Perfil;

class Logros : public eng::Behaviour<Logros> {
 public:
  Core* _core = nullptr;  // the language
  static constexpr int kColumnas = 9, kFilas = 5, kMedallas = kColumnas * kFilas;

  // --- settings of the scene ---------------------------------------------------
  BotonLogro* OBotonLogro = nullptr;    // copied 45 times
  eng::GameObject* EjeLogro = nullptr;  // the medals' positions are local to it
  eng::TextLabel* Titulo = nullptr;
  eng::TextLabel* Leyenda = nullptr;
  eng::TextLabel* Stats = nullptr;
  Perfil* _perfil = nullptr;                              // the figures the medals are earned by
  std::array<const eng::Sprite*, kMedallas> SprLogros{};  // by medal id

  void Start() override;
  void References(eng::RefVisitor& v) override;
  void Pictures(std::vector<const eng::Sprite*>& out) const override {
    out.insert(out.end(), SprLogros.begin(), SprLogros.end());
  }

  void AjustarLeyenda(const std::string& leyenda, const std::string& stats);

  // The medals by id (5 x column + row) once the board is built.
  const std::vector<BotonLogro*>& Medallas() const { return medallas_; }

 private:
  std::array<int, kMedallas> numero{};
  std::vector<BotonLogro*> medallas_;
};
