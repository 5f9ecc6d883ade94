// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "core/PointerImage.h"

namespace {

// A picture of w x h pixels, each (b, g, r) = (x, y, 200).
TBitmap Ramp(int32_t w, int32_t h) {
  TBitmap b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = b.ScanLine(y) + 3 * x;
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = 200;
    }
  return b;
}

// A 3 x 2 pointer: top row opaque red, opaque green, fully transparent; bottom row half-covering
// white (premultiplied: 0x80808080), opaque black, a quarter of blue (0x40000040).
TPointerImage Pointer(TPoint position, TPoint hotspot) {
  TPointerImage p;
  p.Width = 3;
  p.Height = 2;
  p.Hotspot = hotspot;
  p.Position = position;
  p.Pixels = {0xffff0000, 0xff00ff00, 0x00000000, 0x80808080, 0xff000000, 0x40000040};
  return p;
}

// The pixel (b, g, r) at x, y.
std::vector<int> At(const TBitmap& b, int32_t x, int32_t y) {
  const uint8_t* p = b.ScanLine(y) + 3 * x;
  return {p[0], p[1], p[2]};
}

TEST(PointerImage, BlendsPremultipliedPixelsWithTheHotspotOnThePosition) {
  TBitmap picture = Ramp(8, 6);
  // The hotspot (1, 1) at screen (13, 22), the picture showing the screen from (10, 20): the
  // pointer's top-left corner lands on picture pixel (2, 1).
  DrawPointer(picture, {10, 20}, Pointer({13, 22}, {1, 1}));
  EXPECT_EQ(At(picture, 2, 1), (std::vector<int>{0, 0, 255}));  // red
  EXPECT_EQ(At(picture, 3, 1), (std::vector<int>{0, 255, 0}));  // green
  EXPECT_EQ(At(picture, 4, 1), (std::vector<int>{4, 1, 200}));  // transparent: unchanged
  // Half white over (2, 2, 200): 128 + below * 127 / 255.
  EXPECT_EQ(At(picture, 2, 2), (std::vector<int>{129, 129, 228}));
  EXPECT_EQ(At(picture, 3, 2), (std::vector<int>{0, 0, 0}));
  // A quarter of blue over (4, 2, 200): blue 64 + 4 * 191 / 255, the others * 191 / 255.
  EXPECT_EQ(At(picture, 4, 2), (std::vector<int>{67, 1, 150}));
  // Everything else as it was.
  const TBitmap untouched = Ramp(8, 6);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 8; ++x)
      if (y < 1 || y > 2 || x < 2 || x > 4) {
        EXPECT_EQ(At(picture, x, y), At(untouched, x, y)) << x << ", " << y;
      }
}

TEST(PointerImage, PartsOffThePictureAreLeftOut) {
  struct Case {
    const char* what;
    TPoint position;
    std::vector<std::vector<int>> expected;  // pixels (0, 0), (1, 0), (0, 1), (1, 1) of a 2 x 2
  } cases[] = {
      // Top-left corner at (-1, -1): only the pointer's (1, 1) and beyond reach the picture.
      {"over the top-left corner", {-1, -1}, {{0, 0, 0}, {65, 0, 150}, {0, 1, 200}, {1, 1, 200}}},
      // Top-left corner at (1, 1): only the pointer's (0, 0) is on the picture.
      {"over the bottom-right corner",
       {1, 1},
       {{0, 0, 200}, {1, 0, 200}, {0, 1, 200}, {0, 0, 255}}},
      {"wholly off", {5, 5}, {{0, 0, 200}, {1, 0, 200}, {0, 1, 200}, {1, 1, 200}}},
      {"wholly off above", {-3, -2}, {{0, 0, 200}, {1, 0, 200}, {0, 1, 200}, {1, 1, 200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TBitmap picture = Ramp(2, 2);
    DrawPointer(picture, {0, 0}, Pointer(c.position, {0, 0}));
    EXPECT_EQ(At(picture, 0, 0), c.expected[0]);
    EXPECT_EQ(At(picture, 1, 0), c.expected[1]);
    EXPECT_EQ(At(picture, 0, 1), c.expected[2]);
    EXPECT_EQ(At(picture, 1, 1), c.expected[3]);
  }
}

TEST(PointerImage, APointerWithTooFewPixelsDrawsNothing) {
  TBitmap picture = Ramp(4, 4);
  TPointerImage pointer = Pointer({0, 0}, {0, 0});
  pointer.Pixels.pop_back();
  DrawPointer(picture, {0, 0}, pointer);
  const TBitmap untouched = Ramp(4, 4);
  EXPECT_EQ(std::vector<uint8_t>(picture.Bits(), picture.Bits() + picture.SizeInBytes()),
            std::vector<uint8_t>(untouched.Bits(), untouched.Bits() + untouched.SizeInBytes()));
}

}  // namespace
