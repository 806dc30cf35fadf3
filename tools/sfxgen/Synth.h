// Small synthesiser toolkit for the sound generator: buffers, envelopes, oscillators, noise,
// filters, a reverb and the WAV writer. Everything is deterministic: noise comes from seeded
// generators, never from the clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sfxgen {

constexpr int kRate = 44100;

using Samples = std::vector<float>;

Samples silence(double seconds);
int toSamples(double seconds);

// Adds `src` into `dst` starting at `offset`. With `wrap`, whatever runs past the end comes
// in again at the start, which is how loops keep their note tails seamless.
void mixInto(Samples& dst, const Samples& src, int offset, float gain = 1.0f, bool wrap = false);

// Attack then exponential decay (time constant `decay`); 0 before t = 0.
double envAD(double t, double attack, double decay);
// Raised-cosine fades at both ends, so no clip starts or stops with a click.
void fadeEdges(Samples& s, double fadeIn, double fadeOut);

double noteHz(int midi);

class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
  float white();     // [-1, 1)
  double uniform();  // [0, 1)

 private:
  std::uint32_t state_;
};

// RBJ biquad; coefficients may be changed per sample for sweeps.
class Biquad {
 public:
  void lowpass(double hz, double q);
  void highpass(double hz, double q);
  void bandpass(double hz, double q);  // constant 0 dB peak gain
  float process(float x);

 private:
  void set(double b0, double b1, double b2, double a0, double a1, double a2);
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A Schroeder-style room: parallel damped combs into series allpasses. `size` 0..1 scales
// the delay lengths and feedback (longer tail).
class Reverb {
 public:
  explicit Reverb(double size = 0.5, double damping = 0.4);
  float process(float x);

 private:
  struct Comb {
    std::vector<float> buf;
    size_t pos = 0;
    float store = 0;
  };
  struct Allpass {
    std::vector<float> buf;
    size_t pos = 0;
  };
  std::vector<Comb> combs_;
  std::vector<Allpass> allpasses_;
  float feedback_, damp_;
};

// Adds a reverb tail to a one-shot sound (the buffer grows by `tail` seconds).
void addReverb(Samples& s, double wet, double size, double tail);
// Reverb for a loop: the room is run over the loop twice and the second pass is kept, so
// the tail of the loop's end is already sounding at its start.
void addLoopReverb(Samples& s, double wet, double size);

// Voices, each returns a finished note (enveloped, starting at sample 0).
Samples bell(double hz, double seconds, double amp);                       // inharmonic chime
Samples fmKeys(double hz, double seconds, double amp, double brightness);  // soft e-piano
Samples pad(double hz, double seconds, double amp, double attack, double release);
Samples pluck(double hz, double seconds, double amp, std::uint32_t seed);  // plucked string
Samples brass(double hz, double seconds, double amp);                      // soft fanfare horn
Samples sine(double hz, double seconds, double amp, double attack, double decay);

double peakOf(const Samples& s);
double toDb(double linear);
// Scales so the highest peak sits at `peakDb` dBFS.
void normalise(Samples& s, double peakDb);

// Writes 44.1 kHz 16-bit mono PCM. Throws std::runtime_error when the file cannot be
// written, or when the written samples peak above `limitDb` (a clip would sound harsh in
// the game, so it fails the build instead).
void writeWav(const std::string& path, const Samples& s, double limitDb);

}  // namespace sfxgen
