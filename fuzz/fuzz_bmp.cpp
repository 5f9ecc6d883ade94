// The BMP reader on arbitrary bytes: from memory and from a file (the file reader fetches the
// pixels in chunks, so the two paths must agree), into empty and into used pictures.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFiles.h"
#include "FuzzPictures.h"
#include "platform/BmpCodec.h"
#include "platform/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (fuzz::BmpTooLarge(data, size)) return 0;

  // A picture in use, of another size: kept whole on failure, never showing through on success.
  TBitmap fromMemory;
  fuzz::Scribble(fromMemory, 3, 2);
  bool loaded = true;
  try {
    LoadBmpFromMemory(data, size, fromMemory);
  } catch (const EInvalidGraphic& e) {
    FUZZ_CHECK(e.Message() == kInvalidBitmapMessage);
    loaded = false;
  }

  static const std::string path = fuzz::ScratchPath("input.bmp");
  fuzz::WriteScratch(path, data, size);
  TBitmap fromFile;
  bool fileLoaded = true;
  try {
    LoadBmpFromFile(path, fromFile);
  } catch (const EInvalidGraphic&) {
    fileLoaded = false;
  }
  FUZZ_CHECK(loaded == fileLoaded);

  if (!loaded) {
    TBitmap untouched;
    fuzz::Scribble(untouched, 3, 2);
    FUZZ_CHECK(fuzz::SamePicture(fromMemory, untouched));
    FUZZ_CHECK(fromFile.Empty());
    return 0;
  }
  FUZZ_CHECK(!fromMemory.Empty() && fromMemory.PixelFormat() == TPixelFormat::pf24bit);
  FUZZ_CHECK(fuzz::SamePicture(fromMemory, fromFile));

  // Decoding into a picture of the same size reuses its memory: no old pixel may survive.
  TBitmap reused;
  fuzz::Scribble(reused, fromMemory.Width(), fromMemory.Height());
  LoadBmpFromMemory(data, size, reused);
  FUZZ_CHECK(fuzz::SamePicture(fromMemory, reused));

  // What the reader accepted, the writer writes and the reader reads back as it was.
  const std::string encoded = EncodeBmp(fromMemory);
  TBitmap roundTrip;
  LoadBmpFromMemory(reinterpret_cast<const uint8_t*>(encoded.data()), encoded.size(), roundTrip);
  FUZZ_CHECK(fuzz::SamePicture(fromMemory, roundTrip));
  return 0;
}
