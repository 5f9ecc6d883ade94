/*
 * The neighbour filters are checked against small pictures worked out by hand and against slow
 * reference passes over many sizes. Blur and Sharpen work in place, row by row from the left, so a
 * pixel sees new values on its left and above and old ones on its right and below. That order is
 * part of the expected result, and a faster version has to reproduce it exactly. Pixelize depends
 * only on the original picture.
 */
#include <gtest/gtest.h>

#include "PixelPathTest.h"
#include "pixels/ClampByte.h"
#include "pixels/Filters.h"
#include "support/TestSupport.h"

using testing_support::MakeBitmap;
using testing_support::PatternBitmap;
using testing_support::SamePixels;

namespace {

// The pass as stated: one channel at a time, reading the picture as it is being changed.
void ReferencePass(TBitmap& b, bool sharpen) {
  // The loops leave out the outermost rows and columns, whose pixels lack a neighbour. With a
  // width or height below 3 they don't run at all.
  for (int y = 1; y < b.Height() - 1; ++y)
    for (int x = 1; x < b.Width() - 1; ++x)
      for (int c = 0; c < 3; ++c) {
        // The lambda returns a reference into the picture itself, so a value written here is what
        // the next pixel and the next row read.
        auto at = [&](int px, int py) -> uint8_t& { return b.ScanLine(py)[3 * px + c]; };
        const int quarter = (at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1)) / 4;
        // The mean of four bytes is at most 255 and fits as it is. Sharpening can give anything
        // from -255 to 510 and needs the clamp.
        at(x, y) = sharpen ? ClampByte(2 * at(x, y) - quarter) : uint8_t(quarter);
      }
}

TBitmap ReferencePixelize(const TBitmap& p) {
  // Starting from a copy keeps the columns and rows that fill no whole block: at width 33 there
  // are 8 blocks, and column 32 stays.
  TBitmap q = p;
  for (int by = 0; by < p.Height() / 4; ++by)
    for (int bx = 0; bx < p.Width() / 4; ++bx)
      for (int y = 4 * by; y < 4 * by + 4; ++y)
        for (int x = 4 * bx; x < 4 * bx + 4; ++x) q.SetPixel(x, y, p.Pixel(4 * bx, 4 * by));
  return q;
}

// The multiplication repeats v in all three channels: 63 becomes 0x3F3F3F.
uint32_t Grey(int v) {
  return uint32_t(v) * 0x010101;
}

class NeighbourFilter : public PixelPathTest {};

TEST_P(NeighbourFilter, BlurOfOneWhitePixel) {
  // White stands at (2, 1). The values are 255 / 4 = 63, 63 / 4 = 15 and 15 / 4 = 3; a pass
  // reading from an untouched copy would give 63, 0 and 63 instead.
  TBitmap b = MakeBitmap(5, 3, {0, 0, 0, 0, 0, 0, 0, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0});
  Blur(b);
  // Left of the white pixel 63; the white pixel 15 (its new left neighbour and the old right
  // one); the next 3.
  EXPECT_TRUE(SamePixels(MakeBitmap(5, 3,
                                    {0, 0, 0, 0, 0,                      //
                                     0, Grey(63), Grey(15), Grey(3), 0,  //
                                     0, 0, 0, 0, 0}),
                         b));
}

TEST_P(NeighbourFilter, BlurOfAWhitePixelBesideTheFrameLeavesAllBlack) {
  TBitmap b = MakeBitmap(4, 4, {});
  // This is the first pixel the pass visits. Its four neighbours are black, so it turns black
  // before any other pixel can read the white.
  b.SetPixel(1, 1, clWhite);
  Blur(b);
  EXPECT_TRUE(SamePixels(MakeBitmap(4, 4, {}), b));
}

TEST_P(NeighbourFilter, SharpenOfAStep) {
  const std::initializer_list<uint32_t> rows = {
      Grey(100), Grey(100), Grey(100), Grey(200), Grey(200),  //
      Grey(100), Grey(100), Grey(100), Grey(200), Grey(200),  //
      Grey(100), Grey(100), Grey(100), Grey(200), Grey(200)};
  TBitmap b = MakeBitmap(5, 3, rows);
  // At column 2 the neighbours' mean is 500 / 4 = 125, so 200 - 125 = 75. Column 3 already reads
  // that 75: 675 / 4 = 168, and 400 - 168 = 232.
  Sharpen(b);
  EXPECT_TRUE(SamePixels(MakeBitmap(5, 3,
                                    {Grey(100), Grey(100), Grey(100), Grey(200), Grey(200),  //
                                     Grey(100), Grey(100), Grey(75), Grey(232), Grey(200),   //
                                     Grey(100), Grey(100), Grey(100), Grey(200), Grey(200)}),
                         b));
}

TEST_P(NeighbourFilter, SharpenClampsBothWays) {
  // 2 x 255 - 0 would be 510, 2 x 0 - 255 would be -255.
  TBitmap bright = MakeBitmap(3, 3, {0, 0, 0, 0, 0xFFFFFF, 0, 0, 0, 0});
  Sharpen(bright);
  EXPECT_EQ(bright.Pixel(1, 1), clWhite);
  TBitmap dark = MakeBitmap(3, 3, {~0u, ~0u, ~0u, ~0u, 0, ~0u, ~0u, ~0u, ~0u});
  Sharpen(dark);
  EXPECT_EQ(dark.Pixel(1, 1), clBlack);
}

// Sizes around the vector pass's bands (14 rows), blocks (16 steps) and the widths it needs.
TEST_P(NeighbourFilter, BlurAndSharpenMatchThePassPixelByPixel) {
  // Heights 15, 16 and 17 have 13, 14 and 15 inner rows, just around one band of 14; heights 29,
  // 30 and 31 do the same around two bands.
  for (bool sharpen : {false, true})
    for (int w : {1, 2, 3, 5, 7, 31, 32, 33, 47, 48, 49, 64, 100, 257})
      for (int h : {1, 2, 3, 4, 15, 16, 17, 29, 30, 31, 45, 50}) {
        SCOPED_TRACE(testing::Message() << (sharpen ? "Sharpen " : "Blur ") << w << " x " << h);
        const TBitmap before = PatternBitmap(w, h, uint32_t(w * 100 + h));
        TBitmap expected = before, actual = before;
        ReferencePass(expected, sharpen);
        (sharpen ? Sharpen : Blur)(actual);
        ASSERT_TRUE(SamePixels(expected, actual));
      }
}

TEST_P(NeighbourFilter, FlatColourAndTheFrameStay) {
  for (auto filter : {Blur, Sharpen}) {
    // In a flat picture the neighbours' mean is the pixel's own value v, so Blur gives v and
    // Sharpen 2v - v = v, with no rounding loss.
    TBitmap flat = MakeBitmap(40, 20, {});
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) flat.SetPixel(x, y, RGBColor(12, 200, 77));
    const TBitmap before = flat;
    filter(flat);
    EXPECT_TRUE(SamePixels(before, flat));

    const TBitmap pattern = PatternBitmap(40, 20, 8);
    TBitmap b = pattern;
    filter(b);
    for (int x = 0; x < 40; ++x) {
      EXPECT_EQ(b.Pixel(x, 0), pattern.Pixel(x, 0));
      EXPECT_EQ(b.Pixel(x, 19), pattern.Pixel(x, 19));
    }
    for (int y = 0; y < 20; ++y) {
      EXPECT_EQ(b.Pixel(0, y), pattern.Pixel(0, y));
      EXPECT_EQ(b.Pixel(39, y), pattern.Pixel(39, y));
    }
  }
}

TEST_P(NeighbourFilter, LessThanThreeEitherWayIsUnchanged) {
  for (auto filter : {Blur, Sharpen})
    for (auto [w, h] : {std::pair{2, 50}, {50, 2}, {1, 1}}) {
      // Such a picture is all frame and has no inner pixel, however long its other side is.
      const TBitmap before = PatternBitmap(w, h, 2);
      TBitmap b = before;
      filter(b);
      EXPECT_TRUE(SamePixels(before, b)) << w << " x " << h;
    }
}

TEST_P(NeighbourFilter, PixelizeSixByFive) {
  const TBitmap before = PatternBitmap(6, 5, 21);
  TBitmap b = before;
  Pixelize(b);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      // Only one whole 4 x 4 block fits into 6 x 5. It takes the colour of its top left pixel, not
      // a mean, while columns 4 and 5 and row 4 are left over.
      const bool inBlock = x < 4 && y < 4;
      EXPECT_EQ(b.Pixel(x, y), inBlock ? before.Pixel(0, 0) : before.Pixel(x, y))
          << "pixel (" << x << ", " << y << ")";
    }
}

TEST_P(NeighbourFilter, PixelizeMatchesTheBlocksOnAwkwardSizes) {
  for (int w : {1, 2, 3, 4, 5, 7, 8, 33})
    for (int h : {1, 3, 4, 7, 9}) {
      const TBitmap before = PatternBitmap(w, h, 4);
      TBitmap b = before;
      Pixelize(b);
      EXPECT_TRUE(SamePixels(ReferencePixelize(before), b)) << w << " x " << h;
    }
}

TEST_P(NeighbourFilter, EmptyPictureStaysEmpty) {
  for (auto filter : {Blur, Sharpen, Pixelize}) {
    TBitmap empty;
    filter(empty);
    EXPECT_TRUE(empty.Empty());
  }
}

TEST(ClampByte, LimitsToAByte) {
  // The outer values -255 and 510 are the extremes that Sharpen's formula can produce; the others
  // lie at or beside the limits of a byte.
  const std::pair<int, int> cases[] = {{-255, 0},  {-1, 0},    {0, 0},    {100, 100},
                                       {255, 255}, {256, 255}, {510, 255}};
  for (auto [value, limited] : cases) EXPECT_EQ(ClampByte(value), limited) << value;
}

INSTANTIATE_PIXEL_PATHS(NeighbourFilter);

}  // namespace
