#pragma once
// The AVX2 forms of the pixel functions (the *Avx2.cpp files). Callers run them only when
// ActivePixelPath() is PixelPath::Avx2. Internal to the pixel library.
#include <cstddef>
#include <cstdint>

#include "core/Graphics.h"
#include "pixels/PixelPath.h"

namespace avx2 {

// The colour rules that mix the channels of a pixel.
enum class MixRule { RemoveColor, BlackWhite, ExtraColor, RedMask, GreenMask, BlueMask };

#if TOLVANE_AVX2_KERNELS

// Target already has the turned size.
void Rotate90CW(const TBitmap& source, TBitmap& target);
void Rotate90CCW(const TBitmap& source, TBitmap& target);

void ApplyMixRule(MixRule rule, TBitmap& picture);

// The Blur or Sharpen pass over a picture at least 3 x 3.
void FilterPass(TBitmap& picture, bool sharpen);

// Numbers of the program's generator from State on; returns the state after the last one.
uint32_t FillLcg(uint32_t state, uint16_t* out, size_t count);
// Add Noise's amounts (r mod 60 - 30) of Count draws.
void NoiseAmounts(const uint16_t* draws, int8_t* amounts, size_t count);
// Channels of a row that Add Noise treats.
size_t CountNoiseChannels(const uint8_t* row, int width);
// Adds the amounts (one per treated channel, red, green, blue of each pixel from the left) to a
// row. Amounts is readable 32 bytes past its last amount.
void AddNoiseRow(uint8_t* row, int width, const int8_t* amounts, int8_t* scratch);

#endif

}  // namespace avx2
