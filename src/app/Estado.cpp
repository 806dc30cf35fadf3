/*
 * Builds one JSON object from the live engine, its services and the components of the scene, with
 * nothing cached between calls. EstadoJson opens the object, writes the general fields itself and
 * passes the same writer to the helpers, which append their own keys to it, so a helper has to end
 * whatever it begins. Absence is told in two ways: the table and roulette keys are left out when
 * no such component is found, while most other parts write null, -1 or an empty list.
 */
#include "app/Estado.h"

#include <algorithm>
#include <vector>

#include "ads/CapaAnuncios.h"
#include "ads/VAds.h"
#include "app/Json.h"
#include "clock/Reloj.h"
#include "core/Core.h"
#include "engine/Engine.h"
#include "engine/Render.h"
#include "menus/CanvasMenu.h"
#include "menus/Resolucion.h"
#include "platform/null/NullDevice.h"
#include "profile_screens/BotonLogro.h"
#include "profile_screens/Logros.h"
#include "profile_screens/WChampion.h"
#include "roulette/Ruleta.h"
#include "table/Juego.h"

namespace {

void Mesa(Json& j, Juego& juego) {
  j.Key("table").Begin();
  j.Key("phase").Int(juego.GetFase());
  j.Key("stage").Int(juego.Stage());
  j.Key("score").Int(juego.Ptos());
  j.Key("combo").Int(juego.ComboActual());
  j.Key("combomax").Int(juego.ComboMax());
  j.Key("towers").Int(juego.Torres());
  j.Key("perfect").Bool(juego.Perfect());
  j.Key("stock").Int(static_cast<long long>(juego.Mazo().size()));
  // The front card of Mazo is the one written here, the same card that the script's "tap stock"
  // touches.
  j.Key("stockTop");
  if (juego.Mazo().empty())
    j.Null();
  else
    j.Int(juego.Mazo().front()->GetNumero());
  // Null entries are dropped here, so a position in this array need not be the position in Poza.
  // The slots below keep a null in place instead, so that an index there is the N of "tap slot".
  j.Key("waste").BeginArray();
  for (Carta* c : juego.Poza())
    if (c) j.Int(c->GetNumero());
  j.EndArray();
  j.Key("slots").BeginArray();
  for (Carta* c : juego.Mesa()) {
    if (!c) {
      j.Null();
      continue;
    }
    j.Begin();
    j.Key("value").Int(c->GetNumero());
    j.Key("faceUp").Bool(c->EsPinchable());
    // This is the collider's own state, not the card's face, so the two flags can differ.
    j.Key("touchable").Bool(c->_col->IsActiveAndEnabled());
    j.End();
  }
  j.EndArray();
  Reloj* reloj = juego._controlReloj;
  // With no clock the time is 0 and both flags are false, so the keys are there either way.
  j.Key("clock").Num(reloj ? reloj->GetTime() : 0.0);
  j.Key("clockOn").Bool(reloj && reloj->IsRelojOn());
  j.Key("hurry").Bool(reloj && reloj->IsHurry());
  j.Key("videoUsed").Bool(juego.VideoUsado());
  j.Key("abandoned").Bool(juego.Anulada());
  // The key appears only when there is an error to tell, so a reader tests for its presence.
  if (!juego.ErrorDatos().empty()) j.Key("layoutError").Str(juego.ErrorDatos());
  j.End();
}

// The roulette: null while hidden, else its seven cards in slot order and the
// slot picked, if any.
void RuletaJson(Json& j, const Ruleta& r) {
  j.Key("roulette");
  // EstadoJson also looks among inactive objects, so a hidden roulette does get here and is
  // written as null.
  if (!r.gameObject()->ActiveInHierarchy()) {
    j.Null();
    return;
  }
  j.Begin();
  j.Key("slots").BeginArray();
  for (const CartaRuleta* c : r.Cartas()) {
    j.Begin();
    // A missing card still takes its place, as zeros, to keep index and slot equal.
    j.Key("points").Int(c ? c->Ptos() : 0);
    j.Key("fireworks").Int(c ? c->Fuegos() : 0);
    j.End();
  }
  j.EndArray();
  j.Key("picked");
  if (r.Pinchada() < 0)
    j.Null();
  else
    j.Int(r.Pinchada());
  j.End();
}

// Every text the player can see now, by its object's name (the first of a
// name wins, in creation order).
void Textos(Json& j) {
  j.Key("texts").Begin();
  // The names become keys of one JSON object, so a repeated one has to be skipped.
  std::vector<std::string> vistos;
  for (eng::TextLabel* t : eng::E().FindComponents<eng::TextLabel>()) {
    const std::string& nombre = t->gameObject()->name;
    if (std::find(vistos.begin(), vistos.end(), nombre) != vistos.end()) continue;
    vistos.push_back(nombre);
    j.Key(nombre).Str(t->text);
  }
  j.End();
}

// Each format as none, requested, ready, showing or closed, from the ad
// manager's flags and what the network has on screen.
void Anuncios(Json& j) {
  const VAds* v = VAds::Superviviente();
  plat::Ads* red = RedAnuncios();
  const plat::FullScreenAd arriba = red ? red->Showing() : plat::FullScreenAd::None;
  j.Key("ads").Begin();
  j.Key("off").Bool(!v || v->Off);
  // The manager's flag only says that a banner was asked for; whether it is on screen is the
  // network's word.
  j.Key("banner").Str(!v || !v->BannerPedido()       ? "none"
                      : red && red->BannerOnScreen() ? "showing"
                                                     : "requested");
  // What is on screen is tested first because the manager's loaded flag stays set until the advert
  // closes; tested the other way round, a showing interstitial would read as "ready".
  j.Key("interstitial")
      .Str(arriba == plat::FullScreenAd::Interstitial ? "showing"
           : !v || !v->IntersPedido()                 ? "none"
           : v->IntersCargado()                       ? "ready"
                                                      : "requested");
  // A video that closed or failed to show keeps its ready flag until the manager resets it, so
  // "closed" has to be tested before "ready".
  j.Key("video").Str(arriba == plat::FullScreenAd::Rewarded   ? "showing"
                     : !v || !v->VideoPedido()                ? "none"
                     : v->VideoCerradoYa() || v->VideoError() ? "closed"
                     : v->VideoListo()                        ? "ready"
                                                              : "requested");
  j.Key("videoReward").Bool(v && v->VideoVisto());
  j.Key("numinters").Int(v ? v->NumInters() : 0);
  j.Key("fullscreen");
  if (arriba == plat::FullScreenAd::Interstitial)
    j.Str("interstitial");
  else if (arriba == plat::FullScreenAd::Rewarded)
    j.Str("video");
  else
    j.Null();
  j.End();
}

// The medal board's earned flags by id, the world-champion sign's language
// and the screen fitting in use; each null where the scene has none.
void Pantallas(Json& j) {
  j.Key("medals");
  auto boards = eng::E().FindComponents<Logros>();
  if (boards.empty() || boards.front()->Medallas().empty()) {
    j.Null();
  } else {
    j.BeginArray();
    // An index in this array is the N of "tap medal".
    for (const BotonLogro* m : boards.front()->Medallas()) j.Bool(m->Activo());
    j.EndArray();
  }
  j.Key("champion");
  auto signs = eng::E().FindComponents<WChampion>(true);
  const WChampion* w = signs.empty() ? nullptr : signs.front();
  if (w && w->_espa && w->_espa->ActiveInHierarchy())
    j.Str("es");
  else if (w && w->_ing && w->_ing->ActiveInHierarchy())
    j.Str("en");
  else
    j.Null();
  j.Key("fit");
  auto fits = eng::E().FindComponents<Resolucion>();
  if (fits.empty()) {
    j.Null();
  } else {
    j.Begin();
    j.Key("res2").Num(fits.front()->GetRes());
    j.Key("desviox").Num(fits.front()->GetDesvio());
    j.End();
  }
}

}  // namespace

std::string EstadoJson() {
  Json j;
  j.Begin();
  j.Key("scene").Str(eng::E().SceneName());
  j.Key("frame").Int(static_cast<long long>(eng::E().FrameCount()));
  j.Key("time").Num(eng::E().Now());
  // The language and the country are statics of Core, readable even when no core survives; the
  // pause and the game type need the instance.
  j.Key("lang").Str(Core::idiomaspa ? "es" : "en");
  j.Key("pais").Str(Core::DatosPais);
  const Core* core = Core::Superviviente();
  j.Key("paused").Bool(core && core->GetPausa());
  j.Key("tipoJuego").Int(core ? reglas::Entero(core->TipoJuego) : 0);
  j.Key("prefs").Begin();
  // Without a store the object stays empty. Each setting keeps its stored type, number or text.
  if (auto* store = eng::E().services().store)
    for (const auto& e : store->All()) {
      j.Key(e.key);
      if (e.isInt)
        j.Int(e.intValue);
      else
        j.Str(e.text);
    }
  j.End();
  auto canvas = eng::E().FindComponents<CanvasMenu>();
  j.Key("focus");
  if (auto f = eng::E().Highlighted())
    j.Str(f->name);
  else
    j.Null();
  j.Key("panel").Int(canvas.empty() ? -1 : canvas.front()->NumCanvas);
  Textos(j);
  j.Key("opened").BeginArray();
  // Only the null device keeps a list of opened addresses; with another device the array is empty.
  if (auto* d = dynamic_cast<plat::NullDevice*>(eng::E().services().device))
    for (const std::string& url : d->OpenedUrls()) j.Str(url);
  j.EndArray();
  Anuncios(j);
  Pantallas(j);
  auto mesas = eng::E().FindComponents<Juego>();
  if (!mesas.empty()) Mesa(j, *mesas.front());
  auto ruletas = eng::E().FindComponents<Ruleta>(true);
  if (!ruletas.empty()) RuletaJson(j, *ruletas.front());
  j.End();
  return j.str();
}
