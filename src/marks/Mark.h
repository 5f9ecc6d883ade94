// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Types.h"

// What a mark is. Box kinds are given by a rectangle (two corners), the redactions among them.
enum class TMarkKind : uint8_t {
  Rectangle,
  Ellipse,
  Line,
  Arrow,
  Pen,
  Highlighter,
  Text,
  Step,
  Solid,
  Pixelate,
  Blur,
};

constexpr bool IsRedaction(TMarkKind kind) {
  return kind == TMarkKind::Solid || kind == TMarkKind::Pixelate || kind == TMarkKind::Blur;
}
constexpr bool IsBoxKind(TMarkKind kind) {
  return kind == TMarkKind::Rectangle || kind == TMarkKind::Ellipse || IsRedaction(kind);
}

// One mark, everything in picture pixels; a point names a pixel, and lines run through pixel
// centres. Points by kind:
//   box kinds          two opposite corner pixels, both inside the box
//   Line, Arrow        from, to (the arrow's head at to); square ends, so a line covers both
//   Pen, Highlighter   the path, one point or more; round ends and joins
//   Text               the top-left pixel of the text's box, TextSize wide and high
//   Step               the badge's centre
struct TMark {
  TMarkKind Kind = TMarkKind::Rectangle;
  std::vector<TPoint> Points;
  TColor Color = clRed;
  // The line width the tools share; sizes of heads, badges and blocks follow from it.
  int Width = 3;
  std::string Text;
  int FontSize = 16;
  // The text's box as the painter's font measures it (MeasureMarkText): set by whoever makes or
  // changes a text mark, used for hit tests and repaints.
  TPoint TextSize;
  // A step badge's number, kept by the list.
  int Step = 0;
  // A redaction's noise; the list draws one at random when it is 0.
  uint64_t Seed = 0;
};

// Sizes that follow from the width, the one place both the painter and the hit test read them.
constexpr int ArrowHeadLength(int width) {
  return 3 * width + 8;
}
constexpr int ArrowHeadHalfWidth(int width) {
  return (3 * width + 8) / 2;
}
constexpr int StepRadius(int width) {
  return 2 * width + 9;
}
constexpr int HighlighterWidth(int width) {
  return 4 * width + 4;
}
// A step badge's number is this many pixels high.
constexpr int StepFontSize(int width) {
  return StepRadius(width) * 6 / 5;
}
// Pixelate's block and Blur's radius; the redaction functions raise them to their minimum.
constexpr int PixelateBlock(int width) {
  return 4 * width;
}
constexpr int BlurRadius(int width) {
  return 3 * width;
}
