#include "core/Perfil.h"

#include <cstdio>
#include <string_view>

#include "protocol/Protocolo.h"
#include "rules/Partida.h"

namespace {

constexpr std::string_view kAlfabetoId = protocolo::kAlfabetoId;
constexpr int kLargoId = static_cast<int>(protocolo::kLargoId);
// A name of the longest the rule allows, each unit a 4-byte character.
constexpr size_t kBytesNombreMaximo = 4 * protocolo::kNombreMaximo;

std::string Clave(const char* texto, int n) { return texto + std::to_string(n); }
std::string Clave(const char* texto, reglas::TipoJuego t) {
  return Clave(texto, reglas::Entero(t));
}

bool IdValido(std::string_view id) { return protocolo::EsIdInstalacion(id); }

// A stored value as a log line can show it: short, printable, one line.
std::string Muestra(std::string_view v) {
  std::string out;
  for (unsigned char c : v.substr(0, 40))
    out += static_cast<char>(c >= 0x20 && c < 0x7f && c != '"' ? c : '?');
  if (v.size() > 40) out += "...";
  return out;
}

std::string CrearId(const std::function<int(int)>& sorteo) {
  std::string id;
  for (int i = 0; i < kLargoId; ++i)
    id += kAlfabetoId[static_cast<size_t>(sorteo(static_cast<int>(kAlfabetoId.size())))];
  return id;
}

}  // namespace

void Perfil::DatosLoad(int32_t version, const std::function<int(int)>& sorteo) {
  plat::Store& st = store_;
  st.SetInt("version", version);
  DatosNombre = st.GetString("nombre");
  // No name the game registers is longer than the name rule allows; a longer
  // one (a damaged or hand-edited profile) would be drawn at every frame of
  // the options screen, however long it is.
  const auto medida = DatosNombre.size() > kBytesNombreMaximo ? protocolo::MedidaNombre::Larga
                                                              : protocolo::MedirNombre(DatosNombre);
  if (medida == protocolo::MedidaNombre::Larga || medida == protocolo::MedidaNombre::NoUtf8) {
    std::fprintf(stderr,
                 "profile: the stored name \"%s\" (%zu bytes) is not a name the game registers; "
                 "it is dropped\n",
                 Muestra(DatosNombre).c_str(), DatosNombre.size());
    DatosNombre.clear();
  }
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
    DatosId = CrearId(sorteo);
    st.SetString("id", DatosId);
  }
  // A new id that the store cannot keep would be another installation at
  // every launch, and would take this player's name and records with it.
  idDurable_ = guardado || st.Writable();
  // A missing switch is on; a stored 0 or below leaves it as it was (off at launch).
  if (!st.HasKey("sonido") || st.GetInt("sonido") >= 1) DatosSonido = true;
  if (!st.HasKey("fx") || st.GetInt("fx") >= 1) DatosFx = true;
  if (!st.HasKey("vibrar") || st.GetInt("vibrar") >= 1) DatosVibrar = true;
  for (int n = 0; n < reglas::kTiposJuego; ++n) {
    const auto i = static_cast<size_t>(n);
    DatosRecords[i] = st.GetInt(Clave("record", n) + "-0");
    DatosPartidas[i] = st.GetInt(Clave("partidas", n));
    DatosWRecord[i].store(st.GetInt(Clave("wrecord", n)));
    DatosLevel[i] = st.GetInt(Clave("fasemax", n));
  }
  for (reglas::TipoJuego t : reglas::kTiposJuegoTodos) LeerPartida(t);
  DatosCombo = st.GetInt("combomax");
  DatosBanner = st.GetInt("banner");
  DatosInters = st.GetInt("inters");
  DatosVideo = st.GetInt("Videos");
  // "baraja" is not read back: the deck choice starts at 0 at every launch.
}

// A kept line is bounded like every stored text: one the game could not have
// written (too long, or of another form) is dropped with one line, and the
// next best game keeps its own.
void Perfil::LeerPartida(reglas::TipoJuego t) {
  std::string& linea = DatosPartida[reglas::Indice(t)];
  linea = store_.GetString(Clave("partida", t));
  if (linea.empty()) return;
  std::string error;
  if (linea.size() <= partida::kBytesMaximos && partida::Leer(linea, &error)) return;
  if (error.empty()) error = "the line is longer than a game's can be";
  std::fprintf(stderr, "profile: the stored game line \"%s\" (%zu bytes) is dropped: %s\n",
               Muestra(linea).c_str(), linea.size(), error.c_str());
  linea.clear();
  store_.SetString(Clave("partida", t), "");
}

void Perfil::DatosSetNombre(const std::string& nombre) {
  DatosNombre = nombre;
  store_.SetString("nombre", DatosNombre);
}

void Perfil::DatosSetBaraja() {
  if (++DatosBaraja > 2) DatosBaraja = 0;
  GuardarInt("baraja", DatosBaraja);
}

void Perfil::DatosSetSonido() { DatosSetSonido(!DatosSonido); }
void Perfil::DatosSetSonido(bool sonido) {
  DatosSonido = sonido;
  GuardarInt("sonido", DatosSonido ? 1 : 0);
}

void Perfil::DatosSetFx() { DatosSetFx(!DatosFx); }
void Perfil::DatosSetFx(bool fx) {
  DatosFx = fx;
  GuardarInt("fx", DatosFx ? 1 : 0);
}

void Perfil::DatosSetVibrar() {
  DatosVibrar = !DatosVibrar;
  GuardarInt("vibrar", DatosVibrar ? 1 : 0);
}

bool Perfil::DatosSetRecord(reglas::TipoJuego tipo, int puntos, int lvl, int combo, bool anulada,
                            bool /*terminada*/, const std::string& linea) {
  const size_t t = reglas::Indice(tipo);
  if (anulada) {
    // A voided game counts for nothing, but the profile is still sent.
    if (EnvioRecord) EnvioRecord();
    return false;
  }
  // Each figure that only rises is raised by the store's own statement, and
  // the value it holds comes back: another game on this profile may have
  // raised it further meanwhile.
  if (tipo != reglas::TipoJuego::Extremo && lvl > DatosLevel[t])
    DatosLevel[t] = store_.RaiseInt(Clave("fasemax", tipo), lvl);
  bool nuevo = false;
  if (puntos > DatosRecords[t]) {
    DatosRecords[t] = store_.RaiseInt(Clave("record", tipo) + "-0", puntos);
    nuevo = true;
  }
  if (tipo == reglas::TipoJuego::Extremo && combo > DatosCombo)
    DatosCombo = store_.RaiseInt("combomax", combo);
  SumarPartida(tipo);
  if (EnvioRecord) EnvioRecord();
  // Another game on this profile may have raised the record past this one:
  // only the line of the game that holds it is kept.
  if (nuevo && !linea.empty() && DatosRecords[t] == puntos) {
    DatosPartida[t] = linea;
    store_.SetString(Clave("partida", tipo), linea);
  }
  // Every game end offers the kept line; the client sends it until the
  // server has had it, so a line that met no server goes with a later game.
  if (EnvioPartida && !DatosPartida[t].empty()) EnvioPartida(tipo);
  return nuevo;
}

void Perfil::SumarPartida(reglas::TipoJuego tipo) {
  DatosPartidas[reglas::Indice(tipo)] = store_.AddInt(Clave("partidas", tipo), 1);
}

// Counts are added to by the store, so two games on one profile both count.
void Perfil::AddBanner() { DatosBanner = store_.AddInt("banner", 1); }
void Perfil::AddInters() { DatosInters = store_.AddInt("inters", 1); }
void Perfil::AddVideo() { DatosVideo = store_.AddInt("Videos", 1); }

void Perfil::GuardarWRecords() {
  for (int i = 0; i < reglas::kTiposJuego; ++i)
    GuardarInt(Clave("wrecord", i), DatosWRecord[static_cast<size_t>(i)].load());
}
