// SPDX-License-Identifier: GPL-3.0-or-later
// Image menu handlers of the main window: the frames of the commands and their wiring to the
// pixel algorithms.
#include "app/MainWindow.h"
#include "core/Canvas.h"
#include "picture/PictureObjects.h"
#include "pixels/ColorRules.h"
#include "pixels/Filters.h"
#include "pixels/Noise.h"
#include "pixels/QuarterTurns.h"

// The menu items share their names with the pixel rules, so the rules are named from the global
// namespace here.

void TForm1::DrawOverCommand(const std::function<void(TBitmap& work)>& rule, bool takeSnapshot) {
  if (takeSnapshot) TakeUndoSnapshot();
  WorkBitmap->Assign(ImageDraw->Picture());
  WorkBitmap->SetPixelFormat(TPixelFormat::pf24bit);
  rule(*WorkBitmap);
  // The working picture changes only here, in one drawing step.
  Draw(ImageDraw->Picture(), 0, 0, *WorkBitmap);
  ImageDraw->Changed();
}

void TForm1::TurnCommand(void (*turn)(const TBitmap& source, TBitmap& target)) {
  TakeUndoSnapshot();
  WorkBitmap->SetPixelFormat(TPixelFormat::pf24bit);
  turn(*UndoBitmap, *WorkBitmap);
  ShowPicture(*WorkBitmap);
}

void TForm1::CopyRectCommand(std::initializer_list<std::pair<TRect, TRect>> copies) {
  TakeUndoSnapshot();
  TCanvasScratch scratch;  // the row buffers, shared by the command's copies
  for (const auto& [dest, source] : copies)
    CopyRect(ImageDraw->Picture(), dest, ImageDraw->Picture(), source, scratch);
  ImageDraw->Changed();
}

void TForm1::RotateHorisontally1Click() {
  const int w = ImageDraw->Width(), h = ImageDraw->Height();
  CopyRectCommand({{Rect(0, 0, w, h), Rect(w, 0, 0, h)}});
}

void TForm1::RotateVertically1Click() {
  const int w = ImageDraw->Width(), h = ImageDraw->Height();
  CopyRectCommand({{Rect(0, 0, w, h), Rect(0, h, w, 0)}});
}

void TForm1::MirrorX1Click() {
  const int w = ImageDraw->Width(), h = ImageDraw->Height();
  CopyRectCommand({{Rect(w / 2, 0, w, h), Rect(w / 2, 0, 0, h)}});
}

void TForm1::MirrorY1Click() {
  const int w = ImageDraw->Width(), h = ImageDraw->Height();
  CopyRectCommand({{Rect(0, h / 2, w, h), Rect(0, h / 2, w, 0)}});
}

void TForm1::MirrorXY1Click() {
  const int w = ImageDraw->Width(), h = ImageDraw->Height();
  // One snapshot for both copies; the second reads the first's result.
  CopyRectCommand(
      {{Rect(w / 2, 0, w, h), Rect(w / 2, 0, 0, h)}, {Rect(0, h / 2, w, h), Rect(0, h / 2, w, 0)}});
}

void TForm1::Rotate90CW1Click() {
  TurnCommand(Rotate90CW);
}
void TForm1::Rotate90CCW1Click() {
  TurnCommand(Rotate90CCW);
}

void TForm1::RemoveColorClick() {
  DrawOverCommand(::RemoveColor);
}
void TForm1::BlackWhiteClick() {
  DrawOverCommand(::BlackWhite);
}
void TForm1::InvertColorClick() {
  DrawOverCommand(::InvertColor);
}
void TForm1::ExtraColorClick() {
  DrawOverCommand(::ExtraColor);
}
void TForm1::RedMaskClick() {
  DrawOverCommand(::RedMask);
}
void TForm1::GreenMaskClick() {
  DrawOverCommand(::GreenMask);
}
void TForm1::BlueMaskClick() {
  DrawOverCommand(::BlueMask);
}
void TForm1::AddBrightnessClick() {
  DrawOverCommand(::AddBrightness);
}
void TForm1::AddDarknessClick() {
  DrawOverCommand(::AddDarkness);
}

void TForm1::Blur1Click() {
  DrawOverCommand(Blur);
}
void TForm1::Sharpen1Click() {
  DrawOverCommand(Sharpen);
}
void TForm1::Pixelize1Click() {
  DrawOverCommand(Pixelize);
}

void TForm1::AddNoiseClick() {
  // One sequence of draws for the whole run of the program, never seeded.
  DrawOverCommand([](TBitmap& work) { ::AddNoise(work, ProgramRandom()); });
}
