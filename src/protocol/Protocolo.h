// The score server's protocol as both ends speak it: the game's client
// (core/ProtocoloServidor) and the server (server/Service, Query, Names).
// Standard library and the game types only: the server builds on its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/TipoJuego.h"

namespace protocolo {

// --- addresses --------------------------------------------------------------------------

// Both requests go to kRaizJuegos + the game's folder + kArchivoJuego.
inline constexpr std::string_view kRaizJuegos = "/juegos/";
inline constexpr std::string_view kArchivoJuego = "/conexmovil.php";
// The records page: kRaizRecords + the game's records folder + "/".
inline constexpr std::string_view kRaizRecords = "/records/";
// The privacy pages, on the maker's web site.
inline constexpr std::string_view kPrivacidadEs = "/politicas/politica-privacidad-aplicaciones/";
inline constexpr std::string_view kPrivacidadEn = "/en/policy/privacy-policy/";

// A whole game's line goes, beside them, as a POST to kRaizJuegos + the
// game's folder + kArchivoPartida; the body is CuerpoPartida's. Its answer is
// a records answer (RespuestaWRecords) once the server has replayed the line
// to the score it claims, and 400 with the reason when the line is refused.
inline constexpr std::string_view kArchivoPartida = "/partida.php";

std::string RutaJuego(std::string_view dirConex);
std::string RutaPartida(std::string_view dirConex);
std::string RutaRecords(std::string_view dirRecord);

// Whether a server's base address may carry the installation id: HTTPS, or
// plain HTTP to this machine (127.0.0.0/8, ::1, localhost), where no network
// lies between the game and the server.
bool DireccionSegura(std::string_view base);

// --- query keys -------------------------------------------------------------------------

inline constexpr std::string_view kVer = "ver";
inline constexpr std::string_view kNus = "nus";  // the installation id
inline constexpr std::string_view kNom = "nom";  // the name, only in a name request
inline constexpr std::string_view kPro = "pro";
inline constexpr std::string_view kNno = "nno";  // which request: kNnoNombre or kNnoRecords
inline constexpr std::string_view kPais = "pais";
inline constexpr std::string_view kNnoNombre = "1";
inline constexpr std::string_view kNnoRecords = "0";

// The figures of a records request, in the order it sends them (after "nno"
// and before "pais"): score, stage and games of classic and fun, score and
// games of extreme, the best combo, then the advert counters. No stage for
// extreme and nothing for a fourth game type.
inline constexpr std::array<std::string_view, 12> kClavesCifras = {
    "crec", "cfas", "cpar", "frec", "ffas", "fpar", "erec", "epar", "ecom", "bann", "inte", "vide"};

// --- answers ----------------------------------------------------------------------------

// A name answer is searched for these, in this order; the first found decides.
inline constexpr std::string_view kOcupado = "pjya";
inline constexpr std::string_view kAceptado = "pjok";
inline constexpr std::string_view kSinConexion = "noconex";
inline constexpr std::string_view kActualizar = "actualiza";

// A records answer: any text, '#', then kCamposWRecords world records each
// ended by '#'. The game types fill the first fields; the last one has no
// game type and is always 0.
inline constexpr char kFinCampo = '#';
inline constexpr std::size_t kCamposWRecords = 4;
static_assert(kCamposWRecords > static_cast<std::size_t>(reglas::kTiposJuego));
std::string RespuestaWRecords(const std::array<int32_t, reglas::kTiposJuego>& wrecords);

// --- the installation id ----------------------------------------------------------------

inline constexpr std::string_view kAlfabetoId =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890abcdefghijklmnopqrstuvwxyz";
inline constexpr std::size_t kLargoId = 15;

constexpr bool EsIdInstalacion(std::string_view id) {
  return id.size() == kLargoId && id.find_first_not_of(kAlfabetoId) == std::string_view::npos;
}

// The body of a line's POST: the installation id, a line feed, the line. The
// id travels in the body, out of the addresses that logs keep.
std::string CuerpoPartida(std::string_view id, std::string_view linea);
struct Envio {
  std::string_view id;
  std::string_view linea;
};
// None unless the body is an installation id, one line feed and a line
// without another one.
std::optional<Envio> LeerCuerpoPartida(std::string_view cuerpo);

// --- the player's name ------------------------------------------------------------------

// A name's length is counted in UTF-16 code units, as a phone's text field
// counts it: a letter outside the basic plane (an emoji, a playing card) is
// two, a combining accent is one of its own. The game asks only for names of
// kNombreMinimo to kNombreMaximo, and the server keeps only those.
inline constexpr std::size_t kNombreMinimo = 3;
inline constexpr std::size_t kNombreMaximo = 15;

enum class MedidaNombre { Valida, Corta, Larga, NoUtf8 };

// NoUtf8 for anything but well-formed UTF-8.
MedidaNombre MedirNombre(std::string_view utf8);

// What no name may hold: C0 and C1 controls and DEL, the line and paragraph
// separators, and the marks and overrides that turn the text's direction
// (a name that reads backwards on the records page).
constexpr bool EsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F;
}
// Whether well-formed UTF-8 holds any of them.
bool TieneControl(std::string_view utf8);

// The code points of well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF); none for anything else.
std::optional<std::u32string> PuntosCodigo(std::string_view utf8);

}  // namespace protocolo
