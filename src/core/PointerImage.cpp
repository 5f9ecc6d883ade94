// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PointerImage.h"

#include <algorithm>

namespace {

// colour + below * (255 - alpha) / 255, rounded, never above 255 (a malformed pixel whose
// colour exceeds its alpha).
uint8_t Over(uint32_t colour, uint8_t below, uint32_t alpha) {
  // Adding 127 before the division rounds to the nearest: colour 64 at alpha 128 over 200 gives 64
  // + (25400 + 127) / 255 = 164. The colour is added whole, so it must already be multiplied by
  // its alpha.
  return uint8_t(std::min<uint32_t>(255, colour + (below * (255 - alpha) + 127) / 255));
}

}  // namespace

void DrawPointer(TBitmap& picture, TPoint origin, const TPointerImage& pointer) {
  // Pixels beyond Width * Height are ignored; with fewer, the loops would read past the end.
  if (pointer.Width <= 0 || pointer.Height <= 0 ||
      pointer.Pixels.size() < size_t(pointer.Width) * size_t(pointer.Height))
    return;
  // The pointer's top-left corner in the picture.
  const int32_t left = pointer.Position.X - pointer.Hotspot.X - origin.X;
  const int32_t top = pointer.Position.Y - pointer.Hotspot.Y - origin.Y;
  // Clips to the picture: with left = -5, drawing starts at pointer column 5, which lands in
  // picture column 0. For a pointer wholly outside, a start is not below its end and nothing is
  // drawn.
  const int32_t fromX = std::max(0, -left);
  const int32_t toX = std::min(pointer.Width, picture.Width() - left);
  const int32_t fromY = std::max(0, -top);
  const int32_t toY = std::min(pointer.Height, picture.Height() - top);
  for (int32_t y = fromY; y < toY; ++y) {
    const uint32_t* source = pointer.Pixels.data() + size_t(y) * size_t(pointer.Width);
    uint8_t* row = picture.ScanLine(top + y);
    for (int32_t x = fromX; x < toX; ++x) {
      const uint32_t argb = source[x];
      const uint32_t alpha = argb >> 24;
      uint8_t* bgr = row + 3 * size_t(left + x);
      bgr[0] = Over(argb & 0xff, bgr[0], alpha);
      bgr[1] = Over((argb >> 8) & 0xff, bgr[1], alpha);
      bgr[2] = Over((argb >> 16) & 0xff, bgr[2], alpha);
    }
  }
}
