/*
 * Checks the conversion of X image rows into packed bytes in blue, green, red order. Hand-made
 * rows with written-out results go through both the scalar converter and the default one; random
 * rows then use the scalar converter as the reference for the best and portable paths. Convert and
 * ExpectRows share one destination format, pixels followed by spare bytes, so a change to it has
 * to be made in both. The other tests cover which layouts are accepted, what a refused layout
 * produces, how strides are rounded and which layouts take the vector path.
 */
#include "screen/x11/XImageRows.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The masks are red, green, blue and apply to the pixel's value, not to its bytes in memory; the
// last field says the most significant byte comes first. So this layout and the next share their
// masks, yet the same colour is stored as 10 20 30 xx here and as xx 30 20 10 there.
const XPixelLayout kBgrx{32, 0xff0000, 0x00ff00, 0x0000ff, false};
const XPixelLayout kXrgbMsb{32, 0xff0000, 0x00ff00, 0x0000ff, true};
const XPixelLayout kRgbx{32, 0x0000ff, 0x00ff00, 0xff0000, false};
const XPixelLayout kPacked24{24, 0xff0000, 0x00ff00, 0x0000ff, false};
const XPixelLayout kRgb565{16, 0xf800, 0x07e0, 0x001f, false};
const XPixelLayout kRgb565Msb{16, 0xf800, 0x07e0, 0x001f, true};
const XPixelLayout kRgb555{16, 0x7c00, 0x03e0, 0x001f, false};
const XPixelLayout kDeep30{32, 0x3ff00000, 0x000ffc00, 0x000003ff, false};

// Nothing checks the sizes of the two byte lists: src must hold height * srcStride bytes and
// expected height * width * 3, or the helpers read past their ends.
struct RowsCase {
  std::string name;
  XPixelLayout layout;
  int width;
  int height;
  size_t srcStride;
  Bytes src;       // height rows of srcStride bytes, padding included
  Bytes expected;  // height rows of width * 3 bytes, blue green red
};

// Destination rows carry 5 spare bytes filled with a marker that must survive.
constexpr uint8_t kMarker = 0xA5;
// An odd number also keeps most rows off aligned addresses: width 2 gives a destination stride of
// 6 + 5 = 11 bytes.
constexpr size_t kSpare = 5;

// The whole buffer starts out as the marker, so a pixel byte the converter skips shows up as 0xA5,
// a value no hand-made result contains.
Bytes Convert(const RowsCase& c, bool scalar) {
  const size_t dstStride = size_t(c.width) * 3 + kSpare;
  Bytes dst(dstStride * size_t(c.height), kMarker);
  if (scalar)
    XRowsToBgr24Scalar(c.src.data(), c.srcStride, c.width, c.height, c.layout, dst.data(),
                       dstStride);
  else
    XRowsToBgr24(c.src.data(), c.srcStride, c.width, c.height, c.layout, dst.data(), dstStride);
  return dst;
}

// The spare bytes are checked after the last row too, where a store wider than the remaining
// pixels would otherwise go unnoticed.
void ExpectRows(const RowsCase& c, const Bytes& dst) {
  const size_t row = size_t(c.width) * 3, dstStride = row + kSpare;
  for (int y = 0; y < c.height; ++y) {
    Bytes got(dst.begin() + y * dstStride, dst.begin() + y * dstStride + row);
    Bytes want(c.expected.begin() + y * row, c.expected.begin() + (y + 1) * row);
    EXPECT_EQ(got, want) << c.name << ", row " << y;
    for (size_t i = row; i < dstStride; ++i)
      EXPECT_EQ(dst[y * dstStride + i], kMarker) << c.name << ": wrote past row " << y;
  }
}

// Row padding in the sources is mostly 0xee or 99 rather than zero, so a converter that steps by
// width instead of srcStride puts those values into the next row. Worked 565 pixel: bytes 10 84
// read little-endian are 0x8410, that is red 16, green 32, blue 16; 16 * 255 / 31 rounds to 132
// and 32 * 255 / 63 to 130.
std::vector<RowsCase> HandMadeCases() {
  return {
      {"BGRX width 1", kBgrx, 1, 1, 4, {0x10, 0x20, 0x30, 0xff}, {0x10, 0x20, 0x30}},
      {"BGRX width 2, two rows, 4 spare bytes a row",
       kBgrx,
       2,
       2,
       12,
       {1, 2, 3, 9, 4,  5,  6,  9, 0xee, 0xee, 0xee, 0xee,  //
        7, 8, 9, 9, 10, 11, 12, 9, 0xee, 0xee, 0xee, 0xee},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"BGRX width 3",
       kBgrx,
       3,
       1,
       12,
       {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0},
       {0, 0, 255, 0, 255, 0, 255, 0, 0}},
      {"BGRX width 5, padded stride",
       kBgrx,
       5,
       2,
       24,
       {1,  2,  3,  0, 4,  5,  6,  0, 7,  8,  9,  0, 10, 11, 12, 0, 13, 14, 15, 0, 99, 99, 99, 99,
        16, 17, 18, 0, 19, 20, 21, 0, 22, 23, 24, 0, 25, 26, 27, 0, 28, 29, 30, 0, 99, 99, 99, 99},
       {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
        16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}},
      {"XRGB on a big-endian server",
       kXrgbMsb,
       2,
       1,
       8,
       {0xff, 0x30, 0x20, 0x10, 0x00, 0x03, 0x02, 0x01},
       {0x10, 0x20, 0x30, 0x01, 0x02, 0x03}},
      {"RGBX (red in the low byte)",
       kRgbx,
       2,
       1,
       8,
       {0x30, 0x20, 0x10, 0, 0xc0, 0xb0, 0xa0, 0},
       {0x10, 0x20, 0x30, 0xa0, 0xb0, 0xc0}},
      {"packed 24 bits, width 3, rows padded to 4 bytes",
       kPacked24,
       3,
       2,
       12,
       {1,  2,  3,  4,  5,  6,  7,  8,  9,  0xee, 0xee, 0xee,
        10, 11, 12, 13, 14, 15, 16, 17, 18, 0xee, 0xee, 0xee},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
      // 565: full channels widen to 255; red 16, green 32, blue 16 widen to 132, 130, 132.
      {"RGB565 little-endian, width 5",
       kRgb565,
       5,
       1,
       12,
       {0x00, 0xf8, 0xe0, 0x07, 0x1f, 0x00, 0x10, 0x84, 0xff, 0xff, 0xee, 0xee},
       {0, 0, 255, 0, 255, 0, 255, 0, 0, 132, 130, 132, 255, 255, 255}},
      {"RGB565 big-endian",
       kRgb565Msb,
       2,
       1,
       4,
       {0xf8, 0x00, 0x84, 0x10},
       {0, 0, 255, 132, 130, 132}},
      // 555: red 31, green 1, blue 8 widen to 255, 8, 66.
      {"RGB555", kRgb555, 1, 1, 4, {0x28, 0x7c, 0, 0}, {66, 8, 255}},
      // 10 bits a channel keep their top 8: red 0x3ff, green 0x200, blue 0x001.
      {"30-bit colour", kDeep30, 1, 1, 4, {0x01, 0x00, 0xf8, 0x3f}, {0x00, 0x80, 0xff}},
  };
}

TEST(XImageRows, ConvertsHandMadeRows) {
  for (const RowsCase& c : HandMadeCases()) {
    // A refused layout converts to black, so without this stop the failure would look like wrong
    // pixels.
    ASSERT_TRUE(XPixelLayoutSupported(c.layout)) << c.name;
    ExpectRows(c, Convert(c, false));
    // This ties the scalar converter to known bytes, which is what lets the random test use it as
    // its reference.
    ExpectRows(c, Convert(c, true));
  }
}

TEST(XImageRows, RejectsLayoutsItCannotRead) {
  struct Case {
    const char* name;
    XPixelLayout layout;
  };
  // The palette case has disjoint masks without gaps, so only its depth can get it refused. In the
  // overlapping case 0x01ff00 shares bit 16 with red; in the gap case 0x00f0f0 leaves out bits 8
  // to 11; in the last, red lies wholly above bit 15.
  const Case cases[] = {
      {"8 bits per pixel (palette)", {8, 0xe0, 0x1c, 0x03, false}},
      {"1 bit per pixel", {1, 1, 1, 1, false}},
      {"a zero mask", {32, 0xff0000, 0, 0xff, false}},
      {"overlapping masks", {32, 0xff0000, 0x01ff00, 0xff, false}},
      {"a mask with a gap", {32, 0xff0000, 0x00f0f0, 0x0f, false}},
      {"a mask wider than the pixel", {16, 0xff0000, 0x00ff00, 0xff, false}},
  };
  for (const Case& c : cases) EXPECT_FALSE(XPixelLayoutSupported(c.layout)) << c.name;
  // Guards against a check that simply refuses everything.
  EXPECT_TRUE(XPixelLayoutSupported(kBgrx));
}

TEST(XImageRows, UnsupportedLayoutWritesBlack) {
  const Bytes src(16, 0x77);
  // Three pixels of 3 bytes with no spare; the marker fill means the zeros can only come from the
  // conversion.
  Bytes dst(9, kMarker);
  XRowsToBgr24(src.data(), 16, 3, 1, {8, 0xe0, 0x1c, 0x03, false}, dst.data(), 9);
  EXPECT_EQ(dst, Bytes(9, 0));
}

TEST(XImageRows, StrideFollowsTheScanlinePad) {
  struct Case {
    int width, bpp, pad;
    size_t stride;
  };
  // The stride is width * bpp rounded up to a multiple of pad bits, then given in bytes: 3 pixels
  // of 24 bits are 72 bits, which pad 32 raises to 96 bits or 12 bytes, while pad 8 leaves 9
  // bytes.
  const Case cases[] = {{5, 32, 32, 20}, {3, 16, 32, 8}, {3, 24, 32, 12},
                        {3, 24, 8, 9},   {1, 16, 32, 4}, {7, 16, 64, 16}};
  for (const Case& c : cases)
    EXPECT_EQ(XImageStride(c.width, c.bpp, c.pad), c.stride)
        << c.width << " x " << c.bpp << " bits, pad " << c.pad;
}

// The vector and portable paths must give the bytes of the pixel-by-pixel reference, across widths
// that exercise both the 16-pixel blocks and every tail length, and strides that misalign rows.
TEST(XImageRows, FastPathMatchesReferenceOnRandomRows) {
  const XPixelLayout layouts[] = {kBgrx, kXrgbMsb, kRgbx, kPacked24, kRgb565};
  // The fixed seed makes a failure repeat with the same bytes and strides on the next run.
  std::mt19937 rng(7);
  for (const XPixelLayout& layout : layouts) {
    for (int width : {1, 2, 3, 5, 15, 16, 17, 31, 33, 47, 64, 100, 1927}) {
      const int height = 3;
      // Pad 8 gives the tightest stride for the width; the random 0 to 12 extra bytes then shift
      // each following row to another alignment.
      const size_t srcStride = XImageStride(width, layout.bitsPerPixel, 8) + rng() % 13;
      const size_t dstStride = size_t(width) * 3 + rng() % 7;
      Bytes src(srcStride * height);
      for (uint8_t& b : src) b = uint8_t(rng());
      // Both buffers start with the same marker and are compared whole, so a fast path that writes
      // into the row padding fails as well.
      Bytes reference(dstStride * height, kMarker);
      XRowsToBgr24Scalar(src.data(), srcStride, width, height, layout, reference.data(), dstStride);
      for (XRowsPath path : {XRowsPath::Best, XRowsPath::Portable}) {
        Bytes fast(dstStride * height, kMarker);
        XRowsToBgr24(src.data(), srcStride, width, height, layout, fast.data(), dstStride, path);
        ASSERT_EQ(fast, reference) << layout.bitsPerPixel << " bits, width " << width
                                   << (path == XRowsPath::Best ? ", best path" : ", portable");
      }
    }
  }
}

TEST(XImageRows, VectorPathCoversTheCommonServer) {
#if defined(__x86_64__) || defined(__i386__)
  // The vector path depends on the processor the test runs on, so a missing feature skips the test
  // instead of failing it.
  if (!__builtin_cpu_supports("ssse3")) GTEST_SKIP() << "no SSSE3 on this processor";
  EXPECT_TRUE(XRowsVectorPath(kBgrx));
  EXPECT_TRUE(XRowsVectorPath(kXrgbMsb));
  // Channels that are not whole bytes have to be shifted and scaled, not just reordered, and are
  // expected to stay off the vector path.
  EXPECT_FALSE(XRowsVectorPath(kRgb565));
  EXPECT_FALSE(XRowsVectorPath(kDeep30));
#else
  GTEST_SKIP() << "no x86 vector path";
#endif
}

}  // namespace
