// SPDX-License-Identifier: GPL-3.0-or-later
// The Blur and Sharpen pass with AVX2, as a skewed wavefront. Each new pixel needs its left and
// upper neighbours' new values, so along one row the work is a chain. Rows are therefore worked
// side by side, one row per 16-bit lane, each lane one pixel behind the lane above it: lane j
// (row y0-1+j) works pixel t-j at step t. At a step, a lane's left neighbour is its own result
// of the step before and its upper neighbour the result of the lane above at the step before;
// the right and lower neighbours are still old. A band has 16 lanes: the row above the band (new
// already), 14 rows worked, and the row below (old). Steps run in blocks of 16; a block's input
// is read from the skewed rows and transposed into lanes, and its results transposed back. The
// small triangles at the two ends of a band, where not all lanes have a pixel, and the rows left
// below the last band go pixel by pixel in an order that keeps the same dependencies. The
// arithmetic is the pass's own, in integers, so the bytes are those of the pixel-by-pixel pass.
#include "pixels/Avx2Kernels.h"

#if TOLVANE_AVX2_KERNELS
#include <immintrin.h>

#include "pixels/PixelRules.h"

#define TOLVANE_AVX2 __attribute__((target("avx2")))

namespace {

constexpr int kLanes = 16;
constexpr int kRowsPerBand = kLanes - 2;
constexpr int kStepsPerBlock = 16;

// Sixteen rows, 16 bytes each from Offset, as 16 columns of 16-bit lanes (lane j from row j).
// Rows j and j+8 travel in the low and high halves of one register.
TOLVANE_AVX2 inline void TransposeIn(uint8_t* const rows[kLanes], int offset, __m256i column[16]) {
  __m256i r[8];
  for (int j = 0; j < 8; ++j)
    r[j] = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[j] + offset))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[j + 8] + offset)), 1);
  const __m256i a0 = _mm256_unpacklo_epi8(r[0], r[1]), a1 = _mm256_unpackhi_epi8(r[0], r[1]);
  const __m256i a2 = _mm256_unpacklo_epi8(r[2], r[3]), a3 = _mm256_unpackhi_epi8(r[2], r[3]);
  const __m256i a4 = _mm256_unpacklo_epi8(r[4], r[5]), a5 = _mm256_unpackhi_epi8(r[4], r[5]);
  const __m256i a6 = _mm256_unpacklo_epi8(r[6], r[7]), a7 = _mm256_unpackhi_epi8(r[6], r[7]);
  const __m256i b0 = _mm256_unpacklo_epi16(a0, a2), b1 = _mm256_unpackhi_epi16(a0, a2);
  const __m256i b2 = _mm256_unpacklo_epi16(a1, a3), b3 = _mm256_unpackhi_epi16(a1, a3);
  const __m256i b4 = _mm256_unpacklo_epi16(a4, a6), b5 = _mm256_unpackhi_epi16(a4, a6);
  const __m256i b6 = _mm256_unpacklo_epi16(a5, a7), b7 = _mm256_unpackhi_epi16(a5, a7);
  // c[m] holds columns 2m and 2m+1, eight bytes each.
  const __m256i c[8] = {_mm256_unpacklo_epi32(b0, b4), _mm256_unpackhi_epi32(b0, b4),
                        _mm256_unpacklo_epi32(b1, b5), _mm256_unpackhi_epi32(b1, b5),
                        _mm256_unpacklo_epi32(b2, b6), _mm256_unpackhi_epi32(b2, b6),
                        _mm256_unpacklo_epi32(b3, b7), _mm256_unpackhi_epi32(b3, b7)};
  const __m256i zero = _mm256_setzero_si256();
  for (int m = 0; m < 8; ++m) {
    column[2 * m] = _mm256_unpacklo_epi8(c[m], zero);
    column[2 * m + 1] = _mm256_unpackhi_epi8(c[m], zero);
  }
}

// The reverse: 16 columns of lanes back into 16 bytes of rows 1..14 from Offset (the row above
// and the row below the band are not written).
TOLVANE_AVX2 inline void TransposeOut(const __m256i column[16], uint8_t* const rows[kLanes],
                                      int offset) {
  __m256i q[8];
  for (int m = 0; m < 8; ++m) {
    const __m256i p = _mm256_packus_epi16(column[2 * m], column[2 * m + 1]);
    q[m] = _mm256_unpacklo_epi8(p, _mm256_srli_si256(p, 8));
  }
  const __m256i t0 = _mm256_unpacklo_epi16(q[0], q[1]), t1 = _mm256_unpackhi_epi16(q[0], q[1]);
  const __m256i t2 = _mm256_unpacklo_epi16(q[2], q[3]), t3 = _mm256_unpackhi_epi16(q[2], q[3]);
  const __m256i t4 = _mm256_unpacklo_epi16(q[4], q[5]), t5 = _mm256_unpackhi_epi16(q[4], q[5]);
  const __m256i t6 = _mm256_unpacklo_epi16(q[6], q[7]), t7 = _mm256_unpackhi_epi16(q[6], q[7]);
  const __m256i u0 = _mm256_unpacklo_epi32(t0, t2), u1 = _mm256_unpackhi_epi32(t0, t2);
  const __m256i u2 = _mm256_unpacklo_epi32(t1, t3), u3 = _mm256_unpackhi_epi32(t1, t3);
  const __m256i u4 = _mm256_unpacklo_epi32(t4, t6), u5 = _mm256_unpackhi_epi32(t4, t6);
  const __m256i u6 = _mm256_unpacklo_epi32(t5, t7), u7 = _mm256_unpackhi_epi32(t5, t7);
  // s[j] holds row j in its low half and row j+8 in its high half.
  const __m256i s[8] = {_mm256_unpacklo_epi64(u0, u4), _mm256_unpackhi_epi64(u0, u4),
                        _mm256_unpacklo_epi64(u1, u5), _mm256_unpackhi_epi64(u1, u5),
                        _mm256_unpacklo_epi64(u2, u6), _mm256_unpackhi_epi64(u2, u6),
                        _mm256_unpacklo_epi64(u3, u7), _mm256_unpackhi_epi64(u3, u7)};
  for (int j = 1; j < 8; ++j)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[j] + offset), _mm256_castsi256_si128(s[j]));
  for (int j = 0; j < 7; ++j)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[j + 8] + offset),
                     _mm256_extracti128_si256(s[j], 1));
}

// Lane j takes lane j-1 (lane 0 gets 0): the upper neighbours.
TOLVANE_AVX2 inline __m256i FromLaneAbove(__m256i a) {
  return _mm256_alignr_epi8(a, _mm256_permute2x128_si256(a, a, 0x08), 14);
}
// Lane j takes lane j+1 (lane 15 gets 0): the lower neighbours.
TOLVANE_AVX2 inline __m256i FromLaneBelow(__m256i a) {
  return _mm256_alignr_epi8(_mm256_permute2x128_si256(a, a, 0x81), a, 2);
}

// One channel of one pixel per lane, from the band's rows at the given step (lane j, pixel
// step - j); lanes whose pixel lies left of the picture get 0.
TOLVANE_AVX2 inline __m256i GatherStep(uint8_t* const rows[kLanes], int step, int channel) {
  alignas(32) uint16_t lanes[kLanes];
  for (int j = 0; j < kLanes; ++j) lanes[j] = step - j >= 0 ? rows[j][3 * (step - j) + channel] : 0;
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
}

template <bool Sharpen>
TOLVANE_AVX2 void Band(uint8_t* const rows[kLanes], int width, int blocks) {
  using pixel_rules::FilterPixel;
  constexpr int first = kRowsPerBand + 1;  // first step at which every worked lane has a pixel
  // The triangle before it: lane j, pixels 1 .. first-1-j, row by row.
  for (int j = 1; j < kRowsPerBand; ++j)
    for (int x = 1; x < first - j; ++x) FilterPixel<Sharpen>(rows[j - 1], rows[j], rows[j + 1], x);

  // Per channel: the results of the step before (lane 0 holding the row above, as read), and the
  // old values of the current step.
  __m256i result[3], current[3];
  for (int c = 0; c < 3; ++c) {
    result[c] = GatherStep(rows, first - 1, c);
    current[c] = GatherStep(rows, first, c);
  }
  const __m256i lane0 = _mm256_setr_epi16(-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i max = _mm256_set1_epi16(255);
  for (int b = 0; b < blocks; ++b) {
    const int t0 = first + kStepsPerBlock * b;
    // Step t reads the old values of step t+1 (right neighbours, and lower ones one lane down).
    __m256i next[3 * kStepsPerBlock], out[3 * kStepsPerBlock];
    uint8_t* rowAt[kLanes];
    for (int j = 0; j < kLanes; ++j) rowAt[j] = rows[j] + 3 * (t0 + 1 - j);
    for (int part = 0; part < 3; ++part) TransposeIn(rowAt, 16 * part, next + 16 * part);
    for (int s = 0; s < kStepsPerBlock; ++s) {
      for (int c = 0; c < 3; ++c) {
        const __m256i right = next[3 * s + c];
        const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(result[c], FromLaneAbove(result[c])),
                                             _mm256_add_epi16(right, FromLaneBelow(right)));
        __m256i v = _mm256_srli_epi16(sum, 2);
        // 2c - quarter, below 0 giving 0, then at most 255.
        if constexpr (Sharpen)
          v = _mm256_min_epi16(_mm256_subs_epu16(_mm256_add_epi16(current[c], current[c]), v), max);
        v = _mm256_blendv_epi8(v, current[c], lane0);
        result[c] = v;
        out[3 * s + c] = v;
        current[c] = right;
      }
    }
    for (int j = 0; j < kLanes; ++j) rowAt[j] = rows[j] + 3 * (t0 - j);
    for (int part = 0; part < 3; ++part) TransposeOut(out + 16 * part, rowAt, 16 * part);
  }
  // The rest of each row, row by row: lane j has reached pixel last - j.
  const int last = first + kStepsPerBlock * blocks - 1;
  for (int j = 1; j <= kRowsPerBand; ++j)
    for (int x = last - j + 1; x < width - 1; ++x)
      FilterPixel<Sharpen>(rows[j - 1], rows[j], rows[j + 1], x);
}

template <bool Sharpen>
TOLVANE_AVX2 void Pass(TBitmap& picture) {
  const int w = picture.Width(), h = picture.Height();
  // Blocks whose steps keep every lane inside the row: the last step may be w-2 at most.
  const int blocks = w >= 2 * kLanes ? (w - kLanes) / kStepsPerBlock : 0;
  int y = 1;
  if (blocks > 0) {
    for (; y + kRowsPerBand - 1 <= h - 2; y += kRowsPerBand) {
      uint8_t* rows[kLanes];
      for (int j = 0; j < kLanes; ++j) rows[j] = picture.ScanLine(y - 1 + j);
      Band<Sharpen>(rows, w, blocks);
    }
  }
  for (; y <= h - 2; ++y) {
    const uint8_t* up = picture.ScanLine(y - 1);
    uint8_t* row = picture.ScanLine(y);
    const uint8_t* down = picture.ScanLine(y + 1);
    for (int x = 1; x < w - 1; ++x) pixel_rules::FilterPixel<Sharpen>(up, row, down, x);
  }
}

}  // namespace

namespace avx2 {

void FilterPass(TBitmap& picture, bool sharpen) {
  if (sharpen)
    Pass<true>(picture);
  else
    Pass<false>(picture);
}

}  // namespace avx2
#endif
