/*
 * Builds the run's options in layers: the defaults already in the struct, then the settings file,
 * then the flags that override it. The command line is parsed first, because it may name the
 * settings file, but its server and web addresses are held in locals and applied only after the
 * file is read, so that they win. Faults in the file or in an address end in exit code 2 with a
 * message on standard error.
 */
#include "app/Opciones.h"

#include <toml++/toml.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <tuple>

#include "app/TablaAjustes.h"

namespace fs = std::filesystem;

// Follows the kernel's link to the running binary, so the result does not depend on the current
// directory; if the link can't be read, it falls back to the current directory.
std::string CarpetaDelPrograma() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

// The settings file serves as the marker: found under the binary's own folder, that folder is the
// root. Otherwise the root is a path relative to the binary, fixed at build time, whose ".." parts
// are folded as text without touching the disk.
std::string CarpetaDeLosDatos() {
  const fs::path bin = CarpetaDelPrograma();
  std::error_code ec;
  if (fs::exists(bin / "data" / "settings.toml", ec)) return bin.string();
  return (bin / TP_DATA_FROM_BIN).lexically_normal().string();
}

bool LeerAjustes(const std::string& path, Ajustes& a, std::string* error) {
  // A folder opens and reads as an empty file: the game would start on the defaults.
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    if (error) *error = ajustes::Legible(path + ": is a folder, not a settings file");
    return false;
  }
  toml::table t;
  try {
    t = toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    if (error) *error = ajustes::Legible(path + ": " + std::string(e.description()));
    return false;
  }
  return ajustes::Leer(t, path, a, error);
}

// Null pointers make this a pure check, which is how the --size validator calls it. The width is
// written before the height is looked at, so a failed call may leave `w` changed.
std::string LeerTamano(const std::string& v, int* w, int* h) {
  std::string fuera = "a size is WIDTHxHEIGHT or WIDTH, each from 320 to 7680 pixels";
  const size_t x = v.find('x');
  auto lado = [&](const std::string& s, int* dst) {
    // The four-character limit comes before stoi so that the number can't overflow, and the
    // digits-only test also turns away signs, spaces and a second 'x', as in 800x600x2.
    if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos)
      return false;
    const int n = std::stoi(s);
    if (n < 320 || n > 7680) return false;
    if (dst) *dst = n;
    return true;
  };
  if (x == std::string::npos) {
    // A width alone keeps the 16:9 shape.
    if (!lado(v, w)) return fuera;
    // Integer arithmetic, rounding down: 1920 gives 1080, and 1366 gives 768.
    if (w && h) *h = *w * 9 / 16;
    return std::string();
  }
  return lado(v.substr(0, x), w) && lado(v.substr(x + 1), h) ? std::string() : fuera;
}

std::optional<int> LeerOpciones(int argc, char** argv, Opciones& o) {
  CLI::App app{"Tres Picos: three peaks of cards, cleared stage after stage."};
  app.add_flag("--headless", o.headless,
               "Run the real scenes with no window or sound, reading commands");
  app.add_option("--script", o.script,
                 "Command file (headless: default standard input; with a window: drives it)");
  app.add_option("--step", o.step, "Headless frame step in seconds")->check(CLI::PositiveNumber);
  app.add_option("--data-dir", o.dataDir, "Folder of the saved profile (also TRESPICOS_DATA_DIR)");
  app.add_option("--lang", o.lang, "Language code instead of the system's, e.g. es, en");
  bool reset = false;
  app.add_flag("--reset", reset, "Erase every stored setting at start");
  // The option's handle is kept because o.scene has a default: only the handle tells whether the
  // player named a scene.
  auto* sceneOpt = app.add_option(
      "--scene", o.scene,
      "Scene to open: Inicio (the start, default), Loading, Menu, Juego (the table), Vista "
      "(every card face up) or Anuncios (the house adverts, with --show-ad)");
  app.add_option("--settings", o.settingsFile, "Settings file (default: data/settings.toml)");
  auto* tipoOpt =
      app.add_option(
             "--tipo", o.tipo,
             "Game type of the table (0 classic, 1 fun, 2 extreme); alone, it opens the table")
          ->check(CLI::Range(0, 2));
  app.add_option("--screenshot", o.screenshot, "Write a PNG of the window and exit");
  app.add_option("--after", o.after, "Seconds of game time before the screenshot")
      ->check(CLI::NonNegativeNumber);
  unsigned long long seed = 0;
  auto* seedOpt = app.add_option("--seed", seed, "Seed of the shared random source");
  std::string server, web;
  app.add_option("--server-url", server, "Score server base address");
  app.add_option("--web-url", web, "Maker's web address (records page)");
  std::string size;
  app.add_option("--size", size,
                 "Window size in pixels, WIDTHxHEIGHT (or WIDTH alone: 16:9); "
                 "headless runs fit their scenes to it too")
      ->check([](const std::string& v) { return LeerTamano(v, nullptr, nullptr); });
  std::string showAd;
  app.add_option("--show-ad", showAd, "With --scene Anuncios: the advert to open once loaded")
      ->check(CLI::IsMember({"interstitial", "video"}));
  bool version = false;
  app.add_flag("--version", version, "Print the game's version and exit");
  try {
    app.parse(argc, argv);
    if (!size.empty()) {
      LeerTamano(size, &o.width, &o.height);
      o.sizeAsked = true;
    }
  } catch (const CLI::ParseError& e) {
    // Help arrives here as an exception too; exit prints what is due and gives 0 for help, nonzero
    // for a real error.
    return app.exit(e);
  }
  const std::string carpeta = CarpetaDeLosDatos();
  o.ajustes.carpetaDatos = carpeta + "/data";
  o.ajustes.carpetaAssets = carpeta + "/assets";
  if (o.settingsFile.empty()) o.settingsFile = o.ajustes.carpetaDatos + "/settings.toml";
  std::string error;
  // A missing default file is fine and leaves the defaults, but a file named with --settings is
  // always read, so a wrong path is reported.
  if (fs::exists(o.settingsFile) || !app.get_option("--settings")->empty()) {
    if (!LeerAjustes(o.settingsFile, o.ajustes, &error)) {
      // One line per fault, so that a file with several is mended in one go.
      for (size_t at = 0; (at = error.find('\n', at)) != std::string::npos; at += 12)
        error.replace(at, 1, "\ntrespicos: ");
      std::cerr << "trespicos: " << error << "\n";
      return 2;
    }
  }
  if (version) {
    // The version lives in the settings file, so the flag reads it like a run would.
    std::cout << "trespicos 1." << o.ajustes.version << "\n";
    return 0;
  }
  // The flag can only turn the reset on; without it, the file's own setting stands.
  if (reset) o.ajustes.reset = true;
  o.ajustes.anuncioMuestra = showAd;
  for (auto [flag, clave, valor] :
       {std::tuple{"--server-url", "servidor", &server}, std::tuple{"--web-url", "web", &web}}) {
    // An address flag that is absent or empty leaves the file's address in place.
    if (valor->empty()) continue;
    if (!ajustes::FijarTexto("direcciones", clave, *valor, flag, o.ajustes, &error)) {
      std::cerr << "trespicos: " << error << "\n";
      return 2;
    }
  }
  // Copied only when given, so an explicit --seed 0 still differs from no seed.
  if (*seedOpt) o.seed = seed;
  // A game type only means something on the table.
  if (*tipoOpt && !*sceneOpt) o.scene = "Juego";
  // The environment variable is a fallback: --data-dir wins over it.
  if (o.dataDir.empty())
    if (const char* env = std::getenv("TRESPICOS_DATA_DIR")) o.dataDir = env;
  return std::nullopt;
}
