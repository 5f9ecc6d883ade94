// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A rectangle of the screen written as X geometry, "WxH+X+Y": width and height, then the left
// and top edges, in device pixels from the primary monitor's top-left corner.
#include <optional>
#include <string>

#include "core/Types.h"

// The rectangle of "WxH+X+Y" (Right and Bottom exclusive), or none when the text has another
// form: digits only, a width and a height of at least 1, every number at most 65535.
std::optional<TRect> ParseRegionGeometry(const std::string& text);

// The rectangle as "WxH+X+Y", for messages.
std::string RegionGeometryText(const TRect& rect);

// Whether rect lies wholly inside area.
bool RectInside(const TRect& rect, const TRect& area);
