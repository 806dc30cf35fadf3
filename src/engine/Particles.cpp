/*
 * Runs one burst from activation to its end. OnEnable only queues it; the next Update calls Emit,
 * which picks the burst's colours and fills particles_, and later Updates age and move them while
 * Draw reads them. Dead particles stay in the list, skipped by age, until the next Emit clears it.
 */
#include "engine/Particles.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Every burst gets its own stream; the counter keeps runs repeatable.
uint64_t g_burstSeeds = 0x9E3779B97F4A7C15ull;

constexpr float kPi = 3.14159265f;

}  // namespace

// Returns a value from 0 up to but not including 1: the top 24 bits divided by 2^24, which a float
// holds exactly. The state must not be zero, since shifts and xors would keep it there.
float ParticleBurst::Next01() {
  // xorshift64*: plenty for sparks.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  const uint64_t r = rng_ * 2685821657736338717ull;
  return static_cast<float>(r >> 40) / static_cast<float>(1u << 24);
}

void ParticleBurst::Emit() {
  g_burstSeeds += 0x9E3779B97F4A7C15ull;
  // The low bit is forced on so the generator never starts from zero.
  rng_ = g_burstSeeds | 1;
  std::vector<Color> palette = colors.empty() ? std::vector<Color>{Color::White()} : colors;
  if (colorsPerBurst > 0 && colorsPerBurst < static_cast<int>(palette.size())) {
    // A partial shuffle: the first colorsPerBurst entries are this burst's.
    for (int i = 0; i < colorsPerBurst; ++i) {
      const int left = static_cast<int>(palette.size()) - i;
      // Picks among the entries not yet taken, so no entry is used twice. With 5 colours, i = 1
      // and a draw of 0.5, left is 4 and j is 1 + 2 = 3.
      const int j = i + std::min(left - 1, static_cast<int>(Next01() * left));
      std::swap(palette[static_cast<size_t>(i)], palette[static_cast<size_t>(j)]);
    }
    palette.resize(static_cast<size_t>(colorsPerBurst));
  }
  pending_ = false;
  particles_.clear();
  // A negative count must not reach the unsigned cast; it gives an empty burst.
  particles_.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    Particle p;
    // The order of draws (angle, speed, colour, life) is part of what makes a burst repeatable.
    const float angle = Between(angleMin, angleMax) * kPi / 180.f;
    const float speed = Between(speedMin, speedMax);
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    const size_t k = std::min(palette.size() - 1, static_cast<size_t>(Next01() * palette.size()));
    p.color = palette[k];
    // The floor keeps Draw's age / life from dividing by zero.
    p.life = std::max(Between(lifeMin, lifeMax), 1e-3f);
    particles_.push_back(p);
  }
  emitted_ = true;
}

int ParticleBurst::Alive() const {
  return static_cast<int>(std::count_if(particles_.begin(), particles_.end(),
                                        [](const Particle& p) { return p.age < p.life; }));
}

void ParticleBurst::OnEnable() {
  // Without emitOnEnable, activation still queues a burst until one has been emitted.
  if (emitOnEnable || !emitted_) pending_ = true;
}

void ParticleBurst::Update() {
  if (pending_) {
    pending_ = false;
    Emit();
    return;
  }
  const float dt = clock ? clock() : Engine::Get().DeltaTime();
  if (dt > 0) {
    // The exponential makes drag independent of frame rate: with drag 1.5, one step of 0.1 s keeps
    // about 0.861 of the speed, and so do two of 0.05 s.
    const float keep = std::exp(-drag * dt);
    for (Particle& p : particles_) {
      if (p.age >= p.life) continue;
      p.age += dt;
      p.velocity = p.velocity * keep + gravity * dt;
      p.offset += p.velocity * dt;
    }
  }
  // Testing emitted_ keeps an object whose burst is still to come from counting as finished.
  if (destroyWhenDone && emitted_ && Alive() == 0) gameObject()->Destroy();
}

void ParticleBurst::Draw(const Camera& cam) const {
  if (!sprite || sprite->texture < 0 || color.a <= 0) return;
  const GameObject* o = gameObject();
  const Vec2 origin = o->WorldPosition();
  const Vec2 scale = o->WorldScale();
  const float ppu = cam.PixelsPerUnit();
  auto* video = Engine::Get().services().video;
  for (const Particle& p : particles_) {
    if (p.age >= p.life) continue;
    const float u = p.age / p.life;
    // With fadeFrom 0.5, a particle at u = 0.75 has fade 1 - 0.25 / 0.5 = 0.5.
    const float fade = u <= fadeFrom ? 1.f : 1.f - (u - fadeFrom) / std::max(1.f - fadeFrom, 1e-3f);
    const float alpha = p.color.a * color.a * std::clamp(fade, 0.f, 1.f);
    if (alpha <= 0) continue;
    const float size = sizeStart + (sizeEnd - sizeStart) * u;
    const Color tint{p.color.r * color.r, p.color.g * color.g, p.color.b * color.b, alpha};
    // The streak first, so the spark itself lies on top of it.
    for (int k = trail; k >= 0; --k) {
      // With trail 2, back runs 1/3, 2/3, 1; with trail 0 only the spark is drawn.
      const float back = 1.f - static_cast<float>(k) / static_cast<float>(trail + 1);
      // The streak is projected straight back from the current velocity; no past positions are
      // stored.
      const Vec2 at = p.offset - p.velocity * (trailSpacing * static_cast<float>(k));
      const Vec2 c = cam.WorldToDesign(origin + Vec2{at.x * scale.x, at.y * scale.y});
      plat::Quad q;
      q.cx = c.x;
      q.cy = c.y;
      q.w = sprite->WorldWidth() * size * back * scale.x * ppu;
      q.h = sprite->WorldHeight() * size * back * scale.y * ppu;
      if (q.w <= 0 || q.h <= 0) continue;
      video->DrawTexture(sprite->texture, q, {tint.r, tint.g, tint.b, tint.a * back * back});
    }
  }
}

}  // namespace eng
