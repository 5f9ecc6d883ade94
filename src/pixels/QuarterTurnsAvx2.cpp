// SPDX-License-Identifier: GPL-3.0-or-later
// Quarter turns with AVX2: blocks of 8 x 8 pixels are widened to 32 bits per pixel, transposed in
// registers and narrowed back, inside cache tiles; the ragged right and bottom edges go pixel by
// pixel.
#include "pixels/Avx2Kernels.h"

#if TOLVANE_AVX2_KERNELS
#include <immintrin.h>

#include <algorithm>

// Lets these functions use AVX2 instructions in a build for plain x86-64, so they may run only
// after the processor check.
#define TOLVANE_AVX2 __attribute__((target("avx2")))

namespace {

enum class Turn { Clockwise, CounterClockwise };

// Eight pixels (24 bytes, read exactly) as eight 32-bit lanes B, G, R, 0.
TOLVANE_AVX2 inline __m256i LoadPixels8(const uint8_t* p) {
  const __m256i bytes = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 16)), 1);
  // Bytes 0..15 to the low half, bytes 12..27 to the high half, then spread to 4 bytes a pixel.
  const __m256i halves =
      _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6));
  // The byte shuffle cannot cross the register's halves, which is why dword 3 was doubled: pixel 4
  // starts at byte 12. The -1 entries put 0 in each fourth byte.
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  return _mm256_shuffle_epi8(halves, spread);
}

// The reverse of LoadPixels8: writes exactly 24 bytes.
TOLVANE_AVX2 inline void StorePixels8(uint8_t* p, __m256i pixels) {
  // Each half first packs its four pixels into its low 12 bytes. The permute then closes the gap
  // between the halves by taking dwords 0, 1, 2, 4, 5, 6; the last two indices are filler that the
  // stores below leave out.
  const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                        0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(pixels, pack),
                                                     _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(packed));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 16), _mm256_extracti128_si256(packed, 1));
}

// Turns rows into columns: afterwards lane k of r[i] is what lane i of r[k] was. The unpacks
// gather four rows' lanes, so u0 holds lane 0 of rows 0..3 low and their lane 4 high; 0x20 then
// joins low halves into columns 0..3, and 0x31 joins high halves into columns 4..7.
TOLVANE_AVX2 inline void Transpose8x8(__m256i r[8]) {
  const __m256i t0 = _mm256_unpacklo_epi32(r[0], r[1]), t1 = _mm256_unpackhi_epi32(r[0], r[1]);
  const __m256i t2 = _mm256_unpacklo_epi32(r[2], r[3]), t3 = _mm256_unpackhi_epi32(r[2], r[3]);
  const __m256i t4 = _mm256_unpacklo_epi32(r[4], r[5]), t5 = _mm256_unpackhi_epi32(r[4], r[5]);
  const __m256i t6 = _mm256_unpacklo_epi32(r[6], r[7]), t7 = _mm256_unpackhi_epi32(r[6], r[7]);
  const __m256i u0 = _mm256_unpacklo_epi64(t0, t2), u1 = _mm256_unpackhi_epi64(t0, t2);
  const __m256i u2 = _mm256_unpacklo_epi64(t1, t3), u3 = _mm256_unpackhi_epi64(t1, t3);
  const __m256i u4 = _mm256_unpacklo_epi64(t4, t6), u5 = _mm256_unpackhi_epi64(t4, t6);
  const __m256i u6 = _mm256_unpacklo_epi64(t5, t7), u7 = _mm256_unpackhi_epi64(t5, t7);
  r[0] = _mm256_permute2x128_si256(u0, u4, 0x20);
  r[1] = _mm256_permute2x128_si256(u1, u5, 0x20);
  r[2] = _mm256_permute2x128_si256(u2, u6, 0x20);
  r[3] = _mm256_permute2x128_si256(u3, u7, 0x20);
  r[4] = _mm256_permute2x128_si256(u0, u4, 0x31);
  r[5] = _mm256_permute2x128_si256(u1, u5, 0x31);
  r[6] = _mm256_permute2x128_si256(u2, u6, 0x31);
  r[7] = _mm256_permute2x128_si256(u3, u7, 0x31);
}

inline void MovePixel(const TBitmap& source, TBitmap& target, int x, int y, Turn turn) {
  const int w = source.Width(), h = source.Height();
  const uint8_t* from = source.ScanLine(y) + 3 * x;
  uint8_t* to = turn == Turn::Clockwise ? target.ScanLine(x) + 3 * (h - 1 - y)
                                        : target.ScanLine(w - 1 - x) + 3 * y;
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

// The target must already be 24-bit, h wide and w high, and a different bitmap from the source;
// nothing is checked or resized here.
TOLVANE_AVX2 void TurnAvx2(const TBitmap& source, TBitmap& target, Turn turn) {
  // A multiple of 8, as w8 and h8 are, so a tile holds whole blocks. With w = 21, w8 is 16 and
  // columns 16..20 are left to MovePixel.
  constexpr int kTile = 128;
  const int w = source.Width(), h = source.Height();
  const int w8 = w & ~7, h8 = h & ~7;
  for (int ty = 0; ty < h8; ty += kTile) {
    const int ty1 = std::min(h8, ty + kTile);
    for (int tx = 0; tx < w8; tx += kTile) {
      const int tx1 = std::min(w8, tx + kTile);
      for (int y = ty; y < ty1; y += 8) {
        for (int x = tx; x < tx1; x += 8) {
          __m256i r[8];
          // Clockwise, the lowest row comes first in each target row.
          for (int k = 0; k < 8; ++k)
            r[k] =
                LoadPixels8(source.ScanLine(turn == Turn::Clockwise ? y + 7 - k : y + k) + 3 * x);
          Transpose8x8(r);
          for (int i = 0; i < 8; ++i) {
            // Clockwise, source row y + 7 lands in column h - 1 - (y + 7) = h - 8 - y, the
            // leftmost of the eight. With h = 16 and y = 0 the block fills columns 8..15, row 7
            // going to column 8 and row 0 to column 15.
            uint8_t* to = turn == Turn::Clockwise ? target.ScanLine(x + i) + 3 * (h - 8 - y)
                                                  : target.ScanLine(w - 1 - x - i) + 3 * y;
            // The store must not run over 24 bytes: clockwise, the block to the right in the
            // target is from smaller y and may already be filled.
            StorePixels8(to, r[i]);
          }
        }
      }
    }
  }
  // The right strip takes the full height, corner included, so the bottom strip stops at w8 and no
  // pixel is moved twice. A picture narrower than 8 is turned entirely by this first loop.
  for (int y = 0; y < h; ++y)
    for (int x = w8; x < w; ++x) MovePixel(source, target, x, y, turn);
  for (int y = h8; y < h; ++y)
    for (int x = 0; x < w8; ++x) MovePixel(source, target, x, y, turn);
}

}  // namespace

namespace avx2 {

void Rotate90CW(const TBitmap& source, TBitmap& target) {
  TurnAvx2(source, target, Turn::Clockwise);
}

void Rotate90CCW(const TBitmap& source, TBitmap& target) {
  TurnAvx2(source, target, Turn::CounterClockwise);
}

}  // namespace avx2
#endif
