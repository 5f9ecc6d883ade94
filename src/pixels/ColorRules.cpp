/*
 * Applies the colour rules in place, along two routes. Inversion, brightness and darkness treat
 * each byte alone and run through ForEachByte; the rules that mix a pixel's channels go through
 * Mix, which picks the AVX2 kernels or the pixel-by-pixel loop at run time.
 */
#include "pixels/ColorRules.h"

#include "pixels/Avx2Kernels.h"
#include "pixels/PixelRules.h"

namespace {

// Rules that treat each byte alone run over the bytes of a row; the compiler vectorises these.
template <class ByteRule>
void ForEachByte(TBitmap& picture, ByteRule rule) {
  // Counts the bytes that hold pixels; any padding at the row's end stays untouched.
  const int bytes = 3 * picture.Width();
  for (int y = 0; y < picture.Height(); ++y) {
    uint8_t* row = picture.ScanLine(y);
    for (int i = 0; i < bytes; ++i) row[i] = rule(row[i]);
  }
}

template <void (*Rule)(uint8_t*)>
void ForEachPixel(TBitmap& picture) {
  for (int y = 0; y < picture.Height(); ++y) {
    uint8_t* p = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x, p += 3) Rule(p);
  }
}

// Rule and rule must name the same colour rule, or the result would depend on the active pixel
// path.
template <void (*Rule)(uint8_t*)>
void Mix(TBitmap& picture, [[maybe_unused]] avx2::MixRule rule) {
#if TOLVANE_AVX2_KERNELS
  if (ActivePixelPath() == PixelPath::Avx2) return avx2::ApplyMixRule(rule, picture);
#endif
  ForEachPixel<Rule>(picture);
}

}  // namespace

using avx2::MixRule;
namespace rules = pixel_rules;

void RemoveColor(TBitmap& picture) {
  Mix<rules::RemoveColor>(picture, MixRule::RemoveColor);
}
void BlackWhite(TBitmap& picture) {
  Mix<rules::BlackWhite>(picture, MixRule::BlackWhite);
}
void ExtraColor(TBitmap& picture) {
  Mix<rules::ExtraColor>(picture, MixRule::ExtraColor);
}
void RedMask(TBitmap& picture) {
  Mix<rules::Mask<rules::kRed>>(picture, MixRule::RedMask);
}
void GreenMask(TBitmap& picture) {
  Mix<rules::Mask<rules::kGreen>>(picture, MixRule::GreenMask);
}
void BlueMask(TBitmap& picture) {
  Mix<rules::Mask<rules::kBlue>>(picture, MixRule::BlueMask);
}

void InvertColor(TBitmap& picture) {
  ForEachByte(picture, [](uint8_t c) { return uint8_t(255 - c); });
}

void AddBrightness(TBitmap& picture) {
  // The sum is an int, so 240 + 32 = 272 is seen as above 255 and stops there instead of wrapping
  // to 16.
  ForEachByte(picture, [](uint8_t c) { return uint8_t(c + 32 > 255 ? 255 : c + 32); });
}

void AddDarkness(TBitmap& picture) {
  ForEachByte(picture, [](uint8_t c) { return uint8_t(c - 32 <= 0 ? 0 : c - 32); });
}
