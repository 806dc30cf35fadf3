#pragma once

#include <optional>
#include <string>

#include "scenes/Ajustes.h"

// How this run was asked for: the command line over data/settings.toml.
struct Opciones {
  bool headless = false;
  std::string script;            // headless commands; empty = standard input
  double step = 1.0 / 60;        // headless frame step, seconds
  std::string dataDir;           // where the store lives
  std::string lang;              // language code overriding the system's
  std::string scene = "Inicio";  // the scene the game opens on
  std::string settingsFile;
  int tipo = 0;            // game type a fresh core starts with
  std::string screenshot;  // windowed: PNG to write ...
  double after = 3;        // ... after this many seconds of game time
  std::optional<unsigned long long> seed;
  int width = 1280, height = 720;
  // --size given: it wins over the remembered window size, and a headless run
  // fits its scenes to it too.
  bool sizeAsked = false;
  Ajustes ajustes;
};

// Parses argv and the settings file. On --help or a bad flag, prints and
// returns the exit code to use; otherwise nullopt.
std::optional<int> LeerOpciones(int argc, char** argv, Opciones& out);

// "WIDTHxHEIGHT" or "WIDTH" into `w` (and `h`); empty when it reads, else why not.
std::string LeerTamano(const std::string& v, int* w, int* h);

// Reads a settings TOML file into `a`; false with a message on a bad file.
bool LeerAjustes(const std::string& path, Ajustes& a, std::string* error);

std::string CarpetaDelPrograma();

// The folder holding data/ and assets/: beside the binary in the build tree; for an
// installed game, <prefix>/share/trespicos found from the binary, so a moved prefix works.
std::string CarpetaDeLosDatos();
