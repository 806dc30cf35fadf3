#include "platform/houseads/HouseAds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace plat {

bool ParseAdFailure(const std::string& text, AdFailure* out) {
  if (text == "none")
    *out = AdFailure::None;
  else if (text == "load")
    *out = AdFailure::Load;
  else if (text == "show")
    *out = AdFailure::Show;
  else
    return false;
  return true;
}

// Shared by the advert object and the network's list, so either may go first: the object clears
// its own pointer in here, the network clears net. A banner stays in Loaded for as long as it is
// on the screen; Showing is for full-screen adverts.
struct HouseAds::Slot {
  enum class State { Idle, Loading, Loaded, Showing, Done };
  HouseAds* net = nullptr;  // none once the network has gone
  Format format = Format::Banner;
  std::string adUnit;
  State state = State::Idle;
  float timer = 0;
  // The advert object this slot belongs to; none once it is destroyed, which
  // drops the events still queued for it.
  BannerAd* banner = nullptr;
  InterstitialAd* interstitial = nullptr;
  RewardedAd* rewarded = nullptr;
  bool Alive() const { return banner || interstitial || rewarded; }
};

namespace {

// An event handler may destroy the advert it belongs to: call a copy.
template <class F, class... A>
void Fire(const F& handler, A&&... args) {
  if (!handler) return;
  F copy = handler;
  copy(std::forward<A>(args)...);
}

}  // namespace

// An advert object loads once; the network answers after its delay.
void HouseAds::BeginLoad(Slot& slot) {
  // A Load on an advert that is already loading, loaded or used up is ignored: no event follows
  // and requests_ does not grow.
  if (!slot.net || !slot.Alive() || slot.state != Slot::State::Idle) return;
  slot.net->requests_.push_back({slot.format, slot.adUnit});
  slot.state = Slot::State::Loading;
  slot.timer = slot.net->options_.loadSeconds;
}

// --- the three advert objects -------------------------------------------------

class HouseBanner final : public BannerAd {
 public:
  explicit HouseBanner(std::shared_ptr<HouseAds::Slot> s) : slot_(std::move(s)) {
    slot_->banner = this;
  }
  ~HouseBanner() override { Destroy(); }
  void Load(const AdRequest&) override { HouseAds::BeginLoad(*slot_); }
  // The destructor calls this again after an explicit Destroy; the second pass finds nothing left
  // to remove.
  void Destroy() override {
    slot_->banner = nullptr;
    slot_->state = HouseAds::Slot::State::Done;
    // The raw pointer stays valid while the network drops its reference, because slot_ still owns
    // the slot.
    if (slot_->net) slot_->net->Forget(slot_.get());
  }

 private:
  std::shared_ptr<HouseAds::Slot> slot_;
};

class HouseInterstitial final : public InterstitialAd {
 public:
  explicit HouseInterstitial(std::shared_ptr<HouseAds::Slot> s) : slot_(std::move(s)) {
    slot_->interstitial = this;
  }
  ~HouseInterstitial() override { Destroy(); }
  void Load(const AdRequest&) override { HouseAds::BeginLoad(*slot_); }
  bool IsLoaded() const override { return slot_->state == HouseAds::Slot::State::Loaded; }
  void Show() override {
    // The network reports a refusal through onFailedToShow; once the network has gone, the call
    // does nothing.
    if (slot_->net) slot_->net->ShowFullScreen(slot_);
  }
  void Destroy() override {
    if (!slot_->interstitial) return;
    slot_->interstitial = nullptr;
    slot_->state = HouseAds::Slot::State::Done;
    if (slot_->net) slot_->net->Forget(slot_.get());
  }

 private:
  std::shared_ptr<HouseAds::Slot> slot_;
};

class HouseRewarded final : public RewardedAd {
 public:
  explicit HouseRewarded(std::shared_ptr<HouseAds::Slot> s) : slot_(std::move(s)) {
    slot_->rewarded = this;
  }
  // A rewarded advert has no destroy of its own: letting go of it is the end.
  ~HouseRewarded() override {
    slot_->rewarded = nullptr;
    slot_->state = HouseAds::Slot::State::Done;
    // A clip let go while it is showing leaves the screen here, and the game gets no onClosed for
    // it.
    if (slot_->net) slot_->net->Forget(slot_.get());
  }
  void Load(const AdRequest&) override { HouseAds::BeginLoad(*slot_); }
  bool IsLoaded() const override { return slot_->state == HouseAds::Slot::State::Loaded; }
  void Show() override {
    if (slot_->net) slot_->net->ShowFullScreen(slot_);
  }

 private:
  std::shared_ptr<HouseAds::Slot> slot_;
};

// --- the network ------------------------------------------------------------------

HouseAds::HouseAds(HouseAdsOptions options) : options_(std::move(options)) {}

HouseAds::~HouseAds() {
  // Adverts the game still holds outlive the network as inert objects.
  for (auto& s : slots_) s->net = nullptr;
}

void HouseAds::Initialize(std::function<void()> done) {
  // The callback waits for the next Deliver, so it does not run inside the caller's own call.
  ++initializations_;
  initDone_.push_back(std::move(done));
}

namespace {
// Lists the slot with the network, then hands it to the new advert, whose constructor writes its
// own address into it. The caller owns the advert; the network holds only the slot.
template <class T, class Ad>
std::unique_ptr<T> Make(std::vector<std::shared_ptr<HouseAds::Slot>>& slots, HouseAds* net,
                        HouseAds::Format format, const std::string& unit) {
  auto slot = std::make_shared<HouseAds::Slot>();
  slot->net = net;
  slot->format = format;
  slot->adUnit = unit;
  slots.push_back(slot);
  return std::make_unique<Ad>(slot);
}
}  // namespace

// The size and position asked for are ignored: the banner lies at kBanner.
std::unique_ptr<BannerAd> HouseAds::CreateBanner(const std::string& adUnit, AdSize, AdPosition) {
  return Make<BannerAd, HouseBanner>(slots_, this, Format::Banner, adUnit);
}

std::unique_ptr<InterstitialAd> HouseAds::CreateInterstitial(const std::string& adUnit) {
  return Make<InterstitialAd, HouseInterstitial>(slots_, this, Format::Interstitial, adUnit);
}

std::unique_ptr<RewardedAd> HouseAds::CreateRewarded(const std::string& adUnit) {
  return Make<RewardedAd, HouseRewarded>(slots_, this, Format::Rewarded, adUnit);
}

void HouseAds::Forget(Slot* slot) {
  // An advert destroyed while showing has to leave the screen too, or fullScreen_ would keep its
  // slot and go on taking the input.
  if (fullScreen_.get() == slot) fullScreen_.reset();
  std::erase_if(slots_, [slot](const std::shared_ptr<Slot>& s) { return s.get() == slot; });
}

// Puts an event off until Deliver, so a handler may load, show or destroy adverts without changing
// slots_ under a loop such as the one in Release. The queue refers to the slot weakly, so a
// waiting event does not keep it alive.
void HouseAds::Queue(const std::shared_ptr<Slot>& slot, std::function<void(Slot&)> event) {
  queue_.push_back({slot, std::move(event)});
}

void HouseAds::ShowFullScreen(const std::shared_ptr<Slot>& slot) {
  auto failed = [this, &slot] {
    Queue(slot, [](Slot& s) {
      if (s.interstitial) Fire(s.interstitial->onFailedToShow);
      if (s.rewarded) Fire(s.rewarded->onFailedToShow);
    });
  };
  // A refused advert keeps its state: one that is Loaded while another covers the screen can still
  // be shown later.
  if (slot->state != Slot::State::Loaded || fullScreen_) return failed();
  if (options_.failure == AdFailure::Show) {
    slot->state = Slot::State::Done;  // a failed show uses the advert up
    return failed();
  }
  slot->state = Slot::State::Showing;
  fullScreen_ = slot;
  shownSeconds_ = 0;
  shownCreative_ = creative_;
  creative_ = (creative_ + 1) % 3;
  // A press begun before the advert opened must not count as one on it when the finger lifts.
  pressedClose_ = pressedBody_ = false;
  Queue(slot, [](Slot& s) {
    if (s.interstitial) Fire(s.interstitial->onOpening);
    if (s.rewarded) Fire(s.rewarded->onOpening);
  });
}

void HouseAds::CloseFullScreen() {
  std::shared_ptr<Slot> slot = std::move(fullScreen_);
  fullScreen_.reset();
  closeHighlighted_ = false;
  if (!slot) return;
  // Done is final: BeginLoad wants Idle and ShowFullScreen wants Loaded, so the game has to create
  // a new object for the next advert.
  slot->state = Slot::State::Done;
  Queue(slot, [](Slot& s) {
    if (s.interstitial) Fire(s.interstitial->onClosed);
    if (s.rewarded) Fire(s.rewarded->onClosed);
  });
}

void HouseAds::Advance(float dt) {
  for (const auto& s : std::vector<std::shared_ptr<Slot>>(slots_)) {
    if (s->state != Slot::State::Loading) continue;
    // With loadSeconds at 1 and steps of 0.25, the fourth step brings the timer to 0 and the
    // answer is queued.
    s->timer -= dt;
    if (s->timer > 0) continue;
    if (options_.failure == AdFailure::Load) {
      // Back to Idle, so the game can call Load on the same object again.
      s->state = Slot::State::Idle;
      Queue(s, [](Slot& x) {
        if (x.banner) Fire(x.banner->onFailedToLoad);
        if (x.interstitial) Fire(x.interstitial->onFailedToLoad);
        if (x.rewarded) Fire(x.rewarded->onFailedToLoad);
      });
    } else {
      s->state = Slot::State::Loaded;
      Queue(s, [](Slot& x) {
        if (x.banner) Fire(x.banner->onLoaded);
        if (x.interstitial) Fire(x.interstitial->onLoaded);
        if (x.rewarded) Fire(x.rewarded->onLoaded);
      });
    }
  }
  if (!fullScreen_) return;
  shownSeconds_ += dt;
  if (fullScreen_->format == Format::Rewarded && shownSeconds_ >= options_.videoSeconds) {
    // The clip has run to its end: the reward, then the advert closes itself.
    Queue(fullScreen_, [](Slot& s) {
      if (s.rewarded) Fire(s.rewarded->onEarnedReward, AdReward{"continue", 1});
    });
    // The queue keeps its order, so onEarnedReward arrives before onClosed. Closing the clip early
    // comes straight to CloseFullScreen and gives no reward.
    CloseFullScreen();
  }
}

void HouseAds::Deliver() {
  std::vector<std::function<void()>> ready = std::move(initDone_);
  initDone_.clear();
  for (auto& f : ready) Fire(f);
  // Handlers may queue more (a reload after a failure): those wait for the next frame.
  std::deque<Pending> now = std::move(queue_);
  queue_.clear();
  // The locked reference keeps the slot alive through the handler, even if that destroys the
  // advert. The Alive test drops events whose advert has gone since they were queued, even through
  // an earlier handler of this batch.
  for (auto& p : now)
    if (auto s = p.slot.lock(); s && s->Alive()) p.event(*s);
}

void HouseAds::Press(float x, float y) {
  if (fullScreen_) {
    pressedClose_ = CloseRect(view_).Contains(x, y);
    pressedBody_ = !pressedClose_;
    return;
  }
  pressedBanner_ = BannerOnScreen() && BannerRect(view_).Contains(x, y);
}

void HouseAds::Release(float x, float y) {
  if (fullScreen_) {
    const bool close = pressedClose_ && CloseRect(view_).Contains(x, y);
    const bool body = pressedBody_ && !CloseRect(view_).Contains(x, y);
    pressedClose_ = pressedBody_ = false;
    if (close) {
      CloseFullScreen();
    } else if (body && fullScreen_->format == Format::Interstitial) {
      Queue(fullScreen_, [](Slot& s) {
        if (s.interstitial) Fire(s.interstitial->onLeavingApplication);
      });
    }
    return;
  }
  const bool banner = pressedBanner_ && BannerRect(view_).Contains(x, y);
  pressedBanner_ = false;
  if (!banner) return;
  for (const auto& s : slots_)
    if (s->format == Format::Banner && s->state == Slot::State::Loaded)
      Queue(s, [](Slot& b) {
        if (b.banner) Fire(b.banner->onOpened);
      });
}

namespace {
// What a finger or the keyboard does; the rest (a quit, the window's own
// events) is about the app, not about what lies on the screen.
bool Toque(InputKind k) {
  // PointerMove and TextInput count as well: what is listed here is dropped under a full-screen
  // advert, while the rest, save a quit, is deferred.
  return k == InputKind::PointerDown || k == InputKind::PointerUp || k == InputKind::PointerMove ||
         k == InputKind::TextInput || k == InputKind::KeyBackspace || k == InputKind::KeyEnter ||
         k == InputKind::KeyEscape || k == InputKind::Navigate;
}
}  // namespace

bool HouseAds::Step(float dt, std::vector<InputEvent>& events) {
  // Touches find the adverts where this frame draws them, drawn or not (headless).
  if (options_.window) FitView(*options_.window);
  Advance(dt);
  std::vector<InputEvent> kept;
  for (auto& e : events) {
    if (fullScreen_) {
      // The advert covers the app: touches and keys are the advert's, a quit
      // goes through at once, and the window's other events wait for the game.
      if (e.kind == InputKind::PointerDown) Press(e.x, e.y);
      if (e.kind == InputKind::PointerUp) Release(e.x, e.y);
      if (e.kind == InputKind::KeyEscape) CloseFullScreen();  // a phone's back key
      if (e.kind == InputKind::PointerMove || e.kind == InputKind::PointerDown)
        closeHighlighted_ = false;
      // The close control is the advert's one button for the keys and a pad: the
      // first key highlights it, a press then closes.
      const bool press =
          e.kind == InputKind::KeyEnter || (e.kind == InputKind::Navigate && e.nav == Nav::Press);
      const bool move = e.kind == InputKind::Navigate && e.nav >= Nav::Left && e.nav <= Nav::Down;
      if (fullScreen_ && press && closeHighlighted_)
        Tap("CerrarAnuncio");
      else if (fullScreen_ && (press || move))
        closeHighlighted_ = true;
      if (e.kind == InputKind::Quit)
        kept.push_back(std::move(e));
      else if (!Toque(e.kind))
        deferred_.push_back(std::move(e));
      continue;
    }
    if (e.kind == InputKind::PointerDown && BannerOnScreen() &&
        BannerRect(view_).Contains(e.x, e.y)) {
      Press(e.x, e.y);
      continue;
    }
    if (e.kind == InputKind::PointerUp && pressedBanner_) {
      Release(e.x, e.y);
      continue;
    }
    kept.push_back(std::move(e));
  }
  Deliver();
  if (!fullScreen_ && !deferred_.empty()) {
    // The game sees what happened to its window while the advert was up.
    kept.insert(kept.begin(), std::make_move_iterator(deferred_.begin()),
                std::make_move_iterator(deferred_.end()));
    deferred_.clear();
  }
  events = std::move(kept);
  return fullScreen_ != nullptr;
}

FullScreenAd HouseAds::Showing() const {
  if (!fullScreen_) return FullScreenAd::None;
  return fullScreen_->format == Format::Rewarded ? FullScreenAd::Rewarded
                                                 : FullScreenAd::Interstitial;
}

bool HouseAds::BannerOnScreen() const {
  return std::any_of(slots_.begin(), slots_.end(), [](const std::shared_ptr<Slot>& s) {
    // A banner needs no show call: it is on the screen from the moment it is loaded until it is
    // destroyed.
    return s->format == Format::Banner && s->state == Slot::State::Loaded && s->banner;
  });
}

float HouseAds::VideoSecondsLeft() const {
  if (!fullScreen_ || fullScreen_->format != Format::Rewarded) return 0;
  return std::max(0.f, options_.videoSeconds - shownSeconds_);
}

bool HouseAds::Tap(const std::string& control) {
  auto tap = [this](float x, float y) {
    Press(x, y);
    Release(x, y);
    return true;
  };
  const Rect close = CloseRect(view_), banner = BannerRect(view_);
  if (control == "CerrarAnuncio" && fullScreen_)
    return tap(close.x + close.w / 2, close.y + close.h / 2);
  if (control == "Anuncio" && fullScreen_) return tap(view_.x / 2, view_.y / 2 + 60);
  if (control == "Banner" && !fullScreen_ && BannerOnScreen())
    return tap(banner.x + banner.w / 2, banner.y + banner.h / 2);
  return false;
}

// --- drawing -------------------------------------------------------------------

TextureId HouseAds::Picture(Video& video, const std::string& name) {
  for (const Loaded& p : pictures_)
    if (p.name == name) return p.id;
  Loaded p;
  p.name = name;
  // Read on first use: a game whose adverts are off never loads them.
  p.id = video.LoadTexture((std::filesystem::path(options_.artDir) / (name + ".png")).string(),
                           &p.w, &p.h);
  // A failed load is kept as well, so a missing picture is tried once and not every frame.
  pictures_.push_back(p);
  return p.id;
}

namespace {

TextRun Line(std::string text, float x, float y, float size, Rgba color = {1, 1, 1, 1}) {
  TextRun r;
  r.text = std::move(text);
  r.x = x;
  r.y = y;
  r.sizePx = size;
  r.color = color;
  r.outline = {0.08f, 0.05f, 0.03f, 0.9f};
  r.outlinePx = size * 0.1f;
  return r;
}

struct Creative {
  const char* picture;
  const char* title[2];  // English, Spanish
  const char* tagline[2];
};

// The count of 3 is also written out in ShowFullScreen and DrawFullScreen, and DrawCreative adds
// labels to entry 0, so a change of length or order has to be made there too.
constexpr Creative kCreatives[3] = {
    {"anuncio_tipos",
     {"Tres Picos", "Tres Picos"},
     {"Three ways to play. Which one is yours?", "Tres formas de jugar. ¿Cuál es la tuya?"}},
    {"anuncio_medallas",
     {"45 medals to win", "45 medallas por ganar"},
     {"Collect every one of them in Tres Picos", "Consíguelas todas en Tres Picos"}},
    {"anuncio_records",
     {"Online world records", "Records del mundo online"},
     {"Play, climb the table and beat the champion", "Juega, sube en la tabla y bate al campeón"}},
};

constexpr Rgba kGold{1.f, 0.83f, 0.3f, 1};

}  // namespace

namespace {
constexpr float kCloseSize = 44, kCloseMargin = 12;
constexpr float kBannerW = 320, kBannerH = 24;

// The width the adverts are laid out on. A 16:9 window is a hair narrower than
// the design's 854:480; it draws them as the design screen does.
float LayoutWidth(Point view) {
  return view.x < Letterbox::kDesignW && view.x > Letterbox::kDesignW - 1 ? Letterbox::kDesignW
                                                                          : view.x;
}
}  // namespace

HouseAds::Rect HouseAds::BannerRect(Point view) {
  return {(LayoutWidth(view) - kBannerW) / 2, view.y - kBannerH, kBannerW, kBannerH};
}

HouseAds::Rect HouseAds::CloseRect(Point view) {
  return {LayoutWidth(view) - kCloseMargin - kCloseSize, kCloseMargin, kCloseSize, kCloseSize};
}

void HouseAds::FitView(Video& video) {
  int w = 0, h = 0;
  video.WindowSize(&w, &h);
  view_ = {DesignWidthFor(w, h), DesignHeightFor(w, h)};
}

void HouseAds::Draw(Video& video) {
  FitView(video);
  if (fullScreen_)
    DrawFullScreen(video);
  else if (BannerOnScreen())
    DrawBanner(video);
}

void HouseAds::DrawBanner(Video& video) {
  const int es = options_.spanish ? 1 : 0;
  const Rect banner = BannerRect(view_);
  Quad q{banner.x + banner.w / 2, banner.y + banner.h / 2, banner.w, banner.h, 0};
  video.DrawTexture(Picture(video, "anuncio_banner"), q, {1, 1, 1, 1});
  const char* tagText = es ? "Anuncio" : "Ad";
  const char* copy =
      es ? "Tres Picos: ¡bate el récord mundial!" : "Tres Picos: beat the world record!";
  const float left = banner.x + 62, right = banner.x + banner.w - 5;
  // The words shrink to fit between the cards and the tag.
  const float room = right - video.MeasureText(tagText, 8, true) - 8 - left;
  const float natural = video.MeasureText(copy, 12.5f, true);
  TextRun t = Line(copy, left, q.cy, natural > room ? 12.5f * room / natural : 12.5f);
  t.align = TextAlign::Left;
  video.DrawText(t);
  TextRun tag = Line(tagText, right, q.cy, 8, kGold);
  tag.align = TextAlign::Right;
  tag.outlinePx = 0;
  tag.outline.a = 0;
  video.DrawText(tag);
}

// One house advert: its picture, made for the design screen, as large as the
// view holds it whole and centred in it, pushed in by `zoom` about the centre;
// its words move with the picture so they stay on their places in it.
void HouseAds::DrawCreative(Video& video, int index, float zoom, float alpha, float wordsIn) {
  const int es = options_.spanish ? 1 : 0;
  const Creative& c = kCreatives[index];
  const float cx = LayoutWidth(view_) / 2, cy = view_.y / 2;
  zoom *= std::min({1.f, LayoutWidth(view_) / Letterbox::kDesignW, view_.y / Letterbox::kDesignH});
  auto at = [zoom, cx, cy](float x, float y) {
    return std::pair{cx + (x - 427) * zoom, cy + (y - 240) * zoom};
  };
  video.DrawTexture(Picture(video, c.picture), {cx, cy, 854 * zoom, 480 * zoom, 0},
                    {1, 1, 1, alpha});
  auto line = [&](const char* text, float x, float y, float size, Rgba colour) {
    auto [px, py] = at(x, y);
    colour.a *= alpha;
    TextRun r = Line(text, px, py, size * zoom, colour);
    r.outline.a *= alpha;
    video.DrawText(r);
  };
  // The words rise into place once the picture is there.
  if (wordsIn <= 0) return;
  const float rise = (1 - wordsIn) * 24;
  line(c.title[es], 427, 62 + rise, 42, {1, 1, 1, wordsIn});
  line(c.tagline[es], 427, 392 + rise, 21, {1, 0.95f, 0.85f, wordsIn});
  line(es ? "¡Juega ya!" : "Play now!", 427, 440, 22, {1, 1, 1, wordsIn});
  if (index == 0) {
    const char* tipos[3][2] = {{"Classic", "Clásico"}, {"Fun", "Fun"}, {"Extreme", "Extremo"}};
    for (int i = 0; i < 3; ++i)
      line(tipos[i][es], 187.f + 240.f * i, 318, 24, {kGold.r, kGold.g, kGold.b, wordsIn});
  }
}

void HouseAds::DrawFullScreen(Video& video) {
  const int es = options_.spanish ? 1 : 0;
  const bool isVideo = fullScreen_->format == Format::Rewarded;
  const TextureId white = Picture(video, "anuncio_blanco");
  const float w = LayoutWidth(view_);
  // The advert covers the whole window; its picture keeps its shape in the middle.
  video.DrawTexture(white, {w / 2, view_.y / 2, w, view_.y, 0}, {0.05f, 0.06f, 0.08f, 1});
  if (!isVideo) {
    DrawCreative(video, shownCreative_, 1, 1, std::min(shownSeconds_ / 0.5f, 1.f));
  } else {
    // The clip: the three house adverts in turn, each pushed in slowly and
    // faded in over the one before.
    const float len = std::max(options_.videoSeconds, 0.01f);
    const float part = len / 3, fade = std::min(0.4f, part / 3);
    const int k = std::min(static_cast<int>(shownSeconds_ / part), 2);
    const float local = shownSeconds_ - k * part;
    if (k > 0 && local < fade) DrawCreative(video, (shownCreative_ + k - 1) % 3, 1.06f, 1, 0);
    const float alpha = k > 0 ? std::min(local / fade, 1.f) : 1.f;
    const float words = std::clamp((local - (k > 0 ? fade : 0)) / 0.4f, 0.f, 1.f);
    DrawCreative(video, (shownCreative_ + k) % 3, 1 + 0.06f * std::min(local / part, 1.f), alpha,
                 words);
  }
  const Rect close = CloseRect(view_);
  video.DrawTexture(Picture(video, "anuncio_cerrar"),
                    {close.x + close.w / 2, close.y + close.h / 2, close.w, close.h, 0},
                    {1, 1, 1, 1});
  if (closeHighlighted_) {
    // A gold ring round the close control: where a key's press goes.
    const float cx = close.x + close.w / 2, cy = close.y + close.h / 2, r = close.w / 2 + 5;
    for (const Quad& q : {Quad{cx, cy - r, 2 * r, 3, 0}, Quad{cx, cy + r, 2 * r, 3, 0},
                          Quad{cx - r, cy, 3, 2 * r, 0}, Quad{cx + r, cy, 3, 2 * r, 0}})
      video.DrawTexture(white, q, kGold);
  }
  if (!isVideo) {
    TextRun tag = Line(es ? "Anuncio" : "Ad", 14, 18, 12);
    tag.align = TextAlign::Left;
    video.DrawText(tag);
    return;
  }
  // The count down and the clip's progress along the bottom edge.
  const int left = static_cast<int>(std::ceil(VideoSecondsLeft()));
  char text[64];
  std::snprintf(text, sizeof text, es ? "Recompensa en %d s" : "Reward in %d s", left);
  // The pill fits the words, which are longer in Spanish. It sits in the bottom-left
  // corner, just above the progress bar: at the top it would run into the creatives'
  // titles, which reach the view's top edge on windows of 16:9 and wider.
  const float bottom = view_.y - 4;
  const float pill = video.MeasureText(text, 17, true) + 30;
  const float pillY = bottom - 4 - 8 - 18;
  TextRun count = Line(text, 12 + pill / 2, pillY, 17, kGold);
  video.DrawTexture(Picture(video, "anuncio_pastilla"), {12 + pill / 2, pillY, pill, 36, 0},
                    {1, 1, 1, 1});
  video.DrawText(count);
  const float t = std::min(shownSeconds_ / std::max(options_.videoSeconds, 0.01f), 1.f);
  video.DrawTexture(white, {w / 2, bottom, w, 8, 0}, {0, 0, 0, 0.6f});
  video.DrawTexture(white, {w / 2 * t, bottom, w * t, 8, 0}, kGold);
}

}  // namespace plat
