// The advertising network as the game sees a mobile advertising SDK: a banner
// at the bottom of the screen, interstitials and rewarded videos, each loaded
// with a plain request, shown and destroyed, with the SDK's events.
//
// Events are always delivered on the main thread, from Step(), at the start
// of a frame: never from inside a call of the game (a Show that fails reports
// it on the next frame), so a handler may create, load or destroy adverts.
// Destroying an advert object drops its events still to come.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Video.h"

namespace plat {

// A plain request: no targeting, no extras.
struct AdRequest {};

enum class AdSize { SmartBanner };
enum class AdPosition { Bottom };

struct AdReward {
  std::string type;
  double amount = 0;
};

class BannerAd {
 public:
  virtual ~BannerAd() = default;  // takes the banner off the screen
  std::function<void()> onLoaded;
  std::function<void()> onFailedToLoad;
  std::function<void()> onOpened;  // the player tapped it
  // Once loaded, the network keeps the banner on screen until it is destroyed.
  virtual void Load(const AdRequest& request) = 0;
  virtual void Destroy() = 0;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  std::function<void()> onLoaded;
  std::function<void()> onFailedToLoad;
  std::function<void()> onFailedToShow;
  std::function<void()> onOpening;
  std::function<void()> onClosed;
  std::function<void()> onLeavingApplication;  // the player tapped it
  virtual void Load(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
};

class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  std::function<void()> onLoaded;
  std::function<void()> onFailedToLoad;
  std::function<void()> onOpening;
  std::function<void()> onFailedToShow;
  std::function<void(const AdReward&)> onEarnedReward;
  std::function<void()> onClosed;
  virtual void Load(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
};

// Which full-screen advert covers the game, if any.
enum class FullScreenAd { None, Interstitial, Rewarded };

class Ads {
 public:
  virtual ~Ads() = default;

  // --- what the game calls (the SDK's surface) ---------------------------------
  // `done` is called once the network is ready (on a later frame).
  virtual void Initialize(std::function<void()> done) = 0;
  virtual std::unique_ptr<BannerAd> CreateBanner(const std::string& adUnit, AdSize size,
                                                 AdPosition position) = 0;
  virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnit) = 0;
  virtual std::unique_ptr<RewardedAd> CreateRewarded(const std::string& adUnit) = 0;

  // --- what the frame loop calls -------------------------------------------------
  // Once per frame, before the game sees its input: advances the network by
  // `dt` seconds, takes the input meant for the adverts out of `events` (a
  // tap on the banner; everything but a quit while a full-screen advert is up)
  // and delivers the events due. True while a full-screen advert covers the
  // game: then the game's frame is held, as an app under an advert is on a phone.
  virtual bool Step(float dt, std::vector<InputEvent>& events) = 0;
  // Draws what the network shows over the game: the banner, or the full-screen
  // advert. Call it last in a frame, before EndFrame.
  virtual void Draw(Video& video) = 0;
  virtual FullScreenAd Showing() const = 0;
  virtual bool BannerOnScreen() const = 0;
  // A press and release on a named control, as a player's finger would make
  // it: "CerrarAnuncio" (the full-screen advert's close control), "Anuncio"
  // (the full-screen advert itself) or "Banner". False when that control is
  // not on screen.
  virtual bool Tap(const std::string& control) = 0;
};

}  // namespace plat
