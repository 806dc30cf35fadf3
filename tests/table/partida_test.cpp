// The game's line of a whole game played on the real table scene by the bot:
// every line the table writes replays, with the rules library the score
// server uses, to exactly the score and stage the table reached.
#include "rules/Partida.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MesaJugada.h"
#include "core/Perfil.h"
#include "menus/CanvasMenu.h"
#include "roulette/CartaRuleta.h"
#include "roulette/Ruleta.h"

namespace {

using eng::E;

class PartidaMesa : public Mesa {
 protected:
  bool Fase(TipoFase f) const { return j->GetFase() == static_cast<int>(f); }
  bool Tocar(const std::string& nombre) {
    eng::GameObject* o = E().FindObject(nombre);
    if (!o || !o->ActiveInHierarchy()) return false;
    E().TapCollider(o->GetComponent<eng::BoxCollider2D>());
    return true;
  }
  // Plays until the game is over: the bot's touches at a changing pace, a
  // roulette card when the roulette shows, `respuesta` to a continue offer.
  // From stage `rendirse` on it draws the stock first, so that the game ends.
  void JugarPartida(int rendirse, const std::string& respuesta) {
    int toque = 0;
    for (int f = 0; f < 60 * 60 * 30 && !Fase(TipoFase::GOver); ++f) {
      if (j->_ruleta->gameObject()->ActiveInHierarchy()) {
        Frames(40);
        E().TapCollider(j->_ruleta->Cartas()[static_cast<size_t>(j->Stage() % 7)]->_col);
        Frames(200);
        continue;
      }
      if (j->_canvasMenu->NumCanvas == 1) {
        Frames(40);
        ASSERT_TRUE(Tocar(respuesta));
        // The video plays; the game ends or the stage is dealt again. Past
        // the end the table soon leaves its scene: stop there.
        for (int g = 0; g < 60 * 10 && !Fase(TipoFase::GOver) && !EnJuego(); ++g) Frames(1);
        continue;
      }
      if (!EnJuego()) {
        Frames(1);
        continue;
      }
      const bool rendido = j->Stage() >= rendirse && j->EtapaMesa().CartasEnMazo() > 0;
      const Jugada jd = rendido ? Jugada{Jugada::Robar, -1} : ElegirJugada(*j);
      if (jd.tipo == Jugada::Carta) {
        TocarSlot(jd.slot);
      } else if (jd.tipo == Jugada::Robar) {
        TocarMazo();
      } else {
        Frames(1);  // the waste card still on its way
        continue;
      }
      // One frame to twenty: the fastest the table is played, and slower.
      Frames(1 + (toque++ * 7) % 20);
    }
    ASSERT_TRUE(Fase(TipoFase::GOver));
  }
};

TEST_F(PartidaMesa, TheLineOfABotsGameReplaysToItsScore) {
  struct Case {
    int tipo;
    uint64_t seed;
    int rendirse;           // the stage from which the bot gives up
    bool anuncios;          // a video is loaded: the continue offer comes
    std::string respuesta;  // its answer
  };
  // Seeds on which the bot clears stages: the roulette comes, extreme's
  // stage is cleared; and games that lose a stage to the stock.
  const std::vector<Case> casos{
      {0, 410, 6, false, ""},       {1, 410, 6, false, ""},       {2, 417, 2, false, ""},
      {0, 401, 3, true, "VideoSi"}, {1, 405, 3, true, "VideoNo"}, {2, 400, 2, true, "VideoSi"},
      {2, 307, 1, false, ""},
  };
  std::string todas;  // what the games went through, to see that each path was taken
  for (const Case& k : casos) {
    SCOPED_TRACE(testing::Message()
                 << "type " << k.tipo << " seed " << k.seed << " " << k.respuesta);
    Abrir(k.tipo, k.seed, k.anuncios);
    JugarPartida(k.rendirse, k.respuesta);
    const std::string linea = j->LineaPartida();
    ASSERT_FALSE(linea.empty());
    todas += linea + (k.tipo == 2 && linea.back() != '0' ? "X" : "") + "\n";
    partida::Partida leida;
    EXPECT_EQ(partida::Verificar(partida::GrafoIncluido(), linea, &leida), "") << linea;
    EXPECT_EQ(leida.puntos, j->Ptos());
    EXPECT_EQ(leida.stage, j->Stage());
    EXPECT_EQ(leida.semilla, k.seed) << "the first game after a seed deals from it";
    const partida::Repeticion r = partida::Reproducir(partida::GrafoIncluido(), leida);
    EXPECT_EQ(r.puntos, j->Ptos());
    if (k.tipo == 2) {
      EXPECT_EQ(r.comboMax, j->ComboMax());
    }
    // A fresh profile: the game is the best of its type, and its line is kept.
    const Perfil& perfil = *sesion->contexto().perfil;
    if (j->Ptos() > 0) {
      EXPECT_EQ(perfil.DatosPartida[static_cast<size_t>(k.tipo)], linea);
    }
  }
  for (const char* visto : {"R", "P1", "P2", "X"})
    EXPECT_NE(todas.find(visto), std::string::npos) << visto << "\n" << todas;
  EXPECT_NE(todas.find("TP1 2 0000000000000190 "), std::string::npos);
}

// The game's own source deals: a second game after the seed deals another
// table, and its line names the seed it drew.
TEST_F(PartidaMesa, EachGameDealsFromASeedOfItsOwn) {
  Jugar(1, 311);
  const uint64_t primera = j->Semilla();
  const auto mesa = j->EtapaMesa().mesa;
  EXPECT_EQ(primera, 311u);
  EXPECT_EQ(reglas::EtapaDeSemilla(reglas::TipoJuego::Divertido, 311).mesa, mesa);
  sesion->engine().LoadScene("Juego");
  Frames(1);
  j = E().FindComponents<Juego>().front();
  Esperar(5.5);
  EXPECT_NE(j->Semilla(), primera);
  EXPECT_EQ(reglas::EtapaDeSemilla(reglas::TipoJuego::Divertido, j->Semilla()).mesa,
            j->EtapaMesa().mesa);
}

}  // namespace
