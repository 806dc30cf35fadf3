// A game's line: its text both ways, and the replay that holds it to what it
// claims. The games are played through the replay itself by a plain player
// (PartidaJugada.h); that the table writes such lines is tests/table's.
#include "rules/Partida.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PartidaJugada.h"
#include "rules/Limites.h"

namespace {

using partida::Evento;
using partida::Partida;
using reglas::TipoJuego;

const reglas::Grafo& G() { return partida::GrafoIncluido(); }

// The three seeds include the all-ones one, the largest a 64-bit seed can be, so the text form has
// to carry the full width without loss. Both halves matter: equality after reading proves that no
// field is dropped, and the empty string from Verificar means that the replay agreed with the
// claimed score.
TEST(Partida, LinesOfEachTypeReadBackAndReplayToTheirScore) {
  for (TipoJuego tipo : reglas::kTiposJuegoTodos) {
    for (uint64_t semilla : {1ull, 77ull, 0xFFFFFFFFFFFFFFFFull}) {
      SCOPED_TRACE(testing::Message() << reglas::Entero(tipo) << " " << semilla);
      const Partida p = tptest::PartidaJugada(tipo, semilla, 4);
      const std::string linea = partida::Escribir(p);
      std::string error;
      const auto leida = partida::Leer(linea, &error);
      ASSERT_TRUE(leida) << error;
      EXPECT_EQ(*leida, p);
      EXPECT_EQ(partida::Verificar(G(), linea), "");
      EXPECT_LE(p.puntos, reglas::PuntosMaximos(tipo, p.stage)) << "within the plausible bounds";
    }
  }
}

// What the table's writer puts down is the same line: times as differences,
// never negative, and nothing once the game outgrew the bounds.
TEST(Partida, TheTablesWriterKeepsTimesPerStage) {
  // The expected text can be traced by hand: 500 gives d500, 520 - 500 gives M20, and 510 lies
  // before 520, so e gets 0 and not -10. The second Reparto starts the times again from zero;
  // without that, the touch at 40 would also come out as 0 instead of f40.
  partida::Registro r;
  r.Empezar(TipoJuego::Divertido, 9);
  r.Reparto();
  r.Toque(3, 500);
  r.Toque(partida::kZonaMazo, 520);
  r.Toque(4, 510);  // a clock read twice in one frame never goes back
  r.Perdida(partida::Oferta::Vista);
  r.Reparto();
  r.Toque(5, 40);
  EXPECT_EQ(r.Linea(123, 1), "TP1 1 0000000000000009 123 1 0 d500M20e0P2f40");
  partida::Registro largo;
  largo.Empezar(TipoJuego::Clasico, 1);
  // The loop runs to kEventosMaximos inclusive, so it records one touch more than the bound. Linea
  // then gives an empty string, not a line cut down to the events that fit.
  for (size_t i = 0; i <= partida::kEventosMaximos; ++i)
    largo.Toque(0, static_cast<int64_t>(100 * (i + 1)));
  EXPECT_EQ(largo.Linea(1, 1), "");
}

// Every way a line can lie or break, each refused.
TEST(Partida, LinesThatAreNotTheirGameAreRefused) {
  const Partida fun = tptest::PartidaJugada(TipoJuego::Divertido, 5, 3);
  const Partida clasico = tptest::PartidaJugada(TipoJuego::Clasico, 6, 3);
  const Partida extremo = tptest::PartidaJugada(TipoJuego::Extremo, 7, 2);
  // Some cases below reach into this game by fixed position, such as eventos[5], or keep only half
  // of it, so a very short game would make them meaningless.
  ASSERT_GE(fun.eventos.size(), 20u);
  // The game is taken by value, so each case spoils its own copy and the three games stay good.
  // The edit comes before Escribir, which leaves the spoiled game in the writer's own layout.
  auto cambiada = [](Partida p, const std::function<void(Partida&)>& f) {
    f(p);
    return partida::Escribir(p);
  };
  // Gives back a reference into the game passed in, so assigning to it edits that game. It throws
  // when no such event exists, because a case that changed nothing would be testing a good line.
  auto primera = [](Partida& p, Evento::Tipo t) -> Evento& {
    for (Evento& e : p.eventos)
      if (e.tipo == t) return e;
    throw std::logic_error("no such event");
  };
  const std::string buena = partida::Escribir(fun);
  struct Caso {
    const char* que;
    std::string linea;
  };
  const std::vector<Caso> casos{
      {"a point more", cambiada(fun, [](Partida& p) { p.puntos += 1; })},
      {"a stage more", cambiada(fun, [](Partida& p) { p.stage += 1; })},
      {"a touch on a covered card",
       cambiada(fun, [&](Partida& p) { primera(p, Evento::Tipo::Carta).valor = 0; })},
      {"a draw where a card was played", cambiada(fun,
                                                  [&](Partida& p) {
                                                    // Type and value change together, so the event is a
                                                    // proper stock touch and only its place in the game
                                                    // is wrong.
                                                    Evento& e = primera(p, Evento::Tipo::Carta);
                                                    e.tipo = Evento::Tipo::Mazo;
                                                    e.valor = partida::kZonaMazo;
                                                  })},
      {"another seed", cambiada(fun, [](Partida& p) { p.semilla += 1; })},
      {"touches faster than a frame", cambiada(fun, [](Partida& p) { p.eventos[5].ms = 15; })},
      {"a touch after the clock ran out",
       cambiada(fun, [](Partida& p) { p.eventos[5].ms = 121'000; })},
      {"extreme's touch past 60 s",
       cambiada(extremo, [](Partida& p) { p.eventos[2].ms = 60'000; })},
      {"extreme's video seconds it did not buy",
       cambiada(extremo, [](Partida& p) { p.segundosVideo = 19; })},
      {"video seconds outside extreme", cambiada(fun, [](Partida& p) { p.segundosVideo = 20; })},
      {"a classic stage given up with moves left",
       cambiada(clasico,
                [](Partida& p) {
                  // After three events the stage still has moves, so a loss declared here
                  // contradicts the replay.
                  p.eventos.resize(3);
                  p.eventos.push_back({Evento::Tipo::Perdida, 0, 0});
                })},
      {"a second continue", cambiada(fun,
                                     [](Partida& p) {
                                       // The value 2 is how Oferta::Vista is written, as in the P2
                                       // of the writer's test. The closing event becomes such a
                                       // loss, and another one follows it.
                                       p.eventos.back().valor = 2;
                                       p.eventos.push_back({Evento::Tipo::Perdida, 2, 0});
                                     })},
      {"events after the end", cambiada(fun,
                                        [](Partida& p) {
                                          p.eventos.push_back({Evento::Tipo::Perdida, 0, 0});
                                        })},
      {"cut short", cambiada(fun, [](Partida& p) { p.eventos.resize(p.eventos.size() / 2); })},
      {"cut in the middle of a touch", buena.substr(0, buena.size() - 3)},
      {"too long", buena + std::string(partida::kBytesMaximos, '1')},
      {"too many events",
       [] {
         std::string l = "TP1 0 0000000000000001 0 1 0 ";
         for (size_t i = 0; i <= partida::kEventosMaximos; ++i) l += "M20";
         return l;
       }()},
      {"an unknown event", buena + "Z5"},
      {"a roulette pick out of range", buena + "R7"},
      {"no header", buena.substr(4)},
      {"a short seed", "TP1 1 12 0 1 0 P0"},
      {"an empty line", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    // An empty string would mean acceptance. The message shows just the first 200 characters,
    // since some of these lines are built to pass the size limits.
    EXPECT_NE(partida::Verificar(G(), c.linea), "") << c.linea.substr(0, 200);
  }
  // A number with a leading zero is not the writer's form.
  std::string cero = buena;
  // The search starts at offset 30, past the seed, which ends at offset 21. The zero goes in after
  // the first character that follows the space found, so a field 0 becomes 00, or a touch d500
  // would become d0500. The number keeps its value, and only its form can be refused.
  cero.insert(cero.find(' ', 30) + 2, "0");
  EXPECT_FALSE(partida::Leer(cero));
  EXPECT_EQ(partida::Verificar(G(), buena), "") << "the untouched line still passes";
}

}  // namespace
