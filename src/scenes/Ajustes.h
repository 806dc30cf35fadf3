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
  // Adverts: the ad manager's settings and the house network's behaviour.
  bool anunciosOff = false;
  bool anunciosPruebas = false;  // every request uses the network's test units
  std::string bannerId = "tres-picos/banner";
  std::string intersticialId = "tres-picos/intersticial";
  std::string videoId = "tres-picos/video";
  int totIntersticial = 24;           // interstitial budget
  double cargaAnuncio = 1;            // seconds from a request to its advert
  double duracionVideo = 5;           // seconds of the rewarded clip
  std::string falloAnuncio = "none";  // none, load or show: which step fails
  std::string renderer = "auto";      // auto, cpu or gpu: how the window draws
  // With the development scene "Anuncios": the full-screen advert it opens
  // once loaded ("interstitial" or "video"; empty: none).
  std::string anuncioMuestra;
  // Where the layout resource and the generated assets live.
  std::string carpetaDatos = "data";
  std::string carpetaAssets = "assets";
};
