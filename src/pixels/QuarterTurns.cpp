/*
 * Turns a picture by a quarter into a second bitmap. Both public functions go through TurnPicture,
 * which first gives the target its format and swapped size, then hands over to the AVX2 kernels or
 * the portable loop, depending on the active path. Both of those rely on that preparation and on
 * two distinct bitmaps.
 */
#include "pixels/QuarterTurns.h"

#include <algorithm>

#include "pixels/Avx2Kernels.h"

namespace {

enum class Turn { Clockwise, CounterClockwise };

// Works in square tiles so that the rows written stay in the cache while a tile is filled.
void TurnPortable(const TBitmap& source, TBitmap& target, Turn turn) {
  constexpr int kTile = 32;
  const int w = source.Width(), h = source.Height();
  for (int y0 = 0; y0 < h; y0 += kTile) {
    const int y1 = std::min(h, y0 + kTile);
    for (int x0 = 0; x0 < w; x0 += kTile) {
      const int x1 = std::min(w, x0 + kTile);
      for (int y = y0; y < y1; ++y) {
        const uint8_t* from = source.ScanLine(y) + 3 * x0;
        for (int x = x0; x < x1; ++x, from += 3) {
          uint8_t* to = turn == Turn::Clockwise ? target.ScanLine(x) + 3 * (h - 1 - y)
                                                : target.ScanLine(w - 1 - x) + 3 * y;
          to[0] = from[0];
          to[1] = from[1];
          to[2] = from[2];
        }
      }
    }
  }
}

void TurnPicture(const TBitmap& source, TBitmap& target, Turn turn) {
  // Resizing the target would disturb pixels still to be read, so a shared bitmap is read from a
  // copy. The copy is another object, so this recurses only once.
  if (&source == &target) {
    const TBitmap copy(source);
    TurnPicture(copy, target, turn);
    return;
  }
  target.SetPixelFormat(TPixelFormat::pf24bit);
  target.SetSize(source.Height(), source.Width());
  if (source.Empty()) return;
#if TOLVANE_AVX2_KERNELS
  if (ActivePixelPath() == PixelPath::Avx2) {
    if (turn == Turn::Clockwise)
      avx2::Rotate90CW(source, target);
    else
      avx2::Rotate90CCW(source, target);
    return;
  }
#endif
  TurnPortable(source, target, turn);
}

}  // namespace

void Rotate90CW(const TBitmap& source, TBitmap& target) {
  TurnPicture(source, target, Turn::Clockwise);
}

void Rotate90CCW(const TBitmap& source, TBitmap& target) {
  TurnPicture(source, target, Turn::CounterClockwise);
}
