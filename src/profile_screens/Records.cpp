/*
 * Formats the six scores Core holds into their labels at Start; without Core the labels keep their
 * scene text.
 */
#include "profile_screens/Records.h"

#include "core/Core.h"

void Records::Start() {
  Core* core = Core::core;
  if (!core) return;
  for (int t = 0; t < 3; ++t) {
    const auto i = static_cast<size_t>(t);
    if (TxtRecords[i]) TxtRecords[i]->text = core->FormatoNumero(core->DatosGetRecord(t));
    if (TxtWRecords[i]) TxtWRecords[i]->text = core->FormatoNumero(core->DatosGetWorldRecord(t));
  }
}
