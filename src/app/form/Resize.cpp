// SPDX-License-Identifier: GPL-3.0-or-later
// The Resize command of the main window: the dialog, and the resampling it asks for.
#include <QLineEdit>

#include "app/MainWindow.h"
#include "core/Canvas.h"
#include "core/Exceptions.h"
#include "core/NumberText.h"
#include "picture/PictureObjects.h"
#include "pixels/Filters.h"
#include "transform/ResizeImage.h"

void TForm1::MenuResizeClick() {
  // A new dialog for every use, so each opening starts from the designed values.
  TFormResize dialog(this);
  dialog.SetTexts(ResizeTexts);
  dialog.EditWidth->setText(QString::fromStdString(IntToStr(ImageDraw->Width())));
  dialog.EditHeight->setText(QString::fromStdString(IntToStr(ImageDraw->Height())));
  dialog.ShowModal();
  // OK hands back the sizes; Cancel, the close box or an unreadable size leave nothing to apply.
  if (const auto& choice = dialog.Choice())
    ResizePicture(choice->Width, choice->Height, choice->Smooth);
}

void TForm1::ResizePicture(int width, int height, bool smooth) {
  // The dialog passes typed sizes on unchecked; a size no picture can have changes nothing, not
  // even the undo snapshot.
  const std::string size = IntToStr(width) + " x " + IntToStr(height);
  if (width <= 0 || height <= 0)
    throw Exception("Cannot resize the picture to " + size +
                    " pixels: the width and the height must be at least 1 pixel");
  if (!PictureSizeAllowed(width, height))
    throw EOutOfResources("Cannot resize the picture to " + size +
                          " pixels: at most 65535 pixels a side and 268435456 pixels in all");

  // The new picture's memory is found before the snapshot is taken, so that a failure leaves the
  // previous snapshot for Undo.
  WorkBitmap->SetPixelFormat(TPixelFormat::pf24bit);
  WorkBitmap->SetSize(width, height);
  TakeUndoSnapshot();
  UndoBitmap->SetPixelFormat(TPixelFormat::pf24bit);
  // The snapshot is also the source of the stretch.
  StretchDraw(*WorkBitmap, Rect(0, 0, width, height), *UndoBitmap);
  // A picture with no pixels stretches to nothing; what a previous command left in WorkBitmap
  // must not show through.
  if (UndoBitmap->Empty()) FillRect(*WorkBitmap, Rect(0, 0, width, height), clBlack);
  ShowPicture(*WorkBitmap);

  // The smoothing step is Blur's own frame without its snapshot: the one above covers it, so one
  // Undo takes back resize and smoothing together.
  if (smooth) DrawOverCommand(Blur, /*takeSnapshot=*/false);
}
