// SPDX-License-Identifier: GPL-3.0-or-later
// The BMP Suite (tests/data/bmpsuite) against the expectations in its README: exact decoded pixels
// for the files that must load, refusal for the invalid ones, and deterministic pictures for the
// damaged ones.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "codecs/BmpCodec.h"
#include "core/Exceptions.h"
#include "support/TestSupport.h"

namespace {

using testing_support::PatternBitmap;
using testing_support::ReadFileBytes;
using testing_support::SamePixels;

// MD5 (RFC 1321), for comparing decoded pixels with the README's digests.
std::string Md5Hex(const std::string& message) {
  static const uint32_t k[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
      0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
      0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
      0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
      0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
      0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
      0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
      0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
      0xeb86d391};
  static const int r[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
  std::string m = message;
  uint64_t bits = uint64_t(message.size()) * 8;
  m.push_back(char(0x80));
  while (m.size() % 64 != 56) m.push_back('\0');
  for (int i = 0; i < 8; ++i) m.push_back(char(bits >> (8 * i)));
  uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  for (size_t off = 0; off < m.size(); off += 64) {
    uint32_t w[16];
    for (int i = 0; i < 16; ++i) {
      const auto* p = reinterpret_cast<const uint8_t*>(m.data() + off + 4 * i);
      w[i] =
          uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
    for (int i = 0; i < 64; ++i) {
      uint32_t f;
      int g;
      if (i < 16) {
        f = (b & c) | (~b & d);
        g = i;
      } else if (i < 32) {
        f = (d & b) | (~d & c);
        g = (5 * i + 1) % 16;
      } else if (i < 48) {
        f = b ^ c ^ d;
        g = (3 * i + 5) % 16;
      } else {
        f = c ^ (b | ~d);
        g = (7 * i) % 16;
      }
      uint32_t t = d;
      d = c;
      c = b;
      uint32_t x = a + f + k[i] + w[g];
      b = b + ((x << r[i]) | (x >> (32 - r[i])));
      a = t;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d;
  }
  char hex[33];
  for (int i = 0; i < 16; ++i)
    std::snprintf(hex + 2 * i, 3, "%02x", (h[i / 4] >> (8 * (i % 4))) & 0xFF);
  return std::string(hex, 32);
}

TEST(Md5, KnownDigests) {
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("The quick brown fox jumps over the lazy dog"),
            "9e107d9d372bb6826bd81d3542a419d6");
  EXPECT_EQ(Md5Hex(std::string(1000, 'a')), "cabe45dcc9ae5b66ba86600cca6b8ba8");
}

// The README's digest form: R, G, B per pixel, rows top first, no padding.
std::string PixelDigest(const TBitmap& b) {
  std::string rgb;
  rgb.reserve(size_t(b.Width()) * size_t(b.Height()) * 3);
  for (int y = 0; y < b.Height(); ++y) {
    const uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < b.Width(); ++x, p += 3) {
      rgb.push_back(char(p[2]));
      rgb.push_back(char(p[1]));
      rgb.push_back(char(p[0]));
    }
  }
  return Md5Hex(rgb);
}

std::string SuitePath(const std::string& name) {
  return std::string(TOLVANE_TEST_DATA_DIR) + "/bmpsuite/" + name;
}

enum class Outcome {
  kLoads,          // exact decoded pixels (digest)
  kRefused,        // "Bitmap image is not valid"
  kDeterministic,  // loads; undefined pixels black, the same on every decode
  kEndsEarly,      // cut short: refused as every reader refuses such a file
};

struct SuiteCase {
  const char* file;
  Outcome outcome;
  const char* digest;     // kLoads: expected digest
  const char* reference;  // kDeterministic: every pixel is black or equals this file's pixel
  int width = 127;
  int height = 64;
};

void PrintTo(const SuiteCase& c, std::ostream* os) {
  *os << c.file;
}

constexpr const char* kPal1 = "d79c57da6e5737ccb851dffc7c47ae9c";
constexpr const char* kPal8 = "2728f60f231380906e53a4786fb3c601";
constexpr const char* kRgb24 = "8701544300464fabfaf9e5e1aeffd472";
constexpr const char* kRgb16 = "be13ad649462843dc2c477f19e4ccb45";
constexpr const char* kRgba32 = "f9c885f54f4be45f5276138f84c523c4";

const SuiteCase kSuite[] = {
    // g/: all load.
    {"g/pal1.bmp", Outcome::kLoads, kPal1, nullptr},
    {"g/pal1bg.bmp", Outcome::kLoads, "c830037de93c12a5d093becd6918b383", nullptr},
    {"g/pal1wb.bmp", Outcome::kLoads, kPal1, nullptr},
    {"g/pal4.bmp", Outcome::kLoads, "38c9394a62d7e0155926c0e807717761", nullptr},
    {"g/pal4gs.bmp", Outcome::kLoads, "05e05b1aa6d0f61cb649202d807903cf", nullptr},
    {"g/pal4rle.bmp", Outcome::kLoads, "38c9394a62d7e0155926c0e807717761", nullptr},
    {"g/pal8-0.bmp", Outcome::kLoads, kPal8, nullptr},
    {"g/pal8.bmp", Outcome::kLoads, kPal8, nullptr},
    {"g/pal8gs.bmp", Outcome::kLoads, "2dff4320c3a79a7b8a34f9e31cf26dbd", nullptr},
    {"g/pal8nonsquare.bmp", Outcome::kLoads, "657f0350e46bd8d5209e4ba904f7c244", nullptr, 127, 32},
    {"g/pal8os2.bmp", Outcome::kLoads, kPal8, nullptr},
    {"g/pal8rle.bmp", Outcome::kLoads, kPal8, nullptr},
    {"g/pal8topdown.bmp", Outcome::kLoads, kPal8, nullptr},
    {"g/pal8v4.bmp", Outcome::kLoads, kPal8, nullptr},
    {"g/pal8v5.bmp", Outcome::kLoads, kPal8, nullptr},
    {"g/pal8w124.bmp", Outcome::kLoads, "3553b6699185afab037f2653f848eef6", nullptr, 124, 61},
    {"g/pal8w125.bmp", Outcome::kLoads, "bebff878fc465ac01d27e9075c48d99f", nullptr, 125, 62},
    {"g/pal8w126.bmp", Outcome::kLoads, "950c7476ddf0043e8da2e4ecfd72258a", nullptr, 126, 63},
    {"g/rgb16-565.bmp", Outcome::kLoads, "df3911759a9019d84845f1a3bd94707f", nullptr},
    {"g/rgb16-565pal.bmp", Outcome::kLoads, "df3911759a9019d84845f1a3bd94707f", nullptr},
    {"g/rgb16.bmp", Outcome::kLoads, kRgb16, nullptr},
    {"g/rgb16bfdef.bmp", Outcome::kLoads, kRgb16, nullptr},
    {"g/rgb24.bmp", Outcome::kLoads, kRgb24, nullptr},
    {"g/rgb24pal.bmp", Outcome::kLoads, kRgb24, nullptr},
    {"g/rgb32.bmp", Outcome::kLoads, kRgb24, nullptr},
    {"g/rgb32bf.bmp", Outcome::kLoads, kRgb24, nullptr},
    {"g/rgb32bfdef.bmp", Outcome::kLoads, kRgb24, nullptr},

    // q/: questionable. Where the README leaves the choice open (E), the comment says ours.
    {"q/pal1huffmsb.bmp", Outcome::kRefused, nullptr, nullptr},
    {"q/pal1p1.bmp", Outcome::kLoads, "d441d29a1ed7ea698c1bca7ff51da6b2", nullptr},
    // E: 2 bpp loads (checked separately below).
    {"q/pal4rlecut.bmp", Outcome::kDeterministic, nullptr, "g/pal4.bmp"},
    {"q/pal4rletrns.bmp", Outcome::kDeterministic, nullptr, "g/pal4.bmp"},
    {"q/pal8offs.bmp", Outcome::kLoads, kPal8, nullptr},
    {"q/pal8os2-hs.bmp", Outcome::kLoads, kPal8, nullptr},
    {"q/pal8os2-sz.bmp", Outcome::kLoads, kPal8, nullptr},
    {"q/pal8os2sp.bmp", Outcome::kLoads, kPal8, nullptr},     // E: the entries that fit
    {"q/pal8os2v2-16.bmp", Outcome::kLoads, kPal8, nullptr},  // E: OS/2 2.x loads
    {"q/pal8os2v2-40sz.bmp", Outcome::kLoads, kPal8, nullptr},
    {"q/pal8os2v2-sz.bmp", Outcome::kLoads, kPal8, nullptr},         // E
    {"q/pal8os2v2.bmp", Outcome::kLoads, kPal8, nullptr},            // E
    {"q/pal8oversizepal.bmp", Outcome::kRefused, nullptr, nullptr},  // E: more colours than 8 bits
    {"q/pal8rlecut.bmp", Outcome::kDeterministic, nullptr, "g/pal8.bmp"},
    {"q/pal8rletrns.bmp", Outcome::kDeterministic, nullptr, "g/pal8.bmp"},
    {"q/rgb16-231.bmp", Outcome::kLoads, "4ebb4f3d2506a8c59559acb25822a7d2", nullptr},
    {"q/rgb16-3103.bmp", Outcome::kLoads, "595e705007fdcd7b196a16df115ddf32", nullptr},
    {"q/rgb16faketrns.bmp", Outcome::kLoads, kRgb16, nullptr},
    {"q/rgb24jpeg.bmp", Outcome::kRefused, nullptr, nullptr},
    {"q/rgb24largepal.bmp", Outcome::kLoads, kRgb24, nullptr},
    {"q/rgb24lprof.bmp", Outcome::kLoads, kRgb24, nullptr},
    {"q/rgb24png.bmp", Outcome::kRefused, nullptr, nullptr},
    {"q/rgb24prof.bmp", Outcome::kLoads, kRgb24, nullptr},
    {"q/rgb24rle24.bmp", Outcome::kRefused, nullptr, nullptr},
    {"q/rgb32-111110.bmp", Outcome::kLoads, "eae9533563c9327d92ec4c777de016ee", nullptr},
    {"q/rgb32-7187.bmp", Outcome::kLoads, "e7b23f3db93c597bf58769aa3358996a", nullptr},
    {"q/rgb32-xbgr.bmp", Outcome::kLoads, kRgb24, nullptr},
    {"q/rgb32fakealpha.bmp", Outcome::kLoads, kRgb24, nullptr},
    {"q/rgb32h52.bmp", Outcome::kLoads, kRgb24, nullptr},  // E: 52-byte header loads
    {"q/rgba16-1924.bmp", Outcome::kLoads, "4a75e0488b988799ccd5369665c86d55", nullptr},
    {"q/rgba16-4444.bmp", Outcome::kLoads, "996b539b26dbc76634f119e367e7d259", nullptr},
    {"q/rgba16-5551.bmp", Outcome::kLoads, kRgb16, nullptr},
    {"q/rgba32-1.bmp", Outcome::kLoads, kRgba32, nullptr},
    {"q/rgba32-1010102.bmp", Outcome::kLoads, kRgba32, nullptr},
    {"q/rgba32-2.bmp", Outcome::kLoads, kRgba32, nullptr},
    {"q/rgba32-61754.bmp", Outcome::kLoads, "3dcb353fbc1b4fce9974ea79ab0b46c7", nullptr},
    {"q/rgba32-81284.bmp", Outcome::kLoads, kRgba32, nullptr},
    {"q/rgba32abf.bmp", Outcome::kLoads, kRgba32, nullptr},  // E: BI_ALPHABITFIELDS loads
    {"q/rgba32h56.bmp", Outcome::kLoads, kRgba32, nullptr},  // E: 56-byte header loads
    {"q/rgba64.bmp", Outcome::kRefused, nullptr, nullptr},   // E: 64 bpp refused

    // b/: bad. Survival cases (S) pin the outcome we chose.
    {"b/badbitcount.bmp", Outcome::kRefused, nullptr, nullptr},
    {"b/badbitssize.bmp", Outcome::kLoads, kPal1, nullptr},
    {"b/baddens1.bmp", Outcome::kLoads, kPal1, nullptr},
    {"b/baddens2.bmp", Outcome::kLoads, kPal1, nullptr},
    {"b/badfilesize.bmp", Outcome::kLoads, kPal1, nullptr},
    {"b/badheadersize.bmp", Outcome::kRefused, nullptr, nullptr},
    {"b/badpalettesize.bmp", Outcome::kRefused, nullptr, nullptr},
    {"b/badplanes.bmp", Outcome::kRefused, nullptr, nullptr},
    {"b/badrle.bmp", Outcome::kDeterministic, nullptr, nullptr},
    {"b/badrle4.bmp", Outcome::kDeterministic, nullptr, nullptr},
    {"b/badrle4bis.bmp", Outcome::kDeterministic, nullptr, nullptr},
    {"b/badrle4ter.bmp", Outcome::kDeterministic, nullptr, nullptr},
    {"b/badrlebis.bmp", Outcome::kDeterministic, nullptr, nullptr},
    {"b/badrleter.bmp", Outcome::kDeterministic, nullptr, nullptr},
    {"b/badwidth.bmp", Outcome::kRefused, nullptr, nullptr},
    {"b/pal8badindex.bmp", Outcome::kDeterministic, nullptr, nullptr},
    {"b/reallybig.bmp", Outcome::kRefused, nullptr, nullptr},
    {"b/rgb16-880.bmp", Outcome::kLoads, "574b2890b6498d0690bd84acb30f5b97", nullptr},
    {"b/rletopdown.bmp", Outcome::kLoads, kPal8, nullptr},
    {"b/shortfile.bmp", Outcome::kEndsEarly, nullptr, nullptr},
};

class BmpSuite : public ::testing::TestWithParam<SuiteCase> {};

TEST_P(BmpSuite, MatchesExpectation) {
  const SuiteCase& c = GetParam();
  const std::string path = SuitePath(c.file);
  // Whatever the file, out starts holding another picture; it must come out either replaced by the
  // decoded picture or exactly as it was.
  TBitmap out = PatternBitmap(7, 5, 11);
  out.SetPixelFormat(TPixelFormat::pf8bit);
  const TBitmap before = out;

  if (c.outcome == Outcome::kRefused || c.outcome == Outcome::kEndsEarly) {
    try {
      LoadBmpFromFile(path, out);
      FAIL() << c.file << " loaded; it should be refused";
    } catch (const EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), c.outcome == Outcome::kRefused ? "Bitmap image is not valid"
                                                            : kPictureEndsEarlyMessage);
    }
    const std::string bytes = ReadFileBytes(path);
    EXPECT_THROW(
        LoadBmpFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out),
        EInvalidGraphic);
    EXPECT_TRUE(SamePixels(before, out));
    EXPECT_EQ(out.PixelFormat(), TPixelFormat::pf8bit);
    return;
  }

  ASSERT_NO_THROW(LoadBmpFromFile(path, out)) << c.file;
  EXPECT_EQ(out.Width(), c.width);
  EXPECT_EQ(out.Height(), c.height);
  EXPECT_EQ(out.PixelFormat(), TPixelFormat::pf24bit);
  // The file is read in blocks straight from disk; the same bytes from memory decode the same.
  const std::string bytes = ReadFileBytes(path);
  TBitmap fromMemory = PatternBitmap(c.width, c.height, 5);
  LoadBmpFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), fromMemory);
  EXPECT_TRUE(SamePixels(out, fromMemory));
  if (c.outcome == Outcome::kLoads) {
    EXPECT_EQ(PixelDigest(out), c.digest) << c.file;
    return;
  }

  // Deterministic: a second decode into a bitmap holding different bytes gives the same picture.
  TBitmap again = PatternBitmap(c.width, c.height, 99);
  LoadBmpFromFile(path, again);
  EXPECT_TRUE(SamePixels(out, again));
  if (c.reference) {
    TBitmap reference;
    LoadBmpFromFile(SuitePath(c.reference), reference);
    ASSERT_EQ(reference.Width(), out.Width());
    ASSERT_EQ(reference.Height(), out.Height());
    int black = 0;
    for (int y = 0; y < out.Height(); ++y)
      for (int x = 0; x < out.Width(); ++x) {
        if (out.Pixel(x, y) == clBlack) {
          ++black;
          continue;
        }
        ASSERT_EQ(out.Pixel(x, y), reference.Pixel(x, y)) << "at " << x << ", " << y;
      }
    // The damage leaves some pixels undefined, and those come out black.
    int referenceBlack = 0;
    for (int y = 0; y < out.Height(); ++y)
      for (int x = 0; x < out.Width(); ++x) referenceBlack += reference.Pixel(x, y) == clBlack;
    EXPECT_GT(black, referenceBlack);
  }
}

std::string CaseName(const ::testing::TestParamInfo<SuiteCase>& info) {
  std::string name = info.param.file;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name.substr(0, name.size() - 4);
}

INSTANTIATE_TEST_SUITE_P(Files, BmpSuite, ::testing::ValuesIn(kSuite), CaseName);

TEST(BmpSuiteTable, CoversEveryFileOfTheSuite) {
  std::set<std::string> listed = {"q/pal2.bmp", "q/pal2color.bmp"};  // checked on their own
  for (const SuiteCase& c : kSuite) listed.insert(c.file);
  int files = 0;
  for (const char* folder : {"g", "q", "b"})
    for (const auto& entry : std::filesystem::directory_iterator(SuitePath(folder))) {
      ++files;
      std::string name = std::string(folder) + "/" + entry.path().filename().string();
      EXPECT_TRUE(listed.count(name)) << name << " has no expectation";
    }
  EXPECT_EQ(files, int(listed.size()));
}

// Two bits per pixel (Windows CE): the four palette entries in their index order.
TEST(BmpSuiteTwoBits, DecodesEveryIndexThroughThePalette) {
  TBitmap grey, colour;
  LoadBmpFromFile(SuitePath("q/pal2.bmp"), grey);
  LoadBmpFromFile(SuitePath("q/pal2color.bmp"), colour);
  ASSERT_EQ(grey.Width(), 127);
  ASSERT_EQ(grey.Height(), 64);
  ASSERT_EQ(colour.Width(), 127);
  // Both files share their indices: the colour at a pixel of one determines the other's.
  std::map<TColor, TColor> greyToColour;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 127; ++x) {
      TColor g = grey.Pixel(x, y), c = colour.Pixel(x, y);
      EXPECT_EQ(g & 0xFF, (g >> 8) & 0xFF) << "not grey at " << x << ", " << y;
      auto [it, fresh] = greyToColour.emplace(g, c);
      ASSERT_EQ(it->second, c) << "at " << x << ", " << y;
    }
  EXPECT_EQ(greyToColour.size(), 4u);
}

}  // namespace
