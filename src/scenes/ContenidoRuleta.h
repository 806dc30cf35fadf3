#pragma once

#include "engine/Engine.h"

class Core;
class Ruleta;
class Sonido;
class GrafBarajas;

// The roulette's object, hidden until the table shows it: its band of light,
// the anchor of its seven cards at the centre of the table, the card
// template and the animations. The caller sets its two callbacks.
Ruleta* ConstruirRuleta(eng::GameObject* parent, GrafBarajas* graf, Sonido* sonido, Core* core);
