// Short effect sounds. Levels inside each function only balance its own layers; the final
// loudness is set by the caller.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Sounds.h"

namespace sfxgen {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

double timeOf(size_t i) { return static_cast<double>(i) / kRate; }

// Band-passed noise with a centre frequency that may move over time.
template <typename Hz, typename Env>
Samples filteredNoise(double seconds, std::uint32_t seed, double q, Hz centreAt, Env envAt) {
  Samples s = silence(seconds);
  Noise noise(seed);
  Biquad bp;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = timeOf(i);
    if (i % 16 == 0) bp.bandpass(centreAt(t), q);
    s[i] = static_cast<float>(envAt(t)) * bp.process(noise.white());
  }
  return s;
}

// A pitched thump whose pitch falls from `hz0` to `hz1`.
Samples thump(double seconds, double hz0, double hz1, double decay) {
  Samples s = silence(seconds);
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = timeOf(i);
    const double hz = hz1 + (hz0 - hz1) * std::exp(-t / (decay * 0.6));
    phase += kTwoPi * hz / kRate;
    s[i] = static_cast<float>(envAD(t, 0.0015, decay) * std::sin(phase));
  }
  return s;
}

}  // namespace

Samples cardLaid() {
  Samples s = silence(0.15);
  // The card's edge meeting the felt: a dull, short tap.
  mixInto(s, thump(0.06, 260, 150, 0.012), 0, 0.7f);
  mixInto(s,
          filteredNoise(
              0.03, 11, 1.1, [](double) { return 1900.0; },
              [](double t) { return envAD(t, 0.0008, 0.005); }),
          0, 1.6f);
  // Then it slides a finger's width and settles.
  mixInto(s,
          filteredNoise(
              0.13, 12, 0.8, [](double t) { return 3200.0 - 9000.0 * t; },
              [](double t) { return envAD(t, 0.018, 0.035); }),
          toSamples(0.012), 0.9f);
  Biquad lp;
  lp.lowpass(6000, 0.7);
  for (float& v : s) v = lp.process(v);
  fadeEdges(s, 0.0005, 0.02);
  return s;
}

Samples cardDrawn() {
  Samples s = silence(0.2);
  // A quick flick off the stock: the slide rises in pitch as the card speeds up.
  mixInto(s,
          filteredNoise(
              0.2, 21, 0.9, [](double t) { return 1200.0 + 16000.0 * t; },
              [](double t) { return envAD(t, 0.05, 0.045); }),
          0, 1.0f);
  mixInto(s,
          filteredNoise(
              0.03, 22, 1.4, [](double) { return 2600.0; },
              [](double t) { return envAD(t, 0.001, 0.006); }),
          toSamples(0.085), 0.8f);
  Biquad lp;
  lp.lowpass(7000, 0.7);
  for (float& v : s) v = lp.process(v);
  fadeEdges(s, 0.002, 0.03);
  return s;
}

Samples wrongMove() {
  const double seconds = 0.3;
  Samples s = silence(seconds);
  // Two close low tones beat against each other: a gentle "no", not an alarm.
  double p1 = 0, p2 = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = timeOf(i);
    const double drop = 1 - 0.12 * std::min(1.0, t / 0.25);
    p1 += kTwoPi * 185 * drop / kRate;
    p2 += kTwoPi * 196 * drop / kRate;
    const double tone =
        std::sin(p1) + 0.8 * std::sin(p2) + 0.25 * std::sin(2 * p1) + 0.12 * std::sin(3 * p2);
    s[i] = static_cast<float>(envAD(t, 0.006, 0.09) * tone);
  }
  Biquad lp;
  lp.lowpass(900, 0.7);
  for (float& v : s) v = lp.process(v);
  fadeEdges(s, 0.002, 0.05);
  return s;
}

Samples towerChime() {
  Samples s = silence(0.9);
  // G5 C6 E6 G6 C7: a quick rising major arpeggio of bells.
  const int notes[] = {79, 84, 88, 91, 96};
  for (int k = 0; k < 5; ++k) {
    const int at = toSamples(0.065 * k);
    mixInto(s, bell(noteHz(notes[k]), 0.9, 1.0 - 0.08 * k), at);
    mixInto(s, fmKeys(noteHz(notes[k] - 12), 0.5, 0.25, 0.6), at);
  }
  addReverb(s, 0.35, 0.6, 0.0);
  fadeEdges(s, 0.001, 0.15);
  return s;
}

Samples comboSparkle() {
  Samples s = silence(0.5);
  // E6 G#6 B6 E7 G#7 in a fast run, with a fizz of bright noise over it.
  const int notes[] = {88, 92, 95, 100, 104};
  for (int k = 0; k < 5; ++k) {
    mixInto(s, bell(noteHz(notes[k]), 0.45, 0.8), toSamples(0.035 * k));
  }
  Noise noise(31);
  Samples fizz = silence(0.45);
  Biquad hp;
  hp.highpass(7000, 0.7);
  for (size_t i = 0; i < fizz.size(); ++i) {
    const double t = timeOf(i);
    // Sparse grains read as glitter rather than hiss.
    const double grain = noise.uniform() < 0.02 ? 1.0 : 0.15;
    fizz[i] = static_cast<float>(grain * envAD(t, 0.03, 0.12)) * hp.process(noise.white());
  }
  mixInto(s, fizz, toSamples(0.02), 0.35f);
  addReverb(s, 0.3, 0.5, 0.0);
  fadeEdges(s, 0.001, 0.1);
  return s;
}

Samples firework(int variant) {
  static constexpr double lengths[] = {1.0, 1.2, 0.8};
  const double seconds = lengths[variant];
  Samples s = silence(seconds);
  Noise noise(100 + static_cast<std::uint32_t>(variant));

  // The burst: a low thump and a puff of noise whose brightness falls quickly.
  auto pop = [&](double at, double level, double body) {
    Samples p = silence(0.4);
    Biquad lp;
    for (size_t i = 0; i < p.size(); ++i) {
      const double t = timeOf(i);
      if (i % 16 == 0) lp.lowpass(250 + 2600 * std::exp(-t / 0.04), 0.8);
      p[i] = static_cast<float>(envAD(t, 0.002, 0.07)) * lp.process(noise.white());
    }
    mixInto(p, thump(0.4, body * 1.8, body, 0.09), 0, 0.9f);
    mixInto(s, p, toSamples(at), static_cast<float>(level));
  };
  // The crackle: a rain of tiny bright grains thinning out.
  auto crackle = [&](double from, double to, double density, double level) {
    for (double t = from; t < to; t += 0.004) {
      const double left = 1 - (t - from) / (to - from);
      if (noise.uniform() > density * left) continue;
      const double hz = 1800 + 4500 * noise.uniform();
      Samples g = filteredNoise(
          0.012, static_cast<std::uint32_t>(t * 1e5) + 7, 2.0, [hz](double) { return hz; },
          [](double u) { return envAD(u, 0.0005, 0.0025); });
      mixInto(s, g, toSamples(t),
              static_cast<float>(level * (0.4 + 0.6 * left) * (0.5 + noise.uniform())));
    }
  };
  switch (variant) {
    case 0:
      pop(0.0, 1.0, 70);
      crackle(0.12, 0.95, 0.35, 0.9);
      break;
    case 1:
      pop(0.0, 1.0, 58);
      crackle(0.2, 1.15, 0.55, 1.0);
      break;
    default: {
      pop(0.0, 0.8, 85);
      pop(0.16, 0.6, 95);
      // A short fizz of the burning shell instead of a long crackle.
      Samples fizz = filteredNoise(
          0.55, 140, 0.7, [](double t) { return 5000.0 - 3000.0 * t; },
          [](double t) { return envAD(t, 0.05, 0.15); });
      mixInto(s, fizz, toSamples(0.18), 0.45f);
      crackle(0.3, 0.75, 0.2, 0.6);
      break;
    }
  }
  addReverb(s, 0.45, 0.7, 0.0);
  Biquad lp;
  lp.lowpass(8000, 0.7);
  for (float& v : s) v = lp.process(v);
  fadeEdges(s, 0.001, 0.2);
  return s;
}

Samples clockTick() {
  // Exactly one second; the tick sits near the start and has died away long before the
  // end, so the loop's seam is silent.
  Samples s(static_cast<size_t>(kRate), 0.0f);
  const int at = toSamples(0.004);
  mixInto(s, sine(2300, 0.05, 0.6, 0.0005, 0.005), at);
  mixInto(s, sine(1150, 0.06, 0.5, 0.0008, 0.012), at);
  mixInto(s,
          filteredNoise(
              0.02, 51, 2.0, [](double) { return 4200.0; },
              [](double t) { return envAD(t, 0.0003, 0.002); }),
          at, 1.2f);
  return s;
}

Samples winJingle() {
  Samples s = silence(2.5);
  // A short major fanfare: pick-up G-C-E, then G held, then a bright C chord.
  struct Note {
    double at, len;
    int midi;
    double amp;
  };
  const Note melody[] = {{0.0, 0.16, 67, 0.7},   {0.15, 0.16, 72, 0.75}, {0.3, 0.16, 76, 0.8},
                         {0.45, 0.36, 79, 0.85}, {0.82, 0.14, 76, 0.7},  {0.97, 1.3, 84, 0.9}};
  for (const Note& n : melody) mixInto(s, brass(noteHz(n.midi), n.len, n.amp), toSamples(n.at));
  for (const int m : {60, 64, 67, 72}) mixInto(s, brass(noteHz(m), 1.3, 0.35), toSamples(0.97));
  for (const int m : {84, 88, 91, 96}) {
    mixInto(s, bell(noteHz(m), 1.4, 0.35), toSamples(0.97 + (m - 84) * 0.012));
  }
  addReverb(s, 0.4, 0.7, 0.0);
  fadeEdges(s, 0.001, 0.35);
  return s;
}

Samples gameOverJingle() {
  Samples s = silence(2.5);
  // E5 D5 C5 B4 falling to a soft A minor chord.
  const int notes[] = {76, 74, 72, 71};
  for (int k = 0; k < 4; ++k) {
    mixInto(s, fmKeys(noteHz(notes[k]), 0.6, 0.7, 0.8), toSamples(0.28 * k));
    mixInto(s, pad(noteHz(notes[k] - 12), 0.5, 0.25, 0.04, 0.3), toSamples(0.28 * k));
  }
  for (const int m : {57, 60, 64, 69}) {
    mixInto(s, fmKeys(noteHz(m), 1.35, 0.45, 0.5), toSamples(1.12));
    mixInto(s, pad(noteHz(m), 1.35, 0.22, 0.1, 0.9), toSamples(1.12));
  }
  addReverb(s, 0.45, 0.75, 0.0);
  fadeEdges(s, 0.002, 0.4);
  return s;
}

Samples buttonClick() {
  Samples s = silence(0.06);
  mixInto(s, sine(1500, 0.05, 0.8, 0.0005, 0.008), 0);
  mixInto(s, sine(750, 0.05, 0.4, 0.0005, 0.012), 0);
  mixInto(s,
          filteredNoise(
              0.02, 61, 1.5, [](double) { return 3500.0; },
              [](double t) { return envAD(t, 0.0003, 0.0018); }),
          0, 0.9f);
  fadeEdges(s, 0.0003, 0.015);
  return s;
}

Samples menuWhoosh() {
  // Air rushing past: the band rises and falls with the loudness.
  constexpr double pi = std::numbers::pi;
  Samples s = filteredNoise(
      0.3, 71, 1.6,
      [](double t) { return 500.0 + 2200.0 * std::sin(pi * std::min(1.0, t / 0.26)); },
      [](double t) {
        const double x = std::min(1.0, t / 0.3);
        return std::pow(std::sin(pi * x), 2.0);
      });
  fadeEdges(s, 0.005, 0.03);
  return s;
}

Samples stoneKnock() {
  Samples s = silence(0.3);
  mixInto(s, thump(0.2, 150, 105, 0.035), 0, 0.8f);
  // Stone rings at a few inharmonic modes that die fast.
  const double modes[][3] = {
      {620, 0.5, 0.045}, {1130, 0.35, 0.03}, {1790, 0.25, 0.02}, {2650, 0.15, 0.012}};
  for (const auto& m : modes) mixInto(s, sine(m[0], 0.2, m[1], 0.0005, m[2]), 0);
  mixInto(s,
          filteredNoise(
              0.05, 81, 1.2, [](double) { return 900.0; },
              [](double t) { return envAD(t, 0.0005, 0.008); }),
          0, 1.5f);
  addReverb(s, 0.2, 0.3, 0.0);
  fadeEdges(s, 0.0005, 0.06);
  return s;
}

}  // namespace sfxgen
