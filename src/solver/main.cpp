// trespicos-solve: the best line of a seed's first stage, or the figures of a
// run of seeds (clearing share, mean best score, solving times).
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "solver/Solver.h"

namespace {

// The folder holding the running binary, read from Linux's /proc/self/exe link, so the default
// data folder is found whatever the working directory. With the error_code overload a failed read
// does not throw; it falls back to ".", the working directory.
std::string CarpetaDelBinario() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

int Run(int argc, char** argv) {
  CLI::App app{"Exact solver of a Tres Picos deal's first stage"};
  int tipo = 0;
  unsigned long long seed = 1, desde = 0, hasta = 0;
  std::string datos = CarpetaDelBinario() + "/data";
  app.add_option("--tipo", tipo, "Game type: 0 classic, 1 fun, 2 extreme")->check(CLI::Range(0, 2));
  auto* seedOpt = app.add_option("--seed", seed, "Seed of the deal");
  auto* desdeOpt =
      app.add_option("--from", desde, "First seed of a run: prints its figures, not a line");
  app.add_option("--to", hasta, "Last seed of a run");
  bool cada = false;
  app.add_flag("--each", cada,
               "In a run, also one line per seed: seed, clearable, best score, milliseconds");
  app.add_option("--data", datos, "Folder holding the table layout \"poscartas\"");
  CLI11_PARSE(app, argc, argv);
  // Both tests ask whether the option was given, not what it holds, so `--from 0` still counts as
  // a run.
  if (*seedOpt && *desdeOpt) {
    std::cerr << "trespicos-solve: --seed and --from do not go together\n";
    return 2;
  }

  std::ifstream f(datos + "/poscartas", std::ios::binary);
  if (!f) {
    std::cerr << "trespicos-solve: cannot read " << datos << "/poscartas\n";
    return 1;
  }
  std::ostringstream texto;
  texto << f.rdbuf();
  PosCartas pos;
  // An empty string means the layout was read into `pos`; anything else is the reason it was
  // refused.
  if (std::string error = LeerPosCartas(texto.str(), pos); !error.empty()) {
    std::cerr << "trespicos-solve: " << error << "\n";
    return 1;
  }
  const reglas::Grafo g = reglas::Grafo::De(pos);

  if (!*desdeOpt) {
    // The optional from TipoDeEntero is dereferenced untested, here and in the loop: this relies
    // on the 0 to 2 check on --tipo.
    const solver::Solucion s =
        solver::Resolver(g, solver::EtapaDeSemilla(*reglas::TipoDeEntero(tipo), seed));
    std::cout << solver::Informe(s, 0);
    return 0;
  }
  // A missing or smaller --to makes a run of one seed: `--from 5` alone leaves `hasta` at 0,
  // raised here to 5. The figures below need at least one time, for their divisions and for
  // back().
  if (hasta < desde) hasta = desde;
  std::vector<double> ms;
  long long limpias = 0, puntos = 0, estados = 0;
  for (unsigned long long k = desde; k <= hasta; ++k) {
    const reglas::Etapa e = solver::EtapaDeSemilla(*reglas::TipoDeEntero(tipo), k);
    // The clock starts once the stage is dealt, so the times cover the solver alone.
    const auto a = std::chrono::steady_clock::now();
    const solver::Solucion s = solver::Resolver(g, e);
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    if (cada) std::printf("seed %llu %d %d %.3f\n", k, s.limpiable ? 1 : 0, s.puntos, ms.back());
    limpias += s.limpiable;
    puntos += s.puntos;
    estados += static_cast<long long>(s.estados);
  }
  const auto n = static_cast<double>(ms.size());
  std::vector<double> orden = ms;
  std::sort(orden.begin(), orden.end());
  std::printf("tipo %d seeds %llu-%llu: %lld of %zu clearable (%.2f%%), mean best score %.1f\n",
              tipo, desde, hasta, limpias, ms.size(), 100.0 * static_cast<double>(limpias) / n,
              static_cast<double>(puntos) / n);
  // Positions in the sorted times: for 200 seeds the median is element 100, the upper of the
  // middle two, and p99 is element 198. A single seed gives the same time for all three.
  std::printf("solve time: median %.3f ms, p99 %.3f ms, max %.3f ms; mean positions %.0f\n",
              orden[orden.size() / 2], orden[std::min(orden.size() - 1, orden.size() * 99 / 100)],
              orden.back(), static_cast<double>(estados) / n);
  return 0;
}

}  // namespace

// Whatever the run throws (a folder it cannot make, a file it cannot read) ends it with
// the reason and a failure status, not with std::terminate.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "trespicos-solve: " << error.what() << "\n";
    return 1;
  }
}
