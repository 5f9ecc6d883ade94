// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

#include "core/Graphics.h"
#include "core/Types.h"

// Draws the mouse pointer as the screen shows it now into picture, a grab whose top-left pixel
// shows the screen at origin (screen coordinates). Empty when drawn (or off the picture);
// otherwise one sentence why this screen cannot give the pointer, and the picture stays as it was.
std::string DrawScreenPointer(TBitmap& picture, TPoint origin);
