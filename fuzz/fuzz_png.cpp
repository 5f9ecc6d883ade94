// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG reader on arbitrary bytes: from memory and from a file (read a block at a time, so the
// two paths must agree), into used pictures; what it accepts, the writer writes and the reader
// reads back as it was.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzPictures.h"
#include "FuzzReader.h"
#include "codecs/PngCodec.h"
#include "core/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (fuzz::PngTooLarge(data, size)) return 0;

  const auto fromMemory = [](const uint8_t* bytes, size_t count, TBitmap& out) {
    LoadPngFromMemory(bytes, count, out);
  };
  TBitmap picture;
  if (!fuzz::ReadBothWays(
          data, size, "input.png", fromMemory,
          [](const std::string& path, TBitmap& out) { LoadPngFromFile(path, out); },
          [](const std::string& e) {
            return e.rfind(kInvalidPngMessage, 0) == 0 || e == kPictureEndsEarlyMessage;
          },
          picture))
    return 0;

  fuzz::CheckRoundTrip(
      picture, [](const TBitmap& b) { return EncodePng(b); }, fromMemory);
  return 0;
}
