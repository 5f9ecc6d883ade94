// SPDX-License-Identifier: GPL-3.0-or-later
// Image menu handlers of the main window: the pixel algorithms handed to the picture document's
// frames.
#include "app/MainWindow.h"
#include "pixels/ColorRules.h"
#include "pixels/Filters.h"
#include "pixels/Noise.h"
#include "pixels/QuarterTurns.h"

// The flips and mirrors give their copies in the work area's coordinates: the document places them
// on the selection when there is one.

// The menu items share their names with the pixel rules, so the rules are named from the global
// namespace here.

void TForm1::RotateHorisontally1Click() {
  const int w = Document.WorkArea().Width(), h = Document.WorkArea().Height();
  Document.CopyRects({{Rect(0, 0, w, h), Rect(w, 0, 0, h)}});
}

void TForm1::RotateVertically1Click() {
  const int w = Document.WorkArea().Width(), h = Document.WorkArea().Height();
  Document.CopyRects({{Rect(0, 0, w, h), Rect(0, h, w, 0)}});
}

void TForm1::MirrorX1Click() {
  const int w = Document.WorkArea().Width(), h = Document.WorkArea().Height();
  Document.CopyRects({{Rect(w / 2, 0, w, h), Rect(w / 2, 0, 0, h)}});
}

void TForm1::MirrorY1Click() {
  const int w = Document.WorkArea().Width(), h = Document.WorkArea().Height();
  Document.CopyRects({{Rect(0, h / 2, w, h), Rect(0, h / 2, w, 0)}});
}

void TForm1::MirrorXY1Click() {
  const int w = Document.WorkArea().Width(), h = Document.WorkArea().Height();
  // One snapshot for both copies; the second reads the first's result.
  Document.CopyRects(
      {{Rect(w / 2, 0, w, h), Rect(w / 2, 0, 0, h)}, {Rect(0, h / 2, w, h), Rect(0, h / 2, w, 0)}});
}

void TForm1::Rotate90CW1Click() {
  Document.Turn(Rotate90CW);
}
void TForm1::Rotate90CCW1Click() {
  Document.Turn(Rotate90CCW);
}

void TForm1::RemoveColorClick() {
  Document.Apply(::RemoveColor);
}
void TForm1::BlackWhiteClick() {
  Document.Apply(::BlackWhite);
}
void TForm1::InvertColorClick() {
  Document.Apply(::InvertColor);
}
void TForm1::ExtraColorClick() {
  Document.Apply(::ExtraColor);
}
void TForm1::RedMaskClick() {
  Document.Apply(::RedMask);
}
void TForm1::GreenMaskClick() {
  Document.Apply(::GreenMask);
}
void TForm1::BlueMaskClick() {
  Document.Apply(::BlueMask);
}
void TForm1::AddBrightnessClick() {
  Document.Apply(::AddBrightness);
}
void TForm1::AddDarknessClick() {
  Document.Apply(::AddDarkness);
}

void TForm1::Blur1Click() {
  Document.Apply(Blur);
}
void TForm1::Sharpen1Click() {
  Document.Apply(Sharpen);
}
void TForm1::Pixelize1Click() {
  Document.Apply(Pixelize);
}

void TForm1::AddNoiseClick() {
  // One sequence of draws for the whole run of the program, never seeded.
  Document.Apply([](TBitmap& work) { ::AddNoise(work, ProgramRandom()); });
}
