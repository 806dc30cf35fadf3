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
  out.reserve(texto.size() * 3);
  for (char ch : texto) {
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
  std::string out(SinBarraFinal(base));
  out += "/juegos/";
  out += dirConex;
  out += "/conexmovil.php";
  return out;
}

std::string DireccionPaginaRecords(std::string_view web, std::string_view dirRecord) {
  std::string out(SinBarraFinal(web));
  out += "/records/";
  out += dirRecord;
  out += "/";
  return out;
}

std::string DireccionPaginaPrivacidad(std::string_view web, bool espanol) {
  std::string out(SinBarraFinal(web));
  out += espanol ? "/politicas/politica-privacidad-aplicaciones/" : "/en/policy/privacy-policy/";
  return out;
}

std::string ConsultaNombre(int32_t version, std::string_view id, std::string_view nombre,
                           int32_t pro) {
  std::string q = "?ver=" + std::to_string(version);
  q += "&nus=";
  q += id;
  q += "&nom=" + Codificar(nombre);
  q += "&pro=" + std::to_string(pro);
  q += "&nno=1";
  return q;
}

std::string ConsultaRecords(const FotoRecords& f) {
  auto n = [](int32_t v) { return std::to_string(v); };
  std::string q = "?ver=" + n(f.version);
  q += "&nus=" + f.id;
  q += "&pro=" + n(f.pro);
  q += "&nno=0";
  q += "&crec=" + n(f.records[0]);
  q += "&cfas=" + n(f.level[0]);
  q += "&cpar=" + n(f.partidas[0]);
  q += "&frec=" + n(f.records[1]);
  q += "&ffas=" + n(f.level[1]);
  q += "&fpar=" + n(f.partidas[1]);
  q += "&erec=" + n(f.records[2]);
  q += "&epar=" + n(f.partidas[2]);
  q += "&ecom=" + n(f.combo);
  q += "&bann=" + n(f.banner);
  q += "&inte=" + n(f.inters);
  q += "&vide=" + n(f.video);
  q += "&pais=" + f.pais;
  return q;
}

RespuestaNombre LeerRespuestaNombre(std::string_view cuerpo) {
  auto tiene = [&](std::string_view marca) { return cuerpo.find(marca) != std::string_view::npos; };
  if (tiene("pjya")) return RespuestaNombre::Ocupado;
  if (tiene("pjok")) return RespuestaNombre::Aceptado;
  if (tiene("noconex")) return RespuestaNombre::SinConexion;
  if (tiene("actualiza")) return RespuestaNombre::Actualizar;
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
  return "niidea";
}

std::optional<int32_t> LeerEntero(std::string_view t) {
  size_t i = 0, fin = t.size();
  while (i < fin && Blanco(t[i])) ++i;
  while (fin > i && Blanco(t[fin - 1])) --fin;
  bool negativo = false;
  if (i < fin && (t[i] == '+' || t[i] == '-')) negativo = t[i++] == '-';
  if (i == fin) return std::nullopt;
  // Accumulated as a negative number: int32's range is one wider below zero.
  int64_t v = 0;
  for (; i < fin; ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    v = v * 10 - (t[i] - '0');
    if (v < std::numeric_limits<int32_t>::min()) return std::nullopt;
  }
  if (!negativo) {
    v = -v;
    if (v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  }
  return static_cast<int32_t>(v);
}

std::vector<int32_t> LeerWRecords(std::string_view cuerpo) {
  std::vector<int32_t> valores;
  const size_t primera = cuerpo.find('#');
  if (primera != std::string_view::npos) cuerpo.remove_prefix(primera + 1);
  while (valores.size() < 4) {
    const size_t marca = cuerpo.find('#');
    if (marca == std::string_view::npos) break;
    const auto v = LeerEntero(cuerpo.substr(0, marca));
    if (!v) break;
    valores.push_back(*v);
    cuerpo.remove_prefix(marca + 1);
  }
  return valores;
}

}  // namespace protocolo
