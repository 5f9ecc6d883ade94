#pragma once
// The device-independent bitmap decoder behind the BMP and icon readers. Internal to the codecs.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Graphics.h"

namespace dib {

// The pixels follow the colour masks and the palette directly, as in an icon.
inline constexpr size_t kPixelsAfterTables = SIZE_MAX;

struct DibSource {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t headerPos = 0;  // offset of the info header in data
  // Offset of the pixels in data (a BMP file's bfOffBits), or kPixelsAfterTables.
  size_t pixelPos = kPixelsAfterTables;
  // An icon image: the header's height counts the colour rows and the AND mask rows, the rows are
  // stored bottom-up, and only uncompressed or bitfield pixels occur.
  bool icon = false;
};

struct DibExtras {
  // Offset in data just past the colour pixels (where an icon's AND mask begins); may lie beyond
  // the end of the data when the file is cut short.
  uint64_t pixelEnd = 0;
  // Icons with 32 bits per pixel only: one alpha value per pixel, top row first. Empty otherwise.
  std::vector<uint8_t> alpha;
};

// Decodes a DIB into a 24-bit picture (pf24bit); out is replaced only on success. Raises
// EInvalidGraphic(kInvalidBitmapMessage) for anything that is not a valid bitmap. Pixels the data
// leaves undefined (RLE skips, rows missing from a cut file, indices beyond the palette) are black.
void DecodeDib(const DibSource& source, TBitmap& out, DibExtras* extras = nullptr);

// Little-endian field readers; the caller checks the bounds.
inline uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t Read32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace dib
