#include "table/FocoMesa.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Core.h"
#include "menus/CanvasMenu.h"
#include "table/Juego.h"

namespace {

bool EnJuego(const Juego& j) {
  return j.GetFase() == static_cast<int>(TipoFase::Juego) && !eng::E().Paused() &&
         (!j._canvasMenu || j._canvasMenu->NumCanvas == -1);
}

bool Tocable(const Carta* c) { return c && c->_col && c->_col->IsActiveAndEnabled(); }

}  // namespace

void ObjetivosMesa(const Juego& j, std::vector<eng::FocusTarget>& out) {
  if (!EnJuego(j)) return;
  const size_t first = out.size();
  for (size_t n = 0; n < j.Mesa().size(); ++n)
    if (Carta* c = j.Mesa()[n]; Tocable(c))
      out.push_back({c->_col, "slot " + std::to_string(n), -1, c->_col->WorldCentre()});
  // The stock stays a target while its next card settles after a draw, so
  // the highlight waits there for the next press instead of wandering off.
  if (!j.Mazo().empty() && j.Mazo().front()->_col)
    out.push_back({j.Mazo().front()->_col, "stock", -1, j.Mazo().front()->_col->WorldCentre()});
  // Rows are the heights the cards stand at, from the top: the layout's rows
  // of the peaks, and the stock's below them.
  std::vector<float> heights;
  for (size_t i = first; i < out.size(); ++i) heights.push_back(out[i].at.y);
  std::sort(heights.begin(), heights.end(), std::greater<>());
  constexpr float kRowGap = 0.1f;  // world units: cards of one row stand level
  std::vector<float> rows;
  for (float h : heights)
    if (rows.empty() || rows.back() - h > kRowGap) rows.push_back(h);
  for (size_t i = first; i < out.size(); ++i) {
    const float y = out[i].at.y;
    const auto r =
        std::find_if(rows.begin(), rows.end(), [y](float h) { return h - y <= kRowGap; });
    out[i].row = static_cast<int>(r - rows.begin());
  }
}

eng::BoxCollider2D* MazoParaRobar(const Juego& j) {
  if (!EnJuego(j) || j.Mazo().empty() || !Tocable(j.Mazo().front())) return nullptr;
  return j.Mazo().front()->_col;
}
