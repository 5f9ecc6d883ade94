#pragma once
// The per-pixel definitions the portable loops run and the vector kernels finish their rows with.
// Internal to the pixel library.
#include <cstdint>

#include "pixels/ClampByte.h"
#include "pixels/ColorRules.h"

namespace pixel_rules {

// Bytes of a pixel in a 24-bit row.
inline constexpr int kBlue = 0, kGreen = 1, kRed = 2;

inline void RemoveColor(uint8_t* p) {
  const uint8_t g = uint8_t(GreyLevel(p[kRed], p[kGreen], p[kBlue]));
  p[kBlue] = p[kGreen] = p[kRed] = g;
}

inline void BlackWhite(uint8_t* p) {
  const uint8_t v = p[kRed] + p[kGreen] + p[kBlue] > 384 ? 255 : 0;
  p[kBlue] = p[kGreen] = p[kRed] = v;
}

// Each channel high or low, then red and blue exchanged.
inline void ExtraColor(uint8_t* p) {
  const uint8_t red = p[kBlue] > 128 ? 255 : 0;
  const uint8_t green = p[kGreen] > 128 ? 255 : 0;
  const uint8_t blue = p[kRed] > 128 ? 255 : 0;
  p[kBlue] = blue;
  p[kGreen] = green;
  p[kRed] = red;
}

// The grey level in one channel, the other two 0.
template <int Channel>
inline void Mask(uint8_t* p) {
  const uint8_t g = uint8_t(GreyLevel(p[kRed], p[kGreen], p[kBlue]));
  p[kBlue] = p[kGreen] = p[kRed] = 0;
  p[Channel] = g;
}

// One pixel of the Blur or Sharpen pass, in place: the left neighbour and the row above already
// hold new values, the right neighbour and the row below old ones.
template <bool Sharpen>
inline void FilterPixel(const uint8_t* up, uint8_t* row, const uint8_t* down, int x) {
  for (int i = 3 * x; i < 3 * x + 3; ++i) {
    const int quarter = (row[i - 3] + row[i + 3] + up[i] + down[i]) >> 2;
    row[i] = Sharpen ? ClampByte(2 * row[i] - quarter) : uint8_t(quarter);
  }
}

// The program's generator: state * multiplier + increment, modulo 2^32.
inline constexpr uint32_t kLcgMultiplier = 1103515245u;
inline constexpr uint32_t kLcgIncrement = 12345u;
// Many steps at once: state * a + c.
struct LcgJump {
  uint32_t a = 1, c = 0;
};
constexpr LcgJump LcgJumpOf(int steps) {
  LcgJump j;
  for (int i = 0; i < steps; ++i) j = {j.a * kLcgMultiplier, j.c * kLcgMultiplier + kLcgIncrement};
  return j;
}

// Add Noise's amount for one draw: -30 to +29.
constexpr int NoiseAmount(int draw) {
  return draw % 60 - 30;
}
// Whether Add Noise changes a channel (and draws for it).
constexpr bool NoiseTreats(int c) {
  return c > 30 && c < 255;
}

}  // namespace pixel_rules
