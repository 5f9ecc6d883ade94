// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "core/Graphics.h"
#include "core/Types.h"

// Redaction: what an area showed is taken out of the picture's pixels, not covered over. Each
// works in place on area, which must lie inside the picture; pixels outside it stay as they are.
//
// The noise comes from a hash of the seed and the pixel's place relative to the area's top-left
// corner, never from a running generator: the same area of the same picture with the same seed
// gives the same pixels whether it is drawn alone (a part of the view) or with the whole picture
// (the file). The seed is made at random and kept only in memory, so the noise cannot be taken
// back out of a saved picture.
//
// Pixelate and blur end with one more rule: a pixel that came out equal to its original in all
// three channels has its blue channel moved by 64, so no pixel of the area survives as it was.

// The smallest block of Pixelate and the smallest radius of Blur, in picture pixels.
inline constexpr int kMinRedactBlock = 12;
inline constexpr int kMinRedactRadius = 8;

// Every pixel of the area becomes color.
void RedactSolid(TBitmap& picture, const TRect& area, TColor color);
// Blocks of block x block pixels (at least kMinRedactBlock) counted from the area's top-left
// corner, those at its right and bottom edges cut by it: each block takes the mean of its pixels
// moved by up to 24 in each channel, and each pixel up to 4 more.
void RedactPixelate(TBitmap& picture, const TRect& area, int block, uint64_t seed);
// Three passes of a box blur of radius (at least kMinRedactRadius) across and down, over the
// area's own pixels only (its edge pixels stand for what lies beyond), then every channel moved
// by up to 16.
void RedactBlur(TBitmap& picture, const TRect& area, int radius, uint64_t seed);
