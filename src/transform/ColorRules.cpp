/*
 * Changes the colours of a 24-bit picture in place, one scan line after another. Effects that
 * treat every byte alike go through ForEachByte; effects that need the whole pixel go through
 * TOLVANE_MIX, which pairs a portable rule with its AVX2 counterpart. Where the AVX2 kernels are
 * built in, each call chooses between the two.
 */
#include "transform/ColorRules.h"

#include "transform/Avx2Kernels.h"
#include "transform/PixelRules.h"

namespace {

// Rules that treat each byte alone run over the bytes of a row; the compiler vectorises these.
template <class ByteRule>
void ForEachByte(TBitmap& picture, ByteRule rule) {
  const int bytes = 3 * picture.Width();
  for (int y = 0; y < picture.Height(); ++y) {
    uint8_t* row = picture.ScanLine(y);
    for (int i = 0; i < bytes; ++i) row[i] = rule(row[i]);
  }
}

// The pointer is fetched anew for each row, so bytes after the last pixel of a row stay untouched.
template <void (*Rule)(uint8_t*)>
void ForEachPixel(TBitmap& picture) {
  for (int y = 0; y < picture.Height(); ++y) {
    uint8_t* p = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x, p += 3) Rule(p);
  }
}

#if TOLVANE_AVX2_KERNELS
// Rule and rule must name the same effect, since ActivePixelPath() decides which of them runs.
template <void (*Rule)(uint8_t*)>
void Mix(TBitmap& picture, avx2::MixRule rule) {
  if (ActivePixelPath() == PixelPath::Avx2)
    avx2::ApplyMixRule(rule, picture);
  else
    ForEachPixel<Rule>(picture);
}
#define TOLVANE_MIX(portable, vector) Mix<portable>(picture, avx2::MixRule::vector)
#else
#define TOLVANE_MIX(portable, vector) ForEachPixel<portable>(picture)
#endif

}  // namespace

void RemoveColor(TBitmap& picture) { TOLVANE_MIX(pixel_rules::RemoveColor, RemoveColor); }
void BlackWhite(TBitmap& picture) { TOLVANE_MIX(pixel_rules::BlackWhite, BlackWhite); }
void ExtraColor(TBitmap& picture) { TOLVANE_MIX(pixel_rules::ExtraColor, ExtraColor); }
void RedMask(TBitmap& picture) { TOLVANE_MIX(pixel_rules::Mask<pixel_rules::kRed>, RedMask); }
void GreenMask(TBitmap& picture) {
  TOLVANE_MIX(pixel_rules::Mask<pixel_rules::kGreen>, GreenMask);
}
void BlueMask(TBitmap& picture) { TOLVANE_MIX(pixel_rules::Mask<pixel_rules::kBlue>, BlueMask); }

void InvertColor(TBitmap& picture) {
  ForEachByte(picture, [](uint8_t c) { return uint8_t(255 - c); });
}

void AddBrightness(TBitmap& picture) {
  // The sum is an int, so 240 + 32 gives 272 and is held at 255 instead of wrapping to 16.
  ForEachByte(picture, [](uint8_t c) { return uint8_t(c + 32 > 255 ? 255 : c + 32); });
}

void AddDarkness(TBitmap& picture) {
  ForEachByte(picture, [](uint8_t c) { return uint8_t(c - 32 <= 0 ? 0 : c - 32); });
}
