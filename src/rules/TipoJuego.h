#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// The three game types. The integer is what the profile stores and the score
// protocol sends, so the values never change.
namespace reglas {

enum class TipoJuego : int32_t { Clasico = 0, Divertido = 1, Extremo = 2 };

inline constexpr int kTiposJuego = 3;
inline constexpr std::array<TipoJuego, kTiposJuego> kTiposJuegoTodos{
    TipoJuego::Clasico, TipoJuego::Divertido, TipoJuego::Extremo};

constexpr int32_t Entero(TipoJuego t) { return static_cast<int32_t>(t); }
constexpr std::size_t Indice(TipoJuego t) { return static_cast<std::size_t>(t); }

// The type an integer from outside (a flag, a stored value, the wire) names;
// none when it names no type.
constexpr std::optional<TipoJuego> TipoDeEntero(int64_t v) {
  if (v < 0 || v >= kTiposJuego) return std::nullopt;
  return static_cast<TipoJuego>(v);
}

// Classic has neither a stage clock nor combos; fun and extreme have both.
constexpr bool HayCombos(TipoJuego t) { return t != TipoJuego::Clasico; }
constexpr bool HayReloj(TipoJuego t) { return t != TipoJuego::Clasico; }

}  // namespace reglas
