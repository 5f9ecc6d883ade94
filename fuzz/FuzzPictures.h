#pragma once
// Helpers for the picture targets: a cap on the declared picture size, and picture comparison.
//
// The readers accept pictures up to 2^28 pixels, and a few header bytes can declare one; decoding
// such a picture takes seconds and most of a gigabyte, which would stall the fuzzer on inputs that
// only test the allocator. The targets skip inputs that declare more than kMaxFuzzPixels. The cap
// is on the area, so the extreme sides (65535 x 16) are still fuzzed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/Graphics.h"

namespace fuzz {

inline constexpr int64_t kMaxFuzzPixels = int64_t(1) << 20;

inline uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint16_t Le16(const uint8_t* p) {
  return uint16_t(p[0] | (p[1] << 8));
}

// The area a DIB header at p declares (an icon's height counts the mask rows too, so halving it
// would only lower the figure: the full height is the safe side).
inline int64_t DibArea(const uint8_t* p, size_t size) {
  if (size >= 8 && Le32(p) == 12) return int64_t(Le16(p + 4)) * Le16(p + 6);
  if (size < 12) return 0;
  int64_t w = int32_t(Le32(p + 4)), h = int32_t(Le32(p + 8));
  return (w < 0 ? -w : w) * (h < 0 ? -h : h);
}

inline bool BmpTooLarge(const uint8_t* data, size_t size) {
  return size > 14 && DibArea(data + 14, size - 14) > kMaxFuzzPixels;
}

inline bool IcoTooLarge(const uint8_t* data, size_t size) {
  if (size < 6) return false;
  const size_t count = Le16(data + 4);
  for (size_t i = 0; i < count && 6 + (i + 1) * 16 <= size; ++i) {
    const uint8_t* entry = data + 6 + i * 16;
    const uint64_t offset = Le32(entry + 12);
    // A PNG image is handed back undecoded, whatever its size: no cap (its header, read as a DIB
    // header, would declare a huge picture and hide the entry from the fuzzer).
    if (offset + 4 <= size && std::memcmp(data + offset, "\x89PNG", 4) == 0) continue;
    if (offset < size && DibArea(data + offset, size - offset) > kMaxFuzzPixels) return true;
  }
  return false;
}

// libpng takes the size only from the IHDR chunk, which must come first, right after the signature.
inline bool PngTooLarge(const uint8_t* data, size_t size) {
  if (size < 24) return false;
  auto be32 = [&](size_t at) {
    return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 |
           data[at + 3];
  };
  return uint64_t(be32(16)) * be32(20) > uint64_t(kMaxFuzzPixels);
}

// Any start-of-frame marker anywhere in the data (libjpeg skips junk between markers, so only a
// scan of every position is safe). Past the end, libjpeg's memory source supplies FF D9 (end of
// image) over and over, so those bytes stand in for a frame header cut short.
inline bool JpegTooLarge(const uint8_t* data, size_t size) {
  auto at = [&](size_t i) -> unsigned { return i < size ? data[i] : (i - size) % 2 ? 0xD9 : 0xFF; };
  for (size_t i = 0; i + 1 < size; ++i) {
    if (data[i] != 0xFF) continue;
    const unsigned m = data[i + 1];
    if (m < 0xC0 || m > 0xCF || m == 0xC4 || m == 0xC8 || m == 0xCC) continue;
    const int64_t h = (at(i + 5) << 8) | at(i + 6), w = (at(i + 7) << 8) | at(i + 8);
    if (w * h > kMaxFuzzPixels) return true;
  }
  return false;
}

// Same size, format and pixels; the padding bytes at the end of each row are not part of the
// picture.
inline bool SamePicture(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat())
    return false;
  const size_t rowBytes = size_t(a.Width()) * 3;
  for (int32_t y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), rowBytes) != 0) return false;
  return true;
}

// A picture of the same size whose pixels are junk: decoding into it must not let any show.
inline void Scribble(TBitmap& bitmap, int32_t width, int32_t height) {
  bitmap.SetSize(width, height);
  std::memset(bitmap.Bits(), 0xA5, bitmap.SizeInBytes());
}

}  // namespace fuzz
