// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <utility>
#include <vector>

#include "core/Types.h"
#include "marks/Mark.h"

// Where a mark lies, what hits it, and how its handles reshape it; all in picture pixels.

// The smallest rectangle holding both (an empty one counts as none); the common part of both,
// empty when they do not meet.
TRect UnionRect(const TRect& a, const TRect& b);
TRect IntersectRect(const TRect& a, const TRect& b);

// The box of a box kind (its two corners included), or the box around a path's points.
TRect PointsBox(const TMark& mark);
// Every pixel the mark's drawing may touch, antialiased edges included.
TRect MarkBounds(const TMark& mark);
// Whether point lies on the mark's drawing or within tolerance of it. Outlines hit on their line
// only, filled things (redactions, text, badges) anywhere inside.
bool HitsMark(const TMark& mark, TPoint point, int tolerance);

// The handles a selected mark shows. Box kinds, pens and highlighters: the box's four corners
// and four edge middles; lines and arrows: their two ends; text and badges: none (they move, and
// change by their font size or width).
enum class TMarkHandle : uint8_t {
  None,
  TopLeft,
  Top,
  TopRight,
  Right,
  BottomRight,
  Bottom,
  BottomLeft,
  Left,
  Start,
  End,
};
std::vector<std::pair<TMarkHandle, TPoint>> MarkHandles(const TMark& mark);
// The handle within tolerance of point (the last one listed when several are), else None.
TMarkHandle HandleAt(const TMark& mark, TPoint point, int tolerance);
// The handle dragged to point: a box's corner or edge follows it (the box turns over when it is
// dragged past the opposite side), a path's points are stretched with their box, a line's end
// moves. Handles the mark does not have change nothing.
void DragHandle(TMark& mark, TMarkHandle handle, TPoint to);
// Every point moved by (dx, dy).
void MoveMark(TMark& mark, int dx, int dy);
