#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "rules/Azar.h"
#include "rules/Etapa.h"
#include "rules/TipoJuego.h"

// One whole game as a line of text, and its replay: the game writes the line
// of its best game of each type and the score server replays it with these
// same rules, so a world record is a score that a game really reached.
//
// What a game's score depends on beyond the player's touches is drawn from
// one seed: each stage's deal (from the deck table, reshuffled stage after
// stage) and the roulette's prizes. The line holds that seed, every touch with
// its time on the stage's clock, every lost stage with what the continue
// offer answered, every roulette pick, and extreme's video answer.
namespace partida {

// The line's first word; a line of another form is refused.
inline constexpr std::string_view kCabecera = "TP1";
// The most a line may hold: far past a long game (docs/server.md measures them).
inline constexpr std::size_t kBytesMaximos = std::size_t{64} * 1024;
inline constexpr std::size_t kEventosMaximos = 12000;
// One touch a frame at 60 frames a second is the fastest the table is played;
// times are whole milliseconds, so two touches a frame apart are 16 or 17 ms apart.
inline constexpr int64_t kMsEntreToques = 16;
// No stage lasts longer than a day on its clock (classic has none).
inline constexpr int64_t kMsEtapaMaximos = 86'400'000;

// The table's zone of the stock.
inline constexpr int kZonaMazo = -5;

// The roulette as the game ships it: after every second dealt stage of
// classic and fun, and never in extreme.
inline constexpr int kEtapasPorRuleta = 2;
constexpr bool TipoConRuleta(reglas::TipoJuego t) { return t != reglas::TipoJuego::Extremo; }
inline constexpr std::array<int32_t, 7> kPremiosRuleta = {100, 200, 500, 500, 1000, 2000, 4000};

// The roulette's shuffle of its seven prizes, in place: each showing starts
// from the last one's order. Any container of seven entries.
template <class Lista, class Fuente>
void BarajarPremios(Lista& lista, Fuente& fuente) {
  for (std::size_t p = 0; p < 7; ++p)
    for (int k = 0; k < 3; ++k) {
      const auto j = static_cast<std::size_t>(azar::Entre(fuente, 0, 7));
      std::swap(lista[j], lista[p]);
    }
}

// What the continue offer did when a stage was lost.
enum class Oferta : uint8_t {
  Ninguna = 0,    // none was made: the game ends with the points it has
  Rechazada = 1,  // made, and refused or not watched: the game ends as the lost stage began
  Vista = 2,      // the video was watched: the lost stage is dealt again from its start
};

struct Evento {
  enum class Tipo : uint8_t { Carta, Mazo, Perdida, Ruleta } tipo = Tipo::Carta;
  int32_t valor = 0;  // the slot, the offer's answer or the roulette's card
  int64_t ms = 0;     // a touch: milliseconds since the stage's last touch (or its start)
  bool operator==(const Evento&) const = default;
};

// A game as its line holds it: what it claims and how it got there.
struct Partida {
  reglas::TipoJuego tipo = reglas::TipoJuego::Clasico;
  uint64_t semilla = 0;
  int32_t puntos = 0;         // the score it claims
  int32_t stage = 0;          // the stage it claims, as the profile counts it
  int32_t segundosVideo = 0;  // extreme: the seconds the video bought (0 or 20)
  std::vector<Evento> eventos;
  bool operator==(const Partida&) const = default;
};

std::string Escribir(const Partida& p);
// None, with the reason, for anything but a line Escribir could have written,
// or one past kBytesMaximos or kEventosMaximos.
std::optional<Partida> Leer(std::string_view linea, std::string* error = nullptr);

// What a replay reached.
struct Repeticion {
  std::string error;  // empty when the line is a game the rules allow
  int32_t puntos = 0;
  int32_t stage = 0;
  int32_t comboMax = 0;  // the best combo bonus of one card
};

// A game played event by event on the layout `g` with the table's rules:
// each touch through the same moves the table makes, times within the
// stage's clock and no faster than the table is played. Reproducir feeds it
// a whole line; a player of the rules (a test's bot) can feed it one event
// at a time and read the stage it leaves.
class Reproductor {
 public:
  enum class Estado {
    Juego,    // a stage in play: touches, or a stage let run out on its clock
    Perdida,  // a stage lost: the continue offer's answer comes next
    Ruleta,   // the roulette shows: its pick comes next
    Fin,      // the game is over
  };
  Reproductor(const reglas::Grafo& g, reglas::TipoJuego tipo, uint64_t semilla,
              int32_t segundosVideo);
  // Why `e` cannot come here, empty when it can; after a refusal every
  // event is refused for the same reason.
  std::string Paso(const Evento& e);
  const std::string& Error() const { return error_; }

  Estado estado() const { return estado_; }
  const reglas::Etapa& EtapaActual() const { return e_; }
  int64_t MsEtapa() const { return ms_; }
  int32_t Puntos() const { return ptos_; }
  int32_t Stage() const { return stage_; }
  int32_t ComboMax() const { return comboMax_; }

 private:
  std::string Decidir(const Evento& e);
  std::string Toque(const Evento& e);
  std::string Perder(const Evento& e);
  void Repartir();
  void Limpiar();
  float Restante() const;

  const reglas::Grafo& g_;
  reglas::TipoJuego tipo_;
  int32_t segundosVideo_;
  std::mt19937_64 fuente_;
  reparto::Mazo mazo_ = reparto::MasterCartas();
  std::array<int32_t, 7> premios_{};
  reglas::Etapa e_;
  Estado estado_ = Estado::Juego;
  std::string error_;
  int32_t ptos_ = 0, stage_ = 0, numRuleta_ = 0, comboMax_ = 0;
  int32_t viejoPtos_ = 0, viejoStage_ = 0, viejoNumRuleta_ = 0;
  bool videoUsado_ = false;
  float inicio_ = 0;
  int64_t ms_ = 0;
  int fallos_ = 0;
  int toques_ = 0;
};

// Plays the line's game on the layout `g` with the table's rules: each touch
// through the same moves the table makes, times within the stage's clock and
// no faster than the table is played.
Repeticion Reproducir(const reglas::Grafo& g, const Partida& p);

// The graph of the layout the game ships (data/poscartas, built in): the
// one the score server replays lines on.
const reglas::Grafo& GrafoIncluido();

// The line read, replayed and held to what it claims; the reason when it is
// refused, empty when its score is real.
std::string Verificar(const reglas::Grafo& g, std::string_view linea, Partida* leida = nullptr);

// The table's writer of its game: fed at each decision the rules make, and
// read at the game's end. A game past kEventosMaximos is no longer kept.
class Registro {
 public:
  void Empezar(reglas::TipoJuego tipo, uint64_t semilla);
  void SegundosVideo(int segundos) { p_.segundosVideo = segundos; }
  // A stage is dealt: its times start again.
  void Reparto() { ultimoMs_ = 0; }
  // A touch on slot `zona` (or kZonaMazo) at `ms` on the stage's clock.
  void Toque(int zona, int64_t ms);
  void Perdida(Oferta oferta) { Anotar({Evento::Tipo::Perdida, static_cast<int32_t>(oferta), 0}); }
  void Ruleta(int carta) { Anotar({Evento::Tipo::Ruleta, carta, 0}); }
  // The whole line with the game's claim; empty when the game grew past the bounds.
  std::string Linea(int32_t puntos, int32_t stage) const;

 private:
  void Anotar(const Evento& e);
  Partida p_;
  int64_t ultimoMs_ = 0;
  bool desbordada_ = false;
};

}  // namespace partida
