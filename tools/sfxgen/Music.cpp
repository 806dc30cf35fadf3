// The three calm music loops. Each loop is a whole number of bars; every note is written
// with wrap-around, so a tail that runs past the loop's end sounds at its start, and the
// reverb is run twice round the loop. Played end to start the seam cannot be heard.
#include <cmath>
#include <stdexcept>
#include <vector>

#include "Sounds.h"

namespace sfxgen {

namespace {

struct Chord {
  std::vector<int> notes;  // midi, lowest first
  double beats;
};

struct Tone {
  double beat, midi, beats;
};

class Loop {
 public:
  Loop(int bpm, int beatsPerBar, int bars) : bars_(bars), beatsPerBar_(beatsPerBar) {
    if ((kRate * 60) % bpm != 0) throw std::logic_error("tempo must give whole-sample beats");
    beat_ = kRate * 60 / bpm;
    buf_.assign(
        static_cast<size_t>(beat_) * static_cast<size_t>(beatsPerBar) * static_cast<size_t>(bars),
        0.0f);
  }

  double beatSeconds() const { return static_cast<double>(beat_) / kRate; }
  double totalBeats() const { return beatsPerBar_ * bars_; }
  void add(const Samples& note, double beat, float gain = 1.0f) {
    mixInto(buf_, note, static_cast<int>(std::lround(beat * beat_)), gain, true);
  }
  Samples& samples() { return buf_; }

 private:
  int bars_, beatsPerBar_;
  int beat_ = 0;
  Samples buf_;
};

// Calls fn(chord, startBeat) for each chord of the progression in turn.
template <typename Fn>
void eachChord(const std::vector<Chord>& progression, Fn fn) {
  double at = 0;
  for (const Chord& c : progression) {
    fn(c, at);
    at += c.beats;
  }
}

void padChords(Loop& loop, const std::vector<Chord>& progression, double amp) {
  const double b = loop.beatSeconds();
  eachChord(progression, [&](const Chord& c, double at) {
    for (const int n : c.notes) {
      loop.add(pad(noteHz(n), (c.beats + 0.6) * b, amp, 0.5 * b, 0.9 * b), at - 0.1);
    }
  });
}

void bassLine(Loop& loop, const std::vector<Chord>& progression, double amp, bool fifths) {
  const double b = loop.beatSeconds();
  eachChord(progression, [&](const Chord& c, double at) {
    const int root = c.notes.front() - 12;
    const double len = fifths && c.beats >= 4 ? 2 : c.beats;
    for (double x = 0; x < c.beats; x += len) {
      const int n = (x > 0) ? root + 7 : root;
      Samples note = sine(noteHz(n), len * b * 0.95, amp, 0.02, len * b * 0.5);
      mixInto(note, sine(noteHz(n + 12), len * b * 0.95, amp * 0.2, 0.02, len * b * 0.25), 0);
      loop.add(note, at + x);
    }
  });
}

}  // namespace

Samples gameMusic() {
  // 72 bpm, eight bars of four: 26.7 s. Electric piano arpeggios over a soft pad, a slow
  // melody, a quiet shaker to keep time.
  Loop loop(72, 4, 8);
  const std::vector<Chord> chords = {
      {{53, 57, 60, 64}, 4}, {{52, 55, 59, 62}, 4}, {{50, 53, 57, 60}, 4},
      {{48, 52, 55, 59}, 4}, {{53, 57, 60, 64}, 4}, {{52, 55, 59, 62}, 4},
      {{50, 53, 57, 60}, 2}, {{55, 60, 62, 65}, 2}, {{48, 52, 55, 59}, 4}};
  const double b = loop.beatSeconds();
  padChords(loop, chords, 0.16);
  bassLine(loop, chords, 0.45, true);
  const int pattern[] = {0, 2, 1, 3, 2, 1, 3, 2};
  eachChord(chords, [&](const Chord& c, double at) {
    for (int k = 0; k < static_cast<int>(c.beats * 2); ++k) {
      const int n = c.notes[static_cast<size_t>(pattern[k % 8])] + 12;
      loop.add(fmKeys(noteHz(n), 1.4 * b, k % 2 ? 0.11 : 0.15, 0.7), at + 0.5 * k);
    }
  });
  const Tone melody[] = {{0, 81, 1.5}, {1.5, 79, 0.5}, {2, 76, 2},      {4, 79, 1},  {5, 76, 1},
                         {6, 74, 2},   {8, 77, 1.5},   {9.5, 76, 0.5},  {10, 74, 1}, {11, 72, 1},
                         {12, 76, 3},  {16, 84, 1.5},  {17.5, 81, 0.5}, {18, 79, 2}, {20, 83, 1},
                         {21, 79, 1},  {22, 76, 2},    {24, 77, 1},     {25, 76, 1}, {26, 74, 2},
                         {28, 72, 3.5}};
  for (const Tone& t : melody) {
    const double hz = noteHz(static_cast<int>(t.midi));
    loop.add(fmKeys(hz, (t.beats + 1) * b, 0.2, 1.1), t.beat);
    loop.add(bell(hz, (t.beats + 1.5) * b, 0.1), t.beat);
  }
  Noise noise(900);
  for (double beat = 0.5; beat < loop.totalBeats(); beat += 1) {
    Samples shake = silence(0.08);
    Biquad hp;
    hp.highpass(6500, 0.8);
    for (size_t i = 0; i < shake.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      shake[i] = static_cast<float>(envAD(t, 0.01, 0.018)) * hp.process(noise.white());
    }
    loop.add(shake, beat, 0.05f);
  }
  addLoopReverb(loop.samples(), 0.5, 0.75);
  return loop.samples();
}

Samples menuMusic() {
  // 80 bpm, eight bars: 24 s. Plucked-harp arpeggios in A minor with a bell melody.
  Loop loop(80, 4, 8);
  const std::vector<Chord> chords = {
      {{57, 60, 64, 67}, 4}, {{53, 57, 60, 64}, 4}, {{55, 59, 60, 64}, 4},
      {{55, 59, 62, 64}, 4}, {{57, 60, 64, 67}, 4}, {{53, 57, 60, 64}, 4},
      {{50, 53, 57, 60}, 4}, {{52, 57, 59, 64}, 2}, {{52, 56, 59, 64}, 2}};
  const double b = loop.beatSeconds();
  padChords(loop, chords, 0.13);
  bassLine(loop, chords, 0.4, false);
  const int pattern[] = {0, 1, 2, 3, 1, 2, 3, 2};
  std::uint32_t seed = 1;
  eachChord(chords, [&](const Chord& c, double at) {
    for (int k = 0; k < static_cast<int>(c.beats * 2); ++k) {
      const int n = c.notes[static_cast<size_t>(pattern[k % 8])] + 12;
      loop.add(pluck(noteHz(n), 1.6 * b, k % 2 ? 0.22 : 0.3, seed++), at + 0.5 * k);
    }
  });
  const Tone melody[] = {{0, 76, 2},  {2, 79, 2},  {4, 77, 3},  {7, 76, 1},  {8, 72, 2},
                         {10, 74, 2}, {12, 71, 4}, {16, 76, 2}, {18, 81, 2}, {20, 79, 3},
                         {23, 77, 1}, {24, 76, 2}, {26, 74, 2}, {28, 71, 2}, {30, 68, 2}};
  for (const Tone& t : melody) {
    loop.add(bell(noteHz(static_cast<int>(t.midi)), (t.beats + 2) * b, 0.3), t.beat);
  }
  addLoopReverb(loop.samples(), 0.6, 0.8);
  return loop.samples();
}

Samples loadingMusic() {
  // 120 bpm, four bars: exactly 8 s. A pad swell with a gentle rising bell figure.
  Loop loop(120, 4, 4);
  const std::vector<Chord> chords = {
      {{48, 55, 62, 64}, 4}, {{45, 52, 59, 60}, 4}, {{41, 48, 55, 57}, 4}, {{43, 50, 57, 59}, 4}};
  const double b = loop.beatSeconds();
  padChords(loop, chords, 0.16);
  bassLine(loop, chords, 0.35, false);
  eachChord(chords, [&](const Chord& c, double at) {
    for (int k = 0; k < 4; ++k) {
      const int n = c.notes[static_cast<size_t>(k)] + 24;
      loop.add(bell(noteHz(n), 2.5 * b, k == 0 ? 0.3 : 0.22), at + k);
    }
  });
  addLoopReverb(loop.samples(), 0.6, 0.8);
  return loop.samples();
}

}  // namespace sfxgen
