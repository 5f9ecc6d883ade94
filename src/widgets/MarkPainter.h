// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

#include "core/Graphics.h"
#include "core/Types.h"
#include "marks/Mark.h"

// The program's mark painter (a TMarkPainter, see marks/MarkDrawing.h): one mark that is not a
// redaction, drawn antialiased with QPainter straight onto TBitmap rows whose top-left pixel is
// picture pixel origin. The view and the flattening both draw through it, so the screen shows
// the file's pixels. Text needs the application object (fonts).
//
//   Rectangle, Ellipse   an outline Width wide, inside the box
//   Line                 square ends: a line covers its end pixels
//   Arrow                the line, with a filled head whose tip is the end pixel's centre
//   Pen                  the path, round ends and joins
//   Highlighter          the path HighlighterWidth wide, multiplied over the picture: white
//                        under it takes its colour, black stays black
//   Text                 the text in its colour, FontSize pixels high, from its top-left pixel
//   Step                 a filled circle with its number, white or black as reads best on it
void PaintMark(TBitmap& rows, TPoint origin, const TMark& mark);

// The box text takes at fontSize pixels, as PaintMark draws it (TMark::TextSize).
TPoint MeasureMarkText(const std::string& text, int fontSize);
