/*
 * Builds and checks the texts exchanged between the game and the score server: paths, bodies,
 * answers and names. PuntosCodigo is the strict UTF-8 decoder on which both name checks,
 * TieneControl and MedirNombre, rest, though they treat malformed text differently. CuerpoPartida
 * and LeerCuerpoPartida are the two ends of one format and must change together. The functions
 * keep no state between calls.
 */
#include "protocol/Protocolo.h"

#include <cctype>
#include <string>

namespace protocolo {

// Each lead byte sets how many continuation bytes follow, its own payload bits and the smallest
// value that length may encode. For E2 82 AC, cp goes 0x2, 0x82, 0x20AC.
std::optional<std::u32string> PuntosCodigo(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    char32_t cp = 0, minimo = 0;
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, cp = c & 0x1F, minimo = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, cp = c & 0x0F, minimo = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, cp = c & 0x07, minimo = 0x10000;
    } else {
      return std::nullopt;  // a continuation byte, an overlong lead (C0, C1) or F5 to FF
    }
    // The bytes left, lead included, must exceed extra, or s[i + k] would read past the end.
    if (s.size() - i <= extra) return std::nullopt;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses what the lead byte alone cannot: E0 80 80 is an overlong 0, ED A0 80 a surrogate, F4
    // 90 80 80 lies above 0x10FFFF.
    if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

std::string RutaJuego(std::string_view dirConex) {
  std::string out(kRaizJuegos);
  out += dirConex;
  out += kArchivoJuego;
  return out;
}

std::string RutaPartida(std::string_view dirConex) {
  std::string out(kRaizJuegos);
  out += dirConex;
  out += kArchivoPartida;
  return out;
}

std::string CuerpoPartida(std::string_view id, std::string_view linea) {
  std::string out(id);
  out += '\n';
  out += linea;
  return out;
}

std::optional<Envio> LeerCuerpoPartida(std::string_view cuerpo) {
  const size_t fin = cuerpo.find('\n');
  if (fin == std::string_view::npos) return std::nullopt;
  // Both views point into cuerpo, so its text must outlive the result. An empty line after the
  // line feed is accepted.
  Envio e{cuerpo.substr(0, fin), cuerpo.substr(fin + 1)};
  if (!EsIdInstalacion(e.id) || e.linea.find_first_of("\r\n") != std::string_view::npos)
    return std::nullopt;
  return e;
}

bool DireccionSegura(std::string_view base) {
  auto empieza = [&](std::string_view prefijo) {
    if (base.size() < prefijo.size()) return false;
    for (size_t i = 0; i < prefijo.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(base[i])) != prefijo[i]) return false;
    return true;
  };
  if (empieza("https://")) return true;
  if (!empieza("http://")) return false;
  std::string_view resto = base.substr(7);
  // The path, query and fragment are cut off first, so an '@' in them does not refuse the address.
  resto = resto.substr(0, resto.find_first_of("/?#"));
  if (resto.find('@') != std::string_view::npos) return false;  // user info hides the host
  std::string_view host = resto;
  if (!host.empty() && host.front() == '[') {
    host =
        host.substr(0, host.find(']') == std::string_view::npos ? host.size() : host.find(']') + 1);
    return host == "[::1]";
  }
  // Drops the port: "localhost:8080" is compared as "localhost".
  host = host.substr(0, host.find(':'));
  std::string minus;
  for (char c : host) minus += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (minus == "localhost") return true;
  // 127.a.b.c, each part a number of 0 to 255.
  if (minus.rfind("127.", 0) != 0) return false;
  int partes = 0;
  size_t i = 0;
  // The bound includes size() so that a trailing dot yields an empty last part, which is refused.
  // The three-digit limit also keeps std::stoi in range.
  while (i <= minus.size()) {
    const size_t fin = minus.find('.', i) == std::string::npos ? minus.size() : minus.find('.', i);
    const std::string_view p = std::string_view(minus).substr(i, fin - i);
    if (p.empty() || p.size() > 3 || p.find_first_not_of("0123456789") != std::string_view::npos ||
        std::stoi(std::string(p)) > 255)
      return false;
    ++partes;
    i = fin + 1;
  }
  return partes == 4;
}

std::string RutaRecords(std::string_view dirRecord) {
  std::string out(kRaizRecords);
  out += dirRecord;
  out += '/';
  return out;
}

// The text before the first field is the server's own: "ok".
std::string RespuestaWRecords(const std::array<int32_t, reglas::kTiposJuego>& wrecords) {
  std::string out = "ok";
  out += kFinCampo;
  // Fields beyond the array are sent as 0: records 10, 20 and 30 give "ok#10#20#30#0#".
  for (std::size_t i = 0; i < kCamposWRecords; ++i) {
    out += std::to_string(i < wrecords.size() ? wrecords[i] : 0);
    out += kFinCampo;
  }
  return out;
}

bool TieneControl(std::string_view utf8) {
  const std::optional<std::u32string> texto = PuntosCodigo(utf8);
  // Malformed text also gives false, so a caller must check the encoding separately.
  if (!texto) return false;
  for (char32_t c : *texto)
    if (EsControl(c)) return true;
  return false;
}

MedidaNombre MedirNombre(std::string_view utf8) {
  const std::optional<std::u32string> texto = PuntosCodigo(utf8);
  if (!texto) return MedidaNombre::NoUtf8;
  std::size_t largo = 0;
  // A code point above 0xFFFF takes two UTF-16 units: one emoji measures 2 and is Corta, two
  // measure 4 and are Valida.
  for (char32_t c : *texto) largo += c > 0xFFFF ? 2 : 1;
  if (largo < kNombreMinimo) return MedidaNombre::Corta;
  if (largo > kNombreMaximo) return MedidaNombre::Larga;
  return MedidaNombre::Valida;
}

}  // namespace protocolo
