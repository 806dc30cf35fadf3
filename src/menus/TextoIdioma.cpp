/*
 * Finds the label on the first activation if unset, then rewrites its text at each one.
 */
#include "menus/TextoIdioma.h"

#include "core/Core.h"

void TextoIdioma::OnEnable() {
  if (!_texto) _texto = gameObject()->GetComponent<eng::TextLabel>();
  if (_texto) _texto->text = Core::idiomaspa ? Es : En;
}
