// The profile screens' content: the options (with or without the name
// entry), the records, the world-champion sign, the medal board, the version
// label, and the screen fitting on the objects that hold artwork.
#pragma once

#include "engine/Engine.h"

class ClienteServidor;
class Core;
class Perfil;
class Sonido;
class Records;
class WChampion;
class Logros;
class Version;
class Resolucion;
namespace perfil {
class Opciones;
}

// Where an options screen lays out its three switches inside its panel.
struct FilaInterruptores {
  float y = 0;     // the switches' row; their labels sit below it
  float paso = 3;  // from one switch to the next
};

// The options screen in `panel`. With `esMenuPPal` it carries the name entry
// below the switches and the stored name, registered through `servidor`;
// without, the switches alone.
perfil::Opciones* ConstruirOpciones(eng::GameObject* panel, Sonido* sonido, bool esMenuPPal,
                                    FilaInterruptores fila, Perfil* perfil,
                                    ClienteServidor* servidor);

// The screens below show what `perfil` holds, in the language and number
// format of `core`.
Records* ConstruirRecords(eng::GameObject* panel, Core* core, Perfil* perfil);
WChampion* ConstruirWChampion(eng::GameObject* parent, eng::Vec2 pos, Core* core, Perfil* perfil);
// The board in `panel`, a frame of `alto` world units.
Logros* ConstruirLogros(eng::GameObject* panel, float alto, Core* core, Perfil* perfil);
Version* ConstruirVersion(eng::GameObject* parent, eng::Vec2 pos, Core* core);

// An object `nombre` fitted to the screen's width; with `cubrir`, stretched
// beyond the widest followed shape too (a background).
Resolucion* Ajuste(eng::GameObject* o, bool cubrir = false);
