/*
 * Start turns two constant tables and the profile's figures into medals. The column picks the
 * caption, the set of thresholds and, through Progreso, the player's figure; the row picks one
 * threshold of the set. The two tables and Progreso are joined by nothing but the column number,
 * so all three must keep the same order. Each medal receives a callback into AjustarLeyenda,
 * through which it can replace the text of the two labels shared by the whole board.
 */
#include "profile_screens/Logros.h"

#include "core/Core.h"
#include "core/Perfil.h"
#include "profile_screens/BotonLogro.h"

namespace {

// Thresholds fall from row 0 to row 4, so a column's hardest medal has its lowest id.
constexpr int kUmbrales[Logros::kColumnas][Logros::kFilas] = {
    {10000, 5000, 1000, 500, 50},           // games, classic
    {120000, 100000, 80000, 50000, 20000},  // best score, classic
    {25, 20, 15, 10, 5},                    // highest stage, classic
    {10000, 5000, 1000, 500, 50},           // games, fun
    {120000, 100000, 80000, 50000, 20000},  // best score, fun
    {20, 15, 10, 6, 3},                     // highest stage, fun
    {10000, 5000, 1000, 500, 50},           // games, extreme
    {20000, 18000, 16000, 14000, 12000},    // best score, extreme
    {720, 600, 500, 400, 200},              // best combo, extreme
};

// The threshold is written between the two halves: column 0, row 4 gives "Juega 50 partidas" in
// Spanish and "Play 50 times" in English.
struct Descripcion {
  const char* esAntes;
  const char* esDespues;
  const char* enAntes;
  const char* enDespues;
};

constexpr Descripcion kDescripciones[Logros::kColumnas] = {
    {"Juega ", " partidas\nen modo classic", "Play ", " times\nin classic mode"},
    {"Gana ", " ptos\nen modo classic", "Get ", " pts\nin classic mode"},
    {"Alcanza la fase ", "\nen modo classic", "Reach stage ", "\nin classic mode"},
    {"Juega ", " partidas\nen modo fun", "Play ", " times\nin fun mode"},
    {"Gana ", " ptos\nen modo fun", "Get ", " pts\nin fun mode"},
    {"Alcanza la fase ", "\nen modo fun", "Reach stage ", "\nin fun mode"},
    {"Juega ", " partidas\nen modo extreme", "Play ", " times\nin extreme mode"},
    {"Gana ", " ptos\nen modo extreme", "Get ", " pts\nin extreme mode"},
    {"Consigue un combo de\n", " en modo extreme", "Get a combo of\n ", " in extreme mode"},
};

// Column 8, the best combo, has no case of its own and falls to the default; a column added later
// without a case would show the combo too.
int Progreso(const Perfil& perfil, int columna) {
  switch (columna) {
    case 0:
      return perfil.DatosGetPartidas(reglas::TipoJuego::Clasico);
    case 1:
      return perfil.DatosGetRecord(reglas::TipoJuego::Clasico);
    case 2:
      return perfil.DatosGetJuegoLevel(reglas::TipoJuego::Clasico);
    case 3:
      return perfil.DatosGetPartidas(reglas::TipoJuego::Divertido);
    case 4:
      return perfil.DatosGetRecord(reglas::TipoJuego::Divertido);
    case 5:
      return perfil.DatosGetJuegoLevel(reglas::TipoJuego::Divertido);
    case 6:
      return perfil.DatosGetPartidas(reglas::TipoJuego::Extremo);
    case 7:
      return perfil.DatosGetRecord(reglas::TipoJuego::Extremo);
    default:
      return perfil.DatosGetCombo();
  }
}

}  // namespace

void Logros::References(eng::RefVisitor& v) {
  v("_core", _core);
  v("OBotonLogro", OBotonLogro);
  v("EjeLogro", EjeLogro);
  v("Titulo", Titulo);
  v("Leyenda", Leyenda);
  v("Stats", Stats);
  v("_perfil", _perfil);
}

void Logros::Start() {
  Core* core = _core;
  if (!core || !_perfil || !OBotonLogro || !EjeLogro) return;
  // Flattened to id = 5 x column + row: column 2, row 3 is id 13, with threshold 10. SprLogros is
  // indexed the same way, so its pictures must follow this order.
  for (int c = 0; c < kColumnas; ++c)
    for (int f = 0; f < kFilas; ++f)
      numero[static_cast<size_t>(c) * 5 + static_cast<size_t>(f)] = kUmbrales[c][f];
  const bool es = core->IdiomaEspanol();
  medallas_.clear();
  for (int c = 0; c < kColumnas; ++c) {
    const int progreso = Progreso(*_perfil, c);
    const Descripcion& d = kDescripciones[c];
    for (int f = 0; f < kFilas; ++f) {
      const auto id = static_cast<size_t>(c) * 5 + static_cast<size_t>(f);
      BotonLogro* m = eng::E().Instantiate(*OBotonLogro, EjeLogro);
      m->gameObject()->name = "Logro" + std::to_string(id);
      // Columns run from x = -260 to 260 and rows from y = -20 to -320, local to EjeLogro.
      m->gameObject()->localPosition = {-260.f + 65.f * c, -20.f - 75.f * f};
      const std::string umbral = std::to_string(numero[id]);
      const std::string leyenda =
          es ? d.esAntes + umbral + d.esDespues : d.enAntes + umbral + d.enDespues;
      // The callback holds this screen's address, so the screen must outlive any use of it. The
      // progress is not capped at the threshold: 12000 games read "12000/10000".
      m->Inicio(
          numero[id], SprLogros[id],
          [this](const std::string& l, const std::string& s) { AjustarLeyenda(l, s); }, leyenda,
          std::to_string(progreso) + "/" + umbral);
      // Reaching the threshold exactly earns the medal: 500 games light ids 3 and 4 of column 0,
      // not id 2.
      m->SetActivo(progreso >= numero[id]);
      // Pushed in rising id order, which is what lets Medallas() be indexed by id.
      medallas_.push_back(m);
    }
  }
  if (Titulo) Titulo->text = es ? "Logros" : "Medals";
  if (Leyenda)
    Leyenda->text =
        es ? "Pulsa un logro para\nsaber como obtenerlo" : "Press a medal to know\nhow to get it";
}

void Logros::AjustarLeyenda(const std::string& leyenda, const std::string& stats) {
  if (Leyenda) Leyenda->text = leyenda;
  if (Stats) Stats->text = stats;
}
