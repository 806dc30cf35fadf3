// What a game's line costs the score server: the size of whole games' lines and the time of
// their replay (partida::Verificar: read, replay, compare), per line. The games are played
// through the replay by the tests' plain player, to stage 3 (a typical game) and on as far
// as it gets (a long one), for seeds 1 to N of each type.
//
//   trespicos-bench-replay [SEEDS]      (default 200)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "PartidaJugada.h"
#include "rules/Partida.h"

namespace {

struct Figures {
  std::vector<size_t> bytes, events;
  std::vector<double> micros;
};

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}
template <class T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int Medir(int argc, char** argv) {
  const int seeds = argc > 1 ? std::atoi(argv[1]) : 200;
  const char* tipos[] = {"classic", "fun", "extreme"};
  for (reglas::TipoJuego tipo : reglas::kTiposJuegoTodos) {
    for (int rendirse : {3, 1000}) {
      Figures f;
      for (int s = 1; s <= seeds; ++s) {
        const partida::Partida p = tptest::PartidaJugada(tipo, static_cast<uint64_t>(s), rendirse);
        const std::string linea = partida::Escribir(p);
        constexpr int kVeces = 20;
        const auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < kVeces; ++k)
          if (!partida::Verificar(partida::GrafoIncluido(), linea).empty()) return 1;
        const auto t1 = std::chrono::steady_clock::now();
        f.micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / kVeces);
        f.bytes.push_back(linea.size());
        f.events.push_back(p.eventos.size());
      }
      std::printf(
          "%-8s %-7s lines: bytes median %zu, largest %zu; events median %zu, largest %zu; "
          "replay per line: median %.1f us, p99 %.1f us, largest %.1f us\n",
          tipos[reglas::Indice(tipo)], rendirse == 3 ? "typical" : "long", Median(f.bytes),
          *std::max_element(f.bytes.begin(), f.bytes.end()), Median(f.events),
          *std::max_element(f.events.begin(), f.events.end()), Median(f.micros),
          Percentile(f.micros, 0.99), *std::max_element(f.micros.begin(), f.micros.end()));
    }
  }
  return 0;
}

int main(int argc, char** argv) {
  try {
    return Medir(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trespicos-bench-replay: %s\n", e.what());
    return 1;
  }
}
