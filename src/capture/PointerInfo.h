#pragma once
#include <QFont>
#include <cstdint>
#include <string>

#include "platform/Graphics.h"
#include "platform/Types.h"

// "#RRGGBB" of a colour.
std::string ColourHex(TColor colour);

// Writes the pointer's picture coordinates and the colour of its pixel into the bottom of the
// magnifier box: x left and y right of the box's middle column, the colour's hex code under x and
// a swatch of it under y, on a white band. The middle column (the crosshair's, when the box has
// one) is left out of the band, so the crosshair stays whole. The font's pixel size is chosen to
// fit the halves; a box too small for two lines of it gets nothing.
void DrawPointerInfo(TBitmap& box, int32_t x, int32_t y, TColor colour, const QFont& font);

// The first row of the band DrawPointerInfo writes into a box of that size; size when it writes
// nothing.
int32_t PointerInfoTop(int32_t size, const QFont& font);
