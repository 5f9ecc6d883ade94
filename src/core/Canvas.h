#pragma once
#include "core/Graphics.h"
#include "core/Types.h"

#include <cstdint>
#include <vector>

// Drawing operations on bitmaps, with the rules of the form library's canvas.

// The buffers a stretched copy, or a copy within one bitmap, works in. A caller that repeats such
// copies keeps one alive between them, so that the copies allocate nothing after the first.
struct TCanvasScratch {
  std::vector<int32_t> columns;               // source byte offsets of a stretched row
  std::vector<uint8_t> rowCopy, partnerCopy;  // rows of a copy onto the same rows
  std::vector<uint8_t> snapshot;              // the rows read, when rows move within one bitmap
};

// Copies Source's srcRect onto dest's destRect with a nearest-neighbour stretch. A rectangle whose
// Left lies right of its Right (or Top below its Bottom) is read mirrored in that direction. Dest
// and Source may be the same bitmap: the copy then reads the source as it was before the copy.
// Pixels outside either bitmap are clipped away: destination pixels whose source pixel lies outside
// Source keep their colour.
void CopyRect(TBitmap& dest, const TRect& destRect, const TBitmap& source, const TRect& srcRect,
              TCanvasScratch& scratch);
// A one-off copy: its buffers, if it needs any, live for this call only.
void CopyRect(TBitmap& dest, const TRect& destRect, const TBitmap& source, const TRect& srcRect);

// A new bitmap of Source's pixels in rect (the whole picture in one copy, without first making a
// black one of its size).
TBitmap CopyOfRect(const TBitmap& source, const TRect& rect);

// Source drawn unscaled with its top-left corner at (x, y), clipped to Dest.
void Draw(TBitmap& dest, int32_t x, int32_t y, const TBitmap& source);

// The whole of Source stretched over rect (nearest neighbour, colour on colour).
void StretchDraw(TBitmap& dest, const TRect& rect, const TBitmap& source);

// Fills rect (clipped to the bitmap) with one colour.
void FillRect(TBitmap& dest, const TRect& rect, TColor color);

// The dotted focus frame: every other pixel of the rectangle's outline inverted. Drawing the same
// rectangle twice restores the picture. An empty or inverted rectangle draws nothing.
void DrawFocusRect(TBitmap& dest, const TRect& rect);
// Whether DrawFocusRect(rect) inverts the pixel (x, y).
bool FocusRectInverts(const TRect& rect, int32_t x, int32_t y);
