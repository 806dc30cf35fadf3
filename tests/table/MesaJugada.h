// The real table scene of a headless run, with fixed seeds: open a table of a
// game type, run frames, touch cards and play stages as a player would.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Bot.h"
#include "app/Sesion.h"
#include "core/Core.h"
#include "scenes/Contenido.h"
#include "table/Juego.h"

class Mesa : public ::testing::Test {
 protected:
  std::filesystem::path dataDir;
  std::unique_ptr<Sesion> sesion;
  Juego* j = nullptr;

  void SetUp() override {
    dataDir = std::filesystem::temp_directory_path() /
              ("mesa-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
  }
  void TearDown() override {
    sesion.reset();
    std::filesystem::remove_all(dataDir);
  }
  // With `anuncios`, the ad manager comes first, as the first scene makes it,
  // and has its adverts loaded before the table opens; `fallo` is its
  // network's failure switch (none, load, show).
  void Abrir(int tipo, uint64_t seed, bool anuncios = false, const std::string& fallo = "none") {
    sesion.reset();
    std::filesystem::remove_all(dataDir);  // every table opens on a fresh profile
    Opciones o = OpcionesHeadless(TP_BUILD_DIR, dataDir.string());
    o.tipo = tipo;
    o.seed = seed;
    o.ajustes.falloAnuncio = fallo;
    sesion = std::make_unique<Sesion>(o);
    if (anuncios) {
      CrearVAds(sesion->contexto());
      Esperar(1.5);
    }
    sesion->engine().LoadScene("Juego");
    if (anuncios) Frames(1);  // a load after the first frame happens at the end of one
    auto mesas = eng::E().FindComponents<Juego>();
    ASSERT_EQ(mesas.size(), 1u);
    j = mesas.front();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) eng::E().Frame(1.f / 60, false);
  }
  void Esperar(double s) { Frames(static_cast<int>(std::llround(s * 60))); }
  // Opens a table of `tipo` with `seed` and waits until play begins.
  void Jugar(int tipo, uint64_t seed, bool anuncios = false, const std::string& fallo = "none") {
    Abrir(tipo, seed, anuncios, fallo);
    Esperar(5.5);
    ASSERT_EQ(j->GetFase(), static_cast<int>(TipoFase::Juego));
  }
  void TocarSlot(int s) { eng::E().TapCollider(j->Mesa()[static_cast<size_t>(s)]->_col); }
  void TocarMazo() { eng::E().TapCollider(j->Mazo().front()->_col); }
  int Top() const { return j->Poza()[0]->GetNumero(); }
  bool EnJuego() const { return j->GetFase() == static_cast<int>(TipoFase::Juego); }
  // An open slot whose value satisfies `pred` (given the waste top), drawing
  // from the stock until one shows up; nullopt when the stock runs out first.
  std::optional<int> Buscar(const std::function<bool(int valor, int top)>& pred) {
    for (;;) {
      for (int s = 0; s < 28; ++s) {
        Carta* c = j->Mesa()[static_cast<size_t>(s)];
        if (c && c->EsPinchable() && pred(c->GetNumero(), Top())) return s;
      }
      if (j->Mazo().size() <= 1 || !EnJuego()) return std::nullopt;
      TocarMazo();
    }
  }
  // Plays with the greedy player until the stage leaves play.
  void JugarEtapa() {
    for (int guard = 0; guard < 200 && EnJuego(); ++guard) {
      Jugada jd = ElegirJugada(*j);
      if (jd.tipo == Jugada::Carta)
        TocarSlot(jd.slot);
      else if (jd.tipo == Jugada::Robar)
        TocarMazo();
      else
        break;
      Frames(1);
    }
  }
};
