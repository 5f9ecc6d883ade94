#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "core/Types.h"

// The margins a client-decorated window leaves around what it shows (its shadow and resize
// border), as its _GTK_FRAME_EXTENTS property gives them: left, right, top, bottom.
struct FrameExtents {
  int32_t left = 0, right = 0, top = 0, bottom = 0;
};

// The four values of the property, or nothing when it does not hold four sane ones (a negative
// margin, or one beyond any screen, is not believed).
std::optional<FrameExtents> FrameExtentsFrom(std::span<const uint32_t> values);

// What of window's rectangle shows: the rectangle less the margins; never less than nothing.
TRect WithoutFrameExtents(const TRect& window, const FrameExtents& extents);

// The rectangle cut to bounds (empty, at the nearest edge, when they do not meet).
TRect ClipRect(const TRect& r, const TRect& bounds);
