/*
 * Holds the plain rectangle, point and colour values that geometry and drawing code pass around.
 * They are constexpr and check nothing, so a rectangle with swapped edges is accepted as it is.
 */
#pragma once
#include <cstdint>

// Rectangles as the form library has them: signed edges, Right and Bottom exclusive.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  // Zero or negative when Right is not beyond Left; callers must allow for that.
  constexpr int32_t Width() const { return Right - Left; }
  constexpr int32_t Height() const { return Bottom - Top; }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return TRect{left, top, right, bottom};
}

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

// Colours as 0x00BBGGRR, the form library's encoding.
using TColor = uint32_t;
constexpr TColor RGBColor(uint8_t r, uint8_t g, uint8_t b) {
  // Each part is widened before its shift: 255, 128, 0 gives 0x000080FF.
  return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}
constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clWhite = RGBColor(255, 255, 255);
constexpr TColor clRed = RGBColor(255, 0, 0);
constexpr TColor clBlue = RGBColor(0, 0, 255);
constexpr TColor clNavy = RGBColor(0, 0, 128);
constexpr TColor clTeal = RGBColor(0, 128, 128);
constexpr TColor clMaroon = RGBColor(128, 0, 0);
