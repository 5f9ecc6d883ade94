#include "core/Canvas.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// One axis of a stretching copy: destination cell i (0-based, after normalising) reads source cell
// Map(i). Mirrored when exactly one of the two rectangles runs backwards along the axis. In 64
// bits, as in the grab planning: a rectangle from -2^31 + 1 to 2^31 - 1 is wider than 32 bits hold,
// and so are sums of its edges. Once clipped to a bitmap, every count and position fits 32 bits
// again.
struct Axis {
  int64_t destStart;  // first destination cell (normalised)
  int64_t destCount;  // below 2^32
  int64_t srcStart;   // first source cell (normalised)
  int64_t srcCount;   // below 2^32
  bool mirrored;

  Axis(int32_t d0, int32_t d1, int32_t s0, int32_t s1) {
    destStart = std::min(d0, d1);
    destCount = std::abs(int64_t(d1) - d0);
    srcStart = std::min(s0, s1);
    srcCount = std::abs(int64_t(s1) - s0);
    mirrored = (d1 < d0) != (s1 < s0);
  }

  // Source cell for destination cell i of the normalised destination range. Both factors are
  // below 2^32, so their product fits 64 unsigned bits.
  int64_t Map(int64_t i) const {
    const int64_t k = int64_t(uint64_t(i) * uint64_t(srcCount) / uint64_t(destCount));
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

// Pixel i of dst is the source pixel at byte offset offsets[i] of src, whose pixels end at byte
// rowBytes. Four-byte moves: the fourth byte written is the next pixel's and is overwritten by it;
// the fourth byte read must lie inside the row, which the row's last pixel does not allow.
void StretchPixels(uint8_t* dst, const uint8_t* src, const int32_t* offsets, int32_t count,
                   int32_t rowBytes) {
  if (count <= 0) return;
  for (int32_t i = 0; i + 1 < count; ++i, dst += 3) {
    const int32_t offset = offsets[i];
    if (offset + 4 <= rowBytes) {
      uint32_t pixel;
      std::memcpy(&pixel, src + offset, 4);
      std::memcpy(dst, &pixel, 4);
    } else {
      CopyPixel(dst, src + offset);
    }
  }
  CopyPixel(dst, src + offsets[count - 1]);
}

#if defined(__x86_64__)
// Every source pixel twice (offsets[2k] == offsets[2k + 1], one pixel apart from pair to pair):
// five source pixels (16 bytes loaded) become ten, stored as two 16-byte writes 15 bytes apart
// whose last byte the next write overwrites. Returns how many pixels of dst are done; the loop
// stops while the load stays inside the row and the stores inside dst.
__attribute__((target("ssse3"))) int32_t DoublePixelsSsse3(uint8_t* dst, const uint8_t* src,
                                                           const int32_t* offsets, int32_t count,
                                                           int32_t rowBytes) {
  const __m128i first = _mm_setr_epi8(0, 1, 2, 0, 1, 2, 3, 4, 5, 3, 4, 5, 6, 7, 8, 8);
  const __m128i second = _mm_setr_epi8(6, 7, 8, 9, 10, 11, 9, 10, 11, 12, 13, 14, 12, 13, 14, 14);
  int32_t i = 0;
  for (; i + 11 <= count && offsets[i] + 16 <= rowBytes; i += 10) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + offsets[i]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * i), _mm_shuffle_epi8(v, first));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * i + 15), _mm_shuffle_epi8(v, second));
  }
  return i;
}
#endif

// A stretched row; doubled says that every source pixel is repeated exactly twice.
void StretchRow(uint8_t* dst, const uint8_t* src, const int32_t* offsets, int32_t count,
                int32_t rowBytes, bool doubled) {
#if defined(__x86_64__)
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (doubled && ssse3 && count > 1) {
    // A span clipped in the middle of a pair starts with that pair's second pixel.
    const int32_t lead = offsets[0] == offsets[1] ? 0 : 1;
    StretchPixels(dst, src, offsets, lead, rowBytes);
    const int32_t done =
        lead + DoublePixelsSsse3(dst + 3 * lead, src, offsets + lead, count - lead, rowBytes);
    StretchPixels(dst + 3 * done, src, offsets + done, count - done, rowBytes);
    return;
  }
#endif
  (void)doubled;
  StretchPixels(dst, src, offsets, count, rowBytes);
}

}  // namespace

void CopyRect(TBitmap& dest, const TRect& destRect, const TBitmap& source, const TRect& srcRect,
              TCanvasScratch& scratch) {
  Axis ax(destRect.Left, destRect.Right, srcRect.Left, srcRect.Right);
  Axis ay(destRect.Top, destRect.Bottom, srcRect.Top, srcRect.Bottom);
  if (ax.destCount == 0 || ay.destCount == 0 || ax.srcCount == 0 || ay.srcCount == 0) return;

  // Destination cells that land inside dest, and whose source lies inside source.
  const int64_t x0 = std::max<int64_t>(0, -ax.destStart);
  const int64_t x1 = std::min<int64_t>(ax.destCount, dest.Width() - ax.destStart);
  const int64_t y0 = std::max<int64_t>(0, -ay.destStart);
  const int64_t y1 = std::min<int64_t>(ay.destCount, dest.Height() - ay.destStart);
  if (x0 >= x1 || y0 >= y1) return;

  // The destination columns whose source column lies inside Source form one run [a, b), because
  // the mapping is monotonic; it is the same for every row.
  const bool oneToOne = ax.destCount == ax.srcCount;
  int64_t a = x0, b = x1;
  if (oneToOne && !ax.mirrored) {
    a = std::max(a, -ax.srcStart);
    b = std::min(b, source.Width() - ax.srcStart);
  } else if (oneToOne) {
    // Source cell for i is srcStart + count - 1 - i; keep it inside the source.
    a = std::max(a, ax.srcStart + ax.srcCount - source.Width());
    b = std::min(b, ax.srcStart + ax.srcCount);
  } else {
    auto inside = [&](int64_t i) {
      const int64_t sx = ax.Map(i);
      return sx >= 0 && sx < source.Width();
    };
    while (a < b && !inside(a)) ++a;
    while (b > a && !inside(b - 1)) --b;
  }
  if (a >= b) return;
  // Within dest's width from here on.
  const int32_t count = int32_t(b - a);
  const int32_t destLeft = int32_t(ax.destStart + a);
  // A stretched row reads its source pixels through byte offsets worked out once.
  std::vector<int32_t>& columns = scratch.columns;
  if (!oneToOne) {
    columns.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i) columns[size_t(i)] = int32_t(3 * ax.Map(a + i));
  }
  const bool doubled = !ax.mirrored && ax.destCount == 2 * ax.srcCount;
  const size_t spanBytes = size_t(3) * size_t(count);
  // One destination row, span being its first pixel of the run, from the source row srow.
  auto writeRow = [&](uint8_t* span, const uint8_t* srow) {
    if (oneToOne && !ax.mirrored)
      std::memmove(span, srow + 3 * (ax.srcStart + a), spanBytes);
    else if (oneToOne)
      ReversePixels(span, srow + 3 * ax.Map(b - 1), count);
    else
      StretchRow(span, srow, columns.data(), count, 3 * source.Width(), doubled);
  };
  auto rowOf = [&](int64_t j) { return dest.ScanLine(int32_t(ay.destStart + j)); };
  auto spanOf = [&](int64_t j) { return rowOf(j) + 3 * destLeft; };

  const bool same = &dest == &source;
  const size_t stride = size_t(source.Stride());
  // A copy within one bitmap must read the source as it was before the copy.
  std::vector<uint8_t>& rowCopy = scratch.rowCopy;
  std::vector<uint8_t>& partnerCopy = scratch.partnerCopy;
  if (same && ay.mirrored && ay.destStart == ay.srcStart && ay.destCount == ay.srcCount) {
    // Upside down onto the same rows: row j and row count - 1 - j read each other, so the rows are
    // exchanged pair by pair through two row buffers. A row whose partner lies outside the
    // bitmap has no source and keeps its colour, and so does the partner.
    rowCopy.resize(stride);
    partnerCopy.resize(stride);
    for (int64_t j = y0; j < y1; ++j) {
      const int64_t k = ay.destCount - 1 - j;
      if (k < j) break;
      if (k >= y1) continue;
      std::memcpy(rowCopy.data(), rowOf(j), stride);
      if (k == j) {
        writeRow(spanOf(j), rowCopy.data());
        continue;
      }
      std::memcpy(partnerCopy.data(), rowOf(k), stride);
      writeRow(spanOf(j), partnerCopy.data());
      writeRow(spanOf(k), rowCopy.data());
    }
    return;
  }

  const uint8_t* srcBase = source.Bits();
  int64_t rowOffset = 0;
  // When every row reads only itself (the rows are neither moved nor stretched), one row at a time
  // is enough of a copy, and it stays in the cache.
  const bool rowsInPlace =
      same && !ay.mirrored && ay.destCount == ay.srcCount && ay.destStart == ay.srcStart;
  // Nor when the columns read lie apart from the columns written (a mirrored half).
  const int64_t readFirst = std::min(ax.Map(a), ax.Map(b - 1));
  const int64_t readLast = std::max(ax.Map(a), ax.Map(b - 1));
  const bool columnsApart = ax.destStart + b <= readFirst || ax.destStart + a > readLast;
  const bool copyEachRow = rowsInPlace && !columnsApart;
  if (copyEachRow) {
    rowCopy.resize(stride);
  } else if (same && !rowsInPlace) {
    const int64_t top = std::max<int64_t>(0, ay.srcStart);
    const int64_t bottom = std::min<int64_t>(source.Height(), ay.srcStart + ay.srcCount);
    if (top >= bottom) return;
    // Rows written apart from the rows read need no copy; otherwise the rows read are copied.
    const bool apart = ay.destStart + y1 <= top || ay.destStart + y0 >= bottom;
    if (!apart) {
      std::vector<uint8_t>& snapshot = scratch.snapshot;
      const size_t bytes = stride * size_t(bottom - top);
      if (snapshot.size() < bytes) {
        snapshot.clear();
        snapshot.shrink_to_fit();
        snapshot.resize(bytes);
      }
      std::memcpy(snapshot.data(), source.ScanLine(int32_t(top)), bytes);
      srcBase = snapshot.data();
      rowOffset = top;
    }
  }

  int64_t lastSy = -1;
  const uint8_t* lastSpan = nullptr;
  for (int64_t j = y0; j < y1; ++j) {
    const int64_t sy = ay.Map(j);
    if (sy < 0 || sy >= source.Height()) continue;
    uint8_t* span = spanOf(j);
    if (sy == lastSy) {
      // A row stretched downwards repeats the row above it.
      std::memcpy(span, lastSpan, spanBytes);
      lastSpan = span;
      continue;
    }
    const uint8_t* srow = srcBase + ptrdiff_t(sy - rowOffset) * ptrdiff_t(stride);
    if (copyEachRow) {
      std::memcpy(rowCopy.data(), srow, stride);
      srow = rowCopy.data();
    }
    writeRow(span, srow);
    lastSy = sy;
    lastSpan = span;
  }
}

void CopyRect(TBitmap& dest, const TRect& destRect, const TBitmap& source, const TRect& srcRect) {
  TCanvasScratch scratch;
  CopyRect(dest, destRect, source, srcRect, scratch);
}

void Draw(TBitmap& dest, int32_t x, int32_t y, const TBitmap& source) {
  // Right of or below dest nothing shows, and there x + width could pass the 32-bit range.
  if (x >= dest.Width() || y >= dest.Height()) return;
  CopyRect(dest, Rect(x, y, x + source.Width(), y + source.Height()), source,
           Rect(0, 0, source.Width(), source.Height()));
}

void StretchDraw(TBitmap& dest, const TRect& rect, const TBitmap& source) {
  CopyRect(dest, rect, source, Rect(0, 0, source.Width(), source.Height()));
}

TBitmap CopyOfRect(const TBitmap& source, const TRect& rect) {
  TBitmap copy;
  if (rect == Rect(0, 0, source.Width(), source.Height())) {
    copy.Assign(source);
  } else {
    copy.SetSize(rect.Width(), rect.Height());
    CopyRect(copy, Rect(0, 0, copy.Width(), copy.Height()), source, rect);
  }
  return copy;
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

namespace {
bool FocusDot(int32_t x, int32_t y) {
  return ((x + y) & 1) == 0;
}
}  // namespace

bool FocusRectInverts(const TRect& rect, int32_t x, int32_t y) {
  if (rect.Right <= rect.Left || rect.Bottom <= rect.Top || !FocusDot(x, y)) return false;
  const bool inside = x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom;
  const bool edge = x == rect.Left || x == rect.Right - 1 || y == rect.Top || y == rect.Bottom - 1;
  return inside && edge;
}

void DrawFocusRect(TBitmap& dest, const TRect& rect) {
  if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
  // The dots follow a checkerboard fixed to the bitmap's origin, so a frame drawn again over the
  // same place inverts exactly the same pixels.
  auto invert = [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= dest.Width() || y >= dest.Height() || !FocusDot(x, y)) return;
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
