// trespicos-shots: screenshots of the table's moments that take a while to
// reach by hand (the roulette, the end effects, the panels), for looking at
// the art at any window size. Run it under SDL_VIDEODRIVER=offscreen on a
// machine without a display.
//
//   trespicos-shots --size 1920 --out shots/      (16:9; or WIDTHxHEIGHT, e.g. 480x854)
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "RunMain.h"
#include "app/Opciones.h"
#include "app/Sesion.h"
#include "fx/Hud.h"
#include "roulette/Ruleta.h"
#include "scenes/Contenido.h"
#include "table/Juego.h"

namespace {

struct Toma {
  const char* nombre;
  int tipo;
  bool anuncios;  // with the ad manager, its video loaded before the table opens
  // Brings the table to the moment; frames run through `correr`.
  std::function<void(Juego&, const std::function<void(double)>& correr)> llegar;
};

bool En(const Juego& j, TipoFase f) { return j.GetFase() == static_cast<int>(f); }

// Clears stages with the points control until the roulette shows.
void HastaRuleta(Juego& j, const std::function<void(double)>& correr) {
  for (int i = 0; i < 8 && !j._ruleta->gameObject()->ActiveInHierarchy(); ++i) {
    while (!En(j, TipoFase::Juego)) correr(0.1);
    j.BotonIrPuntos();
    while (En(j, TipoFase::Puntos)) correr(0.1);
  }
}

const std::vector<Toma>& Tomas() {
  static const std::vector<Toma> tomas{
      {"ruleta", 0, false,
       [](Juego& j, auto& correr) {
         HastaRuleta(j, correr);
         correr(1);
       }},
      {"ruleta_elegida", 1, false,
       [](Juego& j, auto& correr) {
         HastaRuleta(j, correr);
         correr(1);
         // The widest prize, to see that it fits the card.
         for (CartaRuleta* c : j._ruleta->Cartas())
           if (c->Ptos() == 4000) eng::E().TapCollider(c->_col);
         correr(1.6);
       }},
      {"gameover", 0, false,
       [](Juego& j, auto& correr) {
         correr(6);
         j.BotonExit();
         correr(2);
       }},
      {"win", 1, false,
       [](Juego& j, auto& correr) {
         correr(6);
         j.BotonIrPuntos();
         while (!En(j, TipoFase::Juego)) correr(0.1);
         j.IrGameOver();
         correr(2);
       }},
      {"pausa", 1, false,
       [](Juego& j, auto& correr) {
         correr(6);
         j.AbrirPausa();
         correr(1);
       }},
      {"continuar", 0, true,
       [](Juego& j, auto& correr) {
         correr(6);
         j.BotonExit();
         correr(1);
       }},
      {"extremo", 2, true, [](Juego&, auto& correr) { correr(1); }},
      // Two digits of stage beside the pause button.
      {"stage12", 1, false,
       [](Juego& j, auto& correr) {
         correr(6);
         j._hud->SetStage(12);
         correr(0.5);
       }},
  };
  return tomas;
}

int Run(int argc, char** argv) {
  CLI::App app{"Screenshots of the table's moments"};
  std::string tamano = "854";
  std::string carpeta = CarpetaDelPrograma(), salida = ".", lang = "en-US", solo;
  app.add_option("--size", tamano, "Window size, WIDTHxHEIGHT (or WIDTH alone: 16:9)");
  app.add_option("--out", salida, "Folder for the PNGs");
  app.add_option("--lang", lang, "Language code");
  app.add_option("--only", solo, "Take only this shot");
  app.add_option("--build", carpeta, "Build folder holding data/ and assets/");
  CLI11_PARSE(app, argc, argv);
  int ancho = 0, alto = 0;
  if (const std::string error = LeerTamano(tamano, &ancho, &alto); !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  std::filesystem::create_directories(salida);
  const auto dir =
      std::filesystem::temp_directory_path() / ("trespicos-shots-" + std::to_string(::getpid()));
  int fallos = 0;
  for (const Toma& t : Tomas()) {
    if (!solo.empty() && solo != t.nombre) continue;
    std::filesystem::remove_all(dir);
    Opciones o = OpcionesHeadless(carpeta, dir.string());
    o.headless = false;
    o.width = ancho;
    o.height = alto;
    o.tipo = t.tipo;
    o.seed = 5;
    o.lang = lang;
    Sesion s(o);
    if (!s.Ok()) {
      std::fprintf(stderr,
                   "no window: set SDL_VIDEODRIVER=offscreen on a machine without a display\n");
      return 1;
    }
    if (t.anuncios) {
      CrearVAds(s.contexto());
      for (int i = 0; i < 90; ++i) s.engine().Frame(1.f / 60, false);
    }
    s.engine().LoadScene("Juego");
    s.engine().Frame(1.f / 60);
    Juego* j = s.engine().FindComponents<Juego>().front();
    auto correr = [&](double seg) {
      for (int i = 0; i < seg * 60; ++i) s.engine().Frame(1.f / 60, false);
    };
    t.llegar(*j, correr);
    s.engine().Frame(1.f / 60);
    std::string png = salida;
    png.append("/").append(t.nombre).append("_").append(tamano).append(".png");
    if (!s.platform().video->SaveScreenshot(png)) {
      std::fprintf(stderr, "could not write %s\n", png.c_str());
      ++fallos;
    } else {
      std::printf("%s\n", png.c_str());
    }
  }
  std::filesystem::remove_all(dir);
  return fallos ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) { return RunMain("trespicos-shots", Run, argc, argv); }
