#pragma once

#include <algorithm>
#include <cstdint>

#include "rules/TipoJuego.h"

// The stage clock's arithmetic as plain functions: the clock runs on them and
// the deal solver counts the time bonus with them.
namespace cuenta_reloj {

inline constexpr int32_t kFuPtos = 111;           // time-bonus base in fun
inline constexpr int32_t kExPtos = 15301;         // time-bonus base in extreme
inline constexpr float kTt = 0.05f;               // share of the rate paid per step
inline constexpr float kSegundosPaso = kTt * 25;  // clock seconds drained per step
inline constexpr float kPenalizacion = 10.f;      // seconds a miss takes off

// Seconds a stage starts with: fun loses five a stage down to 40; extreme has
// 60 plus the seconds a video bought; classic keeps `previo` (it has no clock).
inline float TiempoStage(reglas::TipoJuego tipoJuego, int stage, int timepremio, float previo) {
  if (tipoJuego == reglas::TipoJuego::Divertido)
    return std::max(static_cast<float>(125 - 5 * stage), 40.f);
  if (tipoJuego == reglas::TipoJuego::Extremo) return static_cast<float>(timepremio + 60);
  return previo;
}

// Seconds left on a clock that started with `inicio`, `ms` milliseconds of
// play and `fallos` misses later. The table counts its time bonus from this,
// as the score server's replay does, so both count the same steps.
inline float Restante(float inicio, int64_t ms, int fallos) {
  return inicio - static_cast<float>(ms) / 1000.f - kPenalizacion * static_cast<float>(fallos);
}

// Points one step of the time bonus count pays.
inline int32_t PuntosPaso(reglas::TipoJuego tipoJuego, int stage) {
  const int32_t plus =
      tipoJuego == reglas::TipoJuego::Divertido ? kFuPtos * (2 * stage + 1) : kExPtos;
  return static_cast<int32_t>(kTt * static_cast<float>(plus));
}

// The whole time bonus for `segundos` left, step by step as the clock drains
// them; nothing in classic.
inline int32_t BonusTiempo(reglas::TipoJuego tipoJuego, int stage, float segundos) {
  if (!reglas::HayReloj(tipoJuego)) return 0;
  int32_t puntos = 0;
  for (float t = segundos; t > 0; t += kTt * -25) puntos += PuntosPaso(tipoJuego, stage);
  return puntos;
}

}  // namespace cuenta_reloj
