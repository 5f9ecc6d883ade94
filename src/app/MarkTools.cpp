// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MarkTools.h"

#include <stdexcept>

namespace {

// clang-format off
const TMarkToolRow kTools[] = {
    {TTool::Select, "MarkSelect", "Select", "Select", "Select, move and change marks", 'V',
     "mark-select"},
    {TTool::Rectangle, "MarkRectangle", "Rectangle", "Rectangle", "Draw a rectangle", 'R',
     "mark-rectangle"},
    {TTool::Ellipse, "MarkEllipse", "Ellipse", "Ellipse", "Draw an ellipse", 'E', "mark-ellipse"},
    {TTool::Line, "MarkLine", "Line", "Line", "Draw a straight line", 'L', "mark-line"},
    {TTool::Arrow, "MarkArrow", "Arrow", "Arrow", "Draw an arrow", 'A', "mark-arrow"},
    {TTool::Pen, "MarkPen", "Pen", "Pen", "Draw freehand", 'P', "mark-pen"},
    {TTool::Highlighter, "MarkHighlighter", "Highlighter", "Highlighter",
     "Highlight with a see-through stroke", 'H', "mark-highlighter"},
    {TTool::Text, "MarkText", "Text", "Text", "Write text", 'T', "mark-text"},
    {TTool::Step, "MarkStep", "Step", "Step", "Place numbered step badges", 'N', "mark-step"},
    {TTool::Solid, "MarkSolid", "Solid", "Solid Box", "Hide an area under a solid box", 'K',
     "mark-solid"},
    {TTool::Pixelate, "MarkPixelate", "Pixelate", "Pixelate", "Hide an area by pixelating it", 'X',
     "mark-pixelate"},
    {TTool::Blur, "MarkBlur", "Blur", "Blur", "Hide an area by blurring it", 'B', "mark-blur"},
};

// Red is the marks' default colour.
const TMarkColorRow kPalette[] = {
    {"MarkColorRed", "Red", clRed},
    {"MarkColorOrange", "Orange", RGBColor(255, 128, 0)},
    {"MarkColorYellow", "Yellow", RGBColor(255, 221, 0)},
    {"MarkColorGreen", "Green", RGBColor(0, 170, 0)},
    {"MarkColorBlue", "Blue", RGBColor(0, 85, 255)},
    {"MarkColorPurple", "Purple", RGBColor(150, 0, 200)},
    {"MarkColorBlack", "Black", clBlack},
    {"MarkColorWhite", "White", clWhite},
};
// clang-format on

const int kWidths[] = {1, 2, 3, 5, 8};
// A size read from the settings file is only clamped to a range, not matched to this list, so the
// size in use need not be one of these.
const int kFontSizes[] = {12, 16, 24, 32, 48};

}  // namespace

// The span views the static table without copying it, so it stays valid for the whole run. Reading
// the settings walks it to turn a stored name back into a tool.
std::span<const TMarkToolRow> MarkToolRows() {
  return kTools;
}

const TMarkToolRow& MarkToolRow(TTool tool) {
  // Rows are matched by their tool, not by position, so the table can be reordered without
  // breaking this lookup. TTool::Pen, for example, is found at the sixth row.
  for (const TMarkToolRow& row : kTools)
    if (row.tool == tool) return row;
  // Reached only when a TTool value was given no row. WriteSettings looks up the current tool
  // before it writes the file, so this exception would leave the old settings in place.
  throw std::logic_error("mark tool table: a tool has no row");
}

// A stored colour is read as hex text, so the current colour may match no row here.
std::span<const TMarkColorRow> MarkPalette() {
  return kPalette;
}

std::span<const int> MarkWidths() {
  return kWidths;
}

std::span<const int> MarkFontSizes() {
  return kFontSizes;
}
