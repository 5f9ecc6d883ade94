#pragma once
#include "core/Graphics.h"

// The colour rules of the Image > Color submenu. Each changes every pixel of a 24-bit picture in
// place, by a rule that looks at that pixel alone; the size never changes. R, G and B are the
// pixel's red, green and blue bytes.

// Grey level of a colour: (30 R + 59 G + 11 B) div 100, exact in integers.
constexpr int GreyLevel(int r, int g, int b) {
  return (30 * r + 59 * g + 11 * b) / 100;
}

// All three channels become the grey level.
void RemoveColor(TBitmap& picture);
// White where R + G + B > 384, black elsewhere (a sum of exactly 384 is black).
void BlackWhite(TBitmap& picture);
// Each channel c becomes 255 - c.
void InvertColor(TBitmap& picture);
// Each channel becomes 255 above 128 and 0 otherwise; then red and blue are exchanged.
void ExtraColor(TBitmap& picture);
// The grey level in red (green, blue), the other two channels 0.
void RedMask(TBitmap& picture);
void GreenMask(TBitmap& picture);
void BlueMask(TBitmap& picture);
// Each channel 32 lighter, stopping at 255.
void AddBrightness(TBitmap& picture);
// Each channel 32 darker, stopping at 0.
void AddDarkness(TBitmap& picture);
