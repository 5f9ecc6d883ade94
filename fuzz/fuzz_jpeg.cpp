// SPDX-License-Identifier: GPL-3.0-or-later
// The JPEG reader on arbitrary bytes. libjpeg itself is not instrumented here; what is fuzzed is
// the reader around it: the error trap, the size and scan limits, the CMYK conversion and the
// spare picture a decode reuses.
#include <cstddef>
#include <cstdint>

#include "FuzzFiles.h"
#include "FuzzPictures.h"
#include "codecs/JpegCodec.h"
#include "core/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (fuzz::JpegTooLarge(data, size)) return 0;

  TBitmap first;
  fuzz::Scribble(first, 3, 2);
  try {
    LoadJpegFromMemory(data, size, first);
  } catch (const Exception& e) {
    // libjpeg's error, or the data ending before the picture does.
    const auto* jpeg = dynamic_cast<const EJPEG*>(&e);
    FUZZ_CHECK(jpeg ? jpeg->Code() > 0 : e.Message() == kPictureEndsEarlyMessage);
    TBitmap untouched;
    fuzz::Scribble(untouched, 3, 2);
    FUZZ_CHECK(fuzz::SamePicture(first, untouched));
    return 0;
  }
  FUZZ_CHECK(!first.Empty() && first.PixelFormat() == TPixelFormat::pf24bit);

  // The second decode leaves a junk picture of the same size as the spare; the third decodes
  // into that memory. Both must give the first picture exactly.
  TBitmap second;
  fuzz::Scribble(second, first.Width(), first.Height());
  LoadJpegFromMemory(data, size, second);
  FUZZ_CHECK(fuzz::SamePicture(first, second));
  TBitmap third;
  LoadJpegFromMemory(data, size, third);
  FUZZ_CHECK(fuzz::SamePicture(first, third));
  return 0;
}
