// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A zoomed view's pixels, made for the part of the view that is to be drawn only, so that a large
// picture at a large zoom costs no more than the part on the screen.
#include "core/Graphics.h"
#include "core/Zoom.h"

// Makes out (resized to area) the device pixels area of picture shown at zoom: device pixel d
// shows picture pixel PictureOfDevice(zoom, d) at one to one and above (each picture pixel a
// visible square), and the average of the picture pixels from there to the next device pixel's
// below (no picture pixel is skipped). Device pixels off the picture are left as they were.
// picture may be a part of the picture whose top-left pixel is picture pixel origin (the view's
// part with its marks); it must hold every picture pixel area's device pixels show, and it gives
// the same pixels there as the whole picture would.
void DrawZoomed(TBitmap& out, const TBitmap& picture, TZoom zoom, const TRect& area,
                TPoint origin = {});
