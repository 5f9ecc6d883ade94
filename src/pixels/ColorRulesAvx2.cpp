// SPDX-License-Identifier: GPL-3.0-or-later
// The colour rules that mix channels, with AVX2. Each 128-bit half of a register holds a group of
// 16 pixels (48 bytes in three parts); byte shuffles sort the channels apart, the arithmetic runs
// on 16 lanes of 16 bits, and shuffles put the results back in pixel order. A row's last pixels,
// fewer than 32, go one by one.
#include "pixels/Avx2Kernels.h"

#if TOLVANE_AVX2_KERNELS
#include <immintrin.h>

#include "pixels/PixelRules.h"

#define TOLVANE_AVX2 __attribute__((target("avx2")))

namespace {

using pixel_rules::kBlue;
using pixel_rules::kGreen;
using pixel_rules::kRed;

// Shuffle controls that gather output bytes from the three 16-byte parts of a group. Source(i)
// names the group byte that output byte i takes, or -1 for a zero.
struct Gather {
  alignas(32) int8_t control[3][32] = {};
  bool used[3] = {};
};

template <class Source>
constexpr Gather MakeGather(Source source) {
  Gather g;
  for (int part = 0; part < 3; ++part)
    for (int i = 0; i < 16; ++i) {
      const int s = source(i);
      const bool here = s >= 16 * part && s < 16 * part + 16;
      g.control[part][i] = g.control[part][i + 16] = here ? int8_t(s - 16 * part) : int8_t(-128);
      g.used[part] = g.used[part] || here;
    }
  return g;
}

TOLVANE_AVX2 inline __m256i Apply(const Gather& g, __m256i a, __m256i b, __m256i c) {
  const __m256i parts[3] = {a, b, c};
  __m256i result = _mm256_setzero_si256();
  for (int part = 0; part < 3; ++part)
    if (g.used[part])
      result = _mm256_or_si256(
          result,
          _mm256_shuffle_epi8(
              parts[part], _mm256_load_si256(reinterpret_cast<const __m256i*>(g.control[part]))));
  return result;
}

// Pixels 8 * half .. 8 * half + 7 of a group as 16-bit lanes holding (blue, green) byte pairs, and
// as lanes holding (red, 0).
constexpr Gather BlueGreenPairs(int half) {
  return MakeGather([half](int i) { return 3 * (8 * half + i / 2) + (i % 2 ? kGreen : kBlue); });
}
constexpr Gather RedZeroPairs(int half) {
  return MakeGather([half](int i) { return i % 2 ? -1 : 3 * (8 * half + i / 2) + kRed; });
}
constexpr Gather kBlueGreen[2] = {BlueGreenPairs(0), BlueGreenPairs(1)};
constexpr Gather kRedZero[2] = {RedZeroPairs(0), RedZeroPairs(1)};

// Output part `part` of a group from one value per pixel (16 bytes), into the channels that
// `channels` (bit 0 blue, 1 green, 2 red) names; the others 0.
constexpr Gather Spread(int part, int channels) {
  return MakeGather([=](int i) {
    const int n = 16 * part + i;
    return (channels >> (n % 3)) & 1 ? n / 3 : -1;
  });
}
template <int Channels>
constexpr Gather kSpread[3] = {Spread(0, Channels), Spread(1, Channels), Spread(2, Channels)};

// Output part `part` with red and blue of every pixel exchanged.
constexpr Gather Exchange(int part) {
  return MakeGather([=](int i) {
    const int n = 16 * part + i;
    return 3 * (n / 3) + (2 - n % 3);
  });
}
constexpr Gather kExchange[3] = {Exchange(0), Exchange(1), Exchange(2)};

// Weighted channel sums of the 16 pixels of each group half, two registers of 16-bit lanes
// (pixels 0..7 and 8..15). Weights are bytes: blue, green, red.
TOLVANE_AVX2 inline void WeightedSums(const __m256i v[3], int8_t wb, int8_t wg, int8_t wr,
                                      __m256i sums[2]) {
  const __m256i blueGreen =
      _mm256_setr_epi8(wb, wg, wb, wg, wb, wg, wb, wg, wb, wg, wb, wg, wb, wg, wb, wg, wb, wg, wb,
                       wg, wb, wg, wb, wg, wb, wg, wb, wg, wb, wg, wb, wg);
  const __m256i red = _mm256_set1_epi16(int16_t(uint8_t(wr)));
  for (int half = 0; half < 2; ++half)
    sums[half] =
        _mm256_add_epi16(_mm256_maddubs_epi16(Apply(kBlueGreen[half], v[0], v[1], v[2]), blueGreen),
                         _mm256_maddubs_epi16(Apply(kRedZero[half], v[0], v[1], v[2]), red));
}

// One value per pixel (16 bytes per group half): the grey level, or 255/0 for Black and White.
template <avx2::MixRule Rule>
TOLVANE_AVX2 inline __m256i PerPixelValue(const __m256i v[3]) {
  __m256i sums[2];
  if constexpr (Rule == avx2::MixRule::BlackWhite) {
    WeightedSums(v, 1, 1, 1, sums);
    const __m256i limit = _mm256_set1_epi16(384);
    return _mm256_packs_epi16(_mm256_cmpgt_epi16(sums[0], limit),
                              _mm256_cmpgt_epi16(sums[1], limit));
  } else {
    // 30 R + 59 G + 11 B <= 25500; div 100 is (s * 41944) >> 22, exact over that range.
    WeightedSums(v, 11, 59, 30, sums);
    const __m256i magic = _mm256_set1_epi16(int16_t(41944));
    return _mm256_packus_epi16(_mm256_srli_epi16(_mm256_mulhi_epu16(sums[0], magic), 6),
                               _mm256_srli_epi16(_mm256_mulhi_epu16(sums[1], magic), 6));
  }
}

template <avx2::MixRule Rule>
constexpr int kChannels = Rule == avx2::MixRule::RedMask     ? 1 << kRed
                          : Rule == avx2::MixRule::GreenMask ? 1 << kGreen
                          : Rule == avx2::MixRule::BlueMask  ? 1 << kBlue
                                                             : 7;

// 32 pixels: the group at p in the low halves, the one at p + 48 in the high halves.
TOLVANE_AVX2 inline void Load32(const uint8_t* p, __m256i v[3]) {
  for (int part = 0; part < 3; ++part)
    v[part] = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48 + 16 * part)), 1);
}

TOLVANE_AVX2 inline void Store32(uint8_t* p, const __m256i v[3]) {
  for (int part = 0; part < 3; ++part) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * part), _mm256_castsi256_si128(v[part]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 48 + 16 * part),
                     _mm256_extracti128_si256(v[part], 1));
  }
}

template <avx2::MixRule Rule>
TOLVANE_AVX2 inline void Rule32(uint8_t* p) {
  __m256i v[3], out[3];
  Load32(p, v);
  if constexpr (Rule == avx2::MixRule::ExtraColor) {
    // c > 128 exactly when c - 128, read as a signed byte, is above 0.
    const __m256i flip = _mm256_set1_epi8(int8_t(0x80)), zero = _mm256_setzero_si256();
    __m256i high[3];
    for (int part = 0; part < 3; ++part)
      high[part] = _mm256_cmpgt_epi8(_mm256_xor_si256(v[part], flip), zero);
    for (int part = 0; part < 3; ++part)
      out[part] = Apply(kExchange[part], high[0], high[1], high[2]);
  } else {
    const __m256i value = PerPixelValue<Rule>(v);
    for (int part = 0; part < 3; ++part)
      out[part] = Apply(kSpread<kChannels<Rule>>[part], value, value, value);
  }
  Store32(p, out);
}

template <avx2::MixRule Rule, void (*Portable)(uint8_t*)>
TOLVANE_AVX2 void Rows(TBitmap& picture) {
  const int w = picture.Width(), whole = w & ~31;
  for (int y = 0; y < picture.Height(); ++y) {
    uint8_t* row = picture.ScanLine(y);
    for (int x = 0; x < whole; x += 32) Rule32<Rule>(row + 3 * x);
    for (int x = whole; x < w; ++x) Portable(row + 3 * x);
  }
}

}  // namespace

namespace avx2 {

void ApplyMixRule(MixRule rule, TBitmap& picture) {
  namespace r = pixel_rules;
  switch (rule) {
    case MixRule::RemoveColor:
      return Rows<MixRule::RemoveColor, r::RemoveColor>(picture);
    case MixRule::BlackWhite:
      return Rows<MixRule::BlackWhite, r::BlackWhite>(picture);
    case MixRule::ExtraColor:
      return Rows<MixRule::ExtraColor, r::ExtraColor>(picture);
    case MixRule::RedMask:
      return Rows<MixRule::RedMask, r::Mask<kRed>>(picture);
    case MixRule::GreenMask:
      return Rows<MixRule::GreenMask, r::Mask<kGreen>>(picture);
    case MixRule::BlueMask:
      return Rows<MixRule::BlueMask, r::Mask<kBlue>>(picture);
  }
}

}  // namespace avx2
#endif
