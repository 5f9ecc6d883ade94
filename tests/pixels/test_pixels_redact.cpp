// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "core/Canvas.h"
#include "pixels/Redact.h"
#include "support/TestSupport.h"

using testing_support::PatternBitmap;
using testing_support::SamePixels;

namespace {

using Redaction = std::function<void(TBitmap&, const TRect&)>;

struct Kind {
  const char* name;
  Redaction redact;
};

const Kind kKinds[] = {
    {"solid", [](TBitmap& b, const TRect& a) { RedactSolid(b, a, RGBColor(0, 0, 0)); }},
    {"pixelate", [](TBitmap& b, const TRect& a) { RedactPixelate(b, a, 1, 0x1234); }},
    {"blur", [](TBitmap& b, const TRect& a) { RedactBlur(b, a, 1, 0x1234); }},
};

TBitmap Flat(int w, int h, TColor colour) {
  TBitmap b(w, h);
  FillRect(b, Rect(0, 0, w, h), colour);
  return b;
}

// Rows of a soft gradient with fine stripes: what text over a background looks like.
TBitmap Stripes(int w, int h) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.SetPixel(x, y, (x / 2 + y) % 3 == 0 ? RGBColor(20, 20, 20) : RGBColor(200, 4 * x, 3 * y));
  return b;
}

bool Inside(const TRect& r, int x, int y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

int Channel(TColor c, int shift) {
  return int((c >> shift) & 0xFF);
}

}  // namespace

// The redaction's promise: inside the area no pixel keeps its original value, outside every
// pixel does. Flat pictures too, where a block's mean is every pixel's own value.
TEST(Redact, NoPixelOfTheAreaKeepsItsValueAndNoPixelOutsideChanges) {
  const TRect area = Rect(7, 5, 50, 40);  // no whole number of blocks across or down
  const struct {
    const char* name;
    TBitmap picture;
  } fixtures[] = {{"pattern", PatternBitmap(61, 47, 5)},
                  {"stripes", Stripes(61, 47)},
                  {"flat grey", Flat(61, 47, RGBColor(128, 128, 128))},
                  {"flat white", Flat(61, 47, clWhite)}};
  for (const auto& f : fixtures)
    for (const Kind& k : kKinds) {
      TBitmap b(f.picture);
      k.redact(b, area);
      int kept = 0, changedOutside = 0;
      for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
          const bool same = b.Pixel(x, y) == f.picture.Pixel(x, y);
          if (Inside(area, x, y))
            kept += same;
          else
            changedOutside += !same;
        }
      EXPECT_EQ(kept, 0) << f.name << ", " << k.name;
      EXPECT_EQ(changedOutside, 0) << f.name << ", " << k.name;
    }
}

// Blocks of 12 even when smaller ones are asked for: red and green (never moved by the last
// rule) stay within the 8 of the pixel noise inside a block, around the block's mean moved by
// at most 24.
TEST(Redact, PixelateMakesBlocksOfAtLeastTwelvePixelsAroundTheirMean) {
  const TBitmap original = PatternBitmap(60, 40, 9);
  TBitmap b(original);
  const TRect area = Rect(3, 2, 57, 38);
  RedactPixelate(b, area, 4, 77);
  for (int top = area.Top; top < area.Bottom; top += kMinRedactBlock)
    for (int left = area.Left; left < area.Right; left += kMinRedactBlock) {
      const TRect block = Rect(left, top, std::min(left + kMinRedactBlock, area.Right),
                               std::min(top + kMinRedactBlock, area.Bottom));
      for (int shift : {0, 8}) {
        int lo = 255, hi = 0;
        double mean = 0, result = 0;
        for (int y = block.Top; y < block.Bottom; ++y)
          for (int x = block.Left; x < block.Right; ++x) {
            const int v = Channel(b.Pixel(x, y), shift);
            lo = std::min(lo, v), hi = std::max(hi, v);
            mean += Channel(original.Pixel(x, y), shift);
            result += v;
          }
        const int n = block.Width() * block.Height();
        EXPECT_LE(hi - lo, 8) << "block at " << left << ", " << top;
        EXPECT_LE(std::abs(result / n - mean / n), 24 + 4 + 1)
            << "block at " << left << ", " << top;
      }
    }
}

// Fine detail is gone: what is left of a striped or random area is mostly the noise.
TEST(Redact, BlurLeavesOnlyTheAreasBroadColoursAndNoise) {
  for (const TBitmap& original : {PatternBitmap(64, 48, 3), Stripes(64, 48)}) {
    TBitmap b(original);
    const TRect area = Rect(0, 0, 64, 48);
    RedactBlur(b, area, 1, 5);
    // Across neighbouring pixels the original's detail jumps far; the result's by noise alone.
    double before = 0, after = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 1; x < 64; ++x)
        for (int shift : {0, 8}) {
          before += std::abs(Channel(original.Pixel(x, y), shift) -
                             Channel(original.Pixel(x - 1, y), shift));
          after += std::abs(Channel(b.Pixel(x, y), shift) - Channel(b.Pixel(x - 1, y), shift));
        }
    EXPECT_GT(before, 4 * after);
  }
}

// The noise follows the seed and the place in the area only: the same area drawn out of a crop
// gives the same pixels (the view draws parts), and another seed other pixels.
TEST(Redact, TheSameSeedGivesTheSamePixelsWhereverTheAreaIsDrawn) {
  const TBitmap original = PatternBitmap(50, 40, 2);
  const TRect area = Rect(10, 8, 41, 33);
  const TRect crop = Rect(6, 4, 46, 38);
  for (const auto& [name, redact] :
       {std::pair<const char*, std::function<void(TBitmap&, const TRect&, uint64_t)>>{
            "pixelate", [](TBitmap&b, const TRect&a, uint64_t s) { RedactPixelate(b, a, 12, s); }},
        {"blur", [](TBitmap&b, const TRect&a, uint64_t s) { RedactBlur(b, a, 8, s); }}}) {
    TBitmap whole(original), other(original);
    redact(whole, area, 99);
    redact(other, area, 100);
    TBitmap part(crop.Width(), crop.Height());
    CopyRect(part, Rect(0, 0, crop.Width(), crop.Height()), original, crop);
    redact(part,
           Rect(area.Left - crop.Left, area.Top - crop.Top, area.Right - crop.Left,
                area.Bottom - crop.Top),
           99);
    TBitmap expected(crop.Width(), crop.Height());
    CopyRect(expected, Rect(0, 0, crop.Width(), crop.Height()), whole, crop);
    EXPECT_TRUE(SamePixels(expected, part)) << name;
    int differ = 0;
    for (int y = area.Top; y < area.Bottom; ++y)
      for (int x = area.Left; x < area.Right; ++x) differ += whole.Pixel(x, y) != other.Pixel(x, y);
    EXPECT_GT(differ, area.Width() * area.Height() / 2) << name;
  }
}
