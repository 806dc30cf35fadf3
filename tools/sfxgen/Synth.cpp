/*
 * Renders sounds sample by sample into mono float buffers and writes them out as 16-bit WAV data.
 * A voice evaluates a function of time, or runs a delay line, under an envelope that ends
 * smoothly; callers mix such notes into longer buffers, may add reverb, then normalise and write.
 * The noise, filter and reverb objects carry state from one sample to the next, so they must be
 * fed in time order, and a new object starts from rest. No state outlives a call to a voice, so
 * equal arguments give equal samples.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace sfxgen {

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
}

Samples silence(double seconds) { return Samples(static_cast<size_t>(toSamples(seconds)), 0.0f); }

int toSamples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

void mixInto(Samples& dst, const Samples& src, int offset, float gain, bool wrap) {
  const long n = static_cast<long>(dst.size());
  for (size_t i = 0; i < src.size(); ++i) {
    long j = offset + static_cast<long>(i);
    if (wrap) {
      // In C++ the remainder of a negative number is negative, hence the second step: with n =
      // 100, j = -3 gives -3, then 97. Negative offsets do occur, as pads start slightly before
      // their beat. A note longer than dst goes round again and adds to itself.
      j = ((j % n) + n) % n;
    } else if (j < 0 || j >= n) {
      continue;
    }
    dst[static_cast<size_t>(j)] += gain * src[i];
  }
}

// The rise is a smoothstep that reaches exactly 1 at t = attack, where the exponential also starts
// at 1, so the two halves join without a jump. With attack 0 the rising branch is never entered,
// so nothing is divided by zero.
double envAD(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) {
    const double x = t / attack;
    return x * x * (3 - 2 * x);
  }
  return std::exp(-(t - attack) / decay);
}

// Fade lengths are cut to the buffer's length, so short or empty buffers are fine; where the two
// fades overlap, their gains multiply. A fade of 0 seconds leaves that end untouched.
void fadeEdges(Samples& s, double fadeIn, double fadeOut) {
  const size_t n = s.size();
  const size_t in = std::min(n, static_cast<size_t>(toSamples(fadeIn)));
  const size_t out = std::min(n, static_cast<size_t>(toSamples(fadeOut)));
  for (size_t i = 0; i < in; ++i) {
    s[i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / in));
  }
  for (size_t i = 0; i < out; ++i) {
    s[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / out));
  }
}

// Equal temperament with note 69 at 440 Hz; twelve steps double it, so 81 gives 880 Hz and 57
// gives 220 Hz.
double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

float Noise::white() {
  // xorshift32: tiny, fixed sequence on every machine.
  state_ ^= state_ << 13;
  // Xorshift never leaves a zero state, which is why the constructor replaces seed 0 with 1.
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ / 2147483648.0 - 1.0);
}

double Noise::uniform() { return 0.5 * (white() + 1.0); }

// Dividing by a0 lets process() skip that term. The sample history is left alone, so a filter can
// be retuned in mid-sound without restarting.
void Biquad::set(double b0, double b1, double b2, double a0, double a1, double a2) {
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = a1 / a0;
  a2_ = a2 / a0;
}

void Biquad::lowpass(double hz, double q) {
  // The cutoff is capped at 19845 Hz, keeping it below half the sample rate, where the design
  // formula breaks down.
  const double w = kTwoPi * std::min(hz, kRate * 0.45) / kRate, c = std::cos(w);
  const double alpha = std::sin(w) / (2 * q);
  set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::highpass(double hz, double q) {
  const double w = kTwoPi * std::min(hz, kRate * 0.45) / kRate, c = std::cos(w);
  const double alpha = std::sin(w) / (2 * q);
  set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::bandpass(double hz, double q) {
  const double w = kTwoPi * std::min(hz, kRate * 0.45) / kRate, c = std::cos(w);
  const double alpha = std::sin(w) / (2 * q);
  set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

float Biquad::process(float x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return static_cast<float>(y);
}

Reverb::Reverb(double size, double damping)
    : feedback_(static_cast<float>(0.7 + 0.27 * size)), damp_(static_cast<float>(damping)) {
  // At size 0.5 the scale is 1, so the combs keep the listed lengths, and feedback is 0.835. At
  // size 1 feedback is 0.97, still under 1, so the tail dies away.
  const double scale = 0.7 + 0.6 * size;
  for (const int len : {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617}) {
    combs_.push_back({std::vector<float>(static_cast<size_t>(len * scale), 0.0f)});
  }
  for (const int len : {556, 441, 341, 225}) {
    allpasses_.push_back({std::vector<float>(static_cast<size_t>(len), 0.0f)});
  }
}

float Reverb::process(float x) {
  const float in = x * 0.03f;
  float out = 0;
  for (Comb& c : combs_) {
    const float y = c.buf[c.pos];
    // The old sample is read before its slot is overwritten, giving a delay of one whole buffer.
    // The running average in store dulls what is fed back, so high frequencies fade sooner than
    // low ones.
    c.store = y * (1 - damp_) + c.store * damp_;
    c.buf[c.pos] = in + c.store * feedback_;
    c.pos = (c.pos + 1) % c.buf.size();
    out += y;
  }
  for (Allpass& a : allpasses_) {
    const float b = a.buf[a.pos];
    // The slot must be written before out is replaced, since it needs this stage's input.
    a.buf[a.pos] = out + b * 0.5f;
    out = b - out;
    a.pos = (a.pos + 1) % a.buf.size();
  }
  return out;
}

void addReverb(Samples& s, double wet, double size, double tail) {
  s.resize(s.size() + static_cast<size_t>(toSamples(tail)), 0.0f);
  Reverb room(size);
  for (float& v : s) v += static_cast<float>(wet) * room.process(v);
  fadeEdges(s, 0, std::min(tail, 0.3));
}

void addLoopReverb(Samples& s, double wet, double size) {
  Reverb room(size);
  // This pass only fills the room's delay lines and must leave s unchanged, so that the second
  // pass hears the same dry loop.
  for (const float v : s) room.process(v);
  for (float& v : s) v += static_cast<float>(wet) * room.process(v);
}

namespace {

// Calls sampleAt once per sample in rising time order; brass() depends on this because it
// accumulates its phase between calls.
Samples render(double seconds, auto&& sampleAt) {
  Samples s = silence(seconds);
  for (size_t i = 0; i < s.size(); ++i) {
    s[i] = static_cast<float>(sampleAt(static_cast<double>(i) / kRate));
  }
  return s;
}

}  // namespace

Samples bell(double hz, double seconds, double amp) {
  static constexpr double ratio[] = {1.0, 2.0, 2.76, 4.07, 5.4};
  static constexpr double level[] = {1.0, 0.5, 0.32, 0.16, 0.1};
  Samples s = render(seconds, [&](double t) {
    double v = 0;
    for (int k = 0; k < 5; ++k) {
      const double f = hz * ratio[k];
      // Partials too high for the sample rate would fold back as false tones, so they are dropped:
      // at 4000 Hz the last one, 21600 Hz, is skipped.
      if (f > kRate * 0.45) continue;
      v += level[k] * std::sin(kTwoPi * f * t) * envAD(t, 0.002, seconds * 0.3 / (1 + 0.8 * k));
    }
    return amp * v / 2.1;
  });
  fadeEdges(s, 0.001, 0.02);
  return s;
}

Samples fmKeys(double hz, double seconds, double amp, double brightness) {
  Samples s = render(seconds, [&](double t) {
    // The modulation depth decays faster than the loudness, so the note starts bright and mellows
    // towards a plain sine.
    const double index = brightness * std::exp(-t / 0.35);
    const double mod = index * std::sin(kTwoPi * hz * t);
    const double tine = 0.08 * std::sin(kTwoPi * hz * 7 * t) * std::exp(-t / 0.05);
    return amp * envAD(t, 0.004, 0.9) * (std::sin(kTwoPi * hz * t + mod) + tine);
  });
  fadeEdges(s, 0.001, std::min(0.12, seconds / 3));
  return s;
}

Samples pad(double hz, double seconds, double amp, double attack, double release) {
  static constexpr double detune[] = {-0.004, 0.0, 0.0045};
  Samples s = render(seconds, [&](double t) {
    double v = 0;
    for (const double d : detune) {
      // The slightly mistuned copies beat slowly against each other: at 220 Hz the outer two are
      // about 1.9 Hz apart. Dividing by 4.0 below covers the largest possible sum, 3 × 1.33.
      const double f = hz * (1 + d);
      const double ph = kTwoPi * f * t + 0.3 * std::sin(kTwoPi * 0.27 * t);
      v += std::sin(ph) + 0.25 * std::sin(2 * ph) + 0.08 * std::sin(3 * ph);
    }
    double e = 1;
    if (t < attack) e = 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack);
    const double toEnd = seconds - t;
    if (toEnd < release) e *= 0.5 - 0.5 * std::cos(std::numbers::pi * toEnd / release);
    return amp * e * v / 4.0;
  });
  return s;
}

Samples pluck(double hz, double seconds, double amp, std::uint32_t seed) {
  // Karplus-Strong: a noise burst circulating in a delay line one period long, softened
  // by an averaging filter on every pass.
  Noise noise(seed);
  // The period is a whole number of samples, so pitch is approximate: 440 Hz needs 100.23 and gets
  // 100. The minimum of 2 keeps pos and next distinct.
  const size_t period = std::max<size_t>(2, static_cast<size_t>(std::lround(kRate / hz)));
  std::vector<float> line(period);
  float prev = 0;
  for (float& v : line) {
    const float w = noise.white();
    v = 0.5f * (w + prev);  // a gentler, darker attack
    prev = w;
  }
  Samples s = silence(seconds);
  size_t pos = 0;
  for (float& out : s) {
    const size_t next = (pos + 1) % period;
    const float v = line[pos];
    // The factor is just under one half, so each pass averages two neighbours and also loses a
    // little level, which makes the string die away.
    line[pos] = 0.4985f * (v + line[next]);
    out = static_cast<float>(amp) * v;
    pos = next;
  }
  Biquad lp;
  lp.lowpass(std::min(5000.0, hz * 8), 0.7);
  for (float& v : s) v = lp.process(v);
  fadeEdges(s, 0.002, std::min(0.15, seconds / 3));
  return s;
}

Samples brass(double hz, double seconds, double amp) {
  double phase = 0;  // accumulated, so the vibrato bends the pitch without drifting
  Samples s = render(seconds, [&](double t) {
    // Brightness swells with the attack then settles, as a horn's does.
    const double bright = 0.45 + 0.4 * envAD(t, 0.05, 0.25);
    const double vib = 1 + 0.004 * std::sin(kTwoPi * 5.2 * t) * std::min(1.0, t / 0.3);
    phase += kTwoPi * hz * vib / kRate;
    double v = 0, level = 1;
    for (int n = 1; n <= 9; ++n) {
      // Harmonics rise with n, so the first one that is too high ends the loop.
      if (hz * n > kRate * 0.4) break;
      v += level / n * std::sin(n * phase);
      level *= bright;
    }
    double e = std::min(1.0, t / 0.03);
    const double toEnd = seconds - t;
    if (toEnd < 0.15) e *= toEnd / 0.15;
    return amp * e * v / 1.6;
  });
  fadeEdges(s, 0.002, 0.01);
  return s;
}

Samples sine(double hz, double seconds, double amp, double attack, double decay) {
  Samples s = render(
      seconds, [&](double t) { return amp * envAD(t, attack, decay) * std::sin(kTwoPi * hz * t); });
  fadeEdges(s, 0, std::min(0.01, seconds / 4));
  return s;
}

double peakOf(const Samples& s) {
  double p = 0;
  for (const float v : s) p = std::max(p, static_cast<double>(std::fabs(v)));
  return p;
}

double toDb(double linear) { return linear > 0 ? 20 * std::log10(linear) : -200.0; }

void normalise(Samples& s, double peakDb) {
  const double p = peakOf(s);
  // A silent buffer has no peak to scale from and is left as it is.
  if (p <= 0) return;
  const float k = static_cast<float>(std::pow(10.0, peakDb / 20) / p);
  for (float& v : s) v *= k;
}

namespace {

void put16(std::ofstream& f, std::uint16_t v) {
  // Splitting by value puts the low byte first, as WAV requires, whatever the machine's own byte
  // order.
  const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  f.write(b, 2);
}

void put32(std::ofstream& f, std::uint32_t v) {
  put16(f, static_cast<std::uint16_t>(v & 0xffff));
  put16(f, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

void writeWav(const std::string& path, const Samples& s, double limitDb) {
  std::vector<std::int16_t> pcm(s.size());
  int peak = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const long v = std::clamp(std::lround(s[i] * 32767.0), -32768L, 32767L);
    pcm[i] = static_cast<std::int16_t>(v);
    peak = std::max(peak, static_cast<int>(std::labs(v)));
  }
  const double peakDb = toDb(peak / 32768.0);
  // Checked on the rounded samples and before the file is opened, so a clip that is too loud
  // leaves any existing file untouched. Overdriven samples are clamped to about 0 dBFS, which
  // still exceeds a negative limit such as -1.
  if (peakDb > limitDb) {
    throw std::runtime_error(path + ": peak " + std::to_string(peakDb) + " dBFS is above " +
                             std::to_string(limitDb) + " dBFS");
  }
  std::ofstream f(path, std::ios::binary);
  const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
  f.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36.
  put32(f, 36 + dataBytes);
  f.write("WAVEfmt ", 8);
  put32(f, 16);
  put16(f, 1);  // PCM
  put16(f, 1);  // mono
  put32(f, kRate);
  put32(f, kRate * 2);
  put16(f, 2);
  put16(f, 16);
  f.write("data", 4);
  put32(f, dataBytes);
  for (const std::int16_t v : pcm) put16(f, static_cast<std::uint16_t>(v));
  // Closing flushes buffered bytes, so the one test after it catches a failed open, write or
  // flush.
  f.close();
  if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace sfxgen
