#include "core/Core.h"

#include "core/Formato.h"
#include "core/Perfil.h"

bool Core::idiomaspa = false;
std::string Core::DatosPais;

IdiomaDispositivo LeerIdioma(const std::string& lengua) {
  return {lengua == "Spanish", lengua.substr(0, 3)};
}

// --- lifecycle -------------------------------------------------------------------

Core* Core::Superviviente() {
  if (!eng::Engine::Exists()) return nullptr;
  for (Core* c : eng::E().FindComponents<Core>(true))
    if (!c->_copia) return c;
  return nullptr;
}

void Core::Awake() {
  if (Superviviente() != this) {
    // A copy from a scene that can also be started on its own: the first
    // core stays, this one goes before anything of its scene starts.
    _copia = true;
    gameObject()->Destroy();
    return;
  }
  eng::E().DontDestroyOnLoad(gameObject());
  _android = true;

  plat::Device* device = eng::E().services().device;
  const IdiomaDispositivo idioma = LeerIdioma(device ? device->SystemLanguage() : "Unknown");
  DatosPais = idioma.pais;
  idiomaspa = idioma.espanol;
  const formato::SimbolosNumero simbolos =
      formato::SimbolosDeCultura(device ? device->Culture() : "");
  _separadorGrupos = simbolos.separador;
  _signoMenos = simbolos.menos;
}

void Core::Start() {
  if (micursor) eng::E().services().video->SetCursor(micursor->texture, 0, 0);
  if (micursorSobre) eng::E().services().video->SetTouchCursor(micursorSobre->texture, 0, 0);
}

// --- core services ----------------------------------------------------------------

float Core::GetTime() const { return eng::E().GameDeltaTime(); }

void Core::CargarEscena(const std::string& escena, bool escenaFinaljuego) {
  CargaJuego = escenaFinaljuego;
  eng::E().LoadScene(escena);
}

void Core::CargarEscena(const std::string& escena, bool escenaFinaljuego, bool grabarrecords) {
  if (grabarrecords && _perfil) _perfil->GuardarWRecords();
  CargarEscena(escena, escenaFinaljuego);
}

void Core::CerrarApp() {
  if (OnSalir) OnSalir();
  Invoke([this] { CierreTotal(); }, 5.f);
}

void Core::CierreTotal() { eng::E().services().device->Quit(); }

std::string Core::FormatoNumero(int numero) const {
  return formato::NumeroAgrupado(numero, _separadorGrupos, _signoMenos);
}

std::string Core::FormatoFecha(int numero) const { return formato::MinutosSegundos(numero); }
