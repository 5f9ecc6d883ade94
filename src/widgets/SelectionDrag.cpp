// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/SelectionDrag.h"

#include <algorithm>

namespace {

// A handle is a square of 6 x 6 pixels centred on a point of the selection's outline.
constexpr int kHalf = 3;

// The right and bottom edges are outside, so a handle centred on x = 10 takes pixels 7 to 12.
bool Inside(const TRect& r, TPoint p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

}  // namespace

TRect TSelectionDrag::HandleSquare(int x, int y) {
  return Rect(x - kHalf, y - kHalf, x + kHalf, y + kHalf);
}

// Press looks up the edges to move by the index in this array, so the order here and in
// kHandleEdges must change together.
std::array<TRect, 8> TSelectionDrag::Handles(const TRect& s) {
  constexpr auto Square = HandleSquare;
  const int cx = (s.Left + s.Right) / 2, cy = (s.Top + s.Bottom) / 2;
  return {Square(s.Left, s.Top),     Square(s.Right, s.Top), Square(s.Left, s.Bottom),
          Square(s.Right, s.Bottom), Square(cx, s.Top),      Square(cx, s.Bottom),
          Square(s.Left, cy),        Square(s.Right, cy)};
}

int TSelectionDrag::HandleAt(const TRect& shown, TPoint p) {
  if (shown.Right <= shown.Left) return -1;
  const std::array<TRect, 8> handles = Handles(shown);
  // The first match wins, so where the squares of a small selection overlap, a corner is taken
  // before an edge's middle.
  for (size_t i = 0; i < handles.size(); ++i)
    if (Inside(handles[i], p)) return int(i);
  return -1;
}

void TSelectionDrag::Press(TPoint p, const TRect& selection, int width, int height, int handle) {
  // The edges each handle of Handles() moves, in its order.
  static constexpr unsigned kHandleEdges[8] = {
      kLeft | kTop, kRight | kTop, kLeft | kBottom, kRight | kBottom, kTop, kBottom, kLeft, kRight};
  dragging_ = true;
  press_ = p;
  start_ = selection;
  width_ = width;
  height_ = height;
  grabbed_ = 0;
  if (selection.Right <= selection.Left) return;
  // The handle goes first because its square reaches into the selection, where the press would
  // otherwise move the whole.
  if (handle >= 0 && handle < 8)
    grabbed_ = kHandleEdges[handle];
  else if (Inside(selection, p))
    grabbed_ = kMove;
}

TRect TSelectionDrag::Move(TPoint p) const {
  if (grabbed_ == 0) return Rect(press_.X, press_.Y, p.X, p.Y);
  // Each call starts from the selection as it was at the press, so the result depends only on the
  // current pointer.
  TRect r = start_;
  if (grabbed_ == kMove) {
    // The whole selection follows the pointer but stays inside the picture.
    const int dx = std::clamp(p.X - press_.X, -r.Left, width_ - r.Right);
    // With a height of 100 and a selection from 20 to 60, dy stays within -20 and 40. The clamp
    // needs a selection no larger than the picture, or its bounds would cross.
    const int dy = std::clamp(p.Y - press_.Y, -r.Top, height_ - r.Bottom);
    return Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy);
  }
  // A corner has two bits set and moves two edges. Edges are not held back: dragging a left edge
  // past a right edge at 50 to 70 gives Left 70, Right 50.
  if (grabbed_ & kLeft) r.Left = p.X;
  if (grabbed_ & kTop) r.Top = p.Y;
  if (grabbed_ & kRight) r.Right = p.X;
  if (grabbed_ & kBottom) r.Bottom = p.Y;
  return r;
}
