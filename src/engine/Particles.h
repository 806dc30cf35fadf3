// A one-shot burst of coloured particles, drawn as tinted copies of a sprite.
//
// Every particle leaves the object's position at once with its own speed and
// direction, slows by drag, falls by gravity, and fades and shrinks over its
// life. The burst follows its object: particles are kept relative to it, so a
// burst copied from a template and then moved to its place bursts there.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Render.h"

namespace eng {

class ParticleBurst : public Renderer {
 public:
  // --- settings ----------------------------------------------------------------
  const Sprite* sprite = nullptr;  // drawn centred on each particle, tinted by its colour
  int count = 50;
  // Each burst picks `colorsPerBurst` entries of `colors` (all of them when 0
  // or more than there are) and gives every particle one of those.
  std::vector<Color> colors{Color::White()};
  int colorsPerBurst = 0;
  float speedMin = 2, speedMax = 4;     // world units per second
  float angleMin = 0, angleMax = 360;   // degrees, counter-clockwise from +x
  float lifeMin = 1, lifeMax = 1.5f;    // seconds
  float drag = 1.5f;                    // fraction of speed lost per second (exponential)
  Vec2 gravity{0, -2.5f};               // world units per second squared
  float sizeStart = 1, sizeEnd = 0.3f;  // factors of the sprite's size
  float fadeFrom = 0.5f;                // fraction of its life after which a particle fades out
  // Fainter, smaller copies drawn behind each particle along its path, each
  // `trailSpacing` seconds of its motion further back: a spark's streak.
  int trail = 0;
  float trailSpacing = 0.025f;
  // Burst again at every activation. The burst itself waits for the next
  // update, so settings given right after the component is added still count.
  bool emitOnEnable = true;
  bool destroyWhenDone = false;  // remove the object once every particle is dead
  // Frame time the burst advances by; empty: the engine's frame time. A game
  // that pauses passes its pausable clock here.
  std::function<float()> clock;

  // --- operation -------------------------------------------------------------------
  void Emit();  // a fresh burst, dropping any particles still alive
  int Alive() const;

  struct Particle {
    Vec2 offset;  // from the object's position, world units
    Vec2 velocity;
    Color color;
    float age = 0, life = 1;
  };
  const std::vector<Particle>& Particles() const { return particles_; }

  void OnEnable() override;
  void Update() override;
  void Draw(const Camera& cam) const override;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<ParticleBurst>(*this);
  }
  void Pictures(std::vector<const Sprite*>& out) const override { out.push_back(sprite); }

 private:
  float Next01();  // the burst's own numbers, so a game's shared random draws stay as they were
  float Between(float lo, float hi) { return lo + (hi - lo) * Next01(); }
  std::vector<Particle> particles_;
  uint64_t rng_ = 0;
  bool emitted_ = false;
  bool pending_ = false;
};

}  // namespace eng
