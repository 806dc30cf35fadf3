/*
 * Builders for the card pictures and templates; the ghost is built first, since the card template
 * takes it.
 */
#pragma once

#include "cards/GrafBarajas.h"
#include "engine/Engine.h"
#include "table/Carta.h"
#include "table/FxCarta.h"

GrafBarajas* ConstruirGrafBarajas(eng::GameObject* parent);
FxCarta* ConstruirFantasma(eng::GameObject* parent);
Carta* ConstruirPlantillaCarta(eng::GameObject* parent, FxCarta* fantasma);
