// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How large a view shows a picture: the view's own size, never the picture's. A zoom is an exact
// fraction of device pixels per picture pixel, so that the pointer, the picture drawn and the
// selection all agree on which picture pixel a device pixel shows, at every zoom.
#include <cstdint>
#include <string>

#include "core/Types.h"

struct TZoom {
  int64_t num = 1, den = 1;  // num device pixels for den picture pixels; both above zero
  friend bool operator==(const TZoom& a, const TZoom& b) { return a.num * b.den == b.num * a.den; }
};

// The picture pixel a device pixel of the zoomed view shows (outside the picture too).
int32_t PictureOfDevice(TZoom zoom, int64_t device);
// The first device pixel that shows a picture pixel; of the picture's width, the view's width.
int64_t DeviceOfPicture(TZoom zoom, int32_t picture);
// A rectangle of picture pixels on the view: the device pixels that show it.
TRect DeviceRectOf(TZoom zoom, const TRect& picture);

// Zooming about a point of the view: the device pixel at zoom `to` that shows what device pixel
// `device` showed at `from`, the same place of the same picture pixel as near as the new zoom
// allows (below one to one, the device pixel whose picture pixels hold it).
int64_t AnchoredDevice(TZoom from, TZoom to, int64_t device);

// The steps Zoom In and Zoom Out go through, from 1/8 to 32; from a zoom between two steps, the
// next one in that direction. The last step stays.
TZoom ZoomedIn(TZoom zoom);
TZoom ZoomedOut(TZoom zoom);
// The largest zoom, at most one to one, that shows the whole picture in a view of that size.
TZoom FitZoom(int32_t pictureWidth, int32_t pictureHeight, int32_t viewWidth, int32_t viewHeight);
// "100%", "12.5%": whole percents, one decimal below 20 %.
std::string ZoomText(TZoom zoom);
