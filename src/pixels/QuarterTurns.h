#pragma once
#include "core/Graphics.h"

// Quarter turns of a 24-bit picture W x H. Target becomes the turned picture, H wide and W high, 24
// bits per pixel; every one of its pixels is written once, moved unchanged from Source. Target's
// memory is reused; it is resized only when its size differs. Source and Target may be one bitmap.

// Clockwise: Q(u, v) = P(v, H-1-u). The bottom-left corner comes to the top-left.
void Rotate90CW(const TBitmap& source, TBitmap& target);
// Counter-clockwise: Q(u, v) = P(W-1-v, u). The top-right corner comes to the top-left.
void Rotate90CCW(const TBitmap& source, TBitmap& target);
