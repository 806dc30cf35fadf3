#include "app/Estado.h"

#include "ads/VAds.h"
#include "app/Json.h"
#include "clock/Reloj.h"
#include "core/Core.h"
#include "engine/Engine.h"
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
  j.Key("stockTop");
  if (juego.Mazo().empty())
    j.Null();
  else
    j.Int(juego.Mazo().front()->GetNumero());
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
    j.Key("touchable").Bool(c->_col->IsActiveAndEnabled());
    j.End();
  }
  j.EndArray();
  Reloj* reloj = juego._controlReloj;
  j.Key("clock").Num(reloj ? reloj->GetTime() : 0.0);
  j.Key("clockOn").Bool(reloj && reloj->IsRelojOn());
  j.Key("hurry").Bool(reloj && reloj->IsHurry());
  if (!juego.ErrorDatos().empty()) j.Key("layoutError").Str(juego.ErrorDatos());
  j.End();
}

// Each format as none, requested, ready, showing or closed, from the ad
// manager's flags and what the network has on screen.
void Anuncios(Json& j) {
  const VAds* v = VAds::vads;
  plat::Ads* red = eng::E().services().ads;
  const plat::FullScreenAd arriba = red ? red->Showing() : plat::FullScreenAd::None;
  j.Key("ads").Begin();
  j.Key("off").Bool(!v || v->Off);
  j.Key("banner").Str(!v || !v->BannerPedido()          ? "none"
                      : red && red->BannerOnScreen()   ? "showing"
                                                       : "requested");
  j.Key("interstitial").Str(arriba == plat::FullScreenAd::Interstitial ? "showing"
                            : !v || !v->IntersPedido()                 ? "none"
                            : v->IntersCargado()                       ? "ready"
                                                                       : "requested");
  j.Key("video").Str(arriba == plat::FullScreenAd::Rewarded         ? "showing"
                     : !v || !v->VideoPedido()                      ? "none"
                     : v->VideoCerradoYa() || v->VideoError()       ? "closed"
                     : v->VideoListo()                              ? "ready"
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

}  // namespace

std::string EstadoJson() {
  Json j;
  j.Begin();
  j.Key("scene").Str(eng::E().SceneName());
  j.Key("frame").Int(static_cast<long long>(eng::E().FrameCount()));
  j.Key("time").Num(eng::E().Now());
  j.Key("lang").Str(Core::idiomaspa ? "es" : "en");
  j.Key("pais").Str(Core::DatosPais);
  j.Key("paused").Bool(Core::core && Core::core->GetPausa());
  j.Key("tipoJuego").Int(Core::core ? Core::core->TipoJuego : 0);
  j.Key("prefs").Begin();
  if (auto* store = eng::E().services().store)
    for (const auto& e : store->All()) {
      j.Key(e.key);
      if (e.isInt)
        j.Int(e.intValue);
      else
        j.Str(e.text);
    }
  j.End();
  Anuncios(j);
  auto mesas = eng::E().FindComponents<Juego>();
  if (!mesas.empty()) Mesa(j, *mesas.front());
  j.End();
  return j.str();
}
