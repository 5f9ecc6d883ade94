// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>

#include "core/Graphics.h"
#include "core/Types.h"
#include "marks/Mark.h"
#include "marks/MarkList.h"

// Draws one mark that is not a redaction onto rows whose top-left pixel is picture pixel origin.
// The program's is the widgets' painter (PaintMark); it must draw the same pixels wherever
// origin puts the rows.
using TMarkPainter = std::function<void(TBitmap& rows, TPoint origin, const TMark& mark)>;

// The marks become pixels of the picture: the redactions first, in their order, over the picture
// itself, then the other marks in their order.
void DrawMarks(TBitmap& picture, const TMarkList& marks, const TMarkPainter& paint);

// The pixels DrawMarks would give in part (picture pixels) of the picture, into out, which takes
// part's size (its part inside the picture): the view shows these, so it shows the file's pixels.
// A redaction reaching into part is worked out over its whole box (and over every redaction it
// overlaps), as DrawMarks does.
void DrawMarksPart(const TBitmap& picture, TRect part, const TMarkList& marks,
                   const TMarkPainter& paint, TBitmap& out);

// area (picture pixels) grown until it holds whole every redaction it meets, each redaction's box
// taken inside bounds: what a redaction reaching into area is worked out over, and so every pixel
// a change inside area may change.
TRect GrowByRedactions(const TMarkList& marks, TRect area, const TRect& bounds);
