/*
 * Start reads the stored consent and either asks for the next scene or fills the panel's labels in
 * the core's language. After that the three handlers decide what happens: accepting writes the key
 * that Start reads and moves on, refusing closes the application through the core, and the third
 * opens the policy page while the panel stays as it is. The two notice builders only assemble
 * strings and change no state, so they can be called at any time.
 */
#include "menus/Politicas.h"

#include "core/Core.h"
#include "core/ProtocoloServidor.h"

namespace {
// Fetched anew on each call and dereferenced unchecked, so the engine must have its store service
// in place before Start or SiAcepto runs.
plat::Store& Almacen() { return *eng::E().services().store; }
}  // namespace

void Politicas::Start() {
  // Any value other than 0 counts as consent, not just the 1 that SiAcepto writes.
  if (Almacen().GetInt(kClave) != 0) {
    _core->CargarEscena("Loading", false);
    // Nothing below runs once consent is stored: the panel is not activated and the labels keep
    // the text the scene gave them.
    return;
  }
  // The panel object may be unset, but the five labels below are written unchecked, so the scene
  // must bind them all.
  if (EjePoliticas) EjePoliticas->SetActive(true);
  // The language is read once here, so a change made while the panel is open does not reach its
  // texts. Anything that is not Spanish gets English.
  const bool es = _core->IdiomaEspanol();
  Botonsiu->text = es ? "ACEPTO\nJUGAR" : "I ACCEPT\nPLAY";
  Botonno->text = es ? "NO Acepto\nSALIR" : "NO Accept\nEXIT";
  Botonpoliticas->text = es ? "Política de\nPrivacidad" : "Privacy\nPolicy";
  Textopoliticas->text = es ? Texto_Es() : Texto();
  // With TituloJuego "Juego" and Version 7 the title reads "Juego   V 1.7"; the number is appended
  // as it is, with no padding.
  Titulo->text = TituloJuego + "   V 1." + std::to_string(_core->Version);
}

// The consent is stored before the scene change is requested, so that the next Start finds it and
// skips the panel.
void Politicas::SiAcepto() {
  Almacen().SetInt(kClave, 1);
  _core->CargarEscena("Loading", false);
}

// At once and storing nothing, so the next launch asks again.
void Politicas::NoAcepto() { _core->CierreTotal(); }

// Neither stores anything nor changes scene, so the player can read the policy and still choose.
// The result of OpenUrl is dropped: a page that fails to open leaves the panel unchanged.
void Politicas::CargarPoliticas() {
  eng::E().services().device->OpenUrl(
      protocolo::DireccionPaginaPrivacidad(DireccionWeb, _core->IdiomaEspanol()));
}

// Must say the same as Texto(): Start shows one or the other, so a change to the terms belongs in
// both.
std::string Politicas::Texto_Es() const {
  // The adjacent literals are joined at compile time, and only the domain is inserted at run time,
  // in two places. Each bold tag opened before the domain is closed by the literal after it, so
  // the pieces must be edited together.
  return "<b>Trelkin Studio</b> valora el uso de datos seguro y transparente.\n"
         "Los datos que usted comparte con nosotros sirven para brindarle la mejor experiencia de "
         "juego posible.\n"
         "\n"
         "<b>Esta aplicación guarda en su dispositivos los siguientes datos:</b>\n"
         " - Alias de juego e id interna de la aplización.\n"
         " - Puntajes del juego.\n"
         " - Partidas jugadas.\n"
         "Estos datos, y no otros, son transferidos a nuestra base de datos y usados tanto para "
         "mejorar el contenido y la experiencia del juego como comprender mejor cómo se utilizan "
         "nuestras aplicaciones.\n"
         "\n"
         "<b>Herramientas de terceros:</b>\n"
         " - AdMob, (version gratuita)\n"
         " - Google Play Services.\n"
         "Éstos recolectan datos de los cuales no somos responsables.\n"
         "\n"
         "<b>Esta aplicación utiliza las siguientes funciones:</b>\n"
         " - Conexión a internet: para recepcion de noticias de nuestros juegos, envio de datos de "
         "puntuaciones y récords online.\n"
         " - AdMob: para publicidad, (version gratuita)\n"
         "\n"
         "Si acepta está conforme tanto con lo anteriormente descrito como con nuestras políticas "
         "de privacidad detalladas en <b>" +
         DominioWeb +
         "</b>.\n"
         "\n"
         "De no estar conforme con algún punto de esta información puede proceder a la "
         "desinstalación de la aplicacion y se inhabilitarán los servicios de ésta.\n"
         "\n"
         "Para más información acerca de esta aplicación y sobre las herramientas usadas por "
         "terceros acuda a <b>" +
         DominioWeb + "</b>.";
}

std::string Politicas::Texto() const {
  return "<b>Trelkin Studio</b> values the use of secure and transparent data.\n"
         "The data you share with us is used to provide you with the best possible gaming "
         "experience.\n"
         "\n"
         "<b>This application stores the following data in its device:</b>\n"
         " - Game alias and internal id of the application.\n"
         " - Game scores.\n"
         " - Games played.\n"
         "This data, and not others, is transferred to our database and used both to improve the "
         "content and experience of the game and to better understand how our applications are "
         "used.\n"
         "\n"
         "<b>Third-party tools:</b>\n"
         " - AdMob, (free version)\n"
         " - Google Play Services.\n"
         "These collect data for which we are not responsible.\n"
         "\n"
         "<b>This application uses the following functions:</b>\n"
         " - Internet connection: to receive news of our games, send out scores and records "
         "online.\n"
         " - AdMob: for ads, (free version)\n"
         "\n"
         "If you agree to this, you agree to be bound by both the above and our privacy policies "
         "listed at <b>" +
         DominioWeb +
         "</b>.\n"
         "\n"
         "If you do not agree with any of this information, you can uninstall the application and "
         "the services will be disabled.\n"
         "\n"
         "For more information about this application and the tools used by third parties go to "
         "<b>" +
         DominioWeb + "</b>.";
}
