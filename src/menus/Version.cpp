/*
 * Start writes one text to the label and its shadows; the shadows come first, so they are filled
 * even when the main label is unset.
 */
#include "menus/Version.h"

#include "core/Core.h"

void Version::Start() {
  const std::string texto = "V 1." + std::to_string(_core ? _core->Version : 0);
  for (eng::TextLabel* s : _sombras) {
    if (!s) continue;
    s->text = texto;
    s->sortingOrder = Orden - 1;
    s->sortingLayer = Capa;
  }
  if (!_txtVersion) return;
  _txtVersion->text = texto;
  _txtVersion->sortingOrder = Orden;
  _txtVersion->sortingLayer = Capa;
}
