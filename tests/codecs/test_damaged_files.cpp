// SPDX-License-Identifier: GPL-3.0-or-later
// Every picture reader under the same rule: a file that ends before its picture is complete is
// refused with one message, whoever reads it and wherever it is cut, and bytes of no picture are
// refused with the reader's own message; either way the picture in use stays as it was.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "codecs/BmpCodec.h"
#include "codecs/IcoCodec.h"
#include "codecs/JpegCodec.h"
#include "codecs/PngCodec.h"
#include "core/Exceptions.h"
#include "support/TestSupport.h"

namespace {

using testing_support::Le16;
using testing_support::Le32;
using testing_support::PatternBitmap;
using testing_support::SamePixels;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// 8 bits a pixel, RLE8: each row one run of its own colour, rows ended by end-of-line codes and the
// last by the end-of-bitmap code.
std::string Rle8Bmp(int w, int h) {
  std::string palette, data;
  for (int i = 0; i < 256; ++i) palette += std::string{char(i), char(255 - i), char(i / 2), 0};
  for (int y = 0; y < h; ++y) {
    data += std::string{char(w), char(y * 5)};
    data += y + 1 < h ? std::string(2, '\0') : std::string("\0\1", 2);
  }
  const uint32_t offBits = 14 + 40 + uint32_t(palette.size());
  return "BM" + Le32(offBits + uint32_t(data.size())) + Le32(0) + Le32(offBits) + Le32(40) +
         Le32(uint32_t(w)) + Le32(uint32_t(h)) + Le16(1) + Le16(8) + Le32(1) +
         Le32(uint32_t(data.size())) + Le32(0) + Le32(0) + Le32(0) + Le32(0) + palette + data;
}

// An icon of one 24-bit image with its AND mask, the image's rows taken from a bitmap file.
std::string Icon24(int w, int h) {
  const std::string bmp = EncodeBmp(PatternBitmap(w, h, 6));
  const std::string rows = bmp.substr(54);
  const std::string mask(size_t(((w + 31) / 32) * 4 * h), '\0');
  const std::string image = Le32(40) + Le32(uint32_t(w)) + Le32(uint32_t(2 * h)) + Le16(1) +
                            Le16(24) + Le32(0) + Le32(uint32_t(rows.size() + mask.size())) +
                            Le32(0) + Le32(0) + Le32(0) + Le32(0) + rows + mask;
  return Le16(0) + Le16(1) + Le16(1) + std::string(4, '\0') + Le16(1) + Le16(24) +
         Le32(uint32_t(image.size())) + Le32(22) + image;
}

std::string RandomBytes(size_t count) {
  std::mt19937 random(20);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = char(random() & 0xFF);
  return bytes;
}

using Load = std::function<void(const std::string& bytes, TBitmap& out)>;

struct Reader {
  const char* name;
  std::string (*whole)();
  Load fromMemory;
  void (*fromFile)(const std::string& path, TBitmap& out);
  const char* ext;
  std::string ownMessage;  // the start of its refusal of bytes of no picture
};

void PrintTo(const Reader& r, std::ostream* os) {
  *os << r.name;
}

const uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

const Reader kReaders[] = {
    {"bmp", [] { return EncodeBmp(PatternBitmap(64, 48, 3)); },
     [](const std::string& b, TBitmap& out) { LoadBmpFromMemory(Bytes(b), b.size(), out); },
     [](const std::string& path, TBitmap& out) { LoadBmpFromFile(path, out); }, ".bmp",
     kInvalidBitmapMessage},
    {"bmp_rle8", [] { return Rle8Bmp(64, 48); },
     [](const std::string& b, TBitmap& out) { LoadBmpFromMemory(Bytes(b), b.size(), out); },
     [](const std::string& path, TBitmap& out) { LoadBmpFromFile(path, out); }, ".bmp",
     kInvalidBitmapMessage},
    {"jpeg", [] { return EncodeJpeg(PatternBitmap(64, 48, 3), 90); },
     [](const std::string& b, TBitmap& out) { LoadJpegFromMemory(Bytes(b), b.size(), out); },
     [](const std::string& path, TBitmap& out) { LoadJpegFromFile(path, out); }, ".jpg",
     "JPEG error #53: Not a JPEG file: starts with 0x"},
    {"png", [] { return EncodePng(PatternBitmap(64, 48, 3)); },
     [](const std::string& b, TBitmap& out) { LoadPngFromMemory(Bytes(b), b.size(), out); },
     [](const std::string& path, TBitmap& out) { LoadPngFromFile(path, out); }, ".png",
     "PNG image is not valid (Not a PNG file)"},
    {"ico", [] { return Icon24(32, 32); },
     [](const std::string& b, TBitmap& out) { LoadIcoFromMemory(Bytes(b), b.size(), out); },
     [](const std::string& path, TBitmap& out) { LoadIcoFromFile(path, out); }, ".ico",
     kInvalidBitmapMessage},
};

class DamagedFile : public ::testing::TestWithParam<Reader> {
 protected:
  // The message bytes get from the reader, from memory and from a file alike, with the picture
  // in use left as it was; empty when they load.
  std::string Refusal(const std::string& bytes) {
    std::string messages[2];
    for (int fromFile = 0; fromFile < 2; ++fromFile) {
      TBitmap out = PatternBitmap(5, 3, 4);
      const TBitmap before = out;
      try {
        if (fromFile) {
          const std::string path = dir_.File(std::string("picture") + GetParam().ext);
          WriteFileBytes(path, bytes);
          GetParam().fromFile(path, out);
        } else {
          GetParam().fromMemory(bytes, out);
        }
      } catch (const Exception& e) {
        messages[fromFile] = e.Message();
        EXPECT_TRUE(SamePixels(before, out)) << messages[fromFile];
      }
    }
    EXPECT_EQ(messages[0], messages[1]) << "from memory and from a file";
    return messages[0];
  }

 private:
  TempDir dir_;
};

TEST_P(DamagedFile, CutAnywhereInThePictureIsRefusedAsEndingEarly) {
  const std::string whole = GetParam().whole();
  ASSERT_EQ(Refusal(whole), "") << "the whole file loads";
  for (size_t keep : {whole.size() / 3, whole.size() * 2 / 3, whole.size() - 1}) {
    SCOPED_TRACE(::testing::Message() << "cut to " << keep << " of " << whole.size() << " bytes");
    EXPECT_EQ(Refusal(whole.substr(0, keep)), kPictureEndsEarlyMessage);
  }
}

TEST_P(DamagedFile, RandomBytesGetTheReadersOwnMessage) {
  const std::string message = Refusal(RandomBytes(4000));
  EXPECT_EQ(message.rfind(GetParam().ownMessage, 0), 0u) << message;
}

INSTANTIATE_TEST_SUITE_P(Readers, DamagedFile, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
