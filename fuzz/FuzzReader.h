#pragma once
// The checks every picture reader's target makes: the same bytes from memory and from a file give
// the same answer; a refusal leaves a picture in use whole and raises only the reader's own
// message; what is accepted is written and read back as it was.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFiles.h"
#include "FuzzPictures.h"
#include "core/Exceptions.h"
#include "core/Graphics.h"

namespace fuzz {

// Reads data with fromMemory(data, size, out) and, written to the scratch file name, with
// fromFile(path, out). True with picture set when both accepted it; false when both refused it.
// messageOk(message) says whether a refusal's message is the reader's own.
template <class FromMemory, class FromFile, class MessageOk>
bool ReadBothWays(const uint8_t* data, size_t size, const char* name, FromMemory fromMemory,
                  FromFile fromFile, MessageOk messageOk, TBitmap& picture) {
  // A picture in use, of another size: kept whole on failure, never showing through on success.
  TBitmap inMemory;
  Scribble(inMemory, 3, 2);
  bool loaded = true;
  try {
    fromMemory(data, size, inMemory);
  } catch (const EInvalidGraphic& e) {
    FUZZ_CHECK(messageOk(e.Message()));
    loaded = false;
  }

  static const std::string path = ScratchPath(name);
  WriteScratch(path, data, size);
  TBitmap inFile;
  bool fileLoaded = true;
  try {
    fromFile(path, inFile);
  } catch (const EInvalidGraphic&) {
    fileLoaded = false;
  }
  FUZZ_CHECK(loaded == fileLoaded);

  if (!loaded) {
    TBitmap untouched;
    Scribble(untouched, 3, 2);
    FUZZ_CHECK(SamePicture(inMemory, untouched));
    FUZZ_CHECK(inFile.Empty());
    return false;
  }
  FUZZ_CHECK(!inMemory.Empty() && inMemory.PixelFormat() == TPixelFormat::pf24bit);
  FUZZ_CHECK(SamePicture(inMemory, inFile));
  picture.Swap(inMemory);
  return true;
}

// What the reader accepted, the writer writes and the reader reads back as it was.
template <class Encode, class FromMemory>
void CheckRoundTrip(const TBitmap& picture, Encode encode, FromMemory fromMemory) {
  const std::string encoded = encode(picture);
  TBitmap roundTrip;
  fromMemory(reinterpret_cast<const uint8_t*>(encoded.data()), encoded.size(), roundTrip);
  FUZZ_CHECK(SamePicture(picture, roundTrip));
}

}  // namespace fuzz
