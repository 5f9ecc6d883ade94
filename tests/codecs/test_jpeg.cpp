// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG fixtures are made here, at test time, with the libjpeg encoder the program links anyway,
// then damaged by patching their markers.
#include <gtest/gtest.h>

#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "codecs/JpegCodec.h"
#include "codecs/MemoryBudget.h"
#include "core/Exceptions.h"
#include "support/TestSupport.h"

namespace {

using testing_support::PatternBitmap;
using testing_support::ReadFileBytes;
using testing_support::SamePixels;
using testing_support::TempDir;

// The error manager must stay the first member: libjpeg hands back a pointer to it, which
// FixtureErrorExit casts to the whole struct to reach the jump buffer.
struct FixtureTrap {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

}  // namespace

extern "C" {
// libjpeg does not expect its error_exit to return, and its default one ends the process. Jumping
// back to the setjmp in the calling helper turns a failure into an ordinary result.
[[noreturn]] static void FixtureErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<FixtureTrap*>(cinfo->err)->jump, 1);
}
// Replaces libjpeg's emit_message so that warnings and trace messages print nothing.
static void FixtureSilence(j_common_ptr, int) {}
}

namespace {

enum class Colour { kRgb, kGrey, kCmykAdobe, kCmykPlain, kYcck };

// The defaults give a baseline Huffman-coded colour file, so a test sets just the fields it is
// about.
struct Fixture {
  Colour colour = Colour::kRgb;
  bool progressive = false;
  bool arithmetic = false;
  bool fullChroma = false;  // 4:4:4 instead of libjpeg's 4:2:0
  int quality = 90;
};

// Samples packed row after row (components per pixel as the colour needs). False on failure.
bool CompressSamples(const Fixture* f, const uint8_t* samples, int width, int height,
                     unsigned char** out, unsigned long* outSize) {
  // Zeroed so that jpeg_destroy_compress finds no memory manager to release if creation itself
  // fails. The locals here have no destructors, which a longjmp would skip.
  jpeg_compress_struct cinfo{};
  FixtureTrap trap;
  // jpeg_std_error fills in the whole error manager, so the replacement handler must be set after
  // it; both must be in place before jpeg_create_compress, which can already fail.
  cinfo.err = jpeg_std_error(&trap.pub);
  trap.pub.error_exit = FixtureErrorExit;
  if (setjmp(trap.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  // With *out null on entry, libjpeg allocates the buffer itself and the caller has to free it.
  jpeg_mem_dest(&cinfo, out, outSize);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  const bool cmyk = f->colour != Colour::kRgb && f->colour != Colour::kGrey;
  cinfo.input_components = f->colour == Colour::kGrey ? 1 : cmyk ? 4 : 3;
  cinfo.in_color_space = f->colour == Colour::kGrey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
  // The defaults follow from the input colour space, so that must be set first. This call also
  // resets the other parameters, so the fixture's choices have to come after it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, f->quality, TRUE);
  if (f->colour == Colour::kYcck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
  // Without the Adobe marker the file does not announce inverted inks. The defaults for CMYK turn
  // the marker on, so it is switched off here.
  if (f->colour == Colour::kCmykPlain) cinfo.write_Adobe_marker = FALSE;
  // The first component is sampled 2 x 2 against the chroma by default; 1 x 1 puts all components
  // at full resolution.
  if (f->fullChroma) cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
  cinfo.arith_code = f->arithmetic ? TRUE : FALSE;
  // The scan script is built for the components chosen so far, so this must follow the colour
  // space settings.
  if (f->progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t stride = size_t(width) * size_t(cinfo.input_components);
  // jpeg_write_scanlines advances next_scanline, which both ends the loop and selects the next
  // packed row.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(samples + cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

// A smooth picture, kind to lossy compression: red, green, blue ramps.
TBitmap Smooth(int w, int h) {
  TBitmap b(w, h);
  b.SetPixelFormat(TPixelFormat::pf24bit);
  // The max(1, ...) guards avoid dividing by zero when a side is one pixel. At 64 x 48 blue runs
  // from 0 at x = 0 to 255 at x = 63.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.SetPixel(
          x, y,
          RGBColor(uint8_t((x + y) * 255 / std::max(1, w + h - 2)),
                   uint8_t(y * 255 / std::max(1, h - 1)), uint8_t(x * 255 / std::max(1, w - 1))));
  return b;
}

// A picture with gentle slopes whatever its size, for round trips of small pictures.
TBitmap Gentle(int w, int h) {
  TBitmap b(w, h);
  b.SetPixelFormat(TPixelFormat::pf24bit);
  // Neighbouring pixels differ by at most 2 in a channel, whereas Smooth would jump from 0 to 255
  // across two pixels. The values must fit a byte: at 64 x 48 the largest is 120 + 63 + 47 = 230,
  // but red would wrap beyond 98 columns.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.SetPixel(x, y, RGBColor(uint8_t(60 + 2 * x), uint8_t(90 + 2 * y), uint8_t(120 + x + y)));
  return b;
}

// The black ink of the CMYK fixtures: more towards the right.
uint8_t InkK(int x) {
  // Fits a byte up to x = 127; the 64-pixel-wide fixtures reach 126.
  return uint8_t(x * 2);
}

// What a CMYK fixture of Smooth(w, h) shows.
TBitmap ExpectedCmyk(int w, int h) {
  TBitmap b = Smooth(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = b.ScanLine(y) + 3 * x;
      // Black ink darkens the three channels alike. At x = 63 the ink is 126, so a blue of 255
      // becomes 255 * 129 / 255 = 129.
      for (int i = 0; i < 3; ++i) p[i] = uint8_t(p[i] * (255 - InkK(x)) / 255);
    }
  return b;
}

// Turns a picture into the samples the chosen colour layout needs and compresses them. The picture
// must be 24-bit, because its rows are read as three bytes a pixel, blue first.
std::string MakeJpeg(const TBitmap& picture, const Fixture& f) {
  const int w = picture.Width(), h = picture.Height();
  std::vector<uint8_t> samples;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = picture.ScanLine(y) + 3 * x;
      uint8_t r = p[2], g = p[1], b = p[0];
      switch (f.colour) {
        case Colour::kRgb:
          samples.insert(samples.end(), {r, g, b});
          break;
        case Colour::kGrey:
          // Green alone serves as the grey level, which is why the grey test compares against the
          // green channel.
          samples.push_back(g);
          break;
        case Colour::kCmykPlain:  // ink amounts as they are
          samples.insert(samples.end(),
                         {uint8_t(255 - r), uint8_t(255 - g), uint8_t(255 - b), InkK(x)});
          break;
        case Colour::kCmykAdobe:  // Adobe's convention: inverted, 255 = no ink
        case Colour::kYcck:
          // The ink for red is 255 - r and inverting it gives r again, so the colours go in
          // unchanged. libjpeg takes CMYK samples for YCCK too and converts them itself.
          samples.insert(samples.end(), {r, g, b, uint8_t(255 - InkK(x))});
          break;
      }
    }
  // Null asks jpeg_mem_dest to allocate. The bytes are copied into the string before the buffer is
  // freed, with free because libjpeg used malloc.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  bool ok = CompressSamples(&f, samples.data(), w, h, &buffer, &size);
  std::string bytes = ok ? std::string(reinterpret_cast<char*>(buffer), size) : std::string();
  std::free(buffer);
  if (!ok) ADD_FAILURE() << "could not make the fixture";
  return bytes;
}

// Position of the first marker FF <code> (markers cannot occur inside entropy data).
size_t FindMarker(const std::string& f, uint8_t code, size_t from = 0) {
  // Writing the bound as i + 1 < size also copes with an empty file, where size - 1 would wrap
  // around.
  for (size_t i = from; i + 1 < f.size(); ++i)
    if (uint8_t(f[i]) == 0xFF && uint8_t(f[i + 1]) == code) return i;
  return std::string::npos;
}

// JPEG stores its 16-bit fields high byte first: 16385 is written as 0x40 0x01.
void Put16Big(std::string& f, size_t at, unsigned v) {
  f[at] = char(v >> 8);
  f[at + 1] = char(v);
}

// Frame header fields: FF Cn, length, precision, height, width.
std::string WithFrame(std::string f, int precision, unsigned width, unsigned height) {
  // Looks for a baseline frame first, then a progressive one. From the marker, precision is at +4,
  // height at +5 and width at +7, so height comes before width in the file. The compressed data is
  // left as it was and no longer matches the new size.
  size_t sof = FindMarker(f, 0xC0);
  if (sof == std::string::npos) sof = FindMarker(f, 0xC2);
  if (sof == std::string::npos) {
    ADD_FAILURE() << "no frame header";
    return f;
  }
  f[sof + 4] = char(precision);
  Put16Big(f, sof + 5, height);
  Put16Big(f, sof + 7, width);
  return f;
}

TBitmap Decode(const std::string& f) {
  TBitmap b;
  LoadJpegFromMemory(reinterpret_cast<const uint8_t*>(f.data()), f.size(), b);
  return b;
}

// Largest difference of any channel of any pixel, over the first `rows` rows (all by default).
int MaxDifference(const TBitmap& a, const TBitmap& b, int rows = -1) {
  // Works on raw row bytes, so both pictures must be 24-bit and b at least as large as the part
  // compared; callers check the size first. The bytes are widened to int so that a negative
  // difference does not wrap.
  int worst = 0;
  for (int y = 0; y < (rows < 0 ? a.Height() : rows); ++y)
    for (int i = 0; i < 3 * a.Width(); ++i)
      worst = std::max(worst, std::abs(int(a.ScanLine(y)[i]) - int(b.ScanLine(y)[i])));
  return worst;
}

// Multiples of 16, so the pictures fill whole 16 x 16 blocks even with halved chroma.
constexpr int kW = 64, kH = 48;

// ---- fixtures that open ----

TEST(JpegRead, ColourFilesOpenCloseToTheirPicture) {
  const TBitmap picture = Smooth(kW, kH);
  const TBitmap baseline = Decode(MakeJpeg(picture, {}));
  // The sizes are asserted, not just expected, because MaxDifference would read outside a smaller
  // picture.
  ASSERT_EQ(baseline.Width(), kW);
  ASSERT_EQ(baseline.Height(), kH);
  EXPECT_EQ(baseline.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_LE(MaxDifference(picture, baseline), 12);
  // The same coefficients in other codings decode to exactly the same pixels.
  Fixture progressive;
  progressive.progressive = true;
  EXPECT_TRUE(SamePixels(baseline, Decode(MakeJpeg(picture, progressive))));
  Fixture arithmetic;
  // Needs a libjpeg with arithmetic coding built in; without it the encoder fails and MakeJpeg
  // reports that.
  arithmetic.arithmetic = true;
  EXPECT_TRUE(SamePixels(baseline, Decode(MakeJpeg(picture, arithmetic))));
}

TEST(JpegRead, GreyFileOpensInColour) {
  const TBitmap picture = Smooth(kW, kH);
  Fixture grey;
  grey.colour = Colour::kGrey;
  TBitmap b = Decode(MakeJpeg(picture, grey));
  ASSERT_EQ(b.Width(), kW);
  ASSERT_EQ(b.Height(), kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint8_t* p = b.ScanLine(y) + 3 * x;
      ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << "not grey at " << x << ", " << y;
      ASSERT_NEAR(p[0], picture.ScanLine(y)[3 * x + 1], 6) << "at " << x << ", " << y;
    }
}

TEST(JpegRead, CmykAndYcckFilesAreConvertedToColour) {
  const TBitmap expected = ExpectedCmyk(kW, kH);
  // The three files store their inks differently but show the same picture, so one expected result
  // serves them all. A wrongly inverted ink would go far beyond the tolerance of 12.
  for (Colour colour : {Colour::kCmykAdobe, Colour::kCmykPlain, Colour::kYcck}) {
    SCOPED_TRACE(int(colour));
    Fixture f;
    f.colour = colour;
    TBitmap b = Decode(MakeJpeg(Smooth(kW, kH), f));
    ASSERT_EQ(b.Width(), kW);
    ASSERT_EQ(b.Height(), kH);
    EXPECT_LE(MaxDifference(expected, b), 12);
  }
}

TEST(JpegRead, FileCutInTheScanIsRefusedSilentlyAsEndingEarly) {
  const int h = 128;  // eight rows of blocks
  const std::string whole = MakeJpeg(Smooth(kW, h), {});
  const size_t scan = FindMarker(whole, 0xDA);
  // Keeps the headers and 60 % of what follows the scan marker, so the end-of-image marker is lost
  // too.
  const std::string cut = whole.substr(0, scan + (whole.size() - scan) * 6 / 10);
  ::testing::internal::CaptureStderr();
  TBitmap b = PatternBitmap(3, 3, 1);
  const TBitmap before = b;
  try {
    LoadJpegFromMemory(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), b);
    ADD_FAILURE() << "loaded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), kPictureEndsEarlyMessage);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "warnings must stay silent";
  EXPECT_TRUE(SamePixels(before, b));
}

TEST(JpegRead, WholeFileWithItsScanEndingAtAMarkerOpensWithGreyBelow) {
  // The scan stops at the end-of-image marker: corrupt data in a whole file, which libjpeg only
  // warns about, so the file opens with the missing rows grey.
  const int h = 128;
  const TBitmap picture = Smooth(kW, h);
  const std::string whole = MakeJpeg(picture, {});
  const size_t scan = FindMarker(whole, 0xDA);
  // The same cut as in the test above, but closed with an end-of-image marker. That marker alone
  // decides between opening and being refused.
  const std::string cut = whole.substr(0, scan + (whole.size() - scan) * 6 / 10) + "\xFF\xD9";
  TBitmap b = PatternBitmap(3, 3, 1);
  LoadJpegFromMemory(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), b);
  ASSERT_EQ(b.Width(), kW);
  ASSERT_EQ(b.Height(), h);
  // 16 rows are one row of blocks at 4:2:0, well inside the 60 % of the scan that was kept.
  EXPECT_LE(MaxDifference(picture, b, 16), 12) << "the top rows came through";
  // Missing blocks have zero coefficients, which decode to the middle level 128 with neutral
  // colour.
  for (int x = 0; x < kW; ++x) EXPECT_EQ(b.Pixel(x, h - 1), RGBColor(128, 128, 128)) << x;
  // Damaged data still decodes the same way every time.
  TBitmap again = PatternBitmap(kW, h, 2);
  // The target starts with other contents in the final size, so any pixel left unwritten would
  // show as a difference.
  LoadJpegFromMemory(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), again);
  EXPECT_TRUE(SamePixels(b, again));
}

TEST(JpegRead, ScansUpToTheLimitStillOpen) {
  Fixture f;
  f.progressive = true;
  const std::string file = MakeJpeg(Smooth(kW, kH), f);
  const size_t lastScan = file.rfind("\xFF\xDA");
  // Runs from the last start-of-scan marker up to, but not including, the two-byte end-of-image
  // marker. Copies can therefore be appended before the marker is put back.
  const std::string scan = file.substr(lastScan, file.size() - 2 - lastScan);
  std::string many = file.substr(0, file.size() - 2);
  // 50 extra scans must open while the failure table expects 300 to be refused, so the reader's
  // limit has to stay between the two.
  for (int i = 0; i < 50; ++i) many += scan;
  many += "\xFF\xD9";
  TBitmap b = Decode(many);
  EXPECT_EQ(b.Width(), kW);
}

// ---- fixtures that fail ----

// "JPEG error #N: " and libjpeg's own text for N up to its first number.
std::string LibjpegsMessageStart(int code) {
  jpeg_error_mgr err;
  jpeg_std_error(&err);
  // The text comes from the linked library's own table, so the expectation follows its wording. It
  // is cut at the first format specifier: "Not a JPEG file: starts with 0x%02x ..." leaves "Not a
  // JPEG file: starts with 0x". A text without one is used whole.
  const std::string text = err.jpeg_message_table[code];
  return "JPEG error #" + std::to_string(code) + ": " + text.substr(0, text.find('%'));
}

struct Failure {
  const char* name;
  std::function<std::string()> file;
  int code;
};

void PrintTo(const Failure& c, std::ostream* os) {
  *os << c.name;
}

std::string Baseline() {
  return MakeJpeg(Smooth(kW, kH), {});
}
// Full chroma doubles the coefficients of the default 4:2:0, from one and a half to three per
// pixel. The memory limit case needs that.
std::string Progressive(bool fullChroma = false) {
  Fixture f;
  f.progressive = true;
  f.fullChroma = fullChroma;
  return MakeJpeg(Smooth(kW, kH), f);
}

// Fixtures are built when their test runs, so a failure to encode is reported inside that test. On
// the sizes: 65500 x 65500 is 4,290,250,000, which fits 32 bits only unsigned; 16385 x 16384 is
// 2^28 + 16384, one column too many; and 2^28 pixels with three 2-byte coefficients each make the
// 1.5 GiB.
const Failure kFailures[] = {
    {"empty", [] { return std::string(); }, JERR_INPUT_EMPTY},
    {"not a JPEG", [] { return std::string("BM not a JPEG at all"); }, JERR_NO_SOI},
    {"zero width", [] { return WithFrame(Baseline(), 8, 0, kH); }, JERR_EMPTY_IMAGE},
    {"12-bit samples", [] { return WithFrame(Baseline(), 12, kW, kH); }, JERR_BAD_PRECISION},
    {"lossless frame",
     [] {
       std::string f = Baseline();
       // Changes the frame marker alone, from baseline to lossless, so the refusal must come from
       // the frame type.
       f[FindMarker(f, 0xC0) + 1] = char(0xC3);
       return f;
     },
     JERR_SOF_UNSUPPORTED},
    {"65500 x 65500 baseline", [] { return WithFrame(Baseline(), 8, 65500, 65500); },
     JERR_IMAGE_TOO_BIG},
    {"65500 x 65500 progressive", [] { return WithFrame(Progressive(), 8, 65500, 65500); },
     JERR_IMAGE_TOO_BIG},
    {"more than 2^28 pixels", [] { return WithFrame(Baseline(), 8, 16385, 16384); },
     JERR_IMAGE_TOO_BIG},
    // At the size limit, a progressive 4:4:4 picture needs 1.5 GiB of coefficients.
    {"progressive beyond the memory limit",
     [] { return WithFrame(Progressive(true), 8, 16384, 16384); }, JERR_NO_BACKING_STORE},
    {"junk in the scan",
     [] {
       std::string f = Baseline();
       // Starts at the middle of the scan and moves on while the byte before is 0xFF. Inserting
       // there would split that byte from the one belonging to it.
       size_t at = FindMarker(f, 0xDA) + (f.size() - FindMarker(f, 0xDA)) / 2;
       while (uint8_t(f[at - 1]) == 0xFF) ++at;
       return f.insert(at, "\xFF\x02", 2);
     },
     JERR_UNKNOWN_MARKER},
    {"last scan repeated 300 times",
     [] {
       std::string file = Progressive();
       size_t lastScan = file.rfind("\xFF\xDA");
       std::string scan = file.substr(lastScan, file.size() - 2 - lastScan);
       std::string many = file.substr(0, file.size() - 2);
       for (int i = 0; i < 300; ++i) many += scan;
       return many + "\xFF\xD9";
     },
     JERR_BAD_PROGRESSION},
};

class JpegFailure : public ::testing::TestWithParam<Failure> {
 protected:
  // libjpeg's own refusals are tested here, whatever memory this machine has free: the budget
  // lets every picture within the size limits through.
  void SetUp() override {
    SetAvailableMemorySource([] { return kMemoryCap; });
  }
  // The memory source is set through a free function and would outlast this fixture, so it is put
  // back even after a failed test.
  void TearDown() override { SetAvailableMemorySource({}); }
};

TEST_P(JpegFailure, RaisesLibjpegsNumberAndLeavesThePictureAlone) {
  const std::string file = GetParam().file();
  TBitmap out = PatternBitmap(5, 3, 4);
  // A successful load gives a 24-bit picture, so an 8-bit one shows whether a failed load has
  // touched the format as well as the pixels.
  out.SetPixelFormat(TPixelFormat::pf8bit);
  const TBitmap before = out;
  ::testing::internal::CaptureStderr();
  try {
    LoadJpegFromMemory(reinterpret_cast<const uint8_t*>(file.data()), file.size(), out);
    ADD_FAILURE() << "loaded";
  } catch (const EJPEG& e) {
    EXPECT_EQ(e.Code(), GetParam().code);
    // rfind with position 0 tests for a prefix; the numbers libjpeg fills in after it are not
    // compared.
    EXPECT_EQ(e.Message().rfind(LibjpegsMessageStart(GetParam().code), 0), 0u) << e.Message();
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(SamePixels(before, out));
  EXPECT_EQ(out.PixelFormat(), TPixelFormat::pf8bit);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, JpegFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& info) {
                           // Case names hold spaces and signs such as "2^28", which GoogleTest
                           // does not allow in test names.
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST(JpegRead, MissingFileGivesOpenError) {
  TempDir dir;
  const std::string path = dir.File("none.jpg");
  TBitmap out = PatternBitmap(2, 2);
  const TBitmap before = out;
  try {
    LoadJpegFromFile(path, out);
    FAIL() << "no exception";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file " + path + ": No such file or directory");
  }
  EXPECT_TRUE(SamePixels(before, out));
}

// ---- writing ----

// Quantisation tables (natural order) as libjpeg sets them for a quality, baseline forced.
std::vector<unsigned> LibjpegTables(int quality) {
  jpeg_compress_struct cinfo{};
  FixtureTrap trap;
  cinfo.err = jpeg_std_error(&trap.pub);
  trap.pub.error_exit = FixtureErrorExit;
  std::vector<unsigned> tables;
  if (setjmp(trap.jump) == 0) {
    jpeg_create_compress(&cinfo);
    cinfo.in_color_space = JCS_RGB;
    cinfo.input_components = 3;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < DCTSIZE2; ++i) tables.push_back(cinfo.quant_tbl_ptrs[t]->quantval[i]);
  }
  jpeg_destroy_compress(&cinfo);
  return tables;
}

// The defaults describe a file whose header could not be read, which is what ReadHeader returns
// after an error.
struct WrittenHeader {
  bool ok = false;
  bool progressive = false;
  bool jfif = false;
  int components = 0;
  J_COLOR_SPACE colourSpace = JCS_UNKNOWN;
  std::vector<unsigned> tables;
};

WrittenHeader ReadHeader(const std::string& file) {
  jpeg_decompress_struct cinfo{};
  FixtureTrap trap;
  cinfo.err = jpeg_std_error(&trap.pub);
  trap.pub.error_exit = FixtureErrorExit;
  // Replaced besides error_exit, since warnings go through emit_message and would otherwise be
  // printed.
  trap.pub.emit_message = FixtureSilence;
  WrittenHeader h;
  if (setjmp(trap.jump) == 0) {
    jpeg_create_decompress(&cinfo);
    // libjpeg reads straight from the string's memory, so the string must live until the
    // decompressor is destroyed.
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file.data()), file.size());
    jpeg_read_header(&cinfo, TRUE);
    h.ok = true;
    h.progressive = cinfo.progressive_mode;
    h.jfif = cinfo.saw_JFIF_marker;
    h.components = cinfo.num_components;
    h.colourSpace = cinfo.jpeg_color_space;
    // A table the file lacks counts as 64 zeros. The list then still has 128 entries and simply
    // fails the comparison.
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < DCTSIZE2; ++i)
        h.tables.push_back(cinfo.quant_tbl_ptrs[t] ? cinfo.quant_tbl_ptrs[t]->quantval[i] : 0);
  }
  jpeg_destroy_decompress(&cinfo);
  return h;
}

TEST(JpegWrite, BaselineColourJfifWithQuality84Tables) {
  const std::string file = EncodeJpeg(Smooth(40, 30), 84);
  WrittenHeader h = ReadHeader(file);
  ASSERT_TRUE(h.ok);
  EXPECT_FALSE(h.progressive);
  EXPECT_TRUE(h.jfif);
  EXPECT_EQ(h.components, 3);
  EXPECT_EQ(h.colourSpace, JCS_YCbCr);
  // Baseline frame (SOF0), and no other frame type.
  EXPECT_NE(FindMarker(file, 0xC0), std::string::npos);
  // Extended, progressive and the two arithmetic-coded frame types.
  for (uint8_t sof : {0xC1, 0xC2, 0xC9, 0xCA})
    EXPECT_EQ(FindMarker(file, sof, 0), std::string::npos) << std::hex << int(sof);
  EXPECT_EQ(h.tables, LibjpegTables(84));
  // Quality 84 scales the standard tables by 32 %: 16 -> 5 and 99 -> 32 for luminance.
  ASSERT_EQ(h.tables.size(), 128u);
  // From quality 50 up the scale is 200 - 2 * quality, here 32. With rounding, (16 * 32 + 50) /
  // 100 = 5 and (99 * 32 + 50) / 100 = 32.
  EXPECT_EQ(h.tables[0], 5u);
  EXPECT_EQ(h.tables[63], 32u);
}

TEST(JpegWrite, RoundTripKeepsTheSizeAndStaysClose) {
  // Sizes other than 64 x 48 leave partly filled blocks at the right and bottom, down to a single
  // pixel.
  for (auto [w, h] : {std::pair{1, 1}, {2, 3}, {17, 9}, {37, 23}, {64, 48}}) {
    SCOPED_TRACE(::testing::Message() << w << " x " << h);
    const TBitmap picture = Gentle(w, h);
    TBitmap back = Decode(EncodeJpeg(picture, 84));
    ASSERT_EQ(back.Width(), w);
    ASSERT_EQ(back.Height(), h);
    EXPECT_LE(MaxDifference(picture, back), 8);
  }
}

TEST(JpegWrite, SaveAndLoadThroughFiles) {
  TempDir dir;
  const std::string path = dir.File("picture.jpg");
  const TBitmap picture = Gentle(33, 17);
  SaveJpegToFile(picture, path, 84);
  // The file must hold exactly the bytes EncodeJpeg returns, so saving may neither add nor alter
  // anything.
  EXPECT_EQ(ReadFileBytes(path), EncodeJpeg(picture, 84));
  TBitmap loaded;
  LoadJpegFromFile(path, loaded);
  EXPECT_EQ(loaded.Width(), 33);
  EXPECT_EQ(loaded.Height(), 17);
  EXPECT_LE(MaxDifference(picture, loaded), 8);
}

TEST(JpegWrite, PicturesLibjpegCannotHoldRaiseItsError) {
  TempDir dir;
  const std::string path = dir.File("x.jpg");
  struct Case {
    int w, h, code;
  };
  // 65500 is the longest side libjpeg accepts, so 65501 is the first to be refused.
  for (Case c : {Case{0, 0, JERR_EMPTY_IMAGE}, Case{65501, 1, JERR_IMAGE_TOO_BIG}}) {
    TBitmap b(c.w, c.h);
    try {
      SaveJpegToFile(b, path, 84);
      ADD_FAILURE() << "written";
    } catch (const EJPEG& e) {
      EXPECT_EQ(e.Message().rfind(LibjpegsMessageStart(c.code), 0), 0u) << e.Message();
    }
    // A refused picture must not leave an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

TEST(JpegWrite, NoFolderGivesCreateError) {
  TempDir dir;
  // The folder "missing" is never made, so creating the file fails. The error is the one for
  // creating, not for opening.
  const std::string path = dir.File("missing/picture.jpg");
  try {
    SaveJpegToFile(Smooth(4, 4), path, 84);
    FAIL() << "no exception";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file " + path + ": No such file or directory");
  }
}

}  // namespace
