#include "platform/Canvas.h"

#include <algorithm>
#include <cstring>
#include <vector>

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
void ReversePixels(uint8_t* dst, const uint8_t* src, int32_t count) {
  const uint8_t* s = src + 3 * (count - 1);
  int32_t i = 0;
  // Four pixels at a time through 12-byte blocks keeps the loop short enough to unroll well.
  for (; i + 4 <= count; i += 4, dst += 12, s -= 12) {
    uint8_t t[12];
    std::memcpy(t, s - 9, 12);
    dst[0] = t[9], dst[1] = t[10], dst[2] = t[11];
    dst[3] = t[6], dst[4] = t[7], dst[5] = t[8];
    dst[6] = t[3], dst[7] = t[4], dst[8] = t[5];
    dst[9] = t[0], dst[10] = t[1], dst[11] = t[2];
  }
  for (; i < count; ++i, dst += 3, s -= 3) CopyPixel(dst, s);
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
  if (&dest == &source) {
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
