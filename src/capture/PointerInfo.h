#pragma once
#include <QFont>
#include <cstdint>
#include <string>

#include "core/Graphics.h"
#include "core/Types.h"

// Where the pointer's information goes in a box of one size: the font's pixel size chosen to fit
// the halves of the box, the height of a line and the band's first row (size when a box that small
// gets nothing). Made once for a size and font: the choice measures texts in several sizes.
struct TPointerInfoLayout {
  QFont font;
  int32_t size = 0;
  int32_t line = 0;
  int32_t top = 0;
};
TPointerInfoLayout PointerInfoLayout(int32_t size, const QFont& font);

// Writes the pointer's picture coordinates and the colour of its pixel into the bottom of the
// magnifier box: x left and y right of the box's middle column, the colour's hex code under x and
// a swatch of it under y, on a white band. The middle column (the crosshair's, when the box has
// one) is left out of the band, so the crosshair stays whole. A box of another size than the
// layout's gets nothing.
void DrawPointerInfo(TBitmap& box, int32_t x, int32_t y, TColor colour,
                     const TPointerInfoLayout& layout);
// The same with the layout for the box's size and font made on the spot.
void DrawPointerInfo(TBitmap& box, int32_t x, int32_t y, TColor colour, const QFont& font);

// The first row of the band DrawPointerInfo writes into a box of that size; size when it writes
// nothing.
int32_t PointerInfoTop(int32_t size, const QFont& font);
