/*
 * Fills the panel's labels from the core's language and game type; without a core it falls back to
 * the English "Continue?" texts, and a label that is null is skipped.
 */
#include "ads/CanvasVideo.h"

#include <string>

#include "core/Core.h"

void CanvasVideo::PonerTextos() {
  const int extra = TimePremioAds;
  const bool espanol = _core && _core->IdiomaEspanol();
  const bool extremo = _core && _core->GetTipoJuego() == reglas::TipoJuego::Extremo;
  std::string titulo;
  if (extremo)
    titulo = std::to_string(extra) + (espanol ? "sg Extra?" : "sg xtra?");
  else
    titulo = espanol ? "Vida extra?" : "Continue?";
  if (TxtTitulo) TxtTitulo->text = titulo;
  if (TxtTexto) TxtTexto->text = espanol ? "mira el siguiente\nvideo" : "watch the next\nvideo";
  if (TxtSi) TxtSi->text = espanol ? "Sí" : "Yes";
  if (TxtNo) TxtNo->text = "No";
}
