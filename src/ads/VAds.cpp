#include "ads/VAds.h"

#include <algorithm>

#include "core/Perfil.h"

// --- lifecycle -------------------------------------------------------------------

VAds* VAds::Superviviente() {
  if (!eng::Engine::Exists()) return nullptr;
  // In creation order: the oldest manager still there is the one that stays.
  for (VAds* v : eng::E().FindComponents<VAds>(true))
    if (!v->_copia) return v;
  return nullptr;
}

void VAds::Awake() {
  if (Superviviente() != this) {
    // A later scene's copy: the first manager keeps its state and its banner.
    _copia = true;
    gameObject()->Destroy();
    return;
  }
  eng::E().DontDestroyOnLoad(gameObject());
}

void VAds::Start() {
  if (_copia || Off) return;
  numinters = TotIntersticial;
  // Nothing waits for the network to be ready: requests made before it is
  // are served once it is.
  if (plat::Ads* red = Red()) red->Initialize([] {});
  CargarAds();
}

void VAds::OnDestroy() {
  if (_copia) return;
  // The adverts go with the manager, so no event reaches it afterwards.
  miBanner.reset();
  miInters.reset();
  miVideo.reset();
}

// --- requests ----------------------------------------------------------------------

void VAds::CargarAds() {
  if (Off) return;
  PedirBanner();
  PedirInterstitial();
  PedirVideo();
}

void VAds::PedirBanner() {
  // The mark stays set until BanerDestruir, so repeated CargarAds calls keep the same banner.
  if (_bCargando) return;
  _bCargando = true;
  plat::Ads* red = Red();
  if (!red) return;
  miBanner = red->CreateBanner(Pruebas ? kPruebaBanner : BannerId, plat::AdSize::SmartBanner,
                               plat::AdPosition::Bottom);
  miBanner->onFailedToLoad = [this] { BanerErrorCarga(); };
  miBanner->onOpened = [this] { BanerPinchar(); };
  miBanner->Load(plat::AdRequest{});
}

void VAds::PedirInterstitial() {
  if (_interCargando) return;
  _interCargando = true;
  plat::Ads* red = Red();
  if (!red) return;
  miInters = red->CreateInterstitial(Pruebas ? kPruebaIntersticial : IntesticialId);
  miInters->onLoaded = [this] { InterCargado(); };
  miInters->onFailedToLoad = [this] { InterErrorCarga(); };
  // An interstitial that cannot be shown is given up like one that could not
  // load, so the next request replaces it instead of the manager offering it
  // again and again.
  miInters->onFailedToShow = [this] { InterErrorCarga(); };
  miInters->onClosed = [this] { InterCerrado(); };
  miInters->onLeavingApplication = [this] { InterPinchado(); };
  miInters->Load(plat::AdRequest{});
}

void VAds::PedirVideo() {
  if (_vCargando) return;
  _vCargando = true;
  plat::Ads* red = Red();
  if (!red) return;
  miVideo.reset();
  miVideo = red->CreateRewarded(Pruebas ? kPruebaVideo : VideoId);
  miVideo->onLoaded = [this] { VideoCargado(); };
  miVideo->onFailedToLoad = [this] { VideoErrorCarga(); };
  miVideo->onOpening = [this] { VideoAbrir(); };
  miVideo->onFailedToShow = [this] { VideoErrorMostrar(); };
  miVideo->onEarnedReward = [this](const plat::AdReward& r) { VideoPremio(r); };
  miVideo->onClosed = [this] { VideoCerrado(); };
  _vCerrado = false;
  miVideo->Load(plat::AdRequest{});
}

// --- interstitial ------------------------------------------------------------------

bool VAds::MostrarIntersticial() {
  if (Off) return false;
  // The offer counts even when nothing is shown, so the counter keeps growing until a loaded
  // advert is shown and closed.
  numinters += 8;
  if (numinters < TotIntersticial || !_iCargado) return false;
  // _iCargado is set by this advert's own event and cleared together with the pointer, so miInters
  // exists here.
  miInters->Show();
  return true;
}

void VAds::SoltarIntersticial() {
  _iCargado = false;
  if (miInters) miInters->Destroy();
  miInters.reset();
}

void VAds::InterErrorCarga() {
  SoltarIntersticial();
  // Allows a new request but makes none; that waits for the next CargarAds.
  _interCargando = false;
}

void VAds::InterCerrado() {
  InterErrorCarga();
  numinters = std::max(0, numinters - TotIntersticial);
}

void VAds::InterPinchado() {
  if (_perfil) _perfil->AddInters();
}

// --- banner -----------------------------------------------------------------------------

void VAds::BanerPinchar() {
  if (_perfil) _perfil->AddBanner();
}

void VAds::BanerDestruir() {
  if (miBanner) miBanner->Destroy();
  miBanner.reset();
  _bCargando = false;
}

// --- rewarded video ------------------------------------------------------------------------

void VAds::MostrarVideo() {
  if (!_vError && _vListo && miVideo) miVideo->Show();
}

bool VAds::IsVideoCerrado() {
  // A video that failed to show counts as closed, so a caller waiting for the end is not stuck.
  // The reset clears the error and the reward, so IsVideoVisto then returns false.
  if (_vError) {
    ReiniciarVideo();
    return true;
  }
  return _vCerrado;
}

bool VAds::IsVideoVisto() {
  if (_perfil) _perfil->AddVideo();
  const bool visto = _vVisto;
  ReiniciarVideo();
  return visto;
}

void VAds::ReiniciarVideo() {
  miVideo.reset();
  _vListo = _vError = _vCerrado = _vVisto = _vCargando = false;
}

// --- closing -------------------------------------------------------------------------------

void VAds::Salir() {
  if (!Off) {
    BanerDestruir();
    _iCargado = false;
    SoltarIntersticial();
    miVideo.reset();
    _vCargando = _vListo = _interCargando = _vError = _vCerrado = _vVisto = false;
  }
  gameObject()->Destroy();
}
