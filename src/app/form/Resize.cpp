// SPDX-License-Identifier: GPL-3.0-or-later
// The Resize command of the main window: the dialog, and the resampling it asks for.
#include <QLineEdit>

#include "app/MainWindow.h"
#include "core/NumberText.h"
#include "transform/ResizeImage.h"

void TForm1::MenuResizeClick() {
  // A new dialog for every use, so each opening starts from the designed values.
  TFormResize dialog(this);
  dialog.SetTexts(ResizeTexts);
  dialog.EditWidth->setText(QString::fromStdString(IntToStr(Document.Picture().Width())));
  dialog.EditHeight->setText(QString::fromStdString(IntToStr(Document.Picture().Height())));
  dialog.ShowModal();
  // OK hands back the sizes; Cancel, the close box or an unreadable size leave nothing to apply.
  if (const auto& choice = dialog.Choice())
    ResizePicture(choice->Width, choice->Height, choice->Smooth);
}

void TForm1::ResizePicture(int width, int height, bool smooth) {
  Document.Resize(width, height, smooth);
}
