/*
 * Turns rows of X image pixels into rows of blue, green, red bytes. XRowsToBgr24 picks the way:
 * channels that are whole bytes are moved by index, with SSSE3 for 32-bit pixels where the
 * processor has it, and other layouts go through per-channel tables in XRowsToBgr24Scalar. Layouts
 * that fail XPixelLayoutSupported come out black. For a supported layout the paths yield the same
 * bytes, so the choice affects speed only. Source and destination must not overlap.
 */
#include "screen/x11/XImageRows.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Only compiles the SSSE3 code in; HasSsse3 decides at run time whether it may be executed.
#define TOLVANE_X86 1
#endif

namespace {

// A channel's intensity is widen[(pixel >> shift) & mask]; the mask keeps the index inside the
// table.
struct Channel {
  uint32_t mask;                   // applied after the shift
  int shift;                       // drops the bits below the top 8 of the channel
  std::array<uint8_t, 256> widen;  // channel value -> 8-bit intensity
};

bool MaskUsable(uint32_t mask, int bitsPerPixel) {
  if (mask == 0) return false;
  // The width test also guards the shift: shifting a 32-bit value by 32 is undefined.
  if (bitsPerPixel < 32 && (mask >> bitsPerPixel) != 0) return false;
  // Moved down to bit 0, a solid run plus one shares no bit with itself: 0xF8 gives 31 & 32 = 0. A
  // mask with a gap does: 0xA0 gives 5 & 6 = 4 and is refused.
  uint32_t run = mask >> std::countr_zero(mask);
  return (run & (run + 1)) == 0;  // one contiguous run of ones
}

// Repeats the n bits of v until 8 bits are filled: 5-bit 31 -> 255, 5-bit 16 -> 132.
uint8_t WidenBits(uint32_t v, int n) {
  uint32_t out = 0;
  // For n = 5 and v = 16, pos 3 adds 128, then pos -2 adds 16 >> 2 = 4, making 132. n must be 1 to
  // 8; with 0, pos would never fall and the loop never end.
  for (int pos = 8 - n;; pos -= n) {
    out |= pos >= 0 ? v << pos : v >> -pos;
    if (pos <= 0) break;
  }
  return uint8_t(out);
}

// The mask must have passed MaskUsable. The six bits of 0x7E0 give shift 5 and mask 63. The ten
// bits of 0x3FF00000 keep their top eight, giving shift 20 + 2 = 22 and mask 255.
Channel MakeChannel(uint32_t mask) {
  Channel c{};
  int low = std::countr_zero(mask);
  int bits = std::popcount(mask);
  int kept = bits > 8 ? 8 : bits;
  c.shift = low + (bits - kept);
  c.mask = (1u << kept) - 1;
  for (uint32_t v = 0; v <= c.mask; ++v) c.widen[v] = WidenBits(v, kept);
  return c;
}

// Assembling byte by byte makes the result independent of the host's byte order and of alignment.
// Bytes 34 12 (hex) read as 0x1234 with the least significant byte first, as 0x3412 otherwise.
inline uint32_t ReadPixel(const uint8_t* p, int bytes, bool msbFirst) {
  uint32_t v = 0;
  if (msbFirst) {
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  } else {
    for (int i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (8 * i);
  }
  return v;
}

// For pixels whose channels are whole bytes: where blue, green and red sit inside the pixel.
bool ByteIndices(const XPixelLayout& layout, int (&index)[3]) {
  int bytes = layout.bitsPerPixel / 8;
  if (layout.bitsPerPixel != 24 && layout.bitsPerPixel != 32) return false;
  const uint32_t masks[3] = {layout.blueMask, layout.greenMask, layout.redMask};
  for (int c = 0; c < 3; ++c) {
    uint32_t m = masks[c];
    // Eight bits starting on a byte boundary; together with MaskUsable's test for one solid run
    // this means exactly one whole byte.
    if (m == 0 || std::popcount(m) != 8 || std::countr_zero(m) % 8 != 0) return false;
    int k = std::countr_zero(m) / 8;
    if (k >= bytes) return false;
    // The mask counts bytes from the least significant one, memory may not. Red 0xFF0000 in a
    // 32-bit pixel has k = 2: index 2 with the least significant byte first, 4 - 1 - 2 = 1
    // otherwise.
    index[c] = layout.msbFirst ? bytes - 1 - k : k;
  }
  return true;
}

// The usual server (bytes blue, green, red, unused) with the indices fixed, which compilers
// vectorise (ld4/st3 on ARM) where no hand-written path exists.
void BgrxRows(const uint8_t* src, size_t srcStride, int width, int height, uint8_t* dst,
              size_t dstStride) {
  for (int y = 0; y < height; ++y) {
    // __restrict promises that the rows do not overlap, which the vectorised loop relies on.
    const uint8_t* __restrict s = src + y * srcStride;
    uint8_t* __restrict d = dst + y * dstStride;
    for (int x = 0; x < width; ++x) {
      d[3 * x + 0] = s[4 * x + 0];
      d[3 * x + 1] = s[4 * x + 1];
      d[3 * x + 2] = s[4 * x + 2];
    }
  }
}

void ByteRows(const uint8_t* src, size_t srcStride, int width, int height, int bytes,
              const int (&index)[3], uint8_t* dst, size_t dstStride) {
  if (bytes == 4 && index[0] == 0 && index[1] == 1 && index[2] == 2) {
    BgrxRows(src, srcStride, width, height, dst, dstStride);
    return;
  }
  const int b = index[0], g = index[1], r = index[2];
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = src + y * srcStride;
    uint8_t* d = dst + y * dstStride;
    for (int x = 0; x < width; ++x, s += bytes, d += 3) {
      d[0] = s[b];
      d[1] = s[g];
      d[2] = s[r];
    }
  }
}

#ifdef TOLVANE_X86
bool HasSsse3() {
  // The processor is asked once and the answer kept for later calls.
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

// Sixteen 4-byte pixels (64 bytes) become 48 bytes per step: each load is shuffled down to 12
// bytes, and the four pieces are joined into three 16-byte stores.
__attribute__((target("ssse3"))) void Rows32Ssse3(const uint8_t* src, size_t srcStride, int width,
                                                  int height, const int (&index)[3], uint8_t* dst,
                                                  size_t dstStride) {
  alignas(16) int8_t order[16];
  // With indices 0, 1, 2 the order is 0 1 2, 4 5 6, 8 9 10, 12 13 14: the fourth byte of each
  // pixel is dropped. The remaining four entries have their high bit set, which makes the shuffle
  // write zeros, so the pieces can be joined with OR.
  for (int p = 0; p < 4; ++p)
    for (int c = 0; c < 3; ++c) order[3 * p + c] = int8_t(4 * p + index[c]);
  for (int i = 12; i < 16; ++i) order[i] = int8_t(-128);  // zero the spare bytes
  const __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(order));
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = src + y * srcStride;
    uint8_t* d = dst + y * dstStride;
    int x = 0;
    // The bound keeps the 64-byte read and the 48-byte write inside the row. Rows may start at any
    // address, hence the unaligned loads and stores.
    for (; x + 16 <= width; x += 16, s += 64, d += 48) {
      __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), shuffle);
      __m128i b =
          _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16)), shuffle);
      __m128i c =
          _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32)), shuffle);
      __m128i e =
          _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 48)), shuffle);
      // The shifts count bytes. The first store holds 12 bytes of a and 4 of b, the second the
      // other 8 of b and 8 of c, the third the last 4 of c and 12 of e.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(a, _mm_slli_si128(b, 12)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16),
                       _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32),
                       _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(e, 4)));
    }
    // The up to 15 pixels left over: a width of 20 takes one step of 16 and leaves 4 here.
    for (; x < width; ++x, s += 4, d += 3) {
      d[0] = s[index[0]];
      d[1] = s[index[1]];
      d[2] = s[index[2]];
    }
  }
}
#endif

}  // namespace

bool XPixelLayoutSupported(const XPixelLayout& layout) {
  int bpp = layout.bitsPerPixel;
  if (bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (!MaskUsable(layout.redMask, bpp) || !MaskUsable(layout.greenMask, bpp) ||
      !MaskUsable(layout.blueMask, bpp))
    return false;
  // No two channels may share a bit.
  return (layout.redMask & layout.greenMask) == 0 && (layout.redMask & layout.blueMask) == 0 &&
         (layout.greenMask & layout.blueMask) == 0;
}

size_t XImageStride(int width, int bitsPerPixel, int scanlinePad) {
  // Keeps the division below from dividing by zero.
  if (scanlinePad <= 0) scanlinePad = 32;
  size_t bits = size_t(width) * size_t(bitsPerPixel);
  // Rounds up to whole pad units: 5 pixels of 24 bits are 120 bits, padded to 128 at a pad of 32,
  // so 16 bytes.
  return (bits + size_t(scanlinePad) - 1) / size_t(scanlinePad) * size_t(scanlinePad) / 8;
}

bool XRowsVectorPath(const XPixelLayout& layout) {
#ifdef TOLVANE_X86
  int index[3];
  // These conditions must stay in step with those XRowsToBgr24 tests before calling Rows32Ssse3,
  // or the answer would no longer tell which path runs.
  return layout.bitsPerPixel == 32 && XPixelLayoutSupported(layout) && ByteIndices(layout, index) &&
         HasSsse3();
#else
  (void)layout;
  return false;
#endif
}

void XRowsToBgr24Scalar(const uint8_t* src, size_t srcStride, int width, int height,
                        const XPixelLayout& layout, uint8_t* dst, size_t dstStride) {
  // A negative width would become a huge count once cast to size_t.
  if (width <= 0 || height <= 0) return;
  if (!XPixelLayoutSupported(layout)) {
    // Clears only the pixels' bytes; padding between the rows stays as it was.
    for (int y = 0; y < height; ++y) std::memset(dst + y * dstStride, 0, size_t(width) * 3);
    return;
  }
  const Channel blue = MakeChannel(layout.blueMask);
  const Channel green = MakeChannel(layout.greenMask);
  const Channel red = MakeChannel(layout.redMask);
  const int bytes = layout.bitsPerPixel / 8;
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = src + y * srcStride;
    uint8_t* d = dst + y * dstStride;
    for (int x = 0; x < width; ++x, s += bytes, d += 3) {
      uint32_t v = ReadPixel(s, bytes, layout.msbFirst);
      d[0] = blue.widen[(v >> blue.shift) & blue.mask];
      d[1] = green.widen[(v >> green.shift) & green.mask];
      d[2] = red.widen[(v >> red.shift) & red.mask];
    }
  }
}

void XRowsToBgr24(const uint8_t* src, size_t srcStride, int width, int height,
                  const XPixelLayout& layout, uint8_t* dst, size_t dstStride, XRowsPath path) {
  if (width <= 0 || height <= 0) return;
  int index[3];
  // The support check is needed as well, because ByteIndices does not notice two channels sharing
  // a byte.
  if (XPixelLayoutSupported(layout) && ByteIndices(layout, index)) {
#ifndef TOLVANE_X86
    (void)path;
#else
    // Any path other than Best skips SSSE3 and takes ByteRows.
    if (path == XRowsPath::Best && layout.bitsPerPixel == 32 && HasSsse3()) {
      Rows32Ssse3(src, srcStride, width, height, index, dst, dstStride);
      return;
    }
#endif
    ByteRows(src, srcStride, width, height, layout.bitsPerPixel / 8, index, dst, dstStride);
    return;
  }
  // Reached by channels that are not whole bytes, such as 5-6-5 or ten-bit ones, and by
  // unsupported layouts, which are blackened there.
  XRowsToBgr24Scalar(src, srcStride, width, height, layout, dst, dstStride);
}
