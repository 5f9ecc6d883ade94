// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialog's preview: decoded small, within a few megabytes, and never waited on.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <string>

#include "codecs/BmpCodec.h"
#include "codecs/JpegCodec.h"
#include "codecs/MemoryBudget.h"
#include "codecs/PicturePreview.h"
#include "core/Exceptions.h"
#include "support/TestSupport.h"

namespace {

using testing_support::Le16;
using testing_support::Le32;
using testing_support::PatternBitmap;
using testing_support::RunInChild;
using testing_support::SamePixels;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// A JPEG file of one colour, really that size.
std::string SolidJpeg(int width, int height, TColor colour) {
  TBitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, colour);
  return EncodeJpeg(picture, 90);
}

// A small JPEG file whose frame header claims the size; the missing data decodes grey.
std::string JpegClaiming(uint16_t width, uint16_t height) {
  std::string file = EncodeJpeg(PatternBitmap(8, 8), 84);
  const size_t sof = file.find("\xFF\xC0");
  if (sof == std::string::npos) ADD_FAILURE() << "no frame header";
  file[sof + 5] = char(height >> 8);
  file[sof + 6] = char(height);
  file[sof + 7] = char(width >> 8);
  file[sof + 8] = char(width);
  return file;
}

// A bitmap file's headers (24 bits a pixel) and four bytes of pixels.
std::string BmpClaiming(uint32_t width, uint32_t height) {
  return "BM" + Le32(58) + Le32(0) + Le32(54) + Le32(40) + Le32(width) + Le32(height) +
         std::string("\x01\x00\x18\x00", 4) + std::string(28, '\0');
}

struct ScaleCase {
  int width, height;
  int previewWidth, previewHeight;  // libjpeg rounds the reduced size up
  bool real;                        // really that size; else only the header says so
};

const ScaleCase kScales[] = {
    {1000, 1000, 1000, 1000, true},   // 1 Mpixel already: full scale
    {1100, 1000, 550, 500, true},     // 1/2
    {3001, 2001, 751, 501, true},     // 1/4
    {9000, 7001, 1125, 876, false},   // 1/8
    {20000, 3000, 2500, 375, false},  // 1/8, still about 1 Mpixel
};

TEST(Preview, JpegDecodesAtTheLargestReducedScaleWithinAMegapixel) {
  TempDir dir;
  for (const ScaleCase& c : kScales) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    const std::string path = dir.File("picture.jpg");
    WriteFileBytes(path, c.real ? SolidJpeg(c.width, c.height, clRed)
                                : JpegClaiming(uint16_t(c.width), uint16_t(c.height)));
    TBitmap preview;
    ASSERT_TRUE(LoadPicturePreview(path, preview));
    EXPECT_EQ(preview.Width(), c.previewWidth);
    EXPECT_EQ(preview.Height(), c.previewHeight);
    EXPECT_LE(PictureBytes(preview.Width(), preview.Height()), kPreviewMaxBytes);
    if (c.real) {
      const TColor centre = preview.Pixel(preview.Width() / 2, preview.Height() / 2);
      EXPECT_GE(centre & 0xFF, 0xF0u) << std::hex << centre;
      EXPECT_LE((centre >> 8) & 0xFF, 0x10u) << std::hex << centre;
    }
  }
}

// Still larger than a preview may be at 1/8 (2048 x 2048, 12 MB): nothing is allocated for it.
TEST(Preview, PictureTooLargeEvenReducedShowsNothing) {
  TempDir dir;
  const std::string jpg = dir.File("huge.jpg"), bmp = dir.File("huge.bmp");
  WriteFileBytes(jpg, JpegClaiming(16384, 16384));
  WriteFileBytes(bmp, BmpClaiming(2000, 2000));
  TBitmap out;
  EXPECT_THROW(LoadJpegPreviewFromFile(jpg, out), EOutOfResources);
  EXPECT_THROW(LoadBmpFromFile(bmp, out, PictureUse::kPreview), EOutOfResources);
  EXPECT_FALSE(LoadPicturePreview(jpg, out));
  EXPECT_FALSE(LoadPicturePreview(bmp, out));
  EXPECT_TRUE(out.Empty());
}

TEST(Preview, BitmapWithinTheLimitShowsWhole) {
  TempDir dir;
  const std::string path = dir.File("picture.BMP");
  const TBitmap picture = PatternBitmap(300, 200);
  SaveBmpToFile(picture, path);
  TBitmap preview;
  ASSERT_TRUE(LoadPicturePreview(path, preview));
  EXPECT_TRUE(SamePixels(picture, preview));
}

TEST(Preview, OtherFilesShowNothingAndPipesAreNotWaitedOn) {
  TempDir dir;
  WriteFileBytes(dir.File("notes.txt"), "hello");
  WriteFileBytes(dir.File("damaged.jpg"), "\xFF\xD8junk");
  ASSERT_EQ(::mkfifo(dir.File("pipe.jpg").c_str(), 0666), 0);
  ASSERT_EQ(::mkfifo(dir.File("pipe.bmp").c_str(), 0666), 0);
  for (const char* name : {"notes.txt", "damaged.jpg", "missing.jpg", "pipe.jpg", "pipe.bmp"}) {
    const std::string path = dir.File(name);
    EXPECT_TRUE(RunInChild(
        [&]() -> ::testing::AssertionResult {
          TBitmap out;
          if (LoadPicturePreview(path, out)) return ::testing::AssertionFailure() << "shown";
          return ::testing::AssertionSuccess();
        },
        10))
        << name;
  }
}

}  // namespace
