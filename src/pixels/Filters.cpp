/*
 * Runs the Blur and Sharpen passes in place through one template, whose flag selects the per-pixel
 * formula and which chooses the AVX2 or the portable pass at run time.
 */
#include "pixels/Filters.h"

#include "pixels/Avx2Kernels.h"
#include "pixels/PixelRules.h"

namespace {

template <bool Sharpen>
void PassPortable(TBitmap& picture) {
  for (int y = 1; y < picture.Height() - 1; ++y) {
    const uint8_t* up = picture.ScanLine(y - 1);
    uint8_t* row = picture.ScanLine(y);
    const uint8_t* down = picture.ScanLine(y + 1);
    for (int x = 1; x < picture.Width() - 1; ++x)
      pixel_rules::FilterPixel<Sharpen>(up, row, down, x);
  }
}

template <bool Sharpen>
void Pass(TBitmap& picture) {
  // avx2::FilterPass expects at least 3 x 3; PassPortable's loops would just be empty.
  if (picture.Width() < 3 || picture.Height() < 3) return;
#if TOLVANE_AVX2_KERNELS
  if (ActivePixelPath() == PixelPath::Avx2) return avx2::FilterPass(picture, Sharpen);
#endif
  PassPortable<Sharpen>(picture);
}

}  // namespace

void Blur(TBitmap& picture) {
  Pass<false>(picture);
}

void Sharpen(TBitmap& picture) {
  Pass<true>(picture);
}
