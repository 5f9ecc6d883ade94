// SPDX-License-Identifier: GPL-3.0-or-later
// The BMP reader on arbitrary bytes: from memory and from a file (the file reader fetches the
// pixels in chunks, so the two paths must agree), into empty and into used pictures.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzPictures.h"
#include "FuzzReader.h"
#include "codecs/BmpCodec.h"
#include "core/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (fuzz::BmpTooLarge(data, size)) return 0;

  TBitmap picture;
  if (!fuzz::ReadBothWays(
          data, size, "input.bmp", LoadBmpFromMemory,
          [](const std::string& path, TBitmap& out) { LoadBmpFromFile(path, out); },
          [](const std::string& e) {
            return e == kInvalidBitmapMessage || e == kPictureEndsEarlyMessage;
          },
          picture))
    return 0;

  // Decoding into a picture of the same size reuses its memory: no old pixel may survive.
  TBitmap reused;
  fuzz::Scribble(reused, picture.Width(), picture.Height());
  LoadBmpFromMemory(data, size, reused);
  FUZZ_CHECK(fuzz::SamePicture(picture, reused));

  fuzz::CheckRoundTrip(
      picture, [](const TBitmap& b) { return EncodeBmp(b); }, LoadBmpFromMemory);
  return 0;
}
