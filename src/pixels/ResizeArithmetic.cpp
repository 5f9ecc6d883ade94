/*
 * Converts between track bar positions, percentages and pixel sizes with pure functions that share
 * no state. Sizes come back as 64-bit values, since they can exceed an int32_t. WidthPercent and
 * HeightPercent divide by the original without checking it, so the caller first makes sure that it
 * is not zero.
 */
#include "pixels/ResizeArithmetic.h"

#include <cmath>
#include <limits>

#include "core/NumberText.h"

namespace {

// Truncation toward zero into 64 bits; values beyond them (only from absurd texts) are held at the
// ends instead of overflowing.
int64_t TruncToInt64(long double value) {
  constexpr long double lowest = -9223372036854775808.0L;  // -2^63, exact in extended precision
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  if (value < lowest) return std::numeric_limits<int64_t>::min();
  // -lowest is 2^63, one more than int64_t can hold, so equality has to be caught too.
  if (value >= -lowest) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(std::trunc(value));
}

}  // namespace

bool PercentagesDefined(int32_t originalWidth, int32_t originalHeight) {
  return originalWidth > 0 && originalHeight > 0;
}

int64_t SizeFromPosition(int32_t position, int32_t original) {
  // C++ division truncates toward zero, as the rule asks.
  return int64_t(position) * int64_t(original) / 100;
}

bool PercentInRange(long double percent) {
  return percent > 0 && percent <= kResizeMaxPercent;
}

int32_t PositionFromPercent(long double percent) {
  long double whole = std::trunc(percent);
  if (!(whole >= kResizeTrackBarMin)) return kResizeTrackBarMin;  // NaN included
  if (whole > kResizeTrackBarMax) return kResizeTrackBarMax;
  return static_cast<int32_t>(whole);
}

int64_t SizeFromPercent(long double percent, int32_t original) {
  const long double onePercent = 0.01L;
  long double size = percent * static_cast<long double>(original);
  size = size * onePercent;
  return TruncToInt64(size);
}

bool SizeDrivesPercent(int32_t size, int32_t original) {
  // Widened before multiplying, because ten times a large original overflows 32 bits. An original
  // of 300 accepts sizes up to 3000.
  return original != 0 && int64_t(size) <= int64_t(kResizeMaxFactor) * original;
}

float WidthPercent(int32_t width, int32_t originalWidth) {
  long double r =
      static_cast<long double>(width) * 100.0L / static_cast<long double>(originalWidth);
  return static_cast<float>(r);
}

long double HeightPercent(int32_t height, int32_t originalHeight) {
  return static_cast<long double>(height) * 100.0L / static_cast<long double>(originalHeight);
}

long double RoundUpToDecimals(float x, int n) {
  const long double oneTenth = 0.1L;
  double whole = std::trunc(static_cast<double>(x));
  double fraction = static_cast<double>(x) - whole;  // exact: x has only 24 significant bits
  for (int i = 0; i < n; ++i) fraction = fraction * 10.0;
  // 201 of 1000 arrives as 20.1000004: with n = 3 the fraction becomes about 100.0004, is raised
  // to 101 and scaled back to 0.101. A whole percentage has no fraction to raise, so 50 stays 50.
  fraction = std::ceil(fraction);
  for (int i = 0; i < n; ++i)
    fraction = static_cast<double>(static_cast<long double>(fraction) * oneTenth);
  return static_cast<long double>(whole) + static_cast<long double>(fraction);
}

std::string WidthPercentText(int32_t width, int32_t originalWidth) {
  return FloatToStr(RoundUpToDecimals(WidthPercent(width, originalWidth), 3));
}

std::string HeightPercentText(int32_t height, int32_t originalHeight) {
  // Skips the narrowing to float and the rounding up, so the same ratio can read differently here
  // than in WidthPercentText.
  return FloatToStr(HeightPercent(height, originalHeight));
}
