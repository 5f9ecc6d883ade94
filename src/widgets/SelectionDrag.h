// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>

#include "core/Types.h"

// What a press and drag of the pointer does to a selection, in picture pixels: on a handle it
// moves that handle's edges (the view finds the handle in its own pixels, where handles keep their
// size at every zoom), inside the selection it moves the selection (kept inside the picture),
// anywhere else it marks a new selection from the press to the pointer (a click marks an empty
// one: no selection). Rectangles it gives may be inverted; whoever keeps the selection normalises.
class TSelectionDrag {
 public:
  // A handle's square, centred on pixel (x, y): the size every handle of the view shows.
  static TRect HandleSquare(int x, int y);
  // The handles' squares of a selection: corners first, then the edges' middles.
  static std::array<TRect, 8> Handles(const TRect& selection);

  // The index in Handles(shown) of the handle at p, or -1; shown and p in the same pixels.
  static int HandleAt(const TRect& shown, TPoint p);

  // A press at p over selection (empty: none) in a picture of width x height, on the handle of
  // that index (-1: none).
  void Press(TPoint p, const TRect& selection, int width, int height, int handle);
  // The selection while the pointer is at p.
  TRect Move(TPoint p) const;
  bool Dragging() const { return dragging_; }
  void Release() { dragging_ = false; }

 private:
  enum : unsigned { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8, kMove = 16 };
  bool dragging_ = false;
  unsigned grabbed_ = 0;  // none: a new selection
  TPoint press_{};
  TRect start_{};
  int width_ = 0, height_ = 0;
};
