#include "platform/soft/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/soft/RasterDetail.h"

#if defined(__GNUC__)
#define TP_SOFT_INLINE inline __attribute__((always_inline))
#else
#define TP_SOFT_INLINE inline
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#define TP_SOFT_SSE2 1
#else
#define TP_SOFT_SSE2 0
#endif

namespace plat::soft {
namespace {

using detail::Placed;

constexpr uint32_t kAlpha = 0xFF000000u;
// Columns this far out stand for any further: a draw's pixels are inside the target.
constexpr int kFar = 1 << 24;

// x / 255 rounded to nearest, exact for every x up to 255 * 255.
inline uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

inline uint32_t Channel(uint32_t px, int c) { return (px >> (8 * c)) & 255u; }

template <typename T>
inline T Clamp(T v, T lo, T hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

// Texture coordinates step in 48.16 fixed point: whole texels above, the bilinear
// weight in the top 8 bits of the fraction.
inline int64_t Fixed(double v) {
  constexpr double kLimit = 1e12;
  return static_cast<int64_t>(std::floor(Clamp(v, -kLimit, kLimit) * 65536.0 + 0.5));
}

// Bilinear filtering in fixed point with 8-bit weights, the same sums in the portable and
// the SSE2 loops so both give the same bytes:
//   v = (top * (256 - wy) + bottom * wy) >> 1     per channel, at most 32640
//   c = (vLeft * (256 - wx) + vRight * wx + 2^14) >> 15
// A pair packs the weights of one column as the SSE2 multiply-add wants them: the left
// texel's weight in the low half.
inline uint32_t PairWeights(int wx) {
  return static_cast<uint32_t>(256 - wx) | static_cast<uint32_t>(wx) << 16;
}

// One texel column blended down its two rows: [bL bR gL gR rL rR aL aR], where L is
// the column's texel and R the one to its right (the same texel at the right edge).
struct alignas(16) Pair {
  int16_t v[8];
};

// Sixteen bytes all zero: a pair, or two texels blended down, of clear texels.
inline bool Clear16(const void* p) {
  uint64_t h[2];
  std::memcpy(h, p, sizeof h);
  return (h[0] | h[1]) == 0;
}

// A column of a separable draw: its texel pair and their weights.
struct Column {
  int32_t k, kr;  // the left and right texel
  uint32_t w;
};

struct Scratch {
  std::vector<uint32_t> samples;
  std::vector<Column> columns;
  std::vector<Pair> pairs;
  std::vector<Pair> down;  // two texels' worth of a row blended down, four lanes each
};
thread_local Scratch scratch;

inline void DownPair(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, int wy, Pair& p) {
  for (int c = 0, i = 0; c < 4; ++c, i += 2) {
    p.v[i] = static_cast<int16_t>((Channel(tl, c) * static_cast<uint32_t>(256 - wy) +
                                   Channel(bl, c) * static_cast<uint32_t>(wy)) >>
                                  1);
    p.v[i + 1] = static_cast<int16_t>((Channel(tr, c) * static_cast<uint32_t>(256 - wy) +
                                       Channel(br, c) * static_cast<uint32_t>(wy)) >>
                                      1);
  }
}

inline uint32_t Across(const Pair& p, uint32_t w) {
  const int32_t wl = static_cast<int32_t>(w & 0xFFFF), wr = static_cast<int32_t>(w >> 16);
  uint32_t out = 0;
  for (int c = 0, i = 0; c < 4; ++c, i += 2) {
    const int32_t v = (p.v[i] * wl + p.v[i + 1] * wr + 16384) >> 15;
    out |= static_cast<uint32_t>(v) << (8 * c);
  }
  return out;
}

#if TP_SOFT_SSE2
// Two texels side by side (the low 64 bits of `top` and `bottom`) blended down; the
// same sums as DownPair: top * (256 - wy) + bottom * wy, which is never above 65280, so
// it can be taken as top * 256 + (bottom - top) * wy in wrapping 16-bit lanes.
TP_SOFT_INLINE __m128i DownLanesSse(__m128i top, __m128i bottom, int wy) {
  const __m128i z = _mm_setzero_si128();
  top = _mm_unpacklo_epi8(top, z);
  bottom = _mm_unpacklo_epi8(bottom, z);
  const __m128i v = _mm_add_epi16(
      _mm_slli_epi16(top, 8),
      _mm_mullo_epi16(_mm_sub_epi16(bottom, top), _mm_set1_epi16(static_cast<short>(wy))));
  return _mm_srli_epi16(v, 1);  // the first texel's four lanes, then the second's
}

// As a Pair: the two texels' lanes interleaved.
TP_SOFT_INLINE __m128i DownSse(__m128i top, __m128i bottom, int wy) {
  const __m128i v = DownLanesSse(top, bottom, wy);
  return _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
}

TP_SOFT_INLINE __m128i DownPairSse(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, int wy) {
  const auto two = [](uint32_t a, uint32_t b) {
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)),
                              _mm_cvtsi32_si128(static_cast<int>(b)));
  };
  return DownSse(two(tl, tr), two(bl, br), wy);
}

// Four channels as 32-bit lanes.
TP_SOFT_INLINE __m128i AcrossSse(__m128i pair, uint32_t w) {
  const __m128i r = _mm_madd_epi16(pair, _mm_set1_epi32(static_cast<int>(w)));
  return _mm_srai_epi32(_mm_add_epi32(r, _mm_set1_epi32(16384)), 15);
}

TP_SOFT_INLINE __m128i Div255Sse(__m128i x) {
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
#endif

#if TP_SOFT_SSE2
// Four pixels of Compose.
struct Compose4 {
  __m128i z = _mm_setzero_si128();
  __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlpha));
  __m128i full = _mm_set1_epi16(255);
  __m128i mod;
  bool plain, copy, raw;

  explicit Compose4(const Placed& p)
      : mod(_mm_setr_epi16(p.mod[0], p.mod[1], p.mod[2], p.mod[3], p.mod[0], p.mod[1], p.mod[2],
                           p.mod[3])),
        plain(p.plain),
        copy(p.copy),
        raw(p.raw) {}

  TP_SOFT_INLINE __m128i operator()(__m128i s, __m128i under) const {
    if (raw) return s;
    // Blended, a sample of nothing leaves the target's pixel as it is, alpha and all.
    const __m128i none = copy ? z : _mm_cmpeq_epi32(s, z);
    if (_mm_movemask_epi8(none) == 0xFFFF) return under;
    // Opaque and unmodulated, laid over or copied, the samples are the result.
    if (plain && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), alpha)) == 0xFFFF)
      return s;
    __m128i lo = _mm_unpacklo_epi8(s, z), hi = _mm_unpackhi_epi8(s, z);
    if (!plain) {
      lo = Div255Sse(_mm_mullo_epi16(lo, mod));
      hi = Div255Sse(_mm_mullo_epi16(hi, mod));
    }
    if (!copy) {
      const __m128i invLo =
          _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(lo, 0xFF), 0xFF));
      const __m128i invHi =
          _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(hi, 0xFF), 0xFF));
      lo = _mm_add_epi16(lo, Div255Sse(_mm_mullo_epi16(_mm_unpacklo_epi8(under, z), invLo)));
      hi = _mm_add_epi16(hi, Div255Sse(_mm_mullo_epi16(_mm_unpackhi_epi8(under, z), invHi)));
    }
    const __m128i out = _mm_or_si128(_mm_packus_epi16(lo, hi), alpha);
    return _mm_or_si128(_mm_and_si128(none, under), _mm_andnot_si128(none, out));
  }
};
#endif

// The draw's pixels (premultiplied samples) modulated and laid over, or copied onto, the
// target's; `step` 0 lays one pixel over all n (a picture of one texel).
template <bool kSse>
void Compose(uint32_t* dst, const uint32_t* src, int n, const Placed& p, int step = 1) {
#if TP_SOFT_SSE2
  if constexpr (kSse) {
    const Compose4 c(p);
    const __m128i same = _mm_set1_epi32(static_cast<int>(src[0]));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
      __m128i* d = reinterpret_cast<__m128i*>(dst + i);
      const __m128i s = step ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)) : same;
      _mm_storeu_si128(d, c(s, _mm_loadu_si128(d)));
    }
    if (i < n) {
      // The last few pixels through the same four-pixel sums, by way of a copy.
      alignas(16) uint32_t s4[4] = {}, d4[4] = {};
      const int rest = n - i;
      for (int j = 0; j < rest; ++j)
        s4[j] = src[static_cast<ptrdiff_t>(i + j) * step], d4[j] = dst[i + j];
      _mm_store_si128(reinterpret_cast<__m128i*>(d4),
                      c(_mm_load_si128(reinterpret_cast<const __m128i*>(s4)),
                        _mm_load_si128(reinterpret_cast<const __m128i*>(d4))));
      for (int j = 0; j < rest; ++j) dst[i + j] = d4[j];
    }
    return;
  }
#endif
  // Two channels at a time in 16-bit halves of a word: b and r, then g and a. Every
  // product is at most 255 * 255, so the halves never carry into each other.
  constexpr uint32_t kLow = 0x00FF00FFu;
  const auto scale = [](uint32_t halves, uint32_t m) {  // Div255(each half * m)
    uint32_t t = halves * m + 0x00800080u;
    return ((t + ((t >> 8) & kLow)) >> 8) & kLow;
  };
  const bool oneMod = p.mod[0] == p.mod[1] && p.mod[1] == p.mod[2] && p.mod[2] == p.mod[3];
  for (int i = 0; i < n; ++i) {
    const uint32_t s = src[static_cast<ptrdiff_t>(i) * step];
    if (p.raw) {
      dst[i] = s;
      continue;
    }
    if (!p.copy && s == 0) continue;
    uint32_t br = s & kLow, ga = (s >> 8) & kLow;
    if (p.plain) {
    } else if (oneMod) {
      br = scale(br, p.mod[0]);
      ga = scale(ga, p.mod[0]);
    } else {
      br = Div255(Channel(s, 0) * p.mod[0]) | Div255(Channel(s, 2) * p.mod[2]) << 16;
      ga = Div255(Channel(s, 1) * p.mod[1]) | Div255(Channel(s, 3) * p.mod[3]) << 16;
    }
    if (!p.copy) {
      // Premultiplied colour never passes its alpha, so the sums stay within a byte; the
      // SSE2 loops saturate instead, which comes to the same for such pixels.
      const uint32_t d = dst[i], inv = 255 - (ga >> 16);
      br += scale(d & kLow, inv);
      ga += scale((d >> 8) & kLow, inv);
      if ((br & 0xFF00FF00u) != 0 || (ga & 0xFF00u) != 0) {  // not premultiplied: saturate
        const auto sat = [](uint32_t h) {
          return std::min(h & 0xFFFFu, 255u) | std::min(h >> 16, 255u) << 16;
        };
        br = sat(br), ga = sat(ga);
      }
    }
    dst[i] = kAlpha | br | (ga & 0xFFu) << 8;
  }
}

#if TP_SOFT_SSE2
// One sample at (s, t) whose four texels all lie inside the picture.
TP_SOFT_INLINE __m128i Inner(const uint32_t* px, int w, int64_t s, int64_t t) {
  const uint32_t* p = px + (t >> 16) * w + (s >> 16);
  return AcrossSse(DownSse(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + w)),
                           static_cast<int>((t >> 8) & 255)),
                   PairWeights(static_cast<int>((s >> 8) & 255)));
}
#endif

inline int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The steps i in [0, n) for which 0 <= v + i * dv <= max.
inline void Within(int64_t v, int64_t dv, int64_t max, int n, int& lo, int& hi) {
  int64_t a = 0, b = n;
  if (dv == 0) {
    if (v < 0 || v > max) b = 0;
  } else if (dv > 0) {
    a = std::max<int64_t>(a, -FloorDiv(v, dv));  // ceil(-v / dv)
    b = std::min<int64_t>(b, FloorDiv(max - v, dv) + 1);
  } else {
    a = std::max<int64_t>(a, -FloorDiv(max - v, -dv));  // ceil((v - max) / -dv)
    b = std::min<int64_t>(b, FloorDiv(v, -dv) + 1);
  }
  lo = std::max(lo, static_cast<int>(std::min<int64_t>(a, n)));
  hi = std::min(hi, static_cast<int>(std::max<int64_t>(b, 0)));
}

// Samples anywhere in the picture: texture coordinates in fixed point, stepping by
// (ds, dt) a pixel, the edges clamped.
struct Texels {
  const uint32_t* px;
  int w;
  int64_t wMax, hMax;
  explicit Texels(const Image& img)
      : px(img.px.data()), w(img.w), wMax(img.w - 1), hMax(img.h - 1) {}
  void operator()(int64_t s, int64_t t, uint32_t q[4]) const {
    const int64_t ix = s >> 16, iy = t >> 16;
    const int64_t x0 = Clamp<int64_t>(ix, 0, wMax), x1 = Clamp<int64_t>(ix + 1, 0, wMax);
    const uint32_t* r0 = px + Clamp<int64_t>(iy, 0, hMax) * w;
    const uint32_t* r1 = px + Clamp<int64_t>(iy + 1, 0, hMax) * w;
    q[0] = r0[x0];
    q[1] = r0[x1];
    q[2] = r1[x0];
    q[3] = r1[x1];
  }
};

inline int Weight(int64_t v) { return static_cast<int>((v >> 8) & 255); }

void SampleGeneral(uint32_t* out, int n, const Image& img, int64_t s, int64_t t, int64_t ds,
                   int64_t dt) {
  const Texels texels(img);
  uint32_t q[4];
  for (int i = 0; i < n; ++i, s += ds, t += dt) {
    texels(s, t, q);
    Pair pr;
    DownPair(q[0], q[1], q[2], q[3], Weight(t), pr);
    out[i] = Across(pr, PairWeights(Weight(s)));
  }
}

// One row of pairs: the picture's rows r0 and r1 blended with weight wy, for the
// texel columns [k0, k1].
template <bool kSse>
void DownRow(Pair* pairs, const uint32_t* r0, const uint32_t* r1, int wy, int k0, int k1, int w) {
  for (int k = k0; k <= k1; ++k) {
    const int kr = std::min(k + 1, w - 1);
#if TP_SOFT_SSE2
    if constexpr (kSse) {
      _mm_store_si128(reinterpret_cast<__m128i*>(&pairs[k - k0]),
                      DownPairSse(r0[k], r0[kr], r1[k], r1[kr], wy));
      continue;
    }
#endif
    DownPair(r0[k], r0[kr], r1[k], r1[kr], wy, pairs[k - k0]);
  }
}

// From the row's pairs (magnified draws, where neighbouring pixels share pairs)...
void SampleColumns(uint32_t* out, int n, const Column* cols, const Pair* pairs, int k0) {
  for (int i = 0; i < n; ++i) out[i] = Across(pairs[cols[i].k - k0], cols[i].w);
}

// ...or straight from the picture's two rows (shrunk draws, where pixels skip texels).
void SampleColumns(uint32_t* out, int n, const Column* cols, const uint32_t* r0, const uint32_t* r1,
                   int wy) {
  for (int i = 0; i < n; ++i) {
    const Column& c = cols[i];
    Pair pr;
    DownPair(r0[c.k], r0[c.kr], r1[c.k], r1[c.kr], wy, pr);
    out[i] = Across(pr, c.w);
  }
}

#if TP_SOFT_SSE2
// The SSE2 loops compose each four samples straight into the target as they come: a
// row of samples stored and read back would stall on every load that spans stores of
// different sizes.
class Sink {
 public:
  Sink(uint32_t* dst, const Compose4& c) : dst_(dst), c_(c) {}
  // One sample, its channels in 32-bit lanes.
  TP_SOFT_INLINE void Put(__m128i v) {
    r_[k_++] = v;
    if (k_ == 4) {
      Put4(r_[0], r_[1], r_[2], r_[3]);
      k_ = 0;
    }
  }
  // Four samples; only while no single sample is waiting.
  TP_SOFT_INLINE void Put4(__m128i a, __m128i b, __m128i c, __m128i d) {
    __m128i* out = reinterpret_cast<__m128i*>(dst_);
    _mm_storeu_si128(out, c_(Pack4(a, b, c, d), _mm_loadu_si128(out)));
    dst_ += 4;
  }
  void Finish() {
    if (k_ == 0) return;
    for (int j = k_; j < 4; ++j) r_[j] = _mm_setzero_si128();
    alignas(16) uint32_t under[4] = {};
    for (int j = 0; j < k_; ++j) under[j] = dst_[j];
    _mm_store_si128(reinterpret_cast<__m128i*>(under),
                    c_(Pack4(r_[0], r_[1], r_[2], r_[3]),
                       _mm_load_si128(reinterpret_cast<const __m128i*>(under))));
    for (int j = 0; j < k_; ++j) dst_[j] = under[j];
    dst_ += k_;
    k_ = 0;
  }

 private:
  static TP_SOFT_INLINE __m128i Pack4(__m128i a, __m128i b, __m128i c, __m128i d) {
    return _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
  }
  uint32_t* dst_;
  const Compose4& c_;
  __m128i r_[4];
  int k_ = 0;
};

TP_SOFT_INLINE __m128i GeneralOne(const Texels& texels, int64_t s, int64_t t, bool inside) {
  if (inside) return Inner(texels.px, texels.w, s, t);
  uint32_t q[4];
  texels(s, t, q);
  return AcrossSse(DownPairSse(q[0], q[1], q[2], q[3], Weight(t)), PairWeights(Weight(s)));
}

void SampleGeneralSse(Sink& out, int n, const Image& img, int64_t s, int64_t t, int64_t ds,
                      int64_t dt) {
  const Texels texels(img);
  // Where all four texels lie inside the picture no clamping is needed, and each pair
  // of texels is one 64-bit load.
  int a = 0, b = n;
  Within(s, ds, (texels.wMax << 16) - 1, n, a, b);
  Within(t, dt, (texels.hMax << 16) - 1, n, a, b);
  int i = 0;
  for (; i + 4 <= n; i += 4, s += 4 * ds, t += 4 * dt) {
    out.Put4(GeneralOne(texels, s, t, i >= a && i < b),
             GeneralOne(texels, s + ds, t + dt, i + 1 >= a && i + 1 < b),
             GeneralOne(texels, s + 2 * ds, t + 2 * dt, i + 2 >= a && i + 2 < b),
             GeneralOne(texels, s + 3 * ds, t + 3 * dt, i + 3 >= a && i + 3 < b));
  }
  for (; i < n; ++i, s += ds, t += dt) out.Put(GeneralOne(texels, s, t, i >= a && i < b));
  out.Finish();
}

void SampleColumnsSse(Sink& out, int n, const Column* cols, const Pair* pairs, int k0) {
  const auto one = [&](int j) {
    return AcrossSse(_mm_load_si128(reinterpret_cast<const __m128i*>(&pairs[cols[j].k - k0])),
                     cols[j].w);
  };
  int i = 0;
  for (; i + 4 <= n; i += 4) out.Put4(one(i), one(i + 1), one(i + 2), one(i + 3));
  for (; i < n; ++i) out.Put(one(i));
  out.Finish();
}

void SampleColumnsSse(Sink& out, int n, const Column* cols, const uint32_t* r0, const uint32_t* r1,
                      int wy) {
  const bool neighbours = cols[0].kr != cols[0].k;  // a picture at least two texels wide
  const auto one = [&](int j) {
    const Column& c = cols[j];
    if (neighbours)
      return AcrossSse(DownSse(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + c.k)),
                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + c.k)), wy),
                       c.w);
    return AcrossSse(DownPairSse(r0[c.k], r0[c.kr], r1[c.k], r1[c.kr], wy), c.w);
  };
  int i = 0;
  for (; i + 4 <= n; i += 4) out.Put4(one(i), one(i + 1), one(i + 2), one(i + 3));
  for (; i < n; ++i) out.Put(one(i));
  out.Finish();
}

// The texels [k0, k1] of rows r0 and r1 blended down, each once, four 16-bit lanes a
// texel (the halves of DownPair), packed one after another from `out`.
void DownTexelsSse(Pair* out, const uint32_t* r0, const uint32_t* r1, int wy, int k0, int k1) {
  int16_t* v = out[0].v;
  int k = k0;
  for (; k + 1 <= k1; k += 2, v += 8) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v),
                     DownLanesSse(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + k)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + k)), wy));
  }
  if (k == k1) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(v),
                     DownLanesSse(_mm_cvtsi32_si128(static_cast<int>(r0[k])),
                                  _mm_cvtsi32_si128(static_cast<int>(r1[k])), wy));
  }
}

// From texels blended down once a row, every column's pair read from those.
void SampleDownSse(Sink& out, int n, const Column* cols, const Pair* down, int k0) {
  const int16_t* v = down[0].v;
  const auto one = [&](int j) {
    const __m128i x =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + 4 * ptrdiff_t{cols[j].k - k0}));
    return AcrossSse(_mm_unpacklo_epi16(x, _mm_srli_si128(x, 8)), cols[j].w);
  };
  int i = 0;
  for (; i + 4 <= n; i += 4) out.Put4(one(i), one(i + 1), one(i + 2), one(i + 3));
  for (; i < n; ++i) out.Put(one(i));
  out.Finish();
}
#endif

// The target's pixel (x, y); a target may hold only part of its rows and columns.
inline uint32_t* At(const Target& t, int x, int y) {
  return t.px + static_cast<ptrdiff_t>(y - t.y) * t.pitch + (x - t.x);
}

// The parts of the row's span [xa, xb) that no later draw covers.
template <typename F>
TP_SOFT_INLINE void Visible(const Placed& p, int y, int xa, int xb, F&& f) {
  if (xa >= xb) return;
  const Rect& h = p.hole;
  if (y < h.y || y >= h.y + h.h || xb <= h.x || xa >= h.x + h.w) {
    f(xa, xb);
    return;
  }
  if (xa < h.x) f(xa, h.x);
  if (xb > h.x + h.w) f(h.x + h.w, xb);
}

inline double S(const Placed& p, double x, double y) { return p.s0 + p.sx * x + p.sy * y; }
inline double T(const Placed& p, double x, double y) { return p.t0 + p.tx * x + p.ty * y; }

template <bool kSse>
void DrawDirect(const Target& t, const Placed& p, int ya, int yb) {
  const Image& img = *p.img;
  const bool bare = p.copy && p.plain && img.opaque;
  for (int y = ya; y < yb; ++y) {
    const uint32_t* src = img.px.data() + static_cast<ptrdiff_t>(y - p.oy) * img.w - p.ox;
    Visible(p, y, p.x0, p.x1, [&](int a, int b) {
      if (bare)
        std::memcpy(At(t, a, y), src + a, static_cast<size_t>(b - a) * sizeof(uint32_t));
      else
        Compose<kSse>(At(t, a, y), src + a, b - a, p);
    });
  }
}

template <bool kSse>
void DrawSeparable(const Target& t, const Placed& p, int ya, int yb) {
  const Image& img = *p.img;
  const int n = p.x1 - p.x0;
  if (p.solid) {
    for (int y = ya; y < yb; ++y)
      Visible(p, y, p.x0, p.x1,
              [&](int a, int b) { Compose<kSse>(At(t, a, y), img.px.data(), b - a, p, 0); });
    return;
  }
  Scratch& sc = scratch;
  sc.columns.resize(static_cast<size_t>(n));
  if (!kSse) sc.samples.resize(static_cast<size_t>(n));
#if TP_SOFT_SSE2
  const Compose4 compose(p);
#endif
  const double xq = p.x0 + 0.5;
  const int64_t ds = Fixed(p.sx);
  int64_t s = Fixed(S(p, p.sx0 + 0.5, 0.5)) + (p.x0 - p.sx0) * ds;
  int k0 = img.w, k1 = 0;
  // Clamped at an edge a sample is the edge texel: at the right edge that is the right
  // texel of the last pair, weighted whole, so every pair is two neighbours.
  for (Column& c : sc.columns) {
    const int64_t ix = s >> 16;
    if (img.w == 1) {
      c.k = c.kr = 0;
      c.w = PairWeights(0);
    } else {
      c.k = static_cast<int32_t>(Clamp<int64_t>(ix, 0, img.w - 2));
      c.kr = c.k + 1;
      c.w = PairWeights(ix < 0 ? 0 : (ix >= img.w - 1 ? 256 : Weight(s)));
    }
    k0 = std::min(k0, static_cast<int>(c.k));
    k1 = std::max(k1, static_cast<int>(c.k));
    s += ds;
  }
  // Where neighbouring pixels use the same texels (magnified, or shrunk a little) each
  // texel is blended down once a row: as interleaved pairs, ready to weigh, where a
  // pair serves many pixels; for SSE2 as texels one after another, cheaper to make,
  // where it serves few. Shrunk further, each pixel reads its texels itself.
  const bool shared = std::abs(ds) <= (kSse ? 9830 : 49152);
  const bool down = kSse && !shared && img.w > 1 && std::abs(ds) <= 98304;
  const int texels = k1 - k0 + 1, downs = (k1 - k0 + 3) / 2 + 1;
  if (shared) sc.pairs.resize(static_cast<size_t>(texels));
  if (down) sc.down.resize(static_cast<size_t>(downs));
  for (int y = ya; y < yb; ++y) {
    const int64_t tq = Fixed(T(p, xq, y + 0.5));
    const int64_t iy = tq >> 16;
    const uint32_t* r0 = img.px.data() + Clamp<int64_t>(iy, 0, img.h - 1) * img.w;
    const uint32_t* r1 = img.px.data() + Clamp<int64_t>(iy + 1, 0, img.h - 1) * img.w;
    const int wy = Weight(tq);
    // Blended, the columns at either end whose texels are all transparent change
    // nothing (a glow is mostly such): only the columns between are drawn.
    int ca = 0, cb = n;
#if TP_SOFT_SSE2
    if (down) {
      DownTexelsSse(sc.down.data(), r0, r1, wy, k0, k1 + 1);
      if (!p.copy) {
        const int16_t* v = sc.down[0].v;
        const auto empty = [&](int c) { return Clear16(v + 4 * ptrdiff_t{sc.columns[c].k - k0}); };
        while (ca < cb && empty(ca)) ++ca;
        while (cb > ca && empty(cb - 1)) --cb;
      }
    }
#endif
    if (shared) {
      DownRow<kSse>(sc.pairs.data(), r0, r1, wy, k0, k1, img.w);
      if (!p.copy) {
        const auto empty = [&](int c) { return Clear16(&sc.pairs[sc.columns[c].k - k0]); };
        while (ca < cb && empty(ca)) ++ca;
        while (cb > ca && empty(cb - 1)) --cb;
      }
    }
    Visible(p, y, p.x0 + ca, p.x0 + cb, [&](int a, int b) {
      const Column* cols = sc.columns.data() + (a - p.x0);
      uint32_t* dst = At(t, a, y);
      const int m = b - a;
#if TP_SOFT_SSE2
      if constexpr (kSse) {
        Sink out(dst, compose);
        if (shared)
          SampleColumnsSse(out, m, cols, sc.pairs.data(), k0);
        else if (down)
          SampleDownSse(out, m, cols, sc.down.data(), k0);
        else
          SampleColumnsSse(out, m, cols, r0, r1, wy);
        return;
      }
#endif
      if (shared)
        SampleColumns(sc.samples.data(), m, cols, sc.pairs.data(), k0);
      else
        SampleColumns(sc.samples.data(), m, cols, r0, r1, wy);
      Compose<kSse>(dst, sc.samples.data(), m, p);
    });
  }
}

template <bool kSse>
void DrawGeneral(const Target& t, const Placed& p, int ya, int yb) {
  Scratch& sc = scratch;
  if (!kSse) sc.samples.resize(static_cast<size_t>(p.x1 - p.x0));
  const int64_t ds = Fixed(p.sx), dt = Fixed(p.tx);
#if TP_SOFT_SSE2
  const Compose4 compose(p);
#endif
  for (int y = ya; y < yb; ++y) {
    // Where the row's pixel centres cross the outline: the two edges whose half-open
    // height range holds the row (a pixel on a left edge is in, on a right edge out).
    const double yq = y + 0.5;
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    int crossings = 0;
    for (int e = 0; e < 4; ++e) {
      const int f = (e + 1) & 3;
      const double ax = p.cx[e], ay = p.cy[e], by = p.cy[f];
      if (ay == by || yq < std::min(ay, by) || yq >= std::max(ay, by)) continue;
      const double x = ax + (yq - ay) * p.slope[e];
      lo = std::min(lo, x);
      hi = std::max(hi, x);
      ++crossings;
    }
    if (crossings < 2) continue;
    const int xa = static_cast<int>(std::ceil(Clamp<double>(lo - 0.5, p.x0, p.x1)));
    const int xb = static_cast<int>(std::ceil(Clamp<double>(hi - 0.5, p.x0, p.x1)));
    if (xa >= xb) continue;
    // The row's first pixel, clip or no clip.
    const int xr = static_cast<int>(std::ceil(Clamp<double>(lo - 0.5, -kFar, kFar)));
    const double xq = xr + 0.5;
    const int64_t s0 = Fixed(S(p, xq, yq)), t0 = Fixed(T(p, xq, yq));
    const int64_t s = s0 + (xa - xr) * ds, tt = t0 + (xa - xr) * dt;
    Visible(p, y, xa, xb, [&](int a, int b) {
      if (p.solid) {
        Compose<kSse>(At(t, a, y), p.img->px.data(), b - a, p, 0);
        return;
      }
      // Stepped from the row's first pixel, whatever part of the row is drawn.
      const int64_t sa = s + (a - xa) * ds, ta = tt + (a - xa) * dt;
#if TP_SOFT_SSE2
      if constexpr (kSse) {
        Sink out(At(t, a, y), compose);
        SampleGeneralSse(out, b - a, *p.img, sa, ta, ds, dt);
        return;
      }
#endif
      SampleGeneral(sc.samples.data(), b - a, *p.img, sa, ta, ds, dt);
      Compose<kSse>(At(t, a, y), sc.samples.data(), b - a, p);
    });
  }
}

template <bool kSse>
void RenderRows(const Target& t, std::span<const Placed> placed, int rowBegin, int rowEnd) {
  rowBegin = std::max(rowBegin, 0);
  rowEnd = std::min(rowEnd, t.h);
  for (const Placed& p : placed) {
    const int ya = std::max(p.y0, rowBegin), yb = std::min(p.y1, rowEnd);
    if (ya >= yb) continue;
    switch (p.kind) {
      case Placed::Kind::Direct:
        DrawDirect<kSse>(t, p, ya, yb);
        break;
      case Placed::Kind::Separable:
        DrawSeparable<kSse>(t, p, ya, yb);
        break;
      case Placed::Kind::General:
        DrawGeneral<kSse>(t, p, ya, yb);
        break;
    }
  }
}

inline Rect Meet(const Rect& a, const Rect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x0 >= x1 || y0 >= y1) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

inline Rect Box(const Placed& p) { return {p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0}; }

// The pixels [first, end) along one axis whose samples' texels all lie in the texels
// [lo, hi) of a picture `size` texels long, when the sample of pixel i sits at texel
// coordinate v0 + dv * (i + 0.5); a little short at each end, for the rounding of the
// fixed-point steps.
void Within(double v0, double dv, int lo, int hi, int size, int& first, int& end) {
  if (lo >= hi) {
    end = first;
    return;
  }
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Clamped at the picture's edge, a sample past it takes the edge texel.
  const double slack = (end - first + 2) / 65536.0 + 1e-3;
  const double a = lo == 0 ? -kInf : lo + slack, b = hi == size ? kInf : hi - 1 - slack;
  if (a > b) {
    end = first;
    return;
  }
  if (dv == 0) {
    if (v0 < a || v0 >= b) end = first;
    return;
  }
  double ia = (a - v0) / dv - 0.5, ib = (b - v0) / dv - 0.5;
  if (ia > ib) std::swap(ia, ib);
  if (ia > first) first = static_cast<int>(std::min<double>(end, std::ceil(ia) + 1));
  if (ib < end) end = static_cast<int>(std::max<double>(first, std::floor(ib)));
  end = std::max(end, first);
}

// What an unturned draw lays down with alpha 255, replacing everything under it.
Rect Covered(const Placed& p, const Draw& d) {
  if (p.copy) return Box(p);
  const Rect& o = p.img->opaqueRect;
  if (d.a != 255 || o.w <= 0 || o.h <= 0) return {};
  int x0 = p.x0, x1 = p.x1, y0 = p.y0, y1 = p.y1;
  Within(p.s0, p.sx, o.x, o.x + o.w, p.img->w, x0, x1);
  Within(p.t0, p.ty, o.y, o.y + o.h, p.img->h, y0, y1);
  if (x0 >= x1 || y0 >= y1) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// Each draw from `first` on gives up the pixels one of the next few draws covers (the
// one covering most of it); a draw covered whole is dropped. What is left gives the
// same pixels: whatever lay under a covered pixel is replaced.
void Hide(std::vector<Placed>& placed, size_t first) {
  constexpr size_t kLookAhead = 8;
  size_t kept = first;
  for (size_t i = first; i < placed.size(); ++i) {
    Placed& p = placed[i];
    const Rect box = Box(p);
    int64_t best = 0;
    for (size_t j = i + 1; j < placed.size() && j <= i + kLookAhead; ++j) {
      const Rect r = Meet(placed[j].cover, box);
      const int64_t area = int64_t{r.w} * r.h;
      if (area > best) best = area, p.hole = r;
    }
    if (best == int64_t{box.w} * box.h) continue;  // nothing of it shows
    placed[kept++] = p;
  }
  placed.resize(kept);
}

// cos and sin of a turn in degrees, exact for the quarter turns.
void Turn(double degrees, double& c, double& s) {
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360.0;
  if (a == 0) {
    c = 1, s = 0;
  } else if (a == 90) {
    c = 0, s = 1;
  } else if (a == 180) {
    c = -1, s = 0;
  } else if (a == 270) {
    c = 0, s = -1;
  } else {
    const double r = a * (3.14159265358979323846 / 180.0);
    c = std::cos(r), s = std::sin(r);
  }
}

void PlaceAll(const Target& t, std::span<const Draw> draws, Rect clip, bool shortcuts,
              std::vector<Placed>& out) {
  const int clipX0 = std::max(clip.x, 0), clipY0 = std::max(clip.y, 0);
  const int clipX1 = static_cast<int>(std::min<int64_t>(int64_t{clip.x} + clip.w, t.w));
  const int clipY1 = static_cast<int>(std::min<int64_t>(int64_t{clip.y} + clip.h, t.h));
  if (!t.px || clipX0 >= clipX1 || clipY0 >= clipY1) return;
  const size_t first = out.size();
  for (const Draw& d : draws) {
    const Image* img = d.img;
    if (!img || img->w <= 0 || img->h <= 0 ||
        img->px.size() < static_cast<size_t>(img->w) * static_cast<size_t>(img->h))
      continue;
    if (!(d.w > 0) || !(d.h > 0) || !std::isfinite(d.x) || !std::isfinite(d.y) ||
        !std::isfinite(d.w) || !std::isfinite(d.h) || !std::isfinite(d.angle) ||
        !std::isfinite(d.pivotX) || !std::isfinite(d.pivotY))
      continue;
    if (d.blend && d.a == 0) continue;  // lays nothing over the target
    Placed p;
    p.img = img;
    double cs, sn;
    Turn(d.angle, cs, sn);
    const double x0 = d.x, y0 = d.y, x1 = x0 + double{d.w}, y1 = y0 + double{d.h};
    const double px = x0 + double{d.pivotX}, py = y0 + double{d.pivotY};
    const double lx[4] = {x0, x1, x1, x0}, ly[4] = {y0, y0, y1, y1};  // around the outline
    for (int k = 0; k < 4; ++k) {
      if (cs == 1) {
        p.cx[k] = lx[k], p.cy[k] = ly[k];
      } else {
        p.cx[k] = px + (lx[k] - px) * cs - (ly[k] - py) * sn;
        p.cy[k] = py + (lx[k] - px) * sn + (ly[k] - py) * cs;
      }
    }
    for (int k = 0; k < 4; ++k) {
      const int f = (k + 1) & 3;
      const double dy = p.cy[f] - p.cy[k];
      p.slope[k] = dy == 0 ? 0 : (p.cx[f] - p.cx[k]) / dy;
    }
    const auto [minX, maxX] = std::minmax({p.cx[0], p.cx[1], p.cx[2], p.cx[3]});
    const auto [minY, maxY] = std::minmax({p.cy[0], p.cy[1], p.cy[2], p.cy[3]});
    // The pixels whose centres lie in [min, max).
    const auto first = [](double v, int lo, int hi) {
      return static_cast<int>(std::ceil(Clamp<double>(v - 0.5, lo, hi)));
    };
    p.x0 = first(minX, clipX0, clipX1), p.x1 = first(maxX, clipX0, clipX1);
    p.sx0 = first(minX, -kFar, kFar);
    p.y0 = first(minY, clipY0, clipY1), p.y1 = first(maxY, clipY0, clipY1);
    if (p.x0 >= p.x1 || p.y0 >= p.y1) continue;

    // Back from a window point q to the picture: turn back about the pivot, then scale the
    // rectangle onto the texels (mirrored for a flip); texel centres sit on whole numbers.
    //   lx = (q.x - px) * cs + (q.y - py) * sn + (px - x0)
    //   ly = -(q.x - px) * sn + (q.y - py) * cs + (py - y0)
    const double kx = (d.flipH ? -1.0 : 1.0) * img->w / double{d.w};
    const double ky = (d.flipV ? -1.0 : 1.0) * img->h / double{d.h};
    const double bs = d.flipH ? img->w - 0.5 : -0.5, bt = d.flipV ? img->h - 0.5 : -0.5;
    const double lx0 = (px - x0) - px * cs - py * sn, ly0 = (py - y0) + px * sn - py * cs;
    p.s0 = bs + kx * lx0, p.sx = kx * cs, p.sy = kx * sn;
    p.t0 = bt + ky * ly0, p.tx = -ky * sn, p.ty = ky * cs;

    const bool whole = cs == 1 && !d.flipH && !d.flipV && d.w == float(img->w) &&
                       d.h == float(img->h) && d.x == std::floor(d.x) && d.y == std::floor(d.y);
    if (!shortcuts || sn != 0) {
      p.kind = Placed::Kind::General;
    } else if (whole) {
      p.kind = Placed::Kind::Direct;
      p.ox = static_cast<int>(d.x), p.oy = static_cast<int>(d.y);
    } else {
      p.kind = Placed::Kind::Separable;
    }
    // A picture of one texel samples to that texel everywhere: a fill.
    p.solid = shortcuts && img->w == 1 && img->h == 1;
    p.copy = !d.blend || (img->opaque && d.a == 255);
    // Premultiplied: alpha scales the colour too. Unblended, alpha has nothing to scale
    // (the GL renderer writes the modulated colour as it is).
    const uint8_t rgb[3] = {d.b, d.g, d.r};
    for (int k = 0; k < 3; ++k)
      p.mod[k] = d.blend ? static_cast<uint8_t>((rgb[k] * d.a + 127) / 255) : rgb[k];
    p.mod[3] = d.blend ? d.a : 255;
    p.plain = p.mod[0] == 255 && p.mod[1] == 255 && p.mod[2] == 255 && p.mod[3] == 255;
    if (sn == 0) p.cover = Covered(p, d);
    out.push_back(p);
  }
  if (shortcuts) Hide(out, first);
}

}  // namespace

namespace detail {
// The largest rectangle of texels of alpha 255: row by row, the heights of the opaque
// columns ending there, and the largest rectangle under that skyline.
Rect OpaqueRect(const Image& img) {
  if (img.opaque) return {0, 0, img.w, img.h};
  std::vector<int> height(static_cast<size_t>(img.w) + 1, 0), stack;
  Rect best;
  int64_t bestArea = 0;
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      const bool solid = (img.px[static_cast<size_t>(y) * img.w + x] >> 24) == 255;
      height[static_cast<size_t>(x)] = solid ? height[static_cast<size_t>(x)] + 1 : 0;
    }
    stack.clear();
    for (int x = 0; x <= img.w; ++x) {  // height[w] stays 0 and empties the stack
      while (!stack.empty() &&
             height[static_cast<size_t>(stack.back())] >= height[static_cast<size_t>(x)]) {
        const int hgt = height[static_cast<size_t>(stack.back())];
        stack.pop_back();
        const int left = stack.empty() ? 0 : stack.back() + 1;
        const int64_t area = int64_t{hgt} * (x - left);
        if (area > bestArea) bestArea = area, best = {left, y - hgt + 1, x - left, hgt};
      }
      stack.push_back(x);
    }
  }
  return best;
}
}  // namespace detail

using detail::OpaqueRect;

Image FromStraight(const void* pixels, int w, int h, int pitch) {
  Image img;
  if (!pixels || w <= 0 || h <= 0) return img;
  img.w = w;
  img.h = h;
  img.px.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  bool opaque = true;
  for (int y = 0; y < h; ++y) {
    const auto* row = static_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch;
    for (int x = 0; x < w; ++x) {
      uint32_t v;
      std::memcpy(&v, row + 4 * ptrdiff_t{x}, sizeof v);
      const uint32_t a = v >> 24;
      opaque = opaque && a == 255;
      uint32_t out = a << 24;
      for (int c = 0; c < 3; ++c) out |= Div255(Channel(v, c) * a) << (8 * c);
      img.px[static_cast<size_t>(y) * w + x] = out;
    }
  }
  img.opaque = opaque;
  img.opaqueRect = OpaqueRect(img);
  return img;
}

namespace {
// How much of each source cell one destination cell covers, as fractions summing to one.
struct Cover {
  int first = 0;
  std::vector<double> weights;
};

std::vector<Cover> Covers(int from, int to) {
  std::vector<Cover> out(static_cast<size_t>(to));
  const double step = double(from) / to;
  for (int i = 0; i < to; ++i) {
    const double a = i * step, b = (i + 1) * step;
    Cover& c = out[static_cast<size_t>(i)];
    c.first = static_cast<int>(std::floor(a));
    const int last = std::min(from, static_cast<int>(std::ceil(b)));
    for (int k = c.first; k < last; ++k)
      c.weights.push_back((std::min(b, k + 1.0) - std::max(a, double(k))) / step);
  }
  return out;
}
}  // namespace

Image Shrink(const Image& src, int w, int h) {
  Image out;
  if (w <= 0 || h <= 0 || src.w <= 0 || src.h <= 0 ||
      src.px.size() < static_cast<size_t>(src.w) * static_cast<size_t>(src.h))
    return out;
  out.w = w;
  out.h = h;
  const std::vector<Cover> across = Covers(src.w, w), down = Covers(src.h, h);
  // Across, then down, one destination row at a time, in floats: a source row is
  // averaged across when a destination row needs it, the last one kept for the next
  // row that shares it, so a large picture costs three rows, not a copy of itself.
  std::vector<int> firstX(static_cast<size_t>(w)), countX(static_cast<size_t>(w)),
      offX(static_cast<size_t>(w));
  std::vector<float> wx;
  for (int x = 0; x < w; ++x) {
    const Cover& c = across[static_cast<size_t>(x)];
    firstX[static_cast<size_t>(x)] = c.first;
    countX[static_cast<size_t>(x)] = static_cast<int>(c.weights.size());
    offX[static_cast<size_t>(x)] = static_cast<int>(wx.size());
    for (double v : c.weights) wx.push_back(static_cast<float>(v));
  }
  const size_t cells = static_cast<size_t>(w) * 4;
  std::vector<float> mid(cells), keep(cells), sum(cells);
  int kept = -1;  // the source row `keep` holds, averaged across
  auto acrossRow = [&](int sy, float* m) {
    const uint32_t* row = src.px.data() + static_cast<size_t>(sy) * static_cast<size_t>(src.w);
    for (int x = 0; x < w; ++x) {
      const uint32_t* from = row + firstX[static_cast<size_t>(x)];
      const float* wt = wx.data() + offX[static_cast<size_t>(x)];
      float c0 = 0, c1 = 0, c2 = 0, c3 = 0;
      for (int k = 0; k < countX[static_cast<size_t>(x)]; ++k) {
        const uint32_t v = from[k];
        c0 += wt[k] * static_cast<float>(v & 255u);
        c1 += wt[k] * static_cast<float>((v >> 8) & 255u);
        c2 += wt[k] * static_cast<float>((v >> 16) & 255u);
        c3 += wt[k] * static_cast<float>(v >> 24);
      }
      float* o = m + static_cast<size_t>(x) * 4;
      o[0] = c0, o[1] = c1, o[2] = c2, o[3] = c3;
    }
  };
  out.px.resize(static_cast<size_t>(w) * h);
  bool opaque = true;
  for (int y = 0; y < h; ++y) {
    const Cover& rows = down[static_cast<size_t>(y)];
    std::fill(sum.begin(), sum.end(), 0.0f);
    for (size_t j = 0; j < rows.weights.size(); ++j) {
      const int sy = rows.first + static_cast<int>(j);
      const float* m = keep.data();
      if (sy != kept) {
        acrossRow(sy, mid.data());
        m = mid.data();
      }
      const float wy = static_cast<float>(rows.weights[j]);
      for (size_t i = 0; i < cells; ++i) sum[i] += wy * m[i];
      if (j + 1 == rows.weights.size() && sy != kept) {
        std::swap(mid, keep);
        kept = sy;
      }
    }
    for (int x = 0; x < w; ++x) {
      uint32_t v = 0;
      // Sums are never negative: rounding half up is adding a half (std::lround is a
      // library call, a third of the time here).
      for (int ch = 0; ch < 4; ++ch)
        v |= static_cast<uint32_t>(
                 // NOLINTNEXTLINE(bugprone-incorrect-roundings): never negative, see above
                 Clamp(static_cast<int>(sum[static_cast<size_t>(x) * 4 + ch] + 0.5f), 0, 255))
             << (8 * ch);
      opaque = opaque && (v >> 24) == 255;
      out.px[static_cast<size_t>(y) * w + x] = v;
    }
  }
  out.opaque = opaque;
  out.opaqueRect = OpaqueRect(out);
  return out;
}

void Render(const Target& t, std::span<const Draw> draws, Rect clip, int rowBegin, int rowEnd) {
  detail::Render(detail::Options{}, t, draws, clip, rowBegin, rowEnd);
}

namespace detail {

bool HaveSse2() { return TP_SOFT_SSE2 != 0; }

void Place(const Target& t, std::span<const Draw> draws, Rect clip, std::vector<Placed>& out) {
  PlaceAll(t, draws, clip, true, out);
}

void RenderPlaced(const Options& o, const Target& t, std::span<const Placed> placed, int rowBegin,
                  int rowEnd) {
  if (o.sse2 && TP_SOFT_SSE2)
    RenderRows<true>(t, placed, rowBegin, rowEnd);
  else
    RenderRows<false>(t, placed, rowBegin, rowEnd);
}

void Render(const Options& o, const Target& t, std::span<const Draw> draws, Rect clip, int rowBegin,
            int rowEnd) {
  thread_local std::vector<Placed> placed;
  placed.clear();
  // Only the draws that reach the rows asked for.
  const int top = std::max(clip.y, rowBegin);
  const Rect rows{clip.x, top, clip.w,
                  static_cast<int>(std::min<int64_t>(int64_t{clip.y} + clip.h, rowEnd) - top)};
  PlaceAll(t, draws, rows, o.shortcuts, placed);
  RenderPlaced(o, t, placed, rowBegin, rowEnd);
}

}  // namespace detail
}  // namespace plat::soft
