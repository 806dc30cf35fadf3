#include "protocol/Protocolo.h"

namespace protocolo {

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
    if (s.size() - i <= extra) return std::nullopt;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (b & 0x3F);
    }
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
  for (std::size_t i = 0; i < kCamposWRecords; ++i) {
    out += std::to_string(i < wrecords.size() ? wrecords[i] : 0);
    out += kFinCampo;
  }
  return out;
}

bool TieneControl(std::string_view utf8) {
  const std::optional<std::u32string> texto = PuntosCodigo(utf8);
  if (!texto) return false;
  for (char32_t c : *texto)
    if (EsControl(c)) return true;
  return false;
}

MedidaNombre MedirNombre(std::string_view utf8) {
  const std::optional<std::u32string> texto = PuntosCodigo(utf8);
  if (!texto) return MedidaNombre::NoUtf8;
  std::size_t largo = 0;
  for (char32_t c : *texto) largo += c > 0xFFFF ? 2 : 1;
  if (largo < kNombreMinimo) return MedidaNombre::Corta;
  if (largo > kNombreMaximo) return MedidaNombre::Larga;
  return MedidaNombre::Valida;
}

}  // namespace protocolo
