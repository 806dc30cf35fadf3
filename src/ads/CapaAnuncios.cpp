/*
 * Finds the advertising network by asking whether the engine's overlay is a CapaAnuncios.
 */
#include "ads/CapaAnuncios.h"

#include "engine/Engine.h"

plat::Ads* RedAnuncios() {
  if (!eng::Engine::Exists()) return nullptr;
  auto* capa = dynamic_cast<CapaAnuncios*>(eng::E().GetOverlay());
  return capa ? &capa->Red() : nullptr;
}
