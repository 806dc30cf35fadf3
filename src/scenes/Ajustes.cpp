/*
 * Holds the program's one set of settings: the defaults until FijarAjustes replaces it whole.
 */
#include "scenes/Ajustes.h"

namespace {
Ajustes g_ajustes;
}

const Ajustes& AjustesActuales() { return g_ajustes; }
void FijarAjustes(const Ajustes& a) { g_ajustes = a; }
