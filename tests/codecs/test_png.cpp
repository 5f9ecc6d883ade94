/*
 * Checks PNG writing and reading against results worked out here rather than by the codec under
 * test. Filtered rows are undone by a decoder written from the format's definitions, encoded files
 * are walked chunk by chunk and decoded again, and random samples of many colour types go through
 * MakePng while the expected pixels are computed beside them. Damaged inputs start from one good
 * file, changed at fixed byte offsets with the CRC repaired or left wrong. Compression bombs are
 * assembled from raw chunks. The memory source is state shared by the whole program, so a test
 * that sets it must put it back.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <sys/stat.h>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <vector>

#include "codecs/MemoryBudget.h"
#include "codecs/PngCodec.h"
#include "codecs/PngFilter.h"
#include "core/Exceptions.h"
#include "support/PngFiles.h"
#include "support/SaveChecks.h"
#include "support/TestSupport.h"

namespace {

using testing_support::FindPngChunk;
using testing_support::FixPngCrc;
using testing_support::GiveToUnprivilegedUser;
using testing_support::MakePng;
using testing_support::PatternBitmap;
using testing_support::PngBe32;
using testing_support::PngSpec;
using testing_support::PutPngBe32;
using testing_support::ReadFileBytes;
using testing_support::RunAsUnprivilegedUser;
using testing_support::SamePixels;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Decodes into a new bitmap. A refusal leaves as an exception, which fails the calling test.
TBitmap Load(const std::string& file) {
  TBitmap b;
  LoadPngFromMemory(reinterpret_cast<const uint8_t*>(file.data()), file.size(), b);
  return b;
}

// ---- the row filters ----

// Undoes a filter as a decoder does, from the format's definitions.
std::vector<uint8_t> Unfilter(png_filter::Type type, const std::vector<uint8_t>& filtered,
                              const std::vector<uint8_t>& prior) {
  // Rows are rebuilt from left to right because a predictor may need bytes of this same row that
  // are already restored.
  std::vector<uint8_t> row(filtered.size());
  for (size_t i = 0; i < row.size(); ++i) {
    // Pixels are three bytes wide, so a is the same channel of the pixel to the left, b the byte
    // above and c the byte above and to the left. The first pixel has no left neighbour and sees
    // zeros for a and c.
    const int a = i >= 3 ? row[i - 3] : 0, b = prior[i], c = i >= 3 ? prior[i - 3] : 0;
    int predictor = 0;
    switch (type) {
      case png_filter::kNone:
        break;
      case png_filter::kSub:
        predictor = a;
        break;
      case png_filter::kUp:
        predictor = b;
        break;
      case png_filter::kAverage:
        // The sum is taken in int: 200 and 100 average to 150, where a sum wrapped to 8 bits would
        // give 22.
        predictor = (a + b) / 2;
        break;
      case png_filter::kPaeth: {
        // With a = 10, b = 20, c = 10, p is 20 and the distances are 10, 0 and 10, so b is chosen.
        // Ties must go to a, then b, then c, or the decoder would part from the encoder.
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        break;
      }
    }
    // The format adds modulo 256: 250 filtered with a predictor of 10 gives 4.
    row[i] = uint8_t(filtered[i] + predictor);
  }
  return row;
}

// Applies each filter to random rows of one, two and eleven pixels; one pixel is the case with no
// left neighbour at all. The seed is fixed, so a failure repeats.
TEST(PngFilter, EveryFilterUndoesToTheRow) {
  std::mt19937 rng(3);
  for (size_t bytes : {size_t(3), size_t(6), size_t(33)}) {
    std::vector<uint8_t> row(bytes), prior(bytes), out(bytes);
    for (auto& v : row) v = uint8_t(rng());
    for (auto& v : prior) v = uint8_t(rng());
    // Counting from kNone to kPaeth relies on the enumerators being consecutive.
    for (uint8_t t = png_filter::kNone; t <= png_filter::kPaeth; ++t) {
      const auto type = png_filter::Type(t);
      png_filter::Apply(type, row.data(), prior.data(), bytes, out.data());
      EXPECT_EQ(Unfilter(type, out, prior), row) << "type " << int(t) << ", " << bytes << " bytes";
    }
  }
}

// Under a black row the ramp has bytes adding up to 276 unfiltered, but 78 with Sub: 10 + 20 + 30
// for the first pixel, then nine times 2. Paeth leaves the same bytes as Sub there, since its
// predictor falls to a when b and c are 0, so the first check depends on the tie rule too.
TEST(PngFilter, CheapestPicksTheFilterThatLeavesLeast) {
  const std::vector<uint8_t> ramp = {10, 20, 30, 12, 22, 32, 14, 24, 34, 16, 26, 36};
  std::vector<uint8_t> prior(ramp.size(), 0);
  // Under a black row, a ramp is cheapest as differences from the left.
  EXPECT_EQ(png_filter::Cheapest(ramp.data(), prior.data(), ramp.size()), png_filter::kSub);
  // A row equal to the one above costs nothing with Up.
  EXPECT_EQ(png_filter::Cheapest(ramp.data(), ramp.data(), ramp.size()), png_filter::kUp);
  // Zero costs nothing as it is, and so as differences from the left: ties go to the lower type.
  EXPECT_EQ(png_filter::Cheapest(prior.data(), ramp.data(), prior.size()), png_filter::kNone);
}

// ---- writing ----

TEST(PngWrite, IsEightBitRgbWithJustTheChunksNeeded) {
  const std::string file = EncodePng(PatternBitmap(5, 3));
  ASSERT_EQ(file.compare(0, 8, "\x89PNG\r\n\x1A\n"), 0);
  std::vector<std::string> chunks;
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so the step is 12 plus
  // the length. Needing 12 bytes left keeps the reads of length and type inside the file.
  for (size_t at = 8; at + 12 <= file.size(); at += 12 + PngBe32(file, at))
    chunks.push_back(file.substr(at + 4, 4));
  EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  // IHDR comes first, so its data starts at 16: 8 bytes of signature, 4 of length, 4 of type.
  // Width is at 16, height at 20 and the five single-byte fields start at 24.
  EXPECT_EQ(PngBe32(file, 16), 5u);
  EXPECT_EQ(PngBe32(file, 20), 3u);
  EXPECT_EQ(file.substr(24, 5), std::string("\x08\x02\x00\x00\x00", 5))
      << "8 bits, RGB, deflate, filter method 0, not interlaced";
  // libpng checks every CRC and the compressed data's checksum as it reads.
  TBitmap loaded = Load(file);
  EXPECT_TRUE(SamePixels(PatternBitmap(5, 3), loaded));
}

// Widths and heights of 1 cover rows without a left neighbour and pictures without a row above.
// The fixed filters run at one level, and the adaptive choice at four, from stored data at level 0
// up to 12.
TEST(PngWrite, RoundTripIsExactForEverySizeFilterAndLevel) {
  const std::pair<PngFilterChoice, int> settings[] = {
      {PngFilterChoice::kAdaptive, 6}, {PngFilterChoice::kAdaptive, 0},
      {PngFilterChoice::kAdaptive, 1}, {PngFilterChoice::kAdaptive, 12},
      {PngFilterChoice::kNone, 6},     {PngFilterChoice::kSub, 6},
      {PngFilterChoice::kUp, 6},       {PngFilterChoice::kPaeth, 6}};
  for (int width : {1, 2, 3, 5, 64}) {
    for (int height : {1, 3, 40}) {
      // The seed differs for each size, so the pictures are not cut from one pattern.
      TBitmap original = PatternBitmap(width, height, uint32_t(width * 10 + height));
      // Flat stretches and ramps too, so that the adaptive choice varies from row to row.
      for (int y = 0; y < height; y += 3)
        for (int x = 0; x < width; ++x) original.SetPixel(x, y, TColor(x % 4 ? 0x303030 : x * 3));
      for (auto [filter, level] : settings) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height << ", filter " << int(filter)
                                          << ", level " << level);
        TBitmap loaded = Load(EncodePng(original, {filter, level}));
        EXPECT_TRUE(SamePixels(original, loaded));
        EXPECT_EQ(loaded.PixelFormat(), TPixelFormat::pf24bit);
      }
    }
  }
}

TEST(PngWrite, SaveAndLoadThroughFiles) {
  TempDir dir;
  const std::string path = dir.File("picture.png");
  TBitmap original = PatternBitmap(7, 4);
  SavePngToFile(original, path);
  // Comparing whole files also requires the encoder to give the same bytes each time for the same
  // picture.
  EXPECT_EQ(ReadFileBytes(path), EncodePng(original));
  TBitmap loaded;
  LoadPngFromFile(path, loaded);
  EXPECT_TRUE(SamePixels(original, loaded));
  // A second, smaller picture goes over the same file and is loaded into the bitmap already in
  // use: both must take on the new picture and its size.
  TBitmap other = PatternBitmap(3, 2, 7);
  SavePngToFile(other, path);
  LoadPngFromFile(path, loaded);
  EXPECT_TRUE(SamePixels(other, loaded));
}

// Runs the save through the shared check for create errors, so that these tests give only the
// picture, the path and the expected reason.
void ExpectCreateError(const TBitmap& b, const std::string& path, const std::string& reason) {
  EXPECT_TRUE(testing_support::RefusedWithCreateError(
      [&](const std::string& p) { SavePngToFile(b, p); }, path, reason));
}

// The encoder itself throws EInvalidGraphic for an empty picture, while a save of the same picture
// must report a create error. A refused save must leave nothing behind, neither an empty file nor
// the missing folder.
TEST(PngWrite, EmptyPictureOrNoFolderGiveCreateError) {
  TempDir dir;
  ExpectCreateError(TBitmap(), dir.File("empty.png"), "");
  EXPECT_FALSE(std::filesystem::exists(dir.File("empty.png")));
  EXPECT_THROW(EncodePng(TBitmap()), EInvalidGraphic);
  ExpectCreateError(PatternBitmap(2, 2), dir.File("missing/picture.png"),
                    "No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

TEST(PngWrite, ReadOnlyFolderGivesCreateErrorAndKeepsTheOldFile) {
  // The replacement differs from the old file's picture in size and seed, so the two encodings
  // cannot be taken for each other.
  const TBitmap replacement = PatternBitmap(4, 4, 6);
  testing_support::ExpectReadOnlyFolderKeepsTheOldFile(
      [&](const std::string& path) { SavePngToFile(replacement, path); }, "picture.png",
      EncodePng(PatternBitmap(3, 3, 5)));
}

// ---- reading: every kind of PNG ----

// The colours a decoder must show, worked out from the samples by the format's rules: samples
// scaled to 8 bits, then transparency composed over white.
uint8_t To8(uint32_t v, int depth) {
  // The largest sample of a depth maps to 255: 1 at 1 bit gives 255, 5 at 4 bits gives 5 * 255 /
  // 15 = 85, and 32896 at 16 bits gives 128.
  return uint8_t(std::lround(double(v) * 255.0 / double((1u << depth) - 1)));
}
uint8_t OverWhite(uint8_t c, uint8_t a) {
  // Alpha 0 gives white and 255 the colour unchanged. Between them the result is rounded: 100 at
  // alpha 128 is (12800 + 32385) / 255 = 177.2, so 177.
  return uint8_t(std::lround((double(c) * a + 255.0 * (255 - a)) / 255.0));
}

// One kind of PNG to build. The table fills the fields by position, so their order matters, and
// flags left out are false.
struct Variety {
  const char* name;
  int colorType, bitDepth;
  bool paletteAlpha = false;  // tRNS for a palette
  bool transparent = false;   // tRNS for grey or RGB
  bool interlaced = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; failures then show the name instead of raw bytes.
void PrintTo(const Variety& v, std::ostream* os) {
  *os << v.name;
}

// A 13 x 11 picture (every Adam7 pass has pixels, some rows and columns end passes early) of
// random samples; the expected picture beside it.
std::pair<std::string, TBitmap> MakeVariety(const Variety& v) {
  PngSpec spec;
  spec.width = 13;
  spec.height = 11;
  spec.colorType = v.colorType;
  spec.bitDepth = v.bitDepth;
  spec.interlaced = v.interlaced;
  // Seeded from the kind, so each run builds the same file for it.
  std::mt19937 rng(uint32_t(v.colorType * 100 + v.bitDepth + v.interlaced));
  const uint32_t top = (1u << v.bitDepth) - 1;
  // At 8 bits the palette stops at 200 colours, fewer than the depth can address; 1 bit gives 2
  // entries. For the other colour types entries is 0, and the code below uses that as its test for
  // a palette.
  const int entries = v.colorType == PNG_COLOR_TYPE_PALETTE ? int(std::min(top + 1, 200u)) : 0;
  for (int i = 0; i < entries; ++i) spec.palette.push_back(rng() & 0xFFFFFF);
  // The last entry gets no alpha, because tRNS may be shorter than the palette and the entries
  // beyond it are opaque.
  if (v.paletteAlpha)
    for (int i = 0; i < entries - 1; ++i) spec.paletteAlpha.push_back(uint8_t(rng()));
  const int channels = v.colorType == PNG_COLOR_TYPE_GRAY || entries ? 1
                       : v.colorType == PNG_COLOR_TYPE_GRAY_ALPHA    ? 2
                       : v.colorType == PNG_COLOR_TYPE_RGB           ? 3
                                                                     : 4;
  // Indices stay below the number of palette entries, so none points outside the palette; other
  // samples use the full range of their depth.
  const uint32_t limit = entries ? uint32_t(entries) : top + 1;
  for (int i = 0; i < spec.width * spec.height * channels; ++i)
    spec.samples.push_back(uint16_t(rng() % limit));
  if (v.transparent) {
    // The colour of a few pixels, which must show white.
    spec.transparent.assign(spec.samples.begin(), spec.samples.begin() + channels);
    // The first pixel supplies the transparent colour, which is copied to pixels 5, 12, 19 and so
    // on. Random 16-bit samples would hardly ever match it by chance.
    for (int i = 5 * channels; i < spec.width * spec.height * channels; i += 7 * channels)
      std::copy(spec.transparent.begin(), spec.transparent.end(), spec.samples.begin() + i);
  }

  TBitmap expected(spec.width, spec.height);
  for (int y = 0; y < spec.height; ++y) {
    for (int x = 0; x < spec.width; ++x) {
      // Samples lie row by row from the top with their channels together, for interlaced kinds as
      // well.
      const uint16_t* s = &spec.samples[size_t((y * spec.width + x) * channels)];
      uint8_t r, g, b, a = 255;
      if (entries) {
        const uint32_t c = spec.palette[s[0]];
        r = uint8_t(c >> 16), g = uint8_t(c >> 8), b = uint8_t(c);
        // Indices past the end of the alpha list keep the opaque 255 set above.
        if (s[0] < spec.paletteAlpha.size()) a = spec.paletteAlpha[s[0]];
      } else if (channels <= 2) {
        r = g = b = To8(s[0], v.bitDepth);
        if (channels == 2) a = To8(s[1], v.bitDepth);
      } else {
        r = To8(s[0], v.bitDepth), g = To8(s[1], v.bitDepth), b = To8(s[2], v.bitDepth);
        if (channels == 4) a = To8(s[3], v.bitDepth);
      }
      // Compared at full depth, before scaling: greys 0x1234 and 0x1235 both become 18 in 8 bits,
      // but only the exact match is transparent.
      if (v.transparent && std::equal(spec.transparent.begin(), spec.transparent.end(), s)) a = 0;
      // TColor keeps red in the lowest byte, then green, then blue, the reverse of the 0xRRGGBB
      // values in the palette.
      expected.SetPixel(x, y,
                        TColor(OverWhite(r, a) | OverWhite(g, a) << 8 | OverWhite(b, a) << 16));
    }
  }
  return {MakePng(spec), expected};
}

const Variety kVarieties[] = {
    {"palette 1 bit", PNG_COLOR_TYPE_PALETTE, 1},
    {"palette 2 bits", PNG_COLOR_TYPE_PALETTE, 2},
    {"palette 4 bits", PNG_COLOR_TYPE_PALETTE, 4},
    {"palette 8 bits", PNG_COLOR_TYPE_PALETTE, 8},
    {"palette 8 bits with tRNS", PNG_COLOR_TYPE_PALETTE, 8, true},
    {"palette 2 bits with tRNS interlaced", PNG_COLOR_TYPE_PALETTE, 2, true, false, true},
    {"grey 1 bit", PNG_COLOR_TYPE_GRAY, 1},
    {"grey 2 bits", PNG_COLOR_TYPE_GRAY, 2},
    {"grey 4 bits", PNG_COLOR_TYPE_GRAY, 4},
    {"grey 8 bits", PNG_COLOR_TYPE_GRAY, 8},
    {"grey 16 bits", PNG_COLOR_TYPE_GRAY, 16},
    {"grey 4 bits with tRNS", PNG_COLOR_TYPE_GRAY, 4, false, true},
    {"grey 16 bits with tRNS", PNG_COLOR_TYPE_GRAY, 16, false, true},
    {"grey and alpha 8 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
    {"grey and alpha 16 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
    {"RGB 8 bits", PNG_COLOR_TYPE_RGB, 8},
    {"RGB 16 bits", PNG_COLOR_TYPE_RGB, 16},
    {"RGB 8 bits with tRNS", PNG_COLOR_TYPE_RGB, 8, false, true},
    {"RGBA 8 bits", PNG_COLOR_TYPE_RGBA, 8},
    {"RGBA 16 bits", PNG_COLOR_TYPE_RGBA, 16},
    {"RGB 8 bits interlaced", PNG_COLOR_TYPE_RGB, 8, false, false, true},
    {"RGBA 16 bits interlaced", PNG_COLOR_TYPE_RGBA, 16, false, false, true},
    {"grey 1 bit interlaced", PNG_COLOR_TYPE_GRAY, 1, false, false, true},
};

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique,
// so table names must still differ after the replacement: "grey 1 bit" becomes grey_1_bit. The
// cast is needed because isalnum is undefined for negative char values.
std::string TestName(const char* name) {
  std::string n = name;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

class PngVariety : public ::testing::TestWithParam<Variety> {};

TEST_P(PngVariety, OpensPixelForPixelOverWhite) {
  auto [file, expected] = MakeVariety(GetParam());
  ASSERT_FALSE(file.empty());
  // Byte 24 is the bit depth and 25 the colour type. If the file had been written as another kind,
  // the test would pass without covering the one named.
  EXPECT_EQ(file[24 + 1], char(GetParam().colorType)) << "libpng kept the kind asked for";
  // Into a used picture of another size and format.
  TBitmap out = PatternBitmap(2, 9);
  // The old size and the 8-bit format must both give way to those of the loaded picture.
  out.SetPixelFormat(TPixelFormat::pf8bit);
  LoadPngFromMemory(reinterpret_cast<const uint8_t*>(file.data()), file.size(), out);
  EXPECT_TRUE(SamePixels(expected, out));
  EXPECT_EQ(out.PixelFormat(), TPixelFormat::pf24bit);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PngVariety, ::testing::ValuesIn(kVarieties),
                         [](const auto& info) { return TestName(info.param.name); });

// ---- reading: damage ----

std::string Good() {
  // The sound file that the damaged cases start from; it is encoded anew on each call.
  return EncodePng(PatternBitmap(6, 5, 4));
}

// Takes the file by value, so the change is made to a copy that is then returned.
std::string With(std::string f, const std::function<void(std::string&)>& change) {
  change(f);
  return f;
}

// Flips a byte in the first chunk of that type, with the CRC made right again or not.
std::string Damaged(const char type[4], size_t offsetInData, bool fixCrc) {
  std::string f = Good();
  const size_t at = FindPngChunk(f, type);
  // The offset found is that of the chunk's length field, so its data starts 8 bytes on. XOR with
  // a value other than zero is certain to change the byte.
  f[at + 8 + offsetInData] = char(f[at + 8 + offsetInData] ^ 0x5A);
  if (fixCrc) FixPngCrc(f, at);
  return f;
}

// The data intact, its CRC wrong.
std::string BadCrc(const char type[4]) {
  std::string f = Good();
  const size_t at = FindPngChunk(f, type);
  // The CRC follows the data, whose length is read from the chunk; one bit of its last byte is
  // flipped.
  const size_t crc = at + 8 + PngBe32(f, at);
  f[crc + 3] = char(f[crc + 3] ^ 1);
  return f;
}

// Rewrites width and height in IHDR, which starts at byte 8, and repairs its CRC, so that the
// refusal comes from the size and not from the checksum.
std::string Claiming(uint32_t width, uint32_t height) {
  std::string f = Good();
  PutPngBe32(f, 16, width);
  PutPngBe32(f, 20, height);
  FixPngCrc(f, 8);
  return f;
}

struct Damage {
  const char* name;
  // A function rather than the bytes, so the file is built when its test runs and not while the
  // table is initialised.
  std::function<std::string()> file;
  // A piece of libpng's reason, shown in brackets; null for a file cut short, which every reader
  // refuses with the same message.
  const char* reason;
};

void PrintTo(const Damage& d, std::ostream* os) {
  *os << d.name;
}

// Size cases sit just past the limits: 65535 x 4097 is 268,496,895 pixels against 2^28 =
// 268,435,456, while one row fewer would fit. "bad compressed data" changes the first zlib byte,
// whose low four bits must be 8 for deflate and become 2; its CRC is repaired so that the fault
// reaches the decompressor.
const Damage kDamage[] = {
    {"empty", [] { return std::string(); }, ""},
    {"not a PNG", [] { return std::string("GIF89a and then some more bytes"); }, "PNG"},
    {"signature only", [] { return Good().substr(0, 8); }, nullptr},
    {"cut in the header", [] { return Good().substr(0, 20); }, nullptr},
    {"cut in the image data",
     [] {
       // Keeps the chunk's length and type and ten bytes of its data.
       const std::string f = Good();
       return f.substr(0, FindPngChunk(f, "IDAT") + 8 + 10);
     },
     nullptr},
    {"IEND missing",
     [] {
       // The image data is complete here, yet the file must still be refused as cut short.
       const std::string f = Good();
       return f.substr(0, FindPngChunk(f, "IEND"));
     },
     nullptr},
    {"CRC error in IHDR", [] { return BadCrc("IHDR"); }, "CRC"},
    {"CRC error in IDAT", [] { return BadCrc("IDAT"); }, "CRC"},
    {"IDAT changed, its CRC not", [] { return Damaged("IDAT", 5, false); }, ""},
    {"bad compressed data", [] { return Damaged("IDAT", 0, true); }, ""},
    {"unknown filter type",
     [] {
       return With(Good(), [](std::string& f) {
         // Byte 27 is the header's filter method, for which the format defines only 0 in a plain
         // PNG file.
         f[24 + 3] = 1;
         FixPngCrc(f, 8);
       });
     },
     ""},
    {"bit depth 3",
     [] {
       return With(Good(), [](std::string& f) {
         // The format allows depths of 1, 2, 4, 8 and 16 only.
         f[24] = 3;
         FixPngCrc(f, 8);
       });
     },
     ""},
    {"width 0", [] { return Claiming(0, 5); }, ""},
    {"wider than 65535", [] { return Claiming(65536, 5); }, ""},
    {"2^31 a side", [] { return Claiming(0x80000000u, 0x80000000u); }, ""},
    {"more than 2^28 pixels", [] { return Claiming(65535, 4097); }, "size limits"},
    {"palette file without a palette",
     [] {
       return With(Good(), [](std::string& f) {
         // Colour type 3 needs a PLTE chunk before the image data, and the RGB file this starts
         // from has none.
         f[24 + 1] = 3;
         FixPngCrc(f, 8);
       });
     },
     ""},
};

class PngDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(PngDamage, IsInvalidAndLeavesThePictureAlone) {
  const std::string file = GetParam().file();
  TBitmap out = PatternBitmap(3, 2, 8);
  out.SetPixelFormat(TPixelFormat::pf1bit);
  // Copied after the format change, so it holds exactly what the load is given. A decoder that
  // wrote into the caller's bitmap before the whole file had been accepted would fail the
  // comparisons below.
  const TBitmap before = out;
  try {
    LoadPngFromMemory(reinterpret_cast<const uint8_t*>(file.data()), file.size(), out);
    ADD_FAILURE() << "loaded";
  } catch (const EInvalidGraphic& e) {
    if (!GetParam().reason) {
      EXPECT_EQ(e.Message(), kPictureEndsEarlyMessage);
    } else {
      // rfind from position 0 can match only at the start, so this tests the message's prefix.
      EXPECT_EQ(e.Message().rfind("PNG image is not valid (", 0), 0u) << e.Message();
      EXPECT_NE(e.Message().find(GetParam().reason), std::string::npos) << e.Message();
    }
  }
  EXPECT_TRUE(SamePixels(before, out));
  EXPECT_EQ(out.PixelFormat(), TPixelFormat::pf1bit);
  // From a file, as Open reads it: the same verdict.
  TempDir dir;
  WriteFileBytes(dir.File("damaged.png"), file);
  EXPECT_THROW(LoadPngFromFile(dir.File("damaged.png"), out), EInvalidGraphic);
  EXPECT_TRUE(SamePixels(before, out));
}

INSTANTIATE_TEST_SUITE_P(Cases, PngDamage, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return TestName(info.param.name); });

TEST(PngRead, DamagedAncillaryChunksAreDroppedAndTrailingDataIgnored) {
  // A text chunk with a wrong CRC before the image data, and junk after IEND.
  std::string f = Good();
  const size_t idat = FindPngChunk(f, "IDAT");
  // The length is given because the literal contains zero bytes: 4 for the length field, 4 for
  // tEXt and 5 of data make 13. The four X characters stand where the CRC belongs.
  std::string text = std::string("\0\0\0\x05tEXtab\0cd", 13) + "XXXX";
  f.insert(idat, text);
  f += "trailing junk";
  EXPECT_TRUE(SamePixels(PatternBitmap(6, 5, 4), Load(f)));
}

// ---- reading: the work is bounded by the picture ----

std::string Chunk(const char type[4], const std::string& data) {
  // Length and CRC start as zeros and are filled in once the string has its final size, so the
  // pointer taken below stays valid.
  std::string c = std::string(4, '\0') + std::string(type, 4) + data + std::string(4, '\0');
  PutPngBe32(c, 0, uint32_t(data.size()));
  // A PNG CRC covers the type and the data but not the length field, hence the start at 4 and the
  // count of 4 plus the data.
  const auto* bytes = reinterpret_cast<const Bytef*>(c.data() + 4);
  PutPngBe32(c, 8 + data.size(), uint32_t(crc32(0, bytes, uInt(4 + data.size()))));
  return c;
}

// A megabyte of zeros compressed: the zlib header and the first block, then one more block, each
// ended with a sync flush, so that blocks can be repeated to make a stream of any length.
struct ZeroBlocks {
  std::string first, next;
};
ZeroBlocks CompressedZeros() {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, 9), Z_OK);
  std::vector<Bytef> zeros(1 << 20, 0), out(1 << 16);
  ZeroBlocks blocks;
  // Both blocks come from one stream. By the second, the window holds nothing but zeros, and it is
  // the same after it, so repeating that block stays valid.
  for (std::string* block : {&blocks.first, &blocks.next}) {
    z.next_in = zeros.data();
    z.avail_in = uInt(zeros.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    // The sync flush ends the output on a byte boundary, which lets blocks be joined as strings.
    EXPECT_EQ(deflate(&z, Z_SYNC_FLUSH), Z_OK);
    EXPECT_EQ(z.avail_in, 0u);
    block->assign(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
  }
  // The stream is never finished, so the blocks contain neither a final-block mark nor the closing
  // checksum.
  deflateEnd(&z);
  return blocks;
}

// A 10 x 10 RGB file whose image data goes on far past its rows, as a compression bomb does:
// `megabytes` of zeros (its rows are the first 310 of them, all black), in IDAT chunks of 64 kB,
// a stream that never ends, then IEND. A reader that inflated everything before IEND would
// find the stream unfinished and refuse the file.
std::string ZeroBomb(int megabytes) {
  const ZeroBlocks blocks = CompressedZeros();
  std::string stream = blocks.first;
  // Starts at 1 because the first block already stands for one megabyte.
  for (int i = 1; i < megabytes; ++i) stream += blocks.next;
  // The three bytes left at zero mean deflate, filter method 0 and no interlacing. A row takes 1
  // filter byte and 30 of pixels, so ten rows take 310.
  std::string header(13, '\0');
  PutPngBe32(header, 0, 10);
  PutPngBe32(header, 4, 10);
  header[8] = 8;  // bit depth
  header[9] = 2;  // RGB
  std::string f = std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", header);
  for (size_t at = 0; at < stream.size(); at += 65536) f += Chunk("IDAT", stream.substr(at, 65536));
  return f + Chunk("IEND", "");
}

TEST(PngRead, StopsAtTheLastRowHoweverMuchImageDataFollows) {
  // 256 MB of zeros in about 256 kB.
  const std::string bomb = ZeroBomb(256);
  ASSERT_LT(bomb.size(), size_t(300) << 10);
  TBitmap out = PatternBitmap(3, 2, 8);
  ASSERT_NO_THROW(
      LoadPngFromMemory(reinterpret_cast<const uint8_t*>(bomb.data()), bomb.size(), out));
  // Each row inflates to filter type 0 and zero samples, so the result is compared with a new
  // bitmap of that size.
  EXPECT_TRUE(SamePixels(TBitmap(10, 10), out));
  TempDir dir;
  WriteFileBytes(dir.File("bomb.png"), bomb);
  TBitmap fromFile = PatternBitmap(3, 2, 8);
  ASSERT_NO_THROW(LoadPngFromFile(dir.File("bomb.png"), fromFile));
  EXPECT_TRUE(SamePixels(TBitmap(10, 10), fromFile));
}

TEST(PngRead, ChunksAfterTheLastRowAreStillCheckedToIend) {
  const std::string bomb = ZeroBomb(4);
  // The type follows the 4-byte length, so stepping back 4 gives the chunk's start. Four megabytes
  // of zeros shrink to a few kB, so this one chunk holds both the rows and the excess.
  const size_t lastIdat = bomb.rfind("IDAT") - 4;
  std::string badCrc = bomb;
  const size_t crc = lastIdat + 8 + PngBe32(bomb, lastIdat);
  badCrc[crc] = char(badCrc[crc] ^ 1);
  // The cut keeps 12 bytes of the chunk's data, and dropping the last 12 bytes of the file removes
  // exactly the empty IEND chunk.
  struct Case {
    const char* name;
    std::string file;
    std::string message;
  } cases[] = {
      {"CRC error in the last IDAT", badCrc, "PNG image is not valid (IDAT: CRC error)"},
      {"cut in the last IDAT", bomb.substr(0, lastIdat + 20), kPictureEndsEarlyMessage},
      {"IEND missing", bomb.substr(0, bomb.size() - 12), kPictureEndsEarlyMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap out = PatternBitmap(3, 2, 8);
    const TBitmap before = out;
    try {
      LoadPngFromMemory(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), out);
      ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_TRUE(SamePixels(before, out));
  }
}

TEST(PngRead, PictureBeyondTheMemoryBudgetIsRefusedBeforeDecoding) {
  SetAvailableMemorySource([] { return uint64_t(1) << 20; });
  TBitmap out = PatternBitmap(2, 2);
  const TBitmap before = out;
  // 1000 x 1000 needs 4 copies of 3 MB: more than 1 MB.
  const std::string f = EncodePng(TBitmap(1000, 1000));
  // EXPECT rather than ASSERT, so that a failure here does not skip the reset of the memory source
  // below, which would leave later tests with 1 MB.
  EXPECT_THROW(LoadPngFromMemory(reinterpret_cast<const uint8_t*>(f.data()), f.size(), out),
               EOutOfResources);
  SetAvailableMemorySource(nullptr);
  EXPECT_TRUE(SamePixels(before, out));
}

// The message must carry both the path and the system's reason. Another exception type is not
// caught and fails the test.
TEST(PngRead, MissingFileGivesOpenError) {
  TempDir dir;
  TBitmap out;
  try {
    LoadPngFromFile(dir.File("missing.png"), out);
    ADD_FAILURE() << "loaded";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(),
              "Cannot open file " + dir.File("missing.png") + ": No such file or directory");
  }
}

}  // namespace
