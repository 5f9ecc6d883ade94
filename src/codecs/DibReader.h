#pragma once
// The device-independent bitmap decoder behind the BMP and icon readers. Internal to the codecs.
//
// Decoding runs in two steps so that a reader can replace its caller's picture in place: ParseDib
// checks everything and may refuse; DecodeDibPixels then cannot fail (damaged pixel data only
// leaves pixels black), apart from the picture's allocation and pixel data that ends early, which
// fail before anything changes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Graphics.h"

namespace dib {

// The pixels follow the colour masks and the palette directly, as in an icon.
inline constexpr size_t kPixelsAfterTables = SIZE_MAX;
// How far past the start of the info header the headers, masks and palette can reach.
inline constexpr size_t kTablesMaxBytes = 124 + 16 + 256 * 4;

struct DibSource {
  // The bytes from offset 0. Only min(size, headerPos + kTablesMaxBytes) of them need to be
  // present: the pixels are read through a PixelSource.
  const uint8_t* data = nullptr;
  size_t size = 0;       // size of the whole file or buffer
  size_t headerPos = 0;  // offset of the info header
  // Offset of the pixels (a BMP file's bfOffBits), or kPixelsAfterTables.
  size_t pixelPos = kPixelsAfterTables;
  // An icon image: the header's height counts the colour rows and the AND mask rows, the rows are
  // stored bottom-up, and only uncompressed or bitfield pixels occur.
  bool icon = false;
};

// One colour channel given by a bit mask, scaled so that the channel's maximum becomes 255:
// (c * 255 + m / 2) / m with m = 2^bits - 1.
class Channel {
 public:
  // False when the mask is not a single run of bits. A zero mask gives 0.
  bool Init(uint32_t mask);
  uint8_t operator()(uint32_t value) const {
    if (mask_ == 0) return 0;
    uint64_t c = (value & mask_) >> shift_;
    return lut_.empty() ? Scale(c) : lut_[c];
  }
  bool Empty() const { return mask_ == 0; }

 private:
  uint8_t Scale(uint64_t c) const { return uint8_t((c * 255 + max_ / 2) / max_); }

  uint32_t mask_ = 0;
  int shift_ = 0;
  uint64_t max_ = 1;
  std::vector<uint8_t> lut_;
};

// Everything ParseDib learnt: what DecodeDibPixels needs.
struct DibPlan {
  int64_t width = 0;
  int64_t height = 0;  // always positive
  bool topDown = false;
  int bitCount = 0;
  bool rle = false;  // RLE8 or RLE4 (bitCount says which)
  uint64_t pixelPos = 0;
  uint64_t pixelBytes = 0;  // pixel bytes present before the end of the data
  uint64_t stride = 0;      // bytes per stored row (uncompressed)
  bool icon = false;
  uint8_t palette[256][3] = {};  // blue, green, red; entries the file lacks stay black
  Channel red, green, blue, alpha;
  bool plain32 = false;  // 8-8-8 in the low three bytes: bytes can be copied
};

// Supplies the pixel data, which may come from memory or straight from a file.
class PixelSource {
 public:
  virtual ~PixelSource() = default;
  // Points `bytes` at up to `want` bytes, `offset` bytes into the pixel data, and returns how many
  // there are (fewer at the end of the data). They stay valid until the next call.
  virtual size_t Fetch(uint64_t offset, size_t want, const uint8_t** bytes) = 0;
};

class MemoryPixels : public PixelSource {
 public:
  MemoryPixels(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t Fetch(uint64_t offset, size_t want, const uint8_t** bytes) override {
    if (offset >= size_) return 0;
    *bytes = data_ + offset;
    return size_t(std::min<uint64_t>(want, size_ - offset));
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

struct DibExtras {
  // Offset in the data just past the colour pixels (where an icon's AND mask begins); may lie
  // beyond the end of the data when it is cut short.
  uint64_t pixelEnd = 0;
  // Icons with 32 bits per pixel only: one alpha value per pixel, top row first. Empty otherwise.
  std::vector<uint8_t> alpha;
};

// Checks the headers and reads the tables. Raises EInvalidGraphic(kInvalidBitmapMessage) for
// anything that is not a valid bitmap, and EInvalidGraphic(Msg::PictureEndsEarly) when the data
// ends before the headers, the tables or the pixels begin.
DibPlan ParseDib(const DibSource& source);

// The most bytes DecodeDibPixels fetches at once from uncompressed pixels: a source that reserves
// this much beforehand needs no memory once decoding has begun. (RLE data is fetched whole, before
// out changes.)
size_t RowChunkBytes(const DibPlan& plan);

// Decodes the pixels into out, which becomes a 24-bit picture (pf24bit) of the plan's size. Pixels
// the data leaves undefined (RLE skips, indices beyond the palette) are black. Fails only before
// out changes: EOutOfResources, or EInvalidGraphic(Msg::PictureEndsEarly) when the data ends
// before the last uncompressed row (its padding aside), or, for RLE, before the end code while
// rows are still to come.
void DecodeDibPixels(const DibPlan& plan, PixelSource& pixels, TBitmap& out,
                     DibExtras* extras = nullptr);

// Little-endian field readers; the caller checks the bounds.
inline uint16_t Read16(const uint8_t* p) {
  return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t Read32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace dib
