// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mouse pointer's picture, as the window system hands it over, and drawing it into a capture.
#include <cstdint>
#include <vector>

#include "core/Graphics.h"
#include "core/Types.h"

struct TPointerImage {
  int32_t Width = 0;
  int32_t Height = 0;
  // The pixel of the picture that points, from its top-left corner.
  TPoint Hotspot{};
  // Where it points, in screen coordinates (device pixels).
  TPoint Position{};
  // Width * Height pixels, row by row, each 0xAARRGGBB with the colour premultiplied by alpha.
  std::vector<uint32_t> Pixels;
};

// Draws pointer over picture, a capture whose top-left pixel shows the screen at origin: the
// hotspot lands on the pointer's position, each pixel blended over what is below it by its alpha
// (premultiplied: out = colour + below * (255 - alpha) / 255). Parts off the picture are left out.
void DrawPointer(TBitmap& picture, TPoint origin, const TPointerImage& pointer);
