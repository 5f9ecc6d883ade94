#pragma once
#include "core/Graphics.h"

// The neighbourhood filters of the Image menu, in place on a 24-bit picture W x H.

// One pass over rows 1..H-2, top to bottom, and in each over pixels 1..W-2, left to right: every
// channel becomes the sum of its four direct neighbours div 4, the pixel's own value taking no
// part. The pass reads the picture as it goes, so the left and upper neighbours are already
// blurred and the right and lower ones not. The outer frame, and any picture less than 3 x 3,
// stay as they are. Also the Smooth step of a resize.
void Blur(TBitmap& picture);
// The same pass, each channel c becoming ClampByte(2 c - (sum of the four neighbours) div 4).
void Sharpen(TBitmap& picture);
// Every whole 4 x 4 block, counted from the top-left corner, takes the colour of its top-left
// pixel. The W mod 4 columns at the right and the H mod 4 rows at the bottom keep theirs.
void Pixelize(TBitmap& picture);
