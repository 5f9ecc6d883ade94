/*
 * Builds icon files byte by byte in memory and checks what the icon reader makes of them: the
 * pixels, the image it picks, the PNG bytes it passes back and the errors it raises. Small
 * builders return the bytes of one image, MakeIco puts a directory in front of them, and Load
 * hands the result to the reader. The damage cases patch single bytes at fixed offsets, so they
 * depend on the layout that MakeIco and IconDib produce. Expected pictures are listed from the top
 * row down, although the icon's rows are stored from the bottom up.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <vector>

#include "codecs/IcoCodec.h"
#include "core/Exceptions.h"
#include "support/TestSupport.h"

namespace {

using testing_support::Le16;
using testing_support::Le32;
using testing_support::MakeBitmap;
using testing_support::PatternBitmap;
using testing_support::SamePixels;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// PNG numbers are big-endian, while the icon directory and the DIB header around them are
// little-endian.
std::string Be32(uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// An icon image as a DIB: 40-byte header with the doubled height, palette, colour rows and AND
// mask rows (both bottom-up, as given).
std::string IconDib(int32_t w, int32_t h, uint16_t bitCount, const std::string& palette,
                    const std::string& colourRows, const std::string& maskRows) {
  std::string d = Le32(40) + Le32(uint32_t(w)) + Le32(uint32_t(2 * h)) + Le16(1) + Le16(bitCount) +
                  Le32(0) + Le32(uint32_t(colourRows.size() + maskRows.size())) + Le32(0) +
                  Le32(0) + Le32(0) + Le32(0);
  return d + palette + colourRows + maskRows;
}

// A PNG's signature and IHDR chunk; enough for the icon reader, which hands the bytes on.
std::string PngStub(uint32_t w, uint32_t h) {
  // The explicit lengths keep the zero bytes inside the literals, which would otherwise end the
  // strings. Signature, chunk length and chunk name take 16 bytes, so the width lies at 16 and the
  // height at 20.
  return std::string("\x89PNG\r\n\x1A\n", 8) + Be32(13) + "IHDR" + Be32(w) + Be32(h) +
         std::string("\x08\x06\x00\x00\x00", 5) + Be32(0x12345678) + "rest of the file";
}

std::string MakeIco(const std::vector<std::string>& images) {
  std::string dir = Le16(0) + Le16(1) + Le16(uint16_t(images.size()));
  // Image data starts after the 6-byte header and one 16-byte entry per image. With a single image
  // that is offset 22, which the damage cases rely on.
  uint32_t offset = uint32_t(6 + 16 * images.size());
  std::string data;
  for (const std::string& image : images) {
    // The directory's size bytes are left 0 (= 256): the reader looks at the images themselves.
    dir += std::string(4, '\0') + Le16(1) + Le16(32) + Le32(uint32_t(image.size())) + Le32(offset);
    offset += uint32_t(image.size());
    data += image;
  }
  return dir + data;
}

IconImage Load(const std::string& file, TBitmap& out) {
  return LoadIcoFromMemory(reinterpret_cast<const uint8_t*>(file.data()), file.size(), out);
}

// 2 x 2, 24 bits. Colour rows bottom-up, 8 bytes each; mask rows 4 bytes each.
std::string Icon24WithMask() {
  // Pixels are stored blue, green, red, so this row is red then black, and the two zeros at the
  // end pad its 6 bytes to a multiple of 4.
  std::string bottom = std::string("\x00\x00\xFF\x00\x00\x00\0\0", 8);
  std::string top = std::string("\x00\x00\x00\x10\x20\x30\0\0", 8);
  // Bottom row: the second pixel is transparent. Top row: the first transparent, the second
  // (not black) inverts.
  std::string masks = std::string("\x40\0\0\0", 4) + std::string("\xC0\0\0\0", 4);
  return IconDib(2, 2, 24, "", bottom + top, masks);
}

TEST(IcoRead, AndMaskShowsWhiteOrInvertsOverWhite) {
  TBitmap out;
  IconImage image = Load(MakeIco({Icon24WithMask()}), out);
  EXPECT_FALSE(image.isPng);
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(out.PixelFormat(), TPixelFormat::pf24bit);
  // The masked pixel 0x302010 is XORed with white, giving 0xCFDFEF; a masked black pixel becomes
  // plain white the same way.
  EXPECT_TRUE(SamePixels(MakeBitmap(2, 2, {0xFFFFFF, 0xCFDFEF, 0xFF0000, 0xFFFFFF}), out));
}

TEST(IcoRead, AlphaBlendsOverWhite) {
  // 3 x 1, 32 bits: opaque, transparent, half. Mask row says all opaque; alpha wins.
  std::string row = std::string("\x00\x64\xC8\xFF", 4) + std::string("\x11\x22\x33\x00", 4) +
                    std::string("\x00\x64\xC8\x80", 4);
  TBitmap out;
  Load(MakeIco({IconDib(3, 1, 32, "", row, Le32(0))}), out);
  // Half: c * 128 / 255 + 127 for red 200, green 100, blue 0.
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 1, {0xC86400, 0xFFFFFF, 0xE3B17F}), out));
}

TEST(IcoRead, ThirtyTwoBitsWithoutAlphaUseTheMask) {
  // Each alpha byte is 0. Taken as real alpha, the whole image would vanish into white; the red
  // first pixel shows that the mask decides instead, with 0x40 marking just the second pixel
  // transparent.
  std::string row = std::string("\x00\x00\xFF\x00", 4) + std::string("\x00\x00\x00\x00", 4);
  TBitmap out;
  Load(MakeIco({IconDib(2, 1, 32, "", row, std::string("\x40\0\0\0", 4))}), out);
  EXPECT_TRUE(SamePixels(MakeBitmap(2, 1, {0xFF0000, 0xFFFFFF}), out));
}

TEST(IcoRead, PalettedImageAndMissingMaskRows) {
  // 1 bit, 3 x 2, palette black and blue; the entry stops before its mask: all opaque.
  std::string palette = Le32(0) + Le32(0x000000FF);
  // 0xA0 is bits 101, so the bottom row is blue, black, blue; 0x40 is bits 010, so the top row is
  // black, blue, black.
  std::string rows = std::string("\xA0\0\0\0", 4) + std::string("\x40\0\0\0", 4);
  TBitmap out;
  Load(MakeIco({IconDib(3, 2, 1, palette, rows, "")}), out);
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 2, {0, 0x0000FF, 0, 0x0000FF, 0, 0x0000FF}), out));
}

TEST(IcoRead, PicksTheImageWithTheMostPixelsThenTheMostBits) {
  std::string small = IconDib(1, 1, 24, "", std::string("\x00\xFF\x00\x00", 4), Le32(0));
  std::string large =
      IconDib(2, 1, 24, "", std::string("\xFF\x00\x00\xFF\x00\x00\0\0", 8), Le32(0));
  // Its two pixels use palette entry 0, black, so picking this image instead of the blue 24-bit
  // one shows in the result.
  std::string largeFewerBits =
      IconDib(2, 1, 1, Le32(0) + Le32(0x00FF0000), std::string("\x00\0\0\0", 4), Le32(0));
  // Each pair is tried in both orders, so a reader that simply took the first or the last image
  // would fail.
  for (const auto& order :
       {std::vector{small, large}, std::vector{large, small}, std::vector{largeFewerBits, large},
        std::vector{large, largeFewerBits}}) {
    TBitmap out;
    Load(MakeIco(order), out);
    EXPECT_TRUE(SamePixels(MakeBitmap(2, 1, {0x0000FF, 0x0000FF}), out));
  }
}

TEST(IcoRead, PngImageComesBackAsBytesAndLeavesThePicture) {
  std::string png = PngStub(64, 64);
  TBitmap out = PatternBitmap(3, 3);
  const TBitmap before = out;
  IconImage image = Load(MakeIco({Icon24WithMask(), png}), out);
  EXPECT_TRUE(image.isPng);
  EXPECT_EQ(image.pngBytes, png);
  EXPECT_EQ(image.width, 64);
  EXPECT_EQ(image.height, 64);
  // A PNG is not decoded here: the caller gets its bytes, and the picture passed in must keep its
  // old contents.
  EXPECT_TRUE(SamePixels(before, out));
  // A smaller PNG loses to a larger bitmap.
  image = Load(MakeIco({PngStub(1, 1), Icon24WithMask()}), out);
  EXPECT_FALSE(image.isPng);
  EXPECT_TRUE(image.pngBytes.empty());
  EXPECT_EQ(out.Width(), 2);
}

// The file is built by a function when its case runs, not while the table is being set up.
struct Damage {
  const char* name;
  std::function<std::string()> file;
  // Cut short rather than damaged: refused as every reader refuses such a file.
  bool endsEarly = false;
};

// Found by GoogleTest through its name and signature, so that a failing case is reported by name.
void PrintTo(const Damage& c, std::ostream* os) {
  *os << c.name;
}

// Takes the file by value and returns the patched copy; the offset must lie inside the file.
std::string WithByte(std::string f, size_t at, char value) {
  f[at] = value;
  return f;
}

// Offsets for a one-image file: the entry's data offset occupies bytes 18 to 21, so 6 + 15 is its
// high byte; the DIB starts at 22, with the high byte of its height at 22 + 11 and its bit count
// at 22 + 14. Setting that height byte to 0xFF makes the signed height negative, which means
// top-down.
const Damage kDamage[] = {
    {"empty", [] { return std::string(); }},
    {"reserved field set", [] { return WithByte(MakeIco({Icon24WithMask()}), 0, 1); }},
    {"unknown type", [] { return WithByte(MakeIco({Icon24WithMask()}), 2, 3); }},
    {"no images", [] { return Le16(0) + Le16(1) + Le16(0); }},
    {"directory past the end", [] { return MakeIco({Icon24WithMask()}).substr(0, 6 + 10); }, true},
    {"image past the end",
     [] {
       // The directory still promises the full size, so one missing byte counts as ending early.
       // In the 20-byte PNG case below the directory gives the shortened size, and the image is
       // damaged instead.
       std::string f = MakeIco({Icon24WithMask()});
       return f.substr(0, f.size() - 1);
     },
     true},
    {"image offset past the end",
     [] { return WithByte(MakeIco({Icon24WithMask()}), 6 + 15, 0x7F); }},
    {"header size unknown", [] { return WithByte(MakeIco({Icon24WithMask()}), 22, 7); }},
    {"bit count unknown", [] { return WithByte(MakeIco({Icon24WithMask()}), 22 + 14, 3); }},
    {"top-down image", [] { return WithByte(MakeIco({Icon24WithMask()}), 22 + 11, char(0xFF)); }},
    {"PNG without its header", [] { return MakeIco({PngStub(4, 4).substr(0, 20)}); }},
    {"PNG of no pixels", [] { return MakeIco({PngStub(0, 4)}); }},
    // The most pixels of all, so it is the one picked, and then too large.
    {"PNG of 2^32 - 1 pixels a side after a small image",
     [] {
       // The pixel count, 2^64 - 2^33 + 1, fits unsigned 64 bits. In signed 64 bits it would turn
       // negative and in 32 bits it would wrap to 1; either way the 2 x 2 image would win and the
       // file would load.
       return MakeIco({Icon24WithMask(), PngStub(0xFFFFFFFF, 0xFFFFFFFF)});
     }},
    {"PNG of 2^32 - 1 pixels a side before a small image",
     [] {
       return MakeIco({PngStub(0xFFFFFFFF, 0xFFFFFFFF), Icon24WithMask()});
     }},
};

class IcoDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(IcoDamage, IsInvalidAndLeavesThePictureAlone) {
  TBitmap out = PatternBitmap(2, 3, 9);
  const TBitmap before = out;
  try {
    Load(GetParam().file(), out);
    // ADD_FAILURE lets the test go on, so the picture is still compared below.
    ADD_FAILURE() << "loaded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(),
              GetParam().endsEarly ? kPictureEndsEarlyMessage : "Bitmap image is not valid");
  }
  EXPECT_TRUE(SamePixels(before, out));
}

INSTANTIATE_TEST_SUITE_P(Cases, IcoDamage, ::testing::ValuesIn(kDamage),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so spaces and signs are replaced. Two cases must not become
                           // equal by this.
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST(IcoRead, FromFileAndMissingFile) {
  TempDir dir;
  const std::string path = dir.File("icon.ico");
  WriteFileBytes(path, MakeIco({Icon24WithMask()}));
  TBitmap out;
  LoadIcoFromFile(path, out);
  EXPECT_EQ(out.Width(), 2);
  try {
    LoadIcoFromFile(dir.File("none.ico"), out);
    FAIL() << "no exception";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(),
              "Cannot open file " + dir.File("none.ico") + ": No such file or directory");
  }
}

}  // namespace
