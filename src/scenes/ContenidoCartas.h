/*
 * Declares three builders that hang their result on a given parent; one also takes an FxCarta.
 */
#pragma once

#include "engine/Engine.h"
#include "table/Carta.h"
#include "table/FxCarta.h"
#include "table/GrafBarajas.h"

GrafBarajas* ConstruirGrafBarajas(eng::GameObject* parent);
FxCarta* ConstruirFantasma(eng::GameObject* parent);
Carta* ConstruirPlantillaCarta(eng::GameObject* parent, FxCarta* fantasma);
