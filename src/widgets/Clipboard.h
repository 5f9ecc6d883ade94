#pragma once
#include "core/Graphics.h"

// The system clipboard's picture.
// Empties the clipboard and puts a copy of the bitmap on it.
void ClipboardSetBitmap(const TBitmap& bitmap);
// The clipboard's picture as 24-bit rows; EInvalidGraphic when it holds no picture.
void ClipboardGetBitmap(TBitmap& out);
