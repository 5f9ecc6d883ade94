// SPDX-License-Identifier: GPL-3.0-or-later
// The icon reader on arbitrary bytes, into empty and into used pictures.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzFiles.h"
#include "FuzzPictures.h"
#include "codecs/IcoCodec.h"
#include "core/Exceptions.h"

// Decodes the bytes as an icon over a junk-filled 3 x 2 picture and aborts if the outcome breaks a
// rule. A refusal or a PNG entry must leave that picture as it was. Otherwise the decoded pixels
// replace it, and a second decode must match them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (fuzz::IcoTooLarge(data, size)) return 0;

  TBitmap out;
  fuzz::Scribble(out, 3, 2);
  TBitmap untouched;
  fuzz::Scribble(untouched, 3, 2);
  IconImage image;
  try {
    image = LoadIcoFromMemory(data, size, out);
  } catch (const EInvalidGraphic& e) {
    FUZZ_CHECK(e.Message() == kInvalidBitmapMessage || e.Message() == kPictureEndsEarlyMessage);
    FUZZ_CHECK(fuzz::SamePicture(out, untouched));
    return 0;
  }
  FUZZ_CHECK(image.width > 0 && image.height > 0);
  FUZZ_CHECK(PictureSizeAllowed(image.width, image.height));

  if (image.isPng) {
    // Handed back undecoded: the picture stays as it was.
    FUZZ_CHECK(fuzz::SamePicture(out, untouched));
    // The size test comes first, so memcmp never reads past a shorter buffer.
    FUZZ_CHECK(image.pngBytes.size() >= 8 && std::memcmp(image.pngBytes.data(), "\x89PNG", 4) == 0);
    return 0;
  }
  FUZZ_CHECK(image.pngBytes.empty());
  FUZZ_CHECK(out.Width() == image.width && out.Height() == image.height);
  FUZZ_CHECK(out.PixelFormat() == TPixelFormat::pf24bit);

  TBitmap again;
  fuzz::Scribble(again, out.Width(), out.Height());
  // Outside the try: these bytes were accepted above, so a refusal now escapes and ends the run.
  LoadIcoFromMemory(data, size, again);
  FUZZ_CHECK(fuzz::SamePicture(out, again));
  return 0;
}
