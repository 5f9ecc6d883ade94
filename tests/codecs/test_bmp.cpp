#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cctype>
#include <functional>
#include <vector>

#include "codecs/BmpCodec.h"
#include "core/Exceptions.h"
#include "support/SaveChecks.h"
#include "support/TestSupport.h"

namespace {

using testing_support::GiveToUnprivilegedUser;
using testing_support::MakeBitmap;
using testing_support::PatternBitmap;
using testing_support::ReadFileBytes;
using testing_support::RunAsUnprivilegedUser;
using testing_support::SamePixels;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

void Put16(std::string& s, size_t at, uint32_t v) {
  s[at] = char(v);
  s[at + 1] = char(v >> 8);
}
void Put32(std::string& s, size_t at, uint32_t v) {
  Put16(s, at, v);
  Put16(s, at + 2, v >> 16);
}
std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  Put32(s, 0, v);
  return s;
}

// A BMP file with a 40-byte info header; `tables` (masks, palette) and `pixels` follow as given.
std::string MakeBmpFile(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression,
                        const std::string& tables, const std::string& pixels,
                        uint32_t colorsUsed = 0) {
  std::string f(54, '\0');
  f[0] = 'B';
  f[1] = 'M';
  Put32(f, 2, uint32_t(54 + tables.size() + pixels.size()));
  Put32(f, 10, uint32_t(54 + tables.size()));
  Put32(f, 14, 40);
  Put32(f, 18, uint32_t(width));
  Put32(f, 22, uint32_t(height));
  Put16(f, 26, 1);
  Put16(f, 28, bitCount);
  Put32(f, 30, compression);
  Put32(f, 46, colorsUsed);
  return f + tables + pixels;
}

TBitmap Load(const std::string& file) {
  TBitmap b;
  LoadBmpFromMemory(reinterpret_cast<const uint8_t*>(file.data()), file.size(), b);
  return b;
}

// ---- writing ----

TEST(BmpWrite, LayoutIsBottomUpTwentyFourBitWithPaddedRows) {
  TBitmap b = MakeBitmap(2, 2, {0x112233, 0x445566, 0x778899, 0xAABBCC});
  // Dirty padding in the bitmap must not reach the file.
  b.ScanLine(0)[6] = 0xEE;
  b.ScanLine(1)[7] = 0xEE;
  const uint8_t expected[] = {
      'B',  'M',  70,   0,    0,    0,    0, 0, 0, 0, 54, 0, 0, 0,  // file header
      40,   0,    0,    0,    2,    0,    0, 0, 2, 0, 0,  0, 1, 0,
      24,   0,  // size, width, height, planes, bpp
      0,    0,    0,    0,    16,   0,    0, 0, 0, 0, 0,  0, 0, 0,
      0,    0,                                   // BI_RGB, image size, density
      0,    0,    0,    0,    0,    0,    0, 0,  // no palette
      0x99, 0x88, 0x77, 0xCC, 0xBB, 0xAA, 0, 0,  // bottom row first
      0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0, 0};
  EXPECT_EQ(EncodeBmp(b), std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

TEST(BmpWrite, RoundTripIsExactAndByteIdenticalForEveryPadding) {
  for (int width : {1, 2, 3, 4, 5, 7}) {
    for (int height : {1, 3}) {
      SCOPED_TRACE(::testing::Message() << width << " x " << height);
      TBitmap original = PatternBitmap(width, height, uint32_t(width * 10 + height));
      std::string file = EncodeBmp(original);
      size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
      EXPECT_EQ(file.size(), 54 + stride * size_t(height));
      TBitmap loaded = Load(file);
      EXPECT_TRUE(SamePixels(original, loaded));
      EXPECT_EQ(loaded.PixelFormat(), TPixelFormat::pf24bit);
      EXPECT_EQ(EncodeBmp(loaded), file);
    }
  }
}

TEST(BmpWrite, SaveAndLoadThroughFiles) {
  TempDir dir;
  const std::string path = dir.File("picture.bmp");
  TBitmap original = PatternBitmap(5, 4);
  SaveBmpToFile(original, path);
  EXPECT_EQ(ReadFileBytes(path), EncodeBmp(original));
  TBitmap loaded;
  LoadBmpFromFile(path, loaded);
  EXPECT_TRUE(SamePixels(original, loaded));
  // Saving again replaces the file.
  TBitmap other = PatternBitmap(3, 2, 7);
  SaveBmpToFile(other, path);
  EXPECT_EQ(ReadFileBytes(path), EncodeBmp(other));
}

TEST(BmpWrite, EmptyPictureIsNotWritten) {
  TempDir dir;
  const std::string path = dir.File("empty.bmp");
  TBitmap empty;
  try {
    SaveBmpToFile(empty, path);
    FAIL() << "an empty picture was written";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file " + path);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_THROW(EncodeBmp(empty), EInvalidGraphic);
}

void ExpectCreateError(const TBitmap& b, const std::string& path, const std::string& reason) {
  EXPECT_TRUE(testing_support::RefusedWithCreateError(
      [&](const std::string& p) { SaveBmpToFile(b, p); }, path, reason));
}

TEST(BmpWrite, NoFolderGivesCreateError) {
  TempDir dir;
  ExpectCreateError(PatternBitmap(2, 2), dir.File("missing/picture.bmp"),
                    "No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

TEST(BmpWrite, ReadOnlyFolderGivesCreateErrorAndKeepsTheOldFile) {
  const TBitmap replacement = PatternBitmap(4, 4, 6);
  testing_support::ExpectReadOnlyFolderKeepsTheOldFile(
      [&](const std::string& path) { SaveBmpToFile(replacement, path); }, "picture.bmp",
      EncodeBmp(PatternBitmap(3, 3, 5)));
}

// ---- reading: refusals ----

std::string Base24() {
  return EncodeBmp(PatternBitmap(2, 2, 3));
}

std::string Base16(uint32_t r, uint32_t g, uint32_t b) {
  return MakeBmpFile(2, 1, 16, 3, Le32(r) + Le32(g) + Le32(b), std::string(4, '\x7f'));
}

struct Refusal {
  const char* name;
  std::function<std::string()> file;
  // Cut short rather than damaged: refused as every reader refuses such a file.
  bool endsEarly = false;
};

void PrintTo(const Refusal& c, std::ostream* os) {
  *os << c.name;
}

std::string With(std::string f, const std::function<void(std::string&)>& change) {
  change(f);
  return f;
}

const Refusal kRefusals[] = {
    {"empty", [] { return std::string(); }},
    {"shorter than the headers", [] { return Base24().substr(0, 17); }},
    {"no BM signature", [] { return With(Base24(), [](std::string& f) { f[0] = 'X'; }); }},
    {"OS/2 bitmap array", [] { return With(Base24(), [](std::string& f) { f[1] = 'A'; }); }},
    {"header size 66", [] { return With(Base24(), [](std::string& f) { Put32(f, 14, 66); }); }},
    {"header size 8", [] { return With(Base24(), [](std::string& f) { Put32(f, 14, 8); }); }},
    {"header past the end", [] { return Base24().substr(0, 14 + 30); }, true},
    {"width 0", [] { return With(Base24(), [](std::string& f) { Put32(f, 18, 0); }); }},
    {"width negative", [] { return With(Base24(), [](std::string& f) { Put32(f, 18, -2); }); }},
    {"height 0", [] { return With(Base24(), [](std::string& f) { Put32(f, 22, 0); }); }},
    {"height INT32_MIN",
     [] { return With(Base24(), [](std::string& f) { Put32(f, 22, 0x80000000u); }); }},
    {"planes 2", [] { return With(Base24(), [](std::string& f) { Put16(f, 26, 2); }); }},
    {"3 bits per pixel", [] { return With(Base24(), [](std::string& f) { Put16(f, 28, 3); }); }},
    {"64 bits per pixel", [] { return With(Base24(), [](std::string& f) { Put16(f, 28, 64); }); }},
    {"BI_JPEG", [] { return With(Base24(), [](std::string& f) { Put32(f, 30, 4); }); }},
    {"BI_PNG", [] { return With(Base24(), [](std::string& f) { Put32(f, 30, 5); }); }},
    {"unknown compression", [] { return With(Base24(), [](std::string& f) { Put32(f, 30, 9); }); }},
    {"RLE8 at 24 bits", [] { return With(Base24(), [](std::string& f) { Put32(f, 30, 1); }); }},
    {"BITFIELDS at 24 bits",
     [] { return With(Base24(), [](std::string& f) { Put32(f, 30, 3); }); }},
    {"wider than 65535",
     [] { return With(Base24(), [](std::string& f) { Put32(f, 18, 65536); }); }},
    {"more than 2^28 pixels",
     [] {
       return With(Base24(), [](std::string& f) {
         Put32(f, 18, 65535);
         Put32(f, 22, 4097);
       });
     }},
    {"pixels inside the header",
     [] { return With(Base24(), [](std::string& f) { Put32(f, 10, 30); }); }},
    {"pixels past the end",
     [] { return With(Base24(), [](std::string& f) { Put32(f, 10, 5000); }); }, true},
    {"more colours than 8 bits hold",
     [] { return MakeBmpFile(1, 1, 8, 0, std::string(257 * 4, '\0'), std::string(4, '\0'), 257); }},
    {"colour count absurd",
     [] {
       return MakeBmpFile(1, 1, 8, 0, std::string(4, '\0'), std::string(4, '\0'), 0x12345678);
     }},
    {"mask with a gap", [] { return Base16(0x5C00, 0x03E0, 0x001F); }},
    {"overlapping masks", [] { return Base16(0xFC00, 0x07E0, 0x001F); }},
    {"mask beyond 16 bits", [] { return Base16(0x1F0000, 0x03E0, 0x001F); }},
    {"masks missing", [] { return Base16(0x7C00, 0x03E0, 0x001F).substr(0, 54 + 8); }, true},
};

class BmpRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(BmpRefusal, IsInvalidAndLeavesThePictureAlone) {
  const std::string file = GetParam().file();
  TBitmap out = PatternBitmap(3, 2, 8);
  out.SetPixelFormat(TPixelFormat::pf1bit);
  const TBitmap before = out;
  try {
    LoadBmpFromMemory(reinterpret_cast<const uint8_t*>(file.data()), file.size(), out);
    ADD_FAILURE() << "loaded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(),
              GetParam().endsEarly ? kPictureEndsEarlyMessage : "Bitmap image is not valid");
  }
  EXPECT_TRUE(SamePixels(before, out));
  EXPECT_EQ(out.PixelFormat(), TPixelFormat::pf1bit);
}

INSTANTIATE_TEST_SUITE_P(Cases, BmpRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST(BmpRead, MissingFileGivesOpenError) {
  TempDir dir;
  const std::string path = dir.File("nothing.bmp");
  TBitmap out = PatternBitmap(2, 2);
  const TBitmap before = out;
  try {
    LoadBmpFromFile(path, out);
    FAIL() << "no exception";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file " + path + ": No such file or directory");
  }
  EXPECT_TRUE(SamePixels(before, out));
  // A folder is not a file either.
  EXPECT_THROW(LoadBmpFromFile(dir.Path().string(), out), EFOpenError);
}

// ---- reading: small hand-made files ----

TEST(BmpRead, IndicesBeyondThePaletteAreBlack) {
  // Palette red, green (2 entries); pixels 0, 1, 7.
  std::string palette = Le32(0x00FF0000) + Le32(0x0000FF00);
  TBitmap b = Load(MakeBmpFile(3, 1, 8, 0, palette, std::string("\0\1\7\0", 4), 2));
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 1, {0xFF0000, 0x00FF00, 0x000000}), b));
}

TEST(BmpRead, FullThirtyTwoBitMaskScalesWithoutOverflow) {
  // Red takes all 32 bits: (c * 255 + m / 2) / m with m = 2^32 - 1 must not wrap.
  std::string masks = Le32(0xFFFFFFFFu) + Le32(0) + Le32(0);
  std::string pixels = Le32(0xFFFFFFFFu) + Le32(0x80000000u) + Le32(0);
  TBitmap b = Load(MakeBmpFile(3, 1, 32, 3, masks, pixels));
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 1, {0xFF0000, 0x800000, 0x000000}), b));
}

TEST(BmpRead, NarrowChannelsReachWhite) {
  // 16 bits 1-1-14: one-bit channels give 0 or 255, the 14-bit one scales to 255 at its maximum.
  std::string masks = Le32(0x8000) + Le32(0x4000) + Le32(0x3FFF);
  std::string pixels = std::string("\xFF\xFF\x00\x80\xFF\x1F\x00\x00", 8);
  TBitmap b = Load(MakeBmpFile(4, 1, 16, 3, masks, pixels));
  // 0x1FFF of 0x3FFF: (8191 * 255 + 8191) / 16383 = 127.
  EXPECT_TRUE(SamePixels(MakeBitmap(4, 1, {0xFFFFFF, 0xFF0000, 0x00007F, 0x000000}), b));
}

TEST(BmpRead, TruncatedPixelsAreRefusedAsEndingEarly) {
  // 2 x 3, 24 bits, rows of 8 bytes bottom-up; the file stops after the bottom row and one pixel.
  TBitmap full = MakeBitmap(2, 3, {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112});
  std::string file = EncodeBmp(full).substr(0, 54 + 8 + 3);
  TBitmap out = PatternBitmap(3, 2, 8);
  const TBitmap before = out;
  try {
    LoadBmpFromMemory(reinterpret_cast<const uint8_t*>(file.data()), file.size(), out);
    ADD_FAILURE() << "loaded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), kPictureEndsEarlyMessage);
  }
  EXPECT_TRUE(SamePixels(before, out));
}

TEST(BmpRead, LastRowWithoutItsPaddingStillLoads) {
  // Some writers leave out the final row's padding.
  TBitmap full = PatternBitmap(1, 2, 4);
  std::string file = EncodeBmp(full);
  file.resize(file.size() - 1);
  EXPECT_TRUE(SamePixels(full, Load(file)));
}

TEST(BmpRead, RleRunsStopAtTheRowEnd) {
  // RLE8 3 x 2: a run of 5 pixels of index 1 on the bottom row does not wrap into the top row.
  std::string palette = Le32(0x000000FF) + Le32(0x00FFFFFF);
  std::string data("\x05\x01\x00\x01", 4);
  TBitmap b = Load(MakeBmpFile(3, 2, 8, 1, palette, data, 2));
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 2, {0, 0, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}), b));
}

TEST(BmpRead, Rle4AbsoluteRunUsesNibblesAndWordPadding) {
  // 4 x 1: absolute run of 3 pixels (indices 1, 2, 3) in 2 bytes, then end of bitmap. The fourth
  // pixel is never written and stays black.
  std::string palette = Le32(0) + Le32(0x00FF0000) + Le32(0x0000FF00) + Le32(0x000000FF);
  std::string data("\x00\x03\x12\x30\x00\x01", 6);
  TBitmap b = Load(MakeBmpFile(4, 1, 4, 2, palette, data, 4));
  EXPECT_TRUE(SamePixels(MakeBitmap(4, 1, {0xFF0000, 0x00FF00, 0x0000FF, 0x000000}), b));
}

TEST(BmpRead, RleDeltaOutOfThePictureStops) {
  // Delta far past the picture, then more pixels: nothing is written out of bounds.
  std::string palette = Le32(0x00FFFFFF);
  std::string data("\x01\x00\x00\x02\xFF\xFF\x05\x00\x00\x00\x05\x00", 12);
  TBitmap b = Load(MakeBmpFile(2, 2, 8, 1, palette, data, 1));
  EXPECT_TRUE(SamePixels(MakeBitmap(2, 2, {0, 0, 0xFFFFFF, 0}), b));
}

}  // namespace
