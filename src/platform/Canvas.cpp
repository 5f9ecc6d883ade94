#include "platform/Canvas.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// One axis of a stretching copy: destination cell i (0-based, after normalising) reads source cell
// Map(i). Mirrored when exactly one of the two rectangles runs backwards along the axis.
struct Axis {
  int32_t destStart;  // first destination cell (normalised)
  int32_t destCount;
  int32_t srcStart;  // first source cell (normalised)
  int32_t srcCount;
  bool mirrored;

  Axis(int32_t d0, int32_t d1, int32_t s0, int32_t s1) {
    bool destBack = d1 < d0;
    bool srcBack = s1 < s0;
    destStart = std::min(d0, d1);
    destCount = std::abs(d1 - d0);
    srcStart = std::min(s0, s1);
    srcCount = std::abs(s1 - s0);
    mirrored = destBack != srcBack;
  }

  // Source cell for destination cell i of the normalised destination range.
  int32_t Map(int32_t i) const {
    int32_t k = int32_t((int64_t(i) * srcCount) / destCount);
    return mirrored ? srcStart + srcCount - 1 - k : srcStart + k;
  }
};

inline void CopyPixel(uint8_t* d, const uint8_t* s) {
  d[0] = s[0];
  d[1] = s[1];
  d[2] = s[2];
}

// Reverses a row of count 3-byte pixels from src into dst (no overlap).
void ReversePixelsPlain(uint8_t* dst, const uint8_t* src, int32_t count) {
  const uint8_t* s = src + 3 * (count - 1);
  for (int32_t i = 0; i < count; ++i, dst += 3, s -= 3) CopyPixel(dst, s);
}

#if defined(__x86_64__)
// Five pixels a step: 16 bytes loaded from one byte before the five source pixels, shuffled into
// reverse pixel order, stored as 16 bytes whose last byte the next step overwrites. The loop stops
// while both the load and the store stay inside their rows; the rest goes pixel by pixel.
__attribute__((target("ssse3"))) void ReversePixelsSsse3(uint8_t* dst, const uint8_t* src,
                                                         int32_t count) {
  const __m128i order = _mm_setr_epi8(13, 14, 15, 10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3, 0);
  int32_t j = 0;
  for (; j + 6 <= count; j += 5) {
    const uint8_t* from = src + 3 * (count - 5 - j) - 1;
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * j), _mm_shuffle_epi8(v, order));
  }
  ReversePixelsPlain(dst + 3 * j, src, count - j);
}
#endif

void ReversePixels(uint8_t* dst, const uint8_t* src, int32_t count) {
#if defined(__x86_64__)
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (ssse3) return ReversePixelsSsse3(dst, src, count);
#endif
  ReversePixelsPlain(dst, src, count);
}

}  // namespace

void CopyRect(TBitmap& dest, const TRect& destRect, const TBitmap& source, const TRect& srcRect) {
  Axis ax(destRect.Left, destRect.Right, srcRect.Left, srcRect.Right);
  Axis ay(destRect.Top, destRect.Bottom, srcRect.Top, srcRect.Bottom);
  if (ax.destCount == 0 || ay.destCount == 0 || ax.srcCount == 0 || ay.srcCount == 0) return;

  // Destination cells that land inside dest, and whose source lies inside source.
  int32_t x0 = std::max(0, -ax.destStart);
  int32_t x1 = std::min(ax.destCount, dest.Width() - ax.destStart);
  int32_t y0 = std::max(0, -ay.destStart);
  int32_t y1 = std::min(ay.destCount, dest.Height() - ay.destStart);
  if (x0 >= x1 || y0 >= y1) return;

  // A copy within one bitmap reads a snapshot of the source rows it needs. The snapshot buffer is
  // kept between calls so that repeated whole-picture flips allocate nothing.
  const uint8_t* srcBase = source.Bits();
  const ptrdiff_t srcStride = source.Stride();
  int32_t rowOffset = 0;
  // When every row reads only itself (the rows are neither moved nor stretched), one row at a time
  // is enough of a snapshot, and it stays in the cache.
  const bool rowsInPlace = &dest == &source && !ay.mirrored && ay.destCount == ay.srcCount &&
                           ay.destStart == ay.srcStart;
  static std::vector<uint8_t> rowCopy;
  if (rowsInPlace) {
    if (rowCopy.size() < size_t(srcStride)) rowCopy.resize(size_t(srcStride));
  } else if (&dest == &source) {
    static std::vector<uint8_t> snapshot;
    int32_t top = std::max(0, ay.srcStart);
    int32_t bottom = std::min(source.Height(), ay.srcStart + ay.srcCount);
    if (top >= bottom) return;
    size_t bytes = size_t(srcStride) * size_t(bottom - top);
    if (snapshot.size() < bytes) {
      snapshot.clear();
      snapshot.shrink_to_fit();
      snapshot.resize(bytes);
    }
    std::memcpy(snapshot.data(), source.ScanLine(top), bytes);
    srcBase = snapshot.data();
    rowOffset = top;
  }

  const bool oneToOne = ax.destCount == ax.srcCount;
  for (int32_t j = y0; j < y1; ++j) {
    int32_t sy = ay.Map(j);
    if (sy < 0 || sy >= source.Height()) continue;
    uint8_t* drow = dest.ScanLine(ay.destStart + j);
    const uint8_t* srow = srcBase + (sy - rowOffset) * srcStride;
    if (rowsInPlace) {
      std::memcpy(rowCopy.data(), srow, size_t(srcStride));
      srow = rowCopy.data();
    }
    if (oneToOne) {
      // Unscaled rows: clip once, then move whole runs.
      int32_t a = x0, b = x1;
      if (!ax.mirrored) {
        a = std::max(a, -ax.srcStart);
        b = std::min(b, source.Width() - ax.srcStart);
        if (a < b)
          std::memmove(drow + 3 * (ax.destStart + a), srow + 3 * (ax.srcStart + a),
                       size_t(3) * (b - a));
      } else {
        // Source cell for i is srcStart + count - 1 - i; keep it inside the source.
        a = std::max(a, ax.srcStart + ax.srcCount - source.Width());
        b = std::min(b, ax.srcStart + ax.srcCount);
        if (a < b) ReversePixels(drow + 3 * (ax.destStart + a), srow + 3 * ax.Map(b - 1), b - a);
      }
      continue;
    }
    for (int32_t i = x0; i < x1; ++i) {
      int32_t sx = ax.Map(i);
      if (sx < 0 || sx >= source.Width()) continue;
      CopyPixel(drow + 3 * (ax.destStart + i), srow + 3 * sx);
    }
  }
}

void Draw(TBitmap& dest, int32_t x, int32_t y, const TBitmap& source) {
  CopyRect(dest, Rect(x, y, x + source.Width(), y + source.Height()), source,
           Rect(0, 0, source.Width(), source.Height()));
}

void StretchDraw(TBitmap& dest, const TRect& rect, const TBitmap& source) {
  CopyRect(dest, rect, source, Rect(0, 0, source.Width(), source.Height()));
}

void FillRect(TBitmap& dest, const TRect& rect, TColor color) {
  int32_t l = std::max(0, std::min(rect.Left, rect.Right));
  int32_t r = std::min(dest.Width(), std::max(rect.Left, rect.Right));
  int32_t t = std::max(0, std::min(rect.Top, rect.Bottom));
  int32_t b = std::min(dest.Height(), std::max(rect.Top, rect.Bottom));
  if (l >= r || t >= b) return;
  const uint8_t px[3] = {uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color)};
  for (int32_t y = t; y < b; ++y) {
    uint8_t* row = dest.ScanLine(y);
    for (int32_t x = l; x < r; ++x) CopyPixel(row + 3 * x, px);
  }
}

void DrawFocusRect(TBitmap& dest, const TRect& rect) {
  if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
  // The dots follow a checkerboard fixed to the bitmap's origin, so a frame drawn again over the
  // same place inverts exactly the same pixels.
  auto invert = [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= dest.Width() || y >= dest.Height() || ((x + y) & 1)) return;
    uint8_t* p = dest.ScanLine(y) + 3 * x;
    p[0] = uint8_t(~p[0]);
    p[1] = uint8_t(~p[1]);
    p[2] = uint8_t(~p[2]);
  };
  const int32_t l = rect.Left, t = rect.Top, r = rect.Right - 1, b = rect.Bottom - 1;
  for (int32_t x = l; x <= r; ++x) invert(x, t);
  if (b != t)
    for (int32_t x = l; x <= r; ++x) invert(x, b);
  for (int32_t y = t + 1; y < b; ++y) {
    invert(l, y);
    if (r != l) invert(r, y);
  }
}
