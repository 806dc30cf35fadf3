// The ad manager: the banner, the interstitial offered on the way to the table
// and the rewarded video of the continue offer, through the advertising
// network of the platform. It lives through every scene, as the core does:
// the first instance stays, a later scene's copy removes itself. Taps on the
// banner and the interstitial and every collected video go into the profile
// the scene builder hands it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ads/CapaAnuncios.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "platform/Ads.h"

class Perfil;

class VAds : public eng::Behaviour<VAds> {
 public:
  // The ad network's published test units, used by every request in test mode.
  static constexpr const char* kPruebaBanner = "ca-app-pub-3940256099942544/6300978111";
  static constexpr const char* kPruebaIntersticial = "ca-app-pub-3940256099942544/1033173712";
  static constexpr const char* kPruebaVideo = "ca-app-pub-3940256099942544/5224354917";

  // --- settings of the scene ------------------------------------------------
  std::string BannerId;
  std::string IntesticialId;
  std::string VideoId;
  // An interstitial shows only once the counter has reached it; each close
  // takes it off the counter, and each offer adds 8.
  int32_t TotIntersticial = 24;
  bool Pruebas = false;  // every request uses the test unit of its format
  bool Off = false;      // no network, no request, no interstitial, no video

  // --- references the scene builder sets -----------------------------------------
  Perfil* _perfil = nullptr;  // where the advertising counters go

  // The manager that survives scene changes; none before the first scene or
  // once it has shut down.
  static VAds* Superviviente();

  VAds() = default;
  // A copy carries the settings; adverts and flags start afresh.
  VAds(const VAds& o)
      : eng::Behaviour<VAds>(o),
        BannerId(o.BannerId),
        IntesticialId(o.IntesticialId),
        VideoId(o.VideoId),
        TotIntersticial(o.TotIntersticial),
        Pruebas(o.Pruebas),
        Off(o.Off),
        _perfil(o._perfil) {}

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void References(eng::RefVisitor& v) override { v("_perfil", _perfil); }

  // --- for the rest of the game ----------------------------------------------------
  void CargarAds();
  bool MostrarIntersticial();
  bool IsVideoCargado() const { return !Off && !_vError && _vListo; }
  void MostrarVideo();
  bool IsVideoCerrado();
  bool IsVideoVisto();
  void SumaIntersticial() { numinters += 2; }
  void Salir();

  // --- the network's events ------------------------------------------------------------
  void BanerErrorCarga() { BanerDestruir(); }
  void BanerPinchar();
  void BanerDestruir();
  void InterCargado() { _iCargado = true; }
  void InterErrorCarga();
  void InterCerrado();
  void InterPinchado();
  void VideoCargado() { _vListo = true; }
  void VideoErrorCarga() { ReiniciarVideo(); }
  void VideoAbrir() {}
  void VideoErrorMostrar() { _vError = true; }
  void VideoPremio(const plat::AdReward&) { _vVisto = true; }
  void VideoCerrado() { _vCerrado = true; }

  // --- read-only, for the state dump and tests -------------------------------------------
  int32_t NumInters() const { return numinters; }
  bool BannerPedido() const { return _bCargando; }
  bool IntersPedido() const { return _interCargando; }
  bool IntersCargado() const { return _iCargado; }
  bool VideoPedido() const { return _vCargando; }
  bool VideoListo() const { return _vListo; }
  bool VideoError() const { return _vError; }
  bool VideoCerradoYa() const { return _vCerrado; }
  bool VideoVisto() const { return _vVisto; }

 private:
  plat::Ads* Red() const { return RedAnuncios(); }
  void PedirBanner();
  void PedirInterstitial();
  void PedirVideo();
  void ReiniciarVideo();
  void SoltarIntersticial();

  bool _copia = false;  // a later scene's copy, going away
  int32_t numinters = 0;
  std::unique_ptr<plat::BannerAd> miBanner;
  std::unique_ptr<plat::InterstitialAd> miInters;
  std::unique_ptr<plat::RewardedAd> miVideo;
  bool _bCargando = false;
  bool _interCargando = false;
  bool _iCargado = false;
  bool _vCargando = false;
  bool _vListo = false;
  bool _vError = false;
  bool _vCerrado = false;
  bool _vVisto = false;
};
