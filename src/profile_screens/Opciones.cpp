#include "profile_screens/Opciones.h"

#include <cmath>

#include "audio/Sonido.h"
#include "core/ClienteServidor.h"
#include "core/Core.h"
#include "core/Perfil.h"
#include "protocol/Protocolo.h"

namespace perfil {

namespace {

// With both pictures set, exactly one of the pair is active after the call: on = true shows
// picture 0 and hides picture 1. Either may be null.
void Mostrar(const std::array<eng::GameObject*, 2>& onoff, bool on) {
  if (onoff[0]) onoff[0]->SetActive(on);
  if (onoff[1]) onoff[1]->SetActive(!on);
}

// A missing label is skipped, so callers need no test of their own. The language is read at the
// moment of the call: a text already written stays in its old language until it is written again.
void Poner(eng::TextLabel* t, const char* es, const char* en) {
  if (t) t->text = Core::idiomaspa ? es : en;
}

}  // namespace

void Opciones::References(eng::RefVisitor& v) {
  v.Optional("OSonido", OSonido);
  v.Optional("TxtNombre", TxtNombre);
  v.Optional("TxtInputNombre", TxtInputNombre);
  v.Optional("TxtNombreEntrante", TxtNombreEntrante);
  v.Optional("TxtAviso", TxtAviso);
  v.Optional("TxtTitulo", TxtTitulo);
  v("TxtMusica", TxtMusica);
  v("TxtFx", TxtFx);
  v("TxtVibrar", TxtVibrar);
  v.Optional("EjePedirNombre", EjePedirNombre);
  v("musicaonoff", musicaonoff);
  v("fxonoff", fxonoff);
  v("vibraronoff", vibraronoff);
  v.Optional("_campo", _campo);
  v.Optional("_caret", _caret);
  v("_perfil", _perfil);
  // The pause panel's switches need no server.
  v.Optional("_servidor", _servidor);
}

void Opciones::Update() {
  // TxtInputNombre is not required here: without it the caret is placed by the typed-text label
  // even while the field is empty.
  if (!_caret || !_campo || !TxtNombreEntrante) return;
  const bool escribe = eng::E().Focus() == _campo;
  // On for half a second, off for half, in real time: the panel pauses the game.
  const bool visible = escribe && std::fmod(eng::E().Now(), 1.0) < 0.5;
  // Only the alpha changes, so the caret's object stays active while it blinks.
  _caret->color.a = visible ? 1.f : 0.f;
  if (!visible) return;
  // After the typed text, or before the hint while nothing is typed.
  const bool vacio = _campo->text.empty();
  const eng::TextLabel* junto = vacio && TxtInputNombre ? TxtInputNombre : TxtNombreEntrante;
  float ancho = 0;
  if (auto* video = eng::E().services().video) {
    const float ppu = eng::E().camera.PixelsPerUnit();
    // The text is measured in screen pixels and the width divided back into world units. With size
    // 0.5, scale 1 and 100 pixels per unit, it is measured at 50 pixels, and a width of 240 pixels
    // becomes 2.4 units.
    const float px = junto->size * junto->gameObject()->WorldScale().y * ppu;
    ancho = video->MeasureText(junto->text, px, junto->bold) / ppu;
  }
  // Half the width is used because the position counts from the middle of the text. A width of 2.4
  // puts the caret at 1.26 after typed text, or at -1.28 before the hint. With no video service
  // the width stays 0 and only the small gap is left.
  _caret->gameObject()->localPosition = {vacio ? -ancho / 2 - 0.08f : ancho / 2 + 0.06f, 0};
}

void Opciones::Start() {
  if (TxtNombre && _perfil) TxtNombre->text = _perfil->DatosGetNombre();
  if (_campo)
    _campo->placeholder = Core::idiomaspa ? "Introduce tu nombre..." : "Input your name...";
  Poner(TxtInputNombre, "Introduce tu nombre...", "Input your name...");
  Poner(TxtTitulo, "Opciones", "Options");
  Poner(TxtMusica, "música", "music");
  Poner(TxtFx, "fx", "fx");
  Poner(TxtVibrar, "vibración", "vibrate");
  if (_campo) _campo->Refresh();
  ActualizarEstadoBotones();
  if (EjePedirNombre) EjePedirNombre->SetActive(EsMenuPPal);
  ActualizarCamposNombre();
}

void Opciones::SetMusica() {
  if (!_perfil) return;
  _perfil->DatosSetSonido();
  ActualizarEstadoBotones();
  if (OSonido) OSonido->ActualizarEstadoMusica();
}

void Opciones::SetFx() {
  if (!_perfil) return;
  _perfil->DatosSetFx();
  ActualizarEstadoBotones();
  if (OSonido) OSonido->ActualizarEstadoFx();
}

void Opciones::SetVibrar() {
  if (!_perfil) return;
  _perfil->DatosSetVibrar();
  ActualizarEstadoBotones();
}

void Opciones::ActualizarEstadoBotones() {
  if (!_perfil) return;
  Mostrar(musicaonoff, _perfil->DatosGetSonido());
  Mostrar(fxonoff, _perfil->DatosGetFx());
  Mostrar(vibraronoff, _perfil->DatosGetVibrar());
}

// The entry stays offered in the main menu once a name is stored, so that a
// name can be changed (the server's rules for taken names hold).
void Opciones::ActualizarCamposNombre() {
  if (!_perfil || !TxtNombre) return;
  TxtNombre->text = _perfil->DatosGetNombre();
}

void Opciones::Aviso(const char* es, const char* en) { Poner(TxtAviso, es, en); }

// With a field the text goes into the field and Refresh follows. The label is written directly
// only when there is no field.
void Opciones::Escribir(const std::string& texto) {
  if (_campo) {
    _campo->text = texto;
    _campo->Refresh();
  } else if (TxtNombreEntrante) {
    TxtNombreEntrante->text = texto;
  }
}

void Opciones::Rellenar(const std::string& relleno, protocolo::MedidaNombre medida) {
  Escribir(relleno);
  _relleno = relleno;
  _medidaRelleno = medida;
}

void Opciones::Rechazado(eng::TextField::Refusal por) {
  // Any refusal other than Full is reported as one of characters.
  if (por == eng::TextField::Refusal::Full)
    Aviso("nombre muy largo", "very long name");
  else
    Aviso("caracteres no válidos", "characters not allowed");
}

void Opciones::EnviarNombre() {
  if (!_servidor) return;
  const std::string nombre = _campo              ? _campo->text
                             : TxtNombreEntrante ? TxtNombreEntrante->text
                                                 : "";
  // Whatever reached the field, a name with a control character or broken
  // UTF-8 goes neither to the server nor to the profile.
  if (!eng::ValidUtf8(nombre) || protocolo::TieneControl(nombre)) {
    Aviso("caracteres no válidos", "characters not allowed");
    return;
  }
  // Counted as the server counts it, so a name sent is never refused for its length.
  // The filler a refused name leaves in the field is the screen's, not the
  // player's: sent as it stands it would become the name for good.
  const protocolo::MedidaNombre medida =
      !_relleno.empty() && nombre == _relleno ? _medidaRelleno : protocolo::MedirNombre(nombre);
  if (medida == protocolo::MedidaNombre::Corta) {
    Aviso("nombre muy corto", "very short name");
    Rellenar("dqdqd", medida);
    return;
  }
  if (medida == protocolo::MedidaNombre::Larga) {
    Aviso("nombre muy largo", "very long name");
    Rellenar("dqdq", medida);
    return;
  }
  // The request holds the whole game until it is answered (at most its
  // time-out): a frame drawn first says so, so the window does not look frozen.
  Aviso("enviando...", "sending...");
  eng::E().Render();
  const std::optional<std::string> respuesta = _servidor->EnvioNombre(nombre);
  if (TxtAviso) TxtAviso->text = respuesta.value_or("");
  if (!respuesta) {
    Escribir("");  // accepted: the stored name above shows it
    _relleno.clear();
  }
  ActualizarCamposNombre();
}

}  // namespace perfil
