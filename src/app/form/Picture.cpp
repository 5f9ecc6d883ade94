// SPDX-License-Identifier: GPL-3.0-or-later
// The working picture's handlers of the main window: showing a picture, Undo, Cut, Copy, Paste.
#include "app/MainWindow.h"
#include "core/Canvas.h"
#include "core/Exceptions.h"
#include "core/MessageTexts.h"
#include "picture/PictureObjects.h"
#include "widgets/Application.h"
#include "widgets/Clipboard.h"

void TForm1::ShowPicture(const TBitmap& source) {
  ScrollBox1->HorzScrollBar().SetRange(source.Width());
  ScrollBox1->HorzScrollBar().SetIncrement(10);
  ScrollBox1->VertScrollBar().SetRange(source.Height());
  ScrollBox1->VertScrollBar().SetIncrement(10);
  ImageDraw->SetWidth(source.Width());
  ImageDraw->SetHeight(source.Height());
  // The view keeps its own copy: later changes to Source do not show.
  ImageDraw->Picture().Assign(source);
  ImageDraw->Changed();
}

void TForm1::TakeUndoSnapshot() {
  UndoBitmap->Assign(ImageDraw->Picture());
}

void TForm1::AUndoExecute() {
  ImageDraw->SetWidth(UndoBitmap->Width());
  ImageDraw->SetHeight(UndoBitmap->Height());
  ImageDraw->Picture().Assign(*UndoBitmap);
  ImageDraw->Changed();
  ScrollBox1->HorzScrollBar().SetRange(UndoBitmap->Width());
  ScrollBox1->VertScrollBar().SetRange(UndoBitmap->Height());
}

namespace {

// Copy and Cut share every step but the white fill.
void CopyToClipboard(TForm1& form, bool cut) {
  TBitmap temporary;
  TBitmap& picture = form.ImageDraw->Picture();
  DrawFocusRect(picture, ClipboardRect);
  temporary.SetWidth(ClipboardRect.Right - ClipboardRect.Left);
  temporary.SetHeight(ClipboardRect.Bottom - ClipboardRect.Top);
  CopyRect(temporary, Rect(0, 0, temporary.Width(), temporary.Height()), picture, ClipboardRect);
  DrawFocusRect(picture, ClipboardRect);
  ClipboardSetBitmap(temporary);
  if (cut) FillRect(picture, ClipboardRect, clWhite);
  form.ImageDraw->Changed();
  form.Paste->SetEnabled(true);
}

}  // namespace

void TForm1::ACopyExecute() {
  CopyToClipboard(*this, false);
}

void TForm1::ACutExecute() {
  CopyToClipboard(*this, true);
}

void TForm1::APasteExecute() {
  TBitmap temporary;
  try {
    ClipboardGetBitmap(temporary);
  } catch (const EInvalidGraphic&) {
    MessageBox(MessageText(Msg::InvalidGraphicFormat), ProgramTitle);
    return;
  }
  TRect area = Rect(0, 0, temporary.Width(), temporary.Height());
  CopyRect(ImageDraw->Picture(), area, temporary, area);
  ImageDraw->Changed();
}
