#include "Plausible.h"

#include "rules/Limites.h"

namespace tpserver {

namespace {

// A type's three figures as the query names them.
struct Tipo {
  reglas::TipoJuego tipo;
  int32_t score, stage, games;
  const char* scoreKey;
  const char* stageKey;
  const char* gamesKey;
};

}  // namespace

std::string ImpossibleFigures(const Figures& f) {
  // Extreme is one stage and sends none: a game that scored played it.
  const Tipo tipos[] = {
      {reglas::TipoJuego::Clasico, f.classicScore, f.classicStage, f.classicGames, "crec", "cfas",
       "cpar"},
      {reglas::TipoJuego::Divertido, f.funScore, f.funStage, f.funGames, "frec", "ffas", "fpar"},
      {reglas::TipoJuego::Extremo, f.extremeScore, f.extremeGames > 0 ? 1 : 0, f.extremeGames,
       "erec", nullptr, "epar"},
  };
  for (const Tipo& t : tipos) {
    if ((t.score > 0 || t.stage > 0) && t.games == 0)
      return std::string(t.score > 0 ? t.scoreKey : t.stageKey) + " without a game in " +
             t.gamesKey;
    // The best score may come from another game than the highest stage, but
    // from none that went further.
    if (t.score > reglas::PuntosMaximos(t.tipo, t.stage))
      return std::string(t.scoreKey) + " is more than the rules give " +
             (t.stageKey ? std::string("up to the stage in ") + t.stageKey
                         : std::string("in a stage"));
  }
  if (f.extremeCombo > reglas::kBonusComboMaximo)
    return "ecom is more than a run through the whole table earns";
  if (f.extremeCombo > 0 && f.extremeGames == 0) return "ecom without a game in epar";
  return {};
}

}  // namespace tpserver
