#pragma once

#include <string>
#include <vector>

// The values the scenes give to the components' settings, read from
// data/settings.toml and the command line.
struct Ajustes {
  // Core
  int version = 2;
  int pro = 1;
  std::string dirConex = "trespicos";
  std::string dirRecord = "trespicos";
  bool wrecordActivos = true;
  bool pruebas = false;
  bool reset = false;
  std::string direccionServidor = "http://127.0.0.1:8480";  // score server base address
  std::string direccionWeb = "http://127.0.0.1:8480";       // maker's web address
  int esperaServidorMs = 8000;  // total bound of one request to the score server
  // Table
  std::vector<int> ruletaTipoJuego{0, 1};
  int numRuletaMax = 2;
  // Sound
  int canales = 8;
  // Where the layout resource and the generated assets live.
  std::string carpetaDatos = "data";
  std::string carpetaAssets = "assets";
};

const Ajustes& AjustesActuales();
void FijarAjustes(const Ajustes& a);
