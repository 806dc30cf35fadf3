// The advertising network over the engine: its banner and full-screen adverts
// lie over the game, take their touches and keys first, and a full-screen one
// holds the game's frames, as an app's are held under an advert on a phone.
#pragma once

#include <vector>

#include "engine/Overlay.h"
#include "platform/Ads.h"

class CapaAnuncios final : public eng::Overlay {
 public:
  // `red` outlives the engine this is installed on.
  explicit CapaAnuncios(plat::Ads& red) : red_(red) {}

  void Step(float dt, std::vector<plat::InputEvent>& events) override { red_.Step(dt, events); }
  bool HoldsFrame() const override { return red_.Showing() != plat::FullScreenAd::None; }
  void Draw(plat::Video& video) override { red_.Draw(video); }

  plat::Ads& Red() const { return red_; }

 private:
  plat::Ads& red_;
};

// The network installed over the running engine; nullptr when there is none.
plat::Ads* RedAnuncios();
