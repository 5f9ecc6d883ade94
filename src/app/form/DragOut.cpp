// SPDX-License-Identifier: GPL-3.0-or-later
// Drag and drop out of the main window's view: the selection, or the whole picture without one,
// goes to another program as picture data, or as a PNG file for a program that takes files.
#include <filesystem>

#include "app/MainWindow.h"
#include "core/Canvas.h"
#include "core/Exceptions.h"
#include "files/DragFiles.h"
#include "localisation/ProgramLayout.h"

namespace {

std::string DragFolder() {
  return DragFilesFolder(ProcessEnvironment(), kProgramLayout.name);
}

}  // namespace

std::unique_ptr<TPictureDragData> TForm1::DragData() {
  // As Copy takes it: the picture's own pixels with the marks drawn in, the selection's frame
  // being the view's.
  // The file is named after the picture's own file, when it has one.
  const std::string folder = DragFolder();
  const std::string stem = std::filesystem::path(Document.Path()).stem().string();
  const std::string name = (stem.empty() ? std::string("picture") : stem) + ".png";
  return std::make_unique<TPictureDragData>(CopyOfRect(Document.PictureOut(), Document.CopyArea()),
                                            [folder, name](const std::string& png) {
                                              if (folder.empty()) throw EFCreateError(name);
                                              return WriteDragFile(folder, name, png);
                                            });
}

void TForm1::DragOut() {
  if (Document.Picture().Empty()) return;
  DragPictureOut(ImageDraw, DragData());
}

void TForm1::ClearDragFiles(bool ownToo) {
  RemoveDragFiles(DragFolder(), ownToo);
}
