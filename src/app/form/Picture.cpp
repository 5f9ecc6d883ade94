// SPDX-License-Identifier: GPL-3.0-or-later
// The working picture's handlers of the main window: showing a picture, Undo, Cut, Copy, Paste.
#include "app/MainWindow.h"
#include "app/PastedPicture.h"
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
    ImageDraw->SetWidth(picture.Width());
    ImageDraw->SetHeight(picture.Height());
    // The view keeps its zoom; the scroll ranges are the picture's size at it.
    ScrollBox1->HorzScrollBar().SetRange(ImageDraw->ShownWidth());
    ScrollBox1->HorzScrollBar().SetIncrement(10);
    ScrollBox1->VertScrollBar().SetRange(ImageDraw->ShownHeight());
    ScrollBox1->VertScrollBar().SetIncrement(10);
    Refit();
  }
  ImageDraw->Changed();
}

void TForm1::AUndoExecute() {
  // Typing ends first. An empty text mark it drops was the last mark: that was what to take back.
  if (MarkEditor.Typing()) {
    const int before = Document.Marks().Count();
    MarkEditor.EndTyping();
    ImageDraw->MarkStateChanged();
    if (Document.Marks().Count() < before) return;
  }
  Document.Undo();
  ImageDraw->MarkStateChanged();
}

void TForm1::MarksChanged(const TRect& area) {
  if (Document.Marks().Empty()) {
    MarkEditor.EndTyping();
    MarkEditor.Select(-1);
  }
  ImageDraw->MarksChanged(area);
}

void TForm1::DeleteSelectedMark() {
  MarkEditor.DeleteSelected();
  ImageDraw->MarkStateChanged();
}

namespace {

// Copy and Cut share every step but the white fill; neither takes a snapshot but the marks' (the
// document's Edit draws them in first, as they leave with the copy). The selection's
// frame is the view's, never in the picture, so the copy is the picture's own pixels. Only the
// rows are copied here: the formats other programs read are made when they ask.
void CopyToClipboard(TForm1& form, bool cut) {
  // Cut is enabled only with a selection; Copy takes the whole picture without one.
  const TRect area = cut ? form.Document.Selection() : form.Document.CopyArea();
  form.Document.Edit([&form, cut, area](TBitmap& picture) {
    form.PutOnClipboard(CopyOfRect(picture, area));
    if (cut) FillRect(picture, area, clWhite);
  });
}

// The clipboard's picture; when there is none, or its data is damaged, a box says so and false
// comes back.
bool ReadPasted(TBitmap& out) {
  try {
    ReadClipboardPicture(out);
    return true;
  } catch (const EInvalidGraphic&) {
  } catch (const EJPEG&) {
  }
  MessageBox(MessageText(Msg::InvalidGraphicFormat), ProgramTitle);
  return false;
}

}  // namespace

void TForm1::ACopyExecute() {
  CopyToClipboard(*this, false);
}

void TForm1::ACutExecute() {
  CopyToClipboard(*this, true);
}

void TForm1::PutOnClipboard(TBitmap rows) {
  ClipboardSetBitmap(std::move(rows));
  ClipboardUsed = true;
  UpdatePasteCommands();
}

void TForm1::UpdatePasteCommands() {
  const bool enabled = ClipboardUsed || ClipboardHoldsPicture();
  Paste->SetEnabled(enabled);
  MenuPasteAsNew->SetEnabled(enabled);
}

void TForm1::APasteExecute() {
  TBitmap temporary;
  if (!ReadPasted(temporary)) return;
  // With no picture yet there is nothing to paste into: the pasted one becomes the picture.
  if (Document.Picture().Empty()) return TakeAsNewPicture(std::move(temporary));
  const TRect area = Rect(0, 0, temporary.Width(), temporary.Height());
  Document.Edit([&](TBitmap& picture) { CopyRect(picture, area, temporary, area); });
}

void TForm1::MenuPasteAsNewClick() {
  TBitmap pasted;
  if (ReadPasted(pasted)) TakeAsNewPicture(std::move(pasted));
}

void TForm1::TakeAsNewPicture(TBitmap picture) {
  // As a picture opened from no file: Open's undo rule, the status bar, the picture commands.
  Document.TakeNewPicture(std::move(picture));
  PictureOpened();
}
