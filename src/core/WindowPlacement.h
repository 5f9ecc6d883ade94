#pragma once
#include <cstdint>
#include <vector>

#include "core/Types.h"

// A window's outer bounds as the settings file keeps them (left, top, width, height), any values
// a file may hold.
struct TWindowPlace {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  friend constexpr bool operator==(const TWindowPlace&, const TWindowPlace&) = default;
};

// The bounds brought onto one monitor's work area (the screen less its panels), so that the
// whole window, frame and status bar included, can be seen and reached:
// - the work area is the one the bounds share the most with; when they share nothing with any,
//   the first (the primary monitor's);
// - the size is at least minimum and at most the work area's;
// - the window is moved the least it must to lie inside the work area.
// Bounds already inside a work area stay as they are. With no work area at all only the minimum
// applies.
TWindowPlace PlaceOnWorkArea(const TWindowPlace& bounds, const std::vector<TRect>& workAreas,
                             TPoint minimum);
