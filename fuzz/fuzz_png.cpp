// The PNG reader on arbitrary bytes: from memory and from a file (read a block at a time, so the
// two paths must agree), into used pictures; what it accepts, the writer writes and the reader
// reads back as it was.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFiles.h"
#include "FuzzPictures.h"
#include "platform/Exceptions.h"
#include "platform/PngCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (fuzz::PngTooLarge(data, size)) return 0;

  // A picture in use, of another size: kept whole on failure, never showing through on success.
  TBitmap fromMemory;
  fuzz::Scribble(fromMemory, 3, 2);
  bool loaded = true;
  try {
    LoadPngFromMemory(data, size, fromMemory);
  } catch (const EInvalidGraphic& e) {
    FUZZ_CHECK(e.Message().rfind(kInvalidPngMessage, 0) == 0);
    loaded = false;
  }

  static const std::string path = fuzz::ScratchPath("input.png");
  fuzz::WriteScratch(path, data, size);
  TBitmap fromFile;
  bool fileLoaded = true;
  try {
    LoadPngFromFile(path, fromFile);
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

  const std::string encoded = EncodePng(fromMemory);
  TBitmap roundTrip;
  LoadPngFromMemory(reinterpret_cast<const uint8_t*>(encoded.data()), encoded.size(), roundTrip);
  FUZZ_CHECK(fuzz::SamePicture(fromMemory, roundTrip));
  return 0;
}
