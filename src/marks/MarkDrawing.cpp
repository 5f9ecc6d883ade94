// SPDX-License-Identifier: GPL-3.0-or-later
#include "marks/MarkDrawing.h"

#include "core/Canvas.h"
#include "marks/MarkGeometry.h"
#include "pixels/Redact.h"

namespace {

TRect PictureRect(const TBitmap& picture) {
  return Rect(0, 0, picture.Width(), picture.Height());
}

// The redaction's box inside the picture; empty when it lies outside.
TRect RedactionArea(const TMark& mark, const TRect& bounds) {
  return IntersectRect(PointsBox(mark), bounds);
}

// One redaction on rows whose top-left pixel is picture pixel origin; area in picture pixels,
// inside the rows.
void Redact(TBitmap& rows, TPoint origin, const TRect& area, const TMark& mark) {
  // Moves the box to the rows' own coordinates: with origin.X 90, columns 100 to 140 become 10 to
  // 50.
  const TRect local = Rect(area.Left - origin.X, area.Top - origin.Y, area.Right - origin.X,
                           area.Bottom - origin.Y);
  switch (mark.Kind) {
    case TMarkKind::Solid:
      return RedactSolid(rows, local, mark.Color);
    case TMarkKind::Pixelate:
      return RedactPixelate(rows, local, PixelateBlock(mark.Width), mark.Seed);
    case TMarkKind::Blur:
      return RedactBlur(rows, local, BlurRadius(mark.Width), mark.Seed);
    default:
      return;
  }
}

void PaintDrawnMarks(TBitmap& rows, TPoint origin, const TMarkList& marks,
                     const TMarkPainter& paint) {
  // Marks that miss the rows are left out before painting. Rows begin inside the picture, so a
  // real overlap has Right of at least 1 and 0 can stand for none.
  const TRect covered = Rect(origin.X, origin.Y, origin.X + rows.Width(), origin.Y + rows.Height());
  for (const TMark& mark : marks.Items())
    if (!IsRedaction(mark.Kind) && IntersectRect(MarkBounds(mark), covered).Right != 0)
      paint(rows, origin, mark);
}

}  // namespace

// Redacts in place, so a later redaction works on what an earlier one left, and reordering them
// can change the result.
void DrawMarks(TBitmap& picture, const TMarkList& marks, const TMarkPainter& paint) {
  for (const TMark& mark : marks.Items())
    if (IsRedaction(mark.Kind)) {
      const TRect area = RedactionArea(mark, PictureRect(picture));
      if (area.Right > area.Left) Redact(picture, TPoint{}, area, mark);
    }
  PaintDrawnMarks(picture, TPoint{}, marks, paint);
}

// Repeats until a whole pass adds nothing, since growing for one redaction can reach another
// already passed in the list. With area 0 to 10 and boxes 18 to 30, then 8 to 20, the first pass
// reaches 20, the second 30 and the third stops.
TRect GrowByRedactions(const TMarkList& marks, TRect area, const TRect& bounds) {
  for (bool grown = true; grown;) {
    grown = false;
    for (const TMark& mark : marks.Items()) {
      if (!IsRedaction(mark.Kind)) continue;
      const TRect box = RedactionArea(mark, bounds);
      if (IntersectRect(box, area).Right == 0) continue;
      const TRect both = UnionRect(area, box);
      if (both != area) area = both, grown = true;
    }
  }
  return area;
}

// Leaves picture unchanged; out must be another bitmap, as it is resized before picture is read.
void DrawMarksPart(const TBitmap& picture, TRect part, const TMarkList& marks,
                   const TMarkPainter& paint, TBitmap& out) {
  part = IntersectRect(part, PictureRect(picture));
  out.SetPixelFormat(TPixelFormat::pf24bit);
  out.SetSize(part.Width(), part.Height());
  if (out.Empty()) return;
  const TRect needed = GrowByRedactions(marks, part, PictureRect(picture));
  TBitmap work;
  work.SetPixelFormat(TPixelFormat::pf24bit);
  work.SetSize(needed.Width(), needed.Height());
  CopyRect(work, Rect(0, 0, needed.Width(), needed.Height()), picture, needed);
  const TPoint workOrigin{needed.Left, needed.Top};
  for (const TMark& mark : marks.Items()) {
    // The needed area holds each redaction's box whole or misses it entirely, so this never cuts
    // one, which could alter its pixels.
    const TRect area = IntersectRect(RedactionArea(mark, PictureRect(picture)), needed);
    if (IsRedaction(mark.Kind) && area.Right != 0) Redact(work, workOrigin, area, mark);
  }
  CopyRect(out, Rect(0, 0, part.Width(), part.Height()), work,
           Rect(part.Left - needed.Left, part.Top - needed.Top, part.Right - needed.Left,
                part.Bottom - needed.Top));
  // Painted last and straight onto out: the copy above would overwrite them otherwise.
  PaintDrawnMarks(out, TPoint{part.Left, part.Top}, marks, paint);
}
