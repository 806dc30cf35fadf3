// Particle bursts on the real engine: their life, their clock, how they are
// drawn and that they leave the game's random draws alone.
#include "engine/Particles.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "engine/Engine.h"
#include "platform/null/NullVideo.h"

namespace {

using eng::E;

// The video is declared before the engine because the Services struct takes its address. Members
// are built in this order and destroyed in reverse, so the video outlives the engine that draws on
// it.
class Particulas : public ::testing::Test {
 protected:
  plat::NullVideo video;
  eng::Engine engine{eng::Services{&video, nullptr, nullptr, nullptr, nullptr}};
  eng::Sprite chispa{"chispa", 0, 30, 30, 150};

  // Fields are set after AddComponent and before the next frame. The tests rely on that gap: they
  // go on changing the returned burst, and the particles only have to exist after the first Frames
  // call.
  eng::ParticleBurst* Burst(int count) {
    eng::GameObject* o = E().CreateObject("Fuegos");
    auto* p = o->AddComponent<eng::ParticleBurst>();
    p->sprite = &chispa;
    p->count = count;
    p->lifeMin = 0.5f;
    p->lifeMax = 1.0f;
    return p;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.f / 60);
  }
};

TEST_F(Particulas, EveryParticleDiesWithinItsLifeAndTheObjectGoesIfAsked) {
  for (bool destruir : {true, false}) {
    SCOPED_TRACE(destruir);
    eng::ParticleBurst* p = Burst(40);
    p->destroyWhenDone = destruir;
    // The handle can be asked after the object has gone, which the raw pointer p cannot. That is
    // why Alive is read at the end only in the round where the object stays.
    eng::Handle<eng::GameObject> obj(p->gameObject());
    Frames(1);
    EXPECT_EQ(p->Alive(), 40);
    Frames(25);  // 0.43 s: nobody is older than the shortest life
    EXPECT_EQ(p->Alive(), 40);
    Frames(40);  // 1.1 s
    EXPECT_EQ(static_cast<bool>(obj), !destruir);
    if (!destruir) {
      EXPECT_EQ(p->Alive(), 0);
      obj->Destroy();
      Frames(1);
    }
  }
}

TEST_F(Particulas, AGivenClockHoldsTheBurst) {
  float escala = 0;
  eng::ParticleBurst* p = Burst(10);
  // With escala at 0 the clock yields 0 each frame, so 200 frames (3.3 s, over three times the
  // longest life) must leave the ages at exactly 0.
  p->clock = [&escala] { return E().DeltaTime() * escala; };
  p->destroyWhenDone = true;
  Frames(200);
  EXPECT_EQ(p->Alive(), 10);
  for (const auto& q : p->Particles()) EXPECT_EQ(q.age, 0.f);
  escala = 1;
  eng::Handle<eng::GameObject> obj(p->gameObject());
  Frames(70);
  EXPECT_FALSE(obj);
}

TEST_F(Particulas, DrawsEveryLiveParticleWithItsTrailAndBurstsAgainWhenShownAgain) {
  eng::ParticleBurst* p = Burst(12);
  p->trail = 2;
  Frames(1);
  // Each particle is drawn once plus once per trail step: 12 * (1 + 2) = 36.
  EXPECT_EQ(video.Counts().frameTextures, 36);
  Frames(70);
  EXPECT_EQ(p->Alive(), 0);
  EXPECT_EQ(video.Counts().frameTextures, 0);
  p->gameObject()->SetActive(false);
  p->gameObject()->SetActive(true);
  Frames(1);
  EXPECT_EQ(p->Alive(), 12);
  EXPECT_EQ(video.Counts().frameTextures, 36);
}

TEST_F(Particulas, FallsByGravityAndSlowsByDrag) {
  eng::ParticleBurst* p = Burst(30);
  // Equal minimum and maximum take the random spread away, so each particle starts at speed 3. A
  // life of 5 s keeps them alive through the 61 frames.
  p->speedMin = p->speedMax = 3;
  p->gravity = {0, -4};
  p->drag = 2;
  p->lifeMin = p->lifeMax = 5;
  Frames(1);
  Frames(60);
  for (const auto& q : p->Particles()) {
    // One second: speed 3 * e^-2 ~ 0.4 plus what gravity added, bounded by 4 * 1 s.
    EXPECT_LT(q.velocity.Length(), 4.5f);
    EXPECT_LT(q.velocity.y, 0.5f);
  }
}

TEST_F(Particulas, EachBurstTakesItsShareOfTheColours) {
  std::set<std::tuple<float, float, float>> vistos;
  for (int i = 0; i < 12; ++i) {
    eng::ParticleBurst* p = Burst(60);
    p->colors = {eng::Color::Rgb(255, 0, 0), eng::Color::Rgb(0, 255, 0), eng::Color::Rgb(0, 0, 255),
                 eng::Color::Rgb(255, 255, 0), eng::Color::Rgb(255, 0, 255)};
    p->colorsPerBurst = 2;
    Frames(1);
    std::set<std::tuple<float, float, float>> deEste;
    for (const auto& q : p->Particles()) deEste.insert({q.color.r, q.color.g, q.color.b});
    EXPECT_LE(deEste.size(), 2u);
    vistos.insert(deEste.begin(), deEste.end());
    p->gameObject()->Destroy();
  }
  EXPECT_GT(vistos.size(), 2u);  // different bursts, different pairs
}

TEST_F(Particulas, LeavesTheSharedRandomSourceAlone) {
  E().Seed(42);
  // This is the reference draw. Seeding again rewinds the source, so a single draw made by the 80
  // particles would shift the value read at the end.
  const int sinFuegos = E().RandomRange(0, 1000000);
  E().Seed(42);
  Burst(80);
  Frames(3);
  EXPECT_EQ(E().RandomRange(0, 1000000), sinFuegos);
}

}  // namespace
