// The score server's requests and answers, as plain texts: building the
// addresses and queries, and reading what comes back. No network here. The
// words of the protocol themselves are protocol/Protocolo.h's, which the
// server shares.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Protocolo.h"

namespace protocolo {

// Percent-encoding of the name: UTF-8 bytes, the unreserved characters
// A-Z a-z 0-9 - . _ ~ as they are, every other byte as %XX.
std::string Codificar(std::string_view texto);

// base + RutaJuego(dirConex), with one slash after
// the base however many it ends with (likewise the records page).
std::string DireccionPeticion(std::string_view base, std::string_view dirConex);
// Where a game's line is posted: the base, then RutaPartida.
std::string DireccionPartida(std::string_view base, std::string_view dirConex);
// web + RutaRecords(dirRecord)
std::string DireccionPaginaRecords(std::string_view web, std::string_view dirRecord);
// The maker's privacy policy in the player's language, joined the same way.
std::string DireccionPaginaPrivacidad(std::string_view web, bool espanol);

std::string ConsultaNombre(int32_t version, std::string_view id, std::string_view nombre,
                           int32_t pro);

// The profile's figures as the records request sends them, taken at one moment.
struct FotoRecords {
  int32_t version = 0;
  std::string id;
  int32_t pro = 0;
  // Indexed by game type; the extreme's stage is not sent.
  std::array<int32_t, reglas::kTiposJuego> records{};
  std::array<int32_t, reglas::kTiposJuego> level{};
  std::array<int32_t, reglas::kTiposJuego> partidas{};
  int32_t combo = 0;
  int32_t banner = 0;
  int32_t inters = 0;
  int32_t video = 0;
  std::string pais;
};
std::string ConsultaRecords(const FotoRecords& foto);

enum class RespuestaNombre { Ocupado, Aceptado, SinConexion, Actualizar, Desconocida };
// The first marker found, in the order kOcupado, kAceptado, kSinConexion, kActualizar.
RespuestaNombre LeerRespuestaNombre(std::string_view cuerpo);
// What the player reads; none for an accepted name.
std::optional<std::string> TextoRespuestaNombre(RespuestaNombre r, bool espanol);

// A decimal int32 with optional white space around it and a leading sign.
std::optional<int32_t> LeerEntero(std::string_view texto);
// The world records of a records answer, in order, up to kCamposWRecords (the
// last has no game type): everything up to the first "#" is skipped, then
// each value ends at its "#". Reading stops
// at the first value missing its "#" or not a number.
std::vector<int32_t> LeerWRecords(std::string_view cuerpo);

}  // namespace protocolo
