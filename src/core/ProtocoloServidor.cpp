/*
 * Builds the addresses and query texts for the score server and turns its answers back into enum
 * values and numbers. The query builders chain Poner calls, so the order of the calls is the order
 * of the parameters in the text. The address builders trim the base and append a path from the
 * protocol's route functions or constants. Answers to a name are recognised by markers found
 * anywhere in the body, while record figures go through the strict LeerEntero. No state is kept
 * between calls.
 */
#include "core/ProtocoloServidor.h"

#include <limits>

namespace protocolo {

namespace {

bool NoReservado(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// The white space an integer may carry around it: tab, line feed, vertical
// tab, form feed, carriage return and space.
bool Blanco(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string Codificar(std::string_view texto) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The worst case is three characters per byte, so the loop never has to reallocate.
  out.reserve(texto.size() * 3);
  for (char ch : texto) {
    // char may be signed: without the cast a byte such as 0xC3 could be negative and index outside
    // kHex. As unsigned it splits into 12 and 3 and becomes "%C3".
    const auto c = static_cast<unsigned char>(ch);
    if (NoReservado(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

// A base address written with a final "/" would make "//juegos/...", which
// the server does not serve; one slash joins base and path whatever it holds.
namespace {
std::string_view SinBarraFinal(std::string_view base) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  return base;
}
}  // namespace

std::string DireccionPeticion(std::string_view base, std::string_view dirConex) {
  return std::string(SinBarraFinal(base)) + RutaJuego(dirConex);
}

std::string DireccionPartida(std::string_view base, std::string_view dirConex) {
  return std::string(SinBarraFinal(base)) + RutaPartida(dirConex);
}

std::string DireccionPaginaRecords(std::string_view web, std::string_view dirRecord) {
  return std::string(SinBarraFinal(web)) + RutaRecords(dirRecord);
}

std::string DireccionPaginaPrivacidad(std::string_view web, bool espanol) {
  return std::string(SinBarraFinal(web)) + std::string(espanol ? kPrivacidadEs : kPrivacidadEn);
}

namespace {
// "?" before the first parameter, "&" before each of the others.
void Poner(std::string& q, std::string_view clave, std::string_view valor) {
  q += q.empty() ? '?' : '&';
  q += clave;
  q += '=';
  // The value goes in as given, so one that may hold "&", "=" or spaces has to be encoded by the
  // caller, as ConsultaNombre does with the name.
  q += valor;
}
}  // namespace

std::string ConsultaNombre(int32_t version, std::string_view id, std::string_view nombre,
                           int32_t pro) {
  std::string q;
  Poner(q, kVer, std::to_string(version));
  Poner(q, kNus, id);
  Poner(q, kNom, Codificar(nombre));
  Poner(q, kPro, std::to_string(pro));
  Poner(q, kNno, kNnoNombre);
  return q;
}

std::string ConsultaRecords(const FotoRecords& f) {
  using reglas::TipoJuego, reglas::Indice;
  const size_t c = Indice(TipoJuego::Clasico), d = Indice(TipoJuego::Divertido),
               e = Indice(TipoJuego::Extremo);
  // In the order of kClavesCifras.
  const std::array<int32_t, kClavesCifras.size()> cifras = {
      f.records[c], f.level[c],    f.partidas[c], f.records[d], f.level[d], f.partidas[d],
      f.records[e], f.partidas[e], f.combo,       f.banner,     f.inters,   f.video};
  std::string q;
  Poner(q, kVer, std::to_string(f.version));
  Poner(q, kNus, f.id);
  Poner(q, kPro, std::to_string(f.pro));
  Poner(q, kNno, kNnoRecords);
  // Key and figure are paired by position alone. A key added to kClavesCifras without its figure
  // above would still compile and send 0, because a short initialiser is filled with zeros.
  for (size_t i = 0; i < cifras.size(); ++i) Poner(q, kClavesCifras[i], std::to_string(cifras[i]));
  Poner(q, kPais, f.pais);
  return q;
}

RespuestaNombre LeerRespuestaNombre(std::string_view cuerpo) {
  auto tiene = [&](std::string_view marca) { return cuerpo.find(marca) != std::string_view::npos; };
  if (tiene(kOcupado)) return RespuestaNombre::Ocupado;
  if (tiene(kAceptado)) return RespuestaNombre::Aceptado;
  if (tiene(kSinConexion)) return RespuestaNombre::SinConexion;
  if (tiene(kActualizar)) return RespuestaNombre::Actualizar;
  return RespuestaNombre::Desconocida;
}

std::optional<std::string> TextoRespuestaNombre(RespuestaNombre r, bool espanol) {
  switch (r) {
    case RespuestaNombre::Ocupado:
      return espanol ? "escoge otro nombre" : "choose another name";
    case RespuestaNombre::Aceptado:
      return std::nullopt;
    case RespuestaNombre::SinConexion:
      return espanol ? "sin conexion con\nel servidor" : "no connection to\nthe server";
    case RespuestaNombre::Actualizar:
      return espanol ? "necesitas actualizar\nel juego" : "you need update\nthe game";
    case RespuestaNombre::Desconocida:
      break;
  }
  // Reached by Desconocida, whose case breaks out of the switch.
  return "niidea";
}

std::optional<int32_t> LeerEntero(std::string_view t) {
  size_t i = 0, fin = t.size();
  while (i < fin && Blanco(t[i])) ++i;
  while (fin > i && Blanco(t[fin - 1])) --fin;
  bool negativo = false;
  // One sign at most is consumed: in "+-5" the "-" is left for the digit loop, which refuses it.
  if (i < fin && (t[i] == '+' || t[i] == '-')) negativo = t[i++] == '-';
  // Empty text, blanks alone and a lone sign all end here.
  if (i == fin) return std::nullopt;
  // Accumulated as a negative number: int32's range is one wider below zero.
  int64_t v = 0;
  for (; i < fin; ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    v = v * 10 - (t[i] - '0');
    // Checked after each digit, so v stays far inside int64 however long the text is.
    if (v < std::numeric_limits<int32_t>::min()) return std::nullopt;
  }
  if (!negativo) {
    v = -v;
    // "2147483648" passes the loop as -2147483648 and fails here, one above the maximum;
    // "-2147483648" skips this branch and is accepted.
    if (v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  }
  return static_cast<int32_t>(v);
}

std::vector<int32_t> LeerWRecords(std::string_view cuerpo) {
  std::vector<int32_t> valores;
  const size_t primera = cuerpo.find(kFinCampo);
  // With "x#10#20#3" the "x" is dropped, 10 and 20 are read, and 3 is left out for want of its
  // mark. A body without any mark gives an empty list.
  if (primera != std::string_view::npos) cuerpo.remove_prefix(primera + 1);
  while (valores.size() < kCamposWRecords) {
    const size_t marca = cuerpo.find(kFinCampo);
    if (marca == std::string_view::npos) break;
    const auto v = LeerEntero(cuerpo.substr(0, marca));
    // Two marks in a row make an empty field, which LeerEntero refuses; the values read before it
    // are kept.
    if (!v) break;
    valores.push_back(*v);
    cuerpo.remove_prefix(marca + 1);
  }
  return valores;
}

}  // namespace protocolo
