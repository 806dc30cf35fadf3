/*
 * Keeps the one Core that survives scene changes and holds the player's profile in static fields,
 * each change being written to the store as it is made. Awake reads the language and number
 * symbols and then loads the profile, so the id, switches and records are not usable before it has
 * run. At a game's end DatosSetRecord updates the figures and calls EnvioRecord, which copies them
 * into one request. The answer comes back through DelegadoEnvioRecord, or through a callback
 * between frames, and ExtraerWRecord merges it into DatosWRecord. That array and EnviandoRecords
 * are atomic because a background send writes them while the game runs.
 */
#include "core/Core.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iterator>
#include <sstream>

#include "core/EnvioFondo.h"
#include "core/Formato.h"
#include "core/ProtocoloServidor.h"

Core* Core::core = nullptr;
bool Core::idiomaspa = false;
std::string Core::DatosPais;
std::function<void()> Core::OnSalir;

std::string Core::DatosNombre;
std::string Core::DatosId;
std::array<int32_t, 4> Core::DatosRecords{};
std::array<int32_t, 4> Core::DatosLevel{};
std::array<int32_t, 4> Core::DatosPartidas{};
std::array<std::atomic<int32_t>, 4> Core::DatosWRecord{};
int32_t Core::DatosCombo = 0;
int32_t Core::DatosBaraja = 0;
bool Core::DatosSonido = false;
bool Core::DatosFx = false;
bool Core::DatosVibrar = false;
int32_t Core::DatosBanner = 0;
int32_t Core::DatosInters = 0;
int32_t Core::DatosVideo = 0;

std::atomic<bool> Core::EnviandoRecords{false};
bool Core::_idDurable = false;
bool Core::_avisoIdPasajero = false;
std::string Core::_separadorGrupos = ",";
std::string Core::_signoMenos = "-";

namespace {

// CrearId draws from this set and IdValido checks against it, so changing either constant makes
// DatosLoad replace ids that are already stored.
constexpr std::string_view kAlfabetoId =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890abcdefghijklmnopqrstuvwxyz";
constexpr int kLargoId = 15;

plat::Store& Almacen() { return *eng::E().services().store; }

// Builds a numbered store key: Clave("partidas", 2) is "partidas2". The record keys also get "-0"
// from their callers, as in "record2-0".
std::string Clave(const char* texto, int n) { return texto + std::to_string(n); }

bool IdValido(std::string_view id) {
  return id.size() == static_cast<size_t>(kLargoId) &&
         id.find_first_not_of(kAlfabetoId) == std::string_view::npos;
}

// A stored value as a log line can show it: short, printable, one line.
std::string Muestra(std::string_view v) {
  // The bytes are read as unsigned so that those above 0x7f fail the range test and become '?',
  // one for each byte. A quote is replaced too, because the log line puts the value between
  // quotes. A value of 45 bytes shows its first 40 and then "...".
  std::string out;
  for (unsigned char c : v.substr(0, 40)) out += c >= 0x20 && c < 0x7f && c != '"' ? c : '?';
  if (v.size() > 40) out += "...";
  return out;
}

}  // namespace

// --- lifecycle -------------------------------------------------------------------

void Core::Awake() {
  if (core && core != this) {
    // A copy from a scene that can also be started on its own: the first
    // core stays, this one goes before anything of its scene starts.
    gameObject()->Destroy();
    // Leaving here keeps the copy from running Reset or DatosLoad again over the profile in use.
    return;
  }
  if (!core) {
    core = this;
    eng::E().DontDestroyOnLoad(gameObject());
  }
  _android = true;

  plat::Device* device = eng::E().services().device;
  const std::string lengua = device ? device->SystemLanguage() : "Unknown";
  // The first three letters of the language's name, not an ISO code: "Spanish" gives "Spa", and a
  // run without a device gives "Unk".
  DatosPais = lengua.substr(0, 3);
  idiomaspa = lengua == "Spanish";
  const formato::SimbolosNumero simbolos =
      formato::SimbolosDeCultura(device ? device->Culture() : "");
  _separadorGrupos = simbolos.separador;
  _signoMenos = simbolos.menos;

  // The wipe has to come before the load: DatosLoad then finds no id and creates one, and the
  // missing switches come up on.
  if (Reset) Almacen().DeleteAll();
  DatosLoad();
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

// ExtraerWRecord changes world records in memory only; this overload is what puts the first three
// in the store, before the scene change is requested.
void Core::CargarEscena(const std::string& escena, bool escenaFinaljuego, bool grabarrecords) {
  if (grabarrecords)
    for (int i = 0; i < 3; ++i) GuardarInt(Clave("wrecord", i), DatosWRecord[i].load());
  CargarEscena(escena, escenaFinaljuego);
}

// OnSalir runs at once, and the quit follows 5 seconds later.
void Core::CerrarApp() {
  if (OnSalir) OnSalir();
  Invoke([this] { CierreTotal(); }, 5.f);
}

void Core::CierreTotal() { eng::E().services().device->Quit(); }

std::string Core::FormatoNumero(int numero) const {
  return formato::NumeroAgrupado(numero, _separadorGrupos, _signoMenos);
}

std::string Core::FormatoFecha(int numero) const { return formato::MinutosSegundos(numero); }

// --- saved profile ------------------------------------------------------------------

void Core::GuardarInt(const std::string& clave, int valor) { Almacen().SetInt(clave, valor); }

// Fills the static profile from the store. `guardado` ends up true only for an id that was present
// and well formed; in the other cases a new id is created and written straight away.
void Core::DatosLoad() {
  plat::Store& st = Almacen();
  st.SetInt("version", Version);
  DatosNombre = st.GetString("nombre");
  bool guardado = st.HasKey("id");
  DatosId = guardado ? st.GetString("id") : std::string();
  // The server refuses every send that carries an id of another form, so
  // such an installation would never reach it: a new id takes its place.
  if (guardado && !IdValido(DatosId)) {
    std::fprintf(stderr,
                 "profile: the stored id \"%s\" is not 15 characters of the id alphabet; "
                 "a new id replaces it\n",
                 Muestra(DatosId).c_str());
    guardado = false;
  }
  if (!guardado) {
    DatosId = CrearId();
    st.SetString("id", DatosId);
  }
  // A new id that the store cannot keep would be another installation at
  // every launch, and would take this player's name and records with it.
  _idDurable = guardado || st.Writable();
  // A missing switch is on; a stored 0 or below leaves it as it was (off at launch).
  if (!st.HasKey("sonido") || st.GetInt("sonido") >= 1) DatosSonido = true;
  if (!st.HasKey("fx") || st.GetInt("fx") >= 1) DatosFx = true;
  if (!st.HasKey("vibrar") || st.GetInt("vibrar") >= 1) DatosVibrar = true;
  for (int n = 0; n < 4; ++n) {
    DatosRecords[n] = st.GetInt(Clave("record", n) + "-0");
    DatosPartidas[n] = st.GetInt(Clave("partidas", n));
    DatosWRecord[n].store(st.GetInt(Clave("wrecord", n)));
    DatosLevel[n] = st.GetInt(Clave("fasemax", n));
  }
  DatosCombo = st.GetInt("combomax");
  DatosBanner = st.GetInt("banner");
  DatosInters = st.GetInt("inters");
  DatosVideo = st.GetInt("Videos");
  // "baraja" is not read back: the deck choice starts at 0 at every launch.
}

std::string Core::CrearId() const {
  std::string id;
  // The upper bound of RandomRange must be exclusive here: the alphabet has 62 characters, so
  // index 62 would lie past its end.
  for (int i = 0; i < kLargoId; ++i)
    id += kAlfabetoId[static_cast<size_t>(
        eng::E().RandomRange(0, static_cast<int>(kAlfabetoId.size())))];
  return id;
}

void Core::DatosSetNombre(const std::string& nombre) {
  DatosNombre = nombre;
  Almacen().SetString("nombre", DatosNombre);
}

void Core::DatosSetBaraja() {
  // Cycles 0, 1, 2 and back to 0: from 2 the increment gives 3, which wraps.
  if (++DatosBaraja > 2) DatosBaraja = 0;
  GuardarInt("baraja", DatosBaraja);
}

void Core::DatosSetSonido() { DatosSetSonido(!DatosSonido); }
void Core::DatosSetSonido(bool sonido) {
  DatosSonido = sonido;
  GuardarInt("sonido", DatosSonido ? 1 : 0);
}

void Core::DatosSetFx() { DatosSetFx(!DatosFx); }
void Core::DatosSetFx(bool fx) {
  DatosFx = fx;
  GuardarInt("fx", DatosFx ? 1 : 0);
}

void Core::DatosSetVibrar() {
  DatosVibrar = !DatosVibrar;
  GuardarInt("vibrar", DatosVibrar ? 1 : 0);
}

// Returns true only when the points beat the stored record of types 0 to 2; equalling it is not a
// new record, and a better combo alone returns false. The figures must be updated before
// EnvioRecord, which copies them as they stand.
bool Core::DatosSetRecord(int puntos, int lvl, int combo, bool anulada, bool /*terminada*/) {
  const int t = TipoJuego;
  if (anulada) {
    // A voided game counts for nothing, but the profile is still sent.
    EnvioRecord();
    return false;
  }
  // A highest level is kept for types 0 and 1 only.
  if (t <= 1 && lvl > DatosLevel[t]) {
    DatosLevel[t] = lvl;
    GuardarInt(Clave("fasemax", t), lvl);
  }
  // Type 3 has no record of its own: the game is counted and sent, and its points are ignored.
  if (t > 2) {
    SumarPartida();
    EnvioRecord();
    return false;
  }
  bool nuevo = false;
  if (puntos > DatosRecords[t]) {
    DatosRecords[t] = puntos;
    GuardarInt(Clave("record", t) + "-0", puntos);
    nuevo = true;
  }
  if (t == 2 && combo > DatosCombo) {
    DatosCombo = combo;
    GuardarInt("combomax", combo);
  }
  SumarPartida();
  EnvioRecord();
  return nuevo;
}

void Core::SumarPartida() {
  // TipoJuego is used directly as an index into four entries, so it must lie between 0 and 3.
  ++DatosPartidas[TipoJuego];
  GuardarInt(Clave("partidas", TipoJuego), DatosPartidas[TipoJuego]);
}

void Core::AddBanner() { GuardarInt("banner", ++DatosBanner); }
void Core::AddInters() { GuardarInt("inters", ++DatosInters); }
void Core::AddVideo() { GuardarInt("Videos", ++DatosVideo); }

// --- score server ---------------------------------------------------------------------

bool Core::IdPasajero() {
  if (_idDurable) return false;
  // The flag limits the message to one per run, although each send asks again.
  if (!_avisoIdPasajero)
    std::fprintf(stderr,
                 "profile: this run's id cannot be stored, so nothing is sent to the score "
                 "server: it would count as another installation\n");
  _avisoIdPasajero = true;
  return true;
}

std::optional<std::string> Core::EnvioNombre(const std::string& name) {
  plat::Http* http = eng::E().services().http.get();
  if (!http || IdPasajero()) return "ok";
  try {
    const std::string url = protocolo::DireccionPeticion(DireccionServidor, DirConex) +
                            protocolo::ConsultaNombre(Version, DatosId, name, pro);
    // Blocks the caller until the answer or the time-out. The connection bound is cut to the total
    // when that is shorter.
    const plat::HttpResult r = http->Get(url, std::min(kConectarMs, EsperaServidorMs), EsperaServidorMs);
    if (!r.ok) return "ok";
    const auto respuesta = protocolo::LeerRespuestaNombre(r.body);
    // Only an accepted name is stored; a refused one leaves the previous name in place.
    if (respuesta == protocolo::RespuestaNombre::Aceptado) DatosSetNombre(name);
    return protocolo::TextoRespuestaNombre(respuesta, idiomaspa);
  } catch (const std::exception&) {
    return "ok";
  }
}

std::optional<std::string> Core::EnvioNombre2(const std::string& name) {
  DatosSetNombre(name);
  return std::nullopt;
}

void Core::EnvioRecord() {
  if (Pruebas || IdPasajero()) return;
  // Set before the send starts: a quick send could otherwise clear the flag first and leave it
  // true with nothing under way.
  EnviandoRecords = true;
  // The figures are copied and the address is built on the calling thread, so the background send
  // never reads the plain static fields while the game changes them.
  protocolo::FotoRecords foto;
  foto.version = Version;
  foto.id = DatosId;
  foto.pro = pro;
  foto.records = DatosRecords;
  foto.level = DatosLevel;
  foto.partidas = DatosPartidas;
  foto.combo = DatosCombo;
  foto.banner = DatosBanner;
  foto.inters = DatosInters;
  foto.video = DatosVideo;
  foto.pais = DatosPais;
  EnvioPendiente envio{
      protocolo::DireccionPeticion(DireccionServidor, DirConex) + protocolo::ConsultaRecords(foto),
      eng::E().services().http, WRecordActivos, EsperaServidorMs};
  if (envio.http && envio.http->Asynchronous()) {
    // No thread can wait here (the browser): the answer comes back between frames.
    const bool activos = envio.wrecordActivos;
    envio.http->Start(envio.url, std::min(kConectarMs, envio.esperaMs), envio.esperaMs,
                      [activos](const plat::HttpResult& r) {
                        if (r.ok) {
                          std::istringstream st(r.body);
                          ExtraerWRecord(st, activos);
                        }
                        EnviandoRecords = false;
                      });
    return;
  }
  // The task owns its copy of the request, including a share of the HTTP object, and holds no
  // pointer to this Core. `envio` has been moved from after this line.
  MiDelegado delegado = [envio = std::move(envio)] { DelegadoEnvioRecord(envio); };
  // When no send could be launched, nothing else would clear the flag.
  if (!EnvioFondo::Lanzar(std::move(delegado))) EnviandoRecords = false;
}

// Runs as the background task. It catches everything because an exception leaving a thread's
// function would end the program.
void Core::DelegadoEnvioRecord(const EnvioPendiente& envio) {
  try {
    if (envio.http) {
      const plat::HttpResult r =
          envio.http->Get(envio.url, std::min(kConectarMs, envio.esperaMs), envio.esperaMs);
      if (r.ok) {
        std::istringstream st(r.body);
        ExtraerWRecord(st, envio.wrecordActivos);
      }
    }
  } catch (...) {
    // A failed send is silent; the next game end sends everything again.
  }
  // Stands after the try block so that success, failure and exception all reach it, and after the
  // merge, so whoever sees the flag cleared by this send also sees its world records.
  EnviandoRecords = false;
}

void Core::ExtraerWRecord(std::istream& st, bool wrecordActivos) {
  if (!wrecordActivos) return;
  const std::string texto((std::istreambuf_iterator<char>(st)), std::istreambuf_iterator<char>());
  const std::vector<int32_t> valores = protocolo::LeerWRecords(texto);
  for (size_t i = 0; i < valores.size(); ++i) {
    const int32_t v = valores[i];
    std::fprintf(stderr, "world record %zu: %d\n", i, v);
    // World records only rise, whichever of several sends answers last.
    int32_t actual = DatosWRecord[i].load();
    // A failed exchange reloads `actual`, so the comparison is repeated with the current value.
    // With 900 stored and v = 1200, another send may store 1500 in between: the exchange fails,
    // `actual` becomes 1500 and the loop ends without lowering it. The weak form may also fail for
    // no reason, which the loop absorbs.
    while (v > actual && !DatosWRecord[i].compare_exchange_weak(actual, v)) {
    }
  }
}

std::string Core::GetDireccionPaginaRecords() const {
  return protocolo::DireccionPaginaRecords(DireccionWeb, DirRecord);
}

void Core::GetPaginaRecords() const {
  eng::E().services().device->OpenUrl(GetDireccionPaginaRecords());
}

bool Core::EsperarEnvios(std::chrono::milliseconds limite) {
  return EnvioFondo::EsperarTodos(limite);
}

// Static fields outlive any Core object, so a new one needs its starting value here as well. Sends
// must have ended first, since one still running would write its world records and the flag after
// the reset.
void Core::ResetClassState() {
  core = nullptr;
  // The engine may already be gone at this point, and then there is no pause to lift.
  if (eng::Engine::Exists()) eng::E().SetPaused(false);
  idiomaspa = false;
  DatosPais.clear();
  OnSalir = nullptr;
  DatosNombre.clear();
  DatosId.clear();
  DatosRecords = {};
  DatosLevel = {};
  DatosPartidas = {};
  // Atomics cannot be copied, so this array is cleared element by element.
  for (auto& w : DatosWRecord) w.store(0);
  DatosCombo = 0;
  DatosBaraja = 0;
  DatosSonido = false;
  DatosFx = false;
  DatosVibrar = false;
  DatosBanner = 0;
  DatosInters = 0;
  DatosVideo = 0;
  EnviandoRecords = false;
  _idDurable = false;
  _avisoIdPasajero = false;
  _separadorGrupos = ",";
  _signoMenos = "-";
}
