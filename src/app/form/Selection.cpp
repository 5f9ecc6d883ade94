// SPDX-License-Identifier: GPL-3.0-or-later
// The selection's handlers of the main window: the document keeps it, the view shows it and the
// pointer marks it; these tie the two together and give the commands that need one.
#include <algorithm>

#include "app/MainWindow.h"

void TForm1::SelectionChanged() {
  const bool selected = Document.HasSelection();
  ImageDraw->SetSelection(Document.Selection());
  Cut->SetEnabled(selected);
  CropToSelection->SetEnabled(selected);
}

void TForm1::SelectAllClick() {
  Document.SetSelection(Rect(0, 0, Document.Picture().Width(), Document.Picture().Height()));
}

void TForm1::CropToSelectionClick() {
  Document.Crop();
}

void TForm1::GrowSelection(int dx, int dy) {
  // The left and top edges stay; the selection keeps at least one pixel.
  TRect s = Document.Selection();
  s.Right = std::max(s.Right + dx, s.Left + 1);
  s.Bottom = std::max(s.Bottom + dy, s.Top + 1);
  Document.SetSelection(s);
}
