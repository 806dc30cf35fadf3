#include "profile_screens/BotonLogro.h"

#include "core/Core.h"

void BotonLogro::Awake() {
  // A copy's button calls its own medal.
  if (_boton) _boton->onClick = [this] { Pinchado(); };
}

void BotonLogro::Inicio(int numero, const eng::Sprite* spr, Leyenda ajustar, std::string l,
                        std::string s) {
  AjustarLeyenda = std::move(ajustar);
  leyenda = std::move(l);
  stats = std::move(s);
  if (_boton && _boton->target) _boton->target->sprite = spr;
  if (_texto && _core) _texto->text = _core->FormatoNumero(numero);
}

void BotonLogro::SetActivo(bool a) {
  activo = a;
  const eng::Color color = activo ? eng::Color{1, 1, 1, 1} : eng::Color{0.3f, 0.3f, 0.3f, 1};
  // Normal (and so highlighted and selected) take the look; pressed and
  // disabled keep theirs.
  if (_boton) {
    _boton->normal = color;
    if (_boton->target) _boton->target->color = color;
  }
  if (_texto) _texto->color = color;
}

void BotonLogro::Pinchado() {
  if (AjustarLeyenda) AjustarLeyenda(leyenda, stats);
  SetActivo(activo);
}
