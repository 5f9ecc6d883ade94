#pragma once
#include <cstdint>
#include <string>

// The arithmetic of the Resize dialog: how the track bar, the percentage and the two sizes follow
// one another. Every percentage refers to the original size, the size the dialog was opened with.
// Sizes from a percentage are truncated toward zero, never rounded.

inline constexpr int32_t kResizeTrackBarMin = 1;
inline constexpr int32_t kResizeTrackBarMax = 1000;
// The largest percentage, and the largest size as a multiple of the original, that drive the
// other controls.
inline constexpr int32_t kResizeMaxPercent = 1000;
inline constexpr int32_t kResizeMaxFactor = 10;

// A percentage needs an original size to refer to; on a picture with no pixels there is none.
bool PercentagesDefined(int32_t originalWidth, int32_t originalHeight);

// Size for a track bar position: position * original / 100, truncated toward zero.
int64_t SizeFromPosition(int32_t position, int32_t original);

// Whether a typed percentage drives the others: 0 < percent <= 1000.
bool PercentInRange(long double percent);

// Track bar position for a percentage: truncated toward zero, then clamped as the track bar does.
int32_t PositionFromPercent(long double percent);

// Size for a percentage: trunc(percent * original * 0.01) in extended precision, multiplying by the
// extended constant nearest to 0.01 rather than dividing by 100. Held within 64 bits.
int64_t SizeFromPercent(long double percent, int32_t original);

// Whether a typed width or height drives the others: at most ten times the original (no lower
// bound), and only while the original is not zero.
bool SizeDrivesPercent(int32_t size, int32_t original);

// Percentage for a typed width: width * 100 / original in extended precision, rounded to a 32-bit
// float.
float WidthPercent(int32_t width, int32_t originalWidth);

// Percentage for a typed height: height * 100 / original, kept in extended precision.
long double HeightPercent(int32_t height, int32_t originalHeight);

// Rounds x up at the n-th decimal (a negative x toward zero). The fraction is scaled by 10 and back
// by the extended constant nearest to 0.1, each product kept as a double; as x arrives as a float,
// 20.1 (stored as 20.1000004) comes back as 20.101.
long double RoundUpToDecimals(float x, int n);

// The percentage texts the dialog writes: for a typed width rounded up at the third decimal, for a
// typed height as it stands; general format with the locale's decimal separator.
std::string WidthPercentText(int32_t width, int32_t originalWidth);
std::string HeightPercentText(int32_t height, int32_t originalHeight);
