// SPDX-License-Identifier: GPL-3.0-or-later
// The memory budget the decoders ask before they allocate a picture. Files whose header claims a
// huge picture are made here, a few hundred bytes each.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "codecs/BmpCodec.h"
#include "codecs/IcoCodec.h"
#include "codecs/JpegCodec.h"
#include "codecs/MemoryBudget.h"
#include "core/Exceptions.h"
#include "files/FileRead.h"
#include "support/TestSupport.h"

namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;
using testing_support::Le16;
using testing_support::Le32;
using testing_support::PatternBitmap;
using testing_support::SamePixels;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

constexpr uint64_t kMiB = uint64_t(1) << 20, kGiB = uint64_t(1) << 30;

std::string Be32(uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A 40-byte DIB header, 24 bits a pixel, uncompressed.
std::string DibHeader(uint32_t width, uint32_t height) {
  return Le32(40) + Le32(width) + Le32(height) + Le16(1) + Le16(24) + std::string(24, '\0');
}

// A bitmap file's headers and four bytes of pixels: 58 bytes, whatever the size it claims.
std::string BmpBomb(uint32_t width, uint32_t height) {
  return "BM" + Le32(58) + Le32(0) + Le32(54) + DibHeader(width, height) + std::string(4, '\0');
}

// A small JPEG file whose frame header claims the size.
std::string JpegBomb(uint16_t width, uint16_t height) {
  std::string file = EncodeJpeg(PatternBitmap(8, 8), 84);
  const size_t sof = file.find("\xFF\xC0");
  if (sof == std::string::npos) ADD_FAILURE() << "no frame header";
  file[sof + 5] = char(height >> 8);
  file[sof + 6] = char(height);
  file[sof + 7] = char(width >> 8);
  file[sof + 8] = char(width);
  return file;
}

// An icon file of one image.
std::string Ico(const std::string& image) {
  return Le16(0) + Le16(1) + Le16(1) + std::string(4, '\0') + Le16(1) + Le16(32) +
         Le32(uint32_t(image.size())) + Le32(22) + image;
}

// An icon image as a DIB (the height counts the mask rows too), with no pixels.
std::string IcoDibBomb(uint32_t width, uint32_t height) {
  return Ico(DibHeader(width, 2 * height) + std::string(4, '\0'));
}

// An icon image as a PNG, signature and header chunk only.
std::string IcoPngBomb(uint32_t width, uint32_t height) {
  return Ico(std::string("\x89PNG\r\n\x1A\n", 8) + Be32(13) + "IHDR" + Be32(width) + Be32(height) +
             std::string("\x08\x06\x00\x00\x00", 5) + Be32(0));
}

class MemoryBudgetTest : public ::testing::Test {
 protected:
  void TearDown() override { SetAvailableMemorySource({}); }
  static void Available(uint64_t bytes) {
    SetAvailableMemorySource([bytes] { return bytes; });
  }
  TempDir dir;
};

TEST_F(MemoryBudgetTest, BudgetIsTheSmallerOfAvailableMemoryAndTheCap) {
  Available(kGiB);
  EXPECT_EQ(MemoryBudget(), kGiB);
  Available(64 * kGiB);
  EXPECT_EQ(MemoryBudget(), kMemoryCap);
  // The largest picture the size limits allow fits under the cap with all its copies.
  EXPECT_LE(PictureBytes(65535, 4096) * kWorkingPictureCopies, kMemoryCap);
  EXPECT_LE(PictureBytes(16384, 16384) * kWorkingPictureCopies, kMemoryCap);
}

TEST_F(MemoryBudgetTest, AvailableMemoryComesFromTheSystem) {
  std::string meminfo;
  ASSERT_TRUE(ReadWholeFile("/proc/meminfo", meminfo, 1 << 16));
  const size_t at = meminfo.find("MemTotal:");
  ASSERT_NE(at, std::string::npos);
  const uint64_t total = std::stoull(meminfo.substr(at + 9)) * 1024;
  EXPECT_GT(AvailableMemory(), 0u);
  EXPECT_LE(AvailableMemory(), total);
  // A source set by a test is used, and the system's is back once it is taken away.
  Available(12345);
  EXPECT_EQ(AvailableMemory(), 12345u);
  SetAvailableMemorySource({});
  EXPECT_LE(AvailableMemory(), total);
}

struct Bomb {
  const char* name;
  std::string file;
  const char* extension;
  void (*loadFile)(const std::string& path, TBitmap& out);
  void (*loadMemory)(const uint8_t* data, size_t size, TBitmap& out);
};

void LoadIcoFile(const std::string& path, TBitmap& out) {
  LoadIcoFromFile(path, out);
}
void LoadIcoMemory(const uint8_t* data, size_t size, TBitmap& out) {
  LoadIcoFromMemory(data, size, out);
}
void LoadBmpFile(const std::string& path, TBitmap& out) {
  LoadBmpFromFile(path, out);
}

// Success when the load refuses with the message and leaves the picture as it was.
AssertionResult Refused(const std::function<void(TBitmap&)>& load, const std::string& message) {
  TBitmap out = PatternBitmap(3, 2);
  const TBitmap before = out;
  try {
    load(out);
    return AssertionFailure() << "loaded";
  } catch (const EOutOfResources& e) {
    if (e.Message() != message) return AssertionFailure() << "message: " << e.Message();
  }
  if (!SamePixels(before, out)) return AssertionFailure() << "the picture changed";
  return AssertionSuccess();
}

// Each claims 16000 x 16000 pixels: 732 MiB a copy, 2.9 GB with the program's copies.
TEST_F(MemoryBudgetTest, HeaderBombsAreRefusedBeforeAnythingIsAllocated) {
  const Bomb bombs[] = {
      {"bitmap", BmpBomb(16000, 16000), ".bmp", LoadBmpFile, LoadBmpFromMemory},
      {"JPEG", JpegBomb(16000, 16000), ".jpg", LoadJpegFromFile, LoadJpegFromMemory},
      {"icon", IcoDibBomb(16000, 16000), ".ico", LoadIcoFile, LoadIcoMemory},
      {"icon with a PNG image", IcoPngBomb(16000, 16000), ".ico", LoadIcoFile, LoadIcoMemory},
  };
  Available(kGiB);
  const std::string message =
      "The picture is too large to open: 16000 x 16000 pixels need 2.9 GB of memory, but only "
      "1.0 GB are available";
  for (const Bomb& bomb : bombs) {
    SCOPED_TRACE(bomb.name);
    EXPECT_LT(bomb.file.size(), 1000u);
    const std::string path = dir.File(std::string("bomb") + bomb.extension);
    WriteFileBytes(path, bomb.file);
    EXPECT_TRUE(Refused([&](TBitmap& out) { bomb.loadFile(path, out); }, message));
    const auto* data = reinterpret_cast<const uint8_t*>(bomb.file.data());
    EXPECT_TRUE(
        Refused([&](TBitmap& out) { bomb.loadMemory(data, bomb.file.size(), out); }, message));
  }
}

TEST_F(MemoryBudgetTest, LargePicturesPassWhenMemoryAllows) {
  Available(3 * kGiB);
  EXPECT_NO_THROW(RequirePictureMemory(16000, 16000));
  Available(2 * kGiB);
  EXPECT_THROW(RequirePictureMemory(16000, 16000), EOutOfResources);
  // Smaller amounts read in MB.
  Available(10 * kMiB);
  try {
    RequirePictureMemory(1000, 1000);
    ADD_FAILURE() << "allowed";
  } catch (const EOutOfResources& e) {
    EXPECT_EQ(e.Message(),
              "The picture is too large to open: 1000 x 1000 pixels need 12 MB of memory, but only "
              "10 MB are available");
  }
}

// Real files, decoded with a budget of exactly what their copies need, then one byte less.
TEST_F(MemoryBudgetTest, FilesOpenWithinTheBudgetToTheByte) {
  const int w = 1201, h = 803;
  const TBitmap picture = PatternBitmap(w, h);
  const std::string bmp = dir.File("picture.bmp"), jpg = dir.File("picture.jpg"),
                    ico = dir.File("picture.ico");
  SaveBmpToFile(picture, bmp);
  SaveJpegToFile(picture, jpg, 84);
  WriteFileBytes(ico, Ico(EncodeBmp(picture).substr(14, 40) + EncodeBmp(picture).substr(54)));
  const struct {
    const char* name;
    std::string path;
    void (*load)(const std::string&, TBitmap&);
    int height;  // as the file's header says: an icon's counts its mask too
  } files[] = {{"bitmap", bmp, LoadBmpFile, h},
               {"JPEG", jpg, LoadJpegFromFile, h},
               {"icon", ico, LoadIcoFile, h / 2}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    const uint64_t need = PictureBytes(w, file.height) * kWorkingPictureCopies;
    Available(need);
    TBitmap out;
    file.load(file.path, out);
    EXPECT_EQ(out.Width(), w);
    EXPECT_EQ(out.Height(), file.height);
    Available(need - 1);
    EXPECT_THROW(file.load(file.path, out), EOutOfResources);
    EXPECT_EQ(out.Width(), w) << "the picture changed";
  }
}

}  // namespace
