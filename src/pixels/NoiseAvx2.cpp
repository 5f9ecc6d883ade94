// SPDX-License-Identifier: GPL-3.0-or-later
// Add Noise with AVX2. The generator runs 32 states side by side. The draws of a row are counted
// first, so the source hands over exactly that many; their amounts are then spread to the bytes
// of the row (red, green, blue is the order of the draws, the reverse of the bytes) and added with
// saturation. Sixteen pixels whose channels all draw, or none, take a short way; others go four
// pixels at a time through byte shuffles chosen by which of their channels draw.
#include "pixels/Avx2Kernels.h"

#if TOLVANE_AVX2_KERNELS
#include <immintrin.h>

#include "pixels/PixelRules.h"

#define TOLVANE_AVX2 __attribute__((target("avx2")))

namespace {

using pixel_rules::kLcgIncrement;
using pixel_rules::kLcgMultiplier;

// 0xFF for the bytes that Add Noise treats, 0 for the others: 30 < c < 255 exactly when c - 31,
// as an unsigned byte, is at most 223.
TOLVANE_AVX2 inline __m128i Treated(__m128i c) {
  const __m128i shifted = _mm_sub_epi8(c, _mm_set1_epi8(31));
  return _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(int8_t(223))), shifted);
}
TOLVANE_AVX2 inline __m256i Treated(__m256i c) {
  const __m256i shifted = _mm256_sub_epi8(c, _mm256_set1_epi8(31));
  return _mm256_cmpeq_epi8(_mm256_min_epu8(shifted, _mm256_set1_epi8(int8_t(223))), shifted);
}

// For each pattern of treated bytes among two pixels (bit i for byte i): the shuffle that takes
// their amounts, which come in the order red, green, blue, red, green, blue, to bytes blue, green,
// red, blue, green, red (untreated bytes get 0), and how many amounts the two pixels use. The
// shuffle is given for the pair placed at bytes 0..5 and at bytes 6..11 of a register; unused
// places hold 0x80, which a shuffle turns into 0.
struct Spread {
  alignas(16) int8_t first[64][16] = {};
  alignas(16) int8_t second[64][16] = {};
  uint8_t used[64] = {};
  // A register of n in every byte, for n amounts used.
  alignas(16) uint8_t offset[7][16] = {};
};
constexpr Spread MakeSpread() {
  Spread s;
  constexpr int kDrawOrder[6] = {2, 1, 0, 5, 4, 3};
  for (int pattern = 0; pattern < 64; ++pattern) {
    for (int i = 0; i < 16; ++i) s.first[pattern][i] = s.second[pattern][i] = -128;
    int next = 0;
    for (int byte : kDrawOrder)
      if ((pattern >> byte) & 1) {
        s.first[pattern][byte] = s.second[pattern][6 + byte] = int8_t(next);
        ++next;
      }
    s.used[pattern] = uint8_t(next);
  }
  for (int n = 0; n < 7; ++n)
    for (int i = 0; i < 16; ++i) s.offset[n][i] = uint8_t(n);
  return s;
}
constexpr Spread kSpread = MakeSpread();

// When all 48 channels of 16 pixels draw, their amounts only need each pixel's three turned
// round: output part p (16 bytes) takes from input part q through control[p][q].
struct Reverse {
  alignas(16) int8_t control[3][3][16] = {};
};
constexpr Reverse MakeReverse() {
  Reverse r;
  for (int part = 0; part < 3; ++part)
    for (int i = 0; i < 16; ++i) {
      const int n = 16 * part + i, from = 3 * (n / 3) + 2 - n % 3;
      for (int q = 0; q < 3; ++q) r.control[part][q][i] = from / 16 == q ? int8_t(from % 16) : -128;
    }
  return r;
}
constexpr Reverse kReverse = MakeReverse();

TOLVANE_AVX2 inline void ReverseTriples(const int8_t* amounts, int8_t* spread) {
  __m128i in[3];
  for (int q = 0; q < 3; ++q)
    in[q] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(amounts + 16 * q));
  for (int part = 0; part < 3; ++part) {
    __m128i out = _mm_setzero_si128();
    // Output part p draws on input parts p-1..p+1 only.
    for (int q = part == 0 ? 0 : part - 1; q <= (part == 2 ? 2 : part + 1); ++q)
      out =
          _mm_or_si128(out, _mm_shuffle_epi8(in[q], _mm_load_si128(reinterpret_cast<const __m128i*>(
                                                        kReverse.control[part][q]))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(spread + 16 * part), out);
  }
}

// 32 states side by side (four registers), each jumping 32 steps, so that the multiplications
// of one register overlap those of the others.
TOLVANE_AVX2 uint32_t FillLcgAvx2(uint32_t s, uint16_t* out, size_t count) {
  constexpr int kStates = 32;
  size_t i = 0;
  if (count >= kStates) {
    alignas(32) uint32_t start[kStates];
    for (uint32_t& state : start) state = s = s * kLcgMultiplier + kLcgIncrement;
    __m256i states[4];
    for (int v = 0; v < 4; ++v)
      states[v] = _mm256_load_si256(reinterpret_cast<const __m256i*>(start + 8 * v));
    __m256i last = states[3];
    constexpr pixel_rules::LcgJump kJump = pixel_rules::LcgJumpOf(kStates);
    const __m256i a = _mm256_set1_epi32(int32_t(kJump.a));
    const __m256i c = _mm256_set1_epi32(int32_t(kJump.c));
    const __m256i bits = _mm256_set1_epi16(0x7FFF);
    for (; i + kStates <= count; i += kStates) {
      for (int v = 0; v < 4; v += 2) {
        // Bits 16..31 of each state fit the unsigned pack; the pack works per half, so the
        // numbers are put back in order.
        const __m256i numbers =
            _mm256_and_si256(_mm256_packus_epi32(_mm256_srli_epi32(states[v], 16),
                                                 _mm256_srli_epi32(states[v + 1], 16)),
                             bits);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 8 * v),
                            _mm256_permute4x64_epi64(numbers, 0xD8));
      }
      last = states[3];
      for (__m256i& state : states) state = _mm256_add_epi32(_mm256_mullo_epi32(state, a), c);
    }
    if (i > 0) s = uint32_t(_mm256_extract_epi32(last, 7));
  }
  for (; i < count; ++i) {
    s = s * kLcgMultiplier + kLcgIncrement;
    out[i] = uint16_t((s >> 16) & 0x7FFF);
  }
  return s;
}

// r mod 60 - 30 of 16 draws, for any 16-bit r: r div 60 is (r * 34953) >> 21 over the whole
// range.
TOLVANE_AVX2 inline __m256i Amounts16(const uint16_t* draws) {
  const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(draws));
  const __m256i q = _mm256_srli_epi16(_mm256_mulhi_epu16(r, _mm256_set1_epi16(int16_t(34953))), 5);
  return _mm256_sub_epi16(_mm256_sub_epi16(r, _mm256_mullo_epi16(q, _mm256_set1_epi16(60))),
                          _mm256_set1_epi16(30));
}

TOLVANE_AVX2 void AmountsAvx2(const uint16_t* draws, int8_t* amounts, size_t count) {
  size_t i = 0;
  for (; i + 32 <= count; i += 32) {
    // The pack works per half; put the amounts back in order.
    const __m256i packed = _mm256_packs_epi16(Amounts16(draws + i), Amounts16(draws + i + 16));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(amounts + i),
                        _mm256_permute4x64_epi64(packed, 0xD8));
  }
  for (; i < count; ++i) amounts[i] = int8_t(pixel_rules::NoiseAmount(draws[i]));
}

TOLVANE_AVX2 size_t CountAvx2(const uint8_t* r, int w) {
  const int bytes = 3 * w, whole = bytes & ~31;
  __m256i total = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi8(1), zero = _mm256_setzero_si256();
  for (int i = 0; i < whole; i += 32) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + i));
    total = _mm256_add_epi64(total, _mm256_sad_epu8(_mm256_and_si256(Treated(c), one), zero));
  }
  alignas(32) uint64_t parts[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(parts), total);
  size_t n = size_t(parts[0] + parts[1] + parts[2] + parts[3]);
  for (int i = whole; i < bytes; ++i) n += pixel_rules::NoiseTreats(r[i]);
  return n;
}

TOLVANE_AVX2 void AddRowAvx2(uint8_t* r, int w, const int8_t* a, int8_t* spread) {
  using namespace pixel_rules;
  // The amounts laid out as the row's bytes, 0 where a channel draws nothing.
  const int groups = w / 16;
  size_t k = 0;
  for (int g = 0; g < groups; ++g) {
    const uint8_t* p = r + 48 * g;
    uint64_t treated = 0;
    for (int part = 0; part < 3; ++part)
      treated |= uint64_t(uint32_t(_mm_movemask_epi8(
                     Treated(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part))))))
                 << (16 * part);
    // Pictures have wide areas where every channel draws, or none (black, white, dark).
    if (treated == 0xFFFFFFFFFFFF) {
      ReverseTriples(a + k, spread + 48 * g);
      k += 48;
      continue;
    }
    if (treated == 0) {
      for (int part = 0; part < 3; ++part)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(spread + 48 * g + 16 * part),
                         _mm_setzero_si128());
      continue;
    }
    // Four pixels at a time: the second pair's amounts follow the first pair's, so its
    // shuffle indices move up by the number the first pair uses. Moved unused places stay at
    // 0x80 or above, and the smaller of the two controls is the one that names an amount.
    for (int quad = 0; quad < 4; ++quad) {
      const unsigned bits = unsigned(treated >> (12 * quad));
      const unsigned low = bits & 63, high = (bits >> 6) & 63;
      const __m128i control = _mm_min_epu8(
          _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread.first[low])),
          _mm_add_epi8(
              _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread.second[high])),
              _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread.offset[kSpread.used[low]]))));
      const __m128i e =
          _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k)), control);
      // Sixteen bytes written, twelve meant: the next four pixels overwrite the rest.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(spread + 48 * g + 12 * quad), e);
      k += kSpread.used[low] + kSpread.used[high];
    }
  }
  for (int x = 16 * groups; x < w; ++x)
    for (int channel : {kRed, kGreen, kBlue})
      spread[3 * x + channel] = NoiseTreats(r[3 * x + channel]) ? a[k++] : 0;

  // c + amount, limited to 255; the lower end cannot be passed (c - 30 >= 1).
  const int bytes = 3 * w, whole = bytes & ~31;
  const __m256i zero = _mm256_setzero_si256();
  for (int i = 0; i < whole; i += 32) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + i));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(spread + i));
    const __m256i up = _mm256_max_epi8(d, zero), down = _mm256_sub_epi8(up, d);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(r + i),
                        _mm256_subs_epu8(_mm256_adds_epu8(c, up), down));
  }
  for (int i = whole; i < bytes; ++i) r[i] = ClampByte(r[i] + spread[i]);
}

}  // namespace

namespace avx2 {

uint32_t FillLcg(uint32_t state, uint16_t* out, size_t count) {
  return FillLcgAvx2(state, out, count);
}

void NoiseAmounts(const uint16_t* draws, int8_t* amounts, size_t count) {
  AmountsAvx2(draws, amounts, count);
}

size_t CountNoiseChannels(const uint8_t* row, int width) {
  return CountAvx2(row, width);
}

void AddNoiseRow(uint8_t* row, int width, const int8_t* amounts, int8_t* scratch) {
  AddRowAvx2(row, width, amounts, scratch);
}

}  // namespace avx2
#endif
