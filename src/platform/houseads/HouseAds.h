// Our own advertising network: house adverts for the game itself, served from
// the pictures of the art generator, with nothing fetched from outside. It
// keeps the SDK's contract (Ads.h): every load completes after a delay, or
// fails when told to; the banner is a thin strip at the bottom edge; the
// interstitial and the rewarded video cover the screen, the video as a
// counted-down clip that earns its reward when the count ends.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/Ads.h"
#include "platform/Letterbox.h"

namespace plat {

// Which step of an advert fails, for trying the game's handling of failures.
enum class AdFailure { None, Load, Show };

// "none", "load", "show"; false for anything else.
bool ParseAdFailure(const std::string& text, AdFailure* out);

struct HouseAdsOptions {
  float loadSeconds = 1;   // from a request to its loaded (or failed) event
  float videoSeconds = 5;  // length of the rewarded clip
  AdFailure failure = AdFailure::None;
  std::string artDir;       // folder of the advert pictures (assets/art/houseads)
  bool spanish = false;     // language of the adverts' texts
  Video* window = nullptr;  // the window the adverts cover; none: the one they are drawn in
};

class HouseAds final : public Ads {
 public:
  explicit HouseAds(HouseAdsOptions options);
  ~HouseAds() override;
  HouseAds(const HouseAds&) = delete;
  HouseAds& operator=(const HouseAds&) = delete;

  void Initialize(std::function<void()> done) override;
  std::unique_ptr<BannerAd> CreateBanner(const std::string& adUnit, AdSize size,
                                         AdPosition position) override;
  std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnit) override;
  std::unique_ptr<RewardedAd> CreateRewarded(const std::string& adUnit) override;

  bool Step(float dt, std::vector<InputEvent>& events) override;
  void Draw(Video& video) override;
  FullScreenAd Showing() const override;
  bool BannerOnScreen() const override;
  bool Tap(const std::string& control) override;

  // What the game asked of the network, for tests and the state dump.
  enum class Format { Banner, Interstitial, Rewarded };
  struct Request {
    Format format;
    std::string adUnit;
  };
  const std::vector<Request>& Requests() const { return requests_; }
  int Initializations() const { return initializations_; }
  // Seconds left of the rewarded clip on screen (0 when none).
  float VideoSecondsLeft() const;

  // Where things are in the view, in design pixels (origin top-left). The view
  // has the window's shape (Letterbox.h): a full-screen advert covers all of
  // it, its close control in the top-right corner; the banner is centred on
  // the bottom edge.
  struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // top-left corner and size
    bool Contains(float px, float py) const {
      return px >= x && px < x + w && py >= y && py < y + h;
    }
  };
  static Rect BannerRect(Point view);
  static Rect CloseRect(Point view);
  // The view the adverts were last drawn in: where a touch finds them.
  Point View() const { return view_; }

  struct Slot;  // one advert object's life in the network

 private:
  void Queue(const std::shared_ptr<Slot>& slot, std::function<void(Slot&)> event);
  void Deliver();
  void Advance(float dt);
  void Press(float x, float y);
  void Release(float x, float y);
  static void BeginLoad(Slot& slot);
  void ShowFullScreen(const std::shared_ptr<Slot>& slot);
  void CloseFullScreen();
  void Forget(Slot* slot);
  TextureId Picture(Video& video, const std::string& name);
  void DrawBanner(Video& video);
  void DrawFullScreen(Video& video);
  void DrawCreative(Video& video, int index, float zoom, float alpha, float wordsIn);
  void FitView(Video& video);

  friend class HouseBanner;
  friend class HouseInterstitial;
  friend class HouseRewarded;

  HouseAdsOptions options_;
  std::vector<std::shared_ptr<Slot>> slots_;  // every advert object alive
  struct Pending {
    std::weak_ptr<Slot> slot;
    std::function<void(Slot&)> event;
  };
  std::deque<Pending> queue_;
  std::vector<std::function<void()>> initDone_;
  std::vector<Request> requests_;
  std::vector<InputEvent> deferred_;  // window events that came while an advert covered the game
  int initializations_ = 0;
  std::shared_ptr<Slot> fullScreen_;  // the interstitial or video on screen
  int creative_ = 0;                  // which house advert the next full-screen one shows
  int shownCreative_ = 0;
  float shownSeconds_ = 0;  // how long the full-screen advert has been up
  bool pressedClose_ = false, pressedBody_ = false, pressedBanner_ = false;
  bool closeHighlighted_ = false;
  Point view_{Letterbox::kDesignW,
              Letterbox::kDesignH};  // a key or a pad's button has made the close control current
  struct Loaded {
    std::string name;
    TextureId id = -1;
    int w = 0, h = 0;
  };
  std::vector<Loaded> pictures_;
};

}  // namespace plat
