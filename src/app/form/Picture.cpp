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
  Document.SetPicture(source);
}

void TForm1::PictureChanged(TPictureChange change) {
  if (change == TPictureChange::Replaced) {
    const TBitmap& picture = Document.Picture();
    ScrollBox1->HorzScrollBar().SetRange(picture.Width());
    ScrollBox1->HorzScrollBar().SetIncrement(10);
    ScrollBox1->VertScrollBar().SetRange(picture.Height());
    ScrollBox1->VertScrollBar().SetIncrement(10);
    ImageDraw->SetWidth(picture.Width());
    ImageDraw->SetHeight(picture.Height());
  }
  ImageDraw->Changed();
}

void TForm1::AUndoExecute() {
  Document.Undo();
}

namespace {

// Copy and Cut share every step but the white fill; neither takes a snapshot.
// Without a marked rectangle, the whole picture is copied (and no focus frame drawn).
void CopyToClipboard(TForm1& form, bool cut) {
  form.Document.Edit([cut](TBitmap& picture) {
    const bool marked =
        ClipboardRect.Right > ClipboardRect.Left && ClipboardRect.Bottom > ClipboardRect.Top;
    const TRect area = marked ? ClipboardRect : Rect(0, 0, picture.Width(), picture.Height());
    TBitmap temporary;
    if (marked) DrawFocusRect(picture, area);
    temporary.SetWidth(area.Right - area.Left);
    temporary.SetHeight(area.Bottom - area.Top);
    CopyRect(temporary, Rect(0, 0, temporary.Width(), temporary.Height()), picture, area);
    if (marked) DrawFocusRect(picture, area);
    ClipboardSetBitmap(temporary);
    if (cut) FillRect(picture, area, clWhite);
  });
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
  const TRect area = Rect(0, 0, temporary.Width(), temporary.Height());
  Document.Edit([&](TBitmap& picture) { CopyRect(picture, area, temporary, area); });
}
