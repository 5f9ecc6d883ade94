#pragma once
#include "core/Types.h"

// Which pixels a screen grab reads and where they land, worked out without any X call.
struct GrabPlan {
  // The part of the target bitmap the grab writes: the target rectangle cut to the bitmap and to
  // the size of the screen rectangle. Empty when nothing is written.
  TRect fill;
  // The part of the root window that is read (root coordinates); empty when all of fill lies off
  // the screen. Everything in fill outside it comes out black.
  TRect read;
  // Where read's top-left pixel lands in the target bitmap.
  TPoint readAt;

  bool ReadsEverything() const {
    return read.Width() == fill.Width() && read.Height() == fill.Height();
  }
};

// screenRect is in screen coordinates, whose origin is the primary screen's top-left corner, at
// screenOrigin in root coordinates. The root window spans (0, 0) to rootSize; the target bitmap
// (0, 0) to targetSize. Pixels are copied one to one: when the two rectangles differ in size the
// copy covers the smaller width and height from their top-left corners.
GrabPlan PlanGrab(const TRect& screenRect, const TRect& targetRect, TPoint screenOrigin,
                  TPoint rootSize, TPoint targetSize);
