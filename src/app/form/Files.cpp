// SPDX-License-Identifier: GPL-3.0-or-later
// File menu handlers of the main window: Open, Save, Save As, the save dialog's type change, Print.
#include "app/MainWindow.h"
#include "core/MessageTexts.h"
#include "core/NumberText.h"
#include "core/SysUtils.h"
#include "files/FileWrite.h"
#include "picture/PictureFiles.h"
#include "picture/PictureObjects.h"
#include "widgets/Application.h"

namespace {

// The extension of the Save dialog's file type at filter index 1, 2 or 3; JPEG's for any other.
const char* SaveTypeExtension(int filterIndex) {
  switch (filterIndex) {
    case 2:
      return ".bmp";
    case 3:
      return ".png";
    default:
      return ".jpg";
  }
}

bool CanBeSaved(TPictureType type) {
  return type == TPictureType::Jpeg || type == TPictureType::Bmp || type == TPictureType::Png;
}

}  // namespace

void TForm1::AOpenExecute() {
  const std::string previousPath = OpenPictureDialog1.FileName;
  if (!OpenPictureDialog1.Execute(this)) return;
  try {
    FileExtension = AnsiLowerCase(ExtractFileExt(OpenPictureDialog1.FileName));
    TPictureType type = PictureTypeOf(FileExtension);
    // The file is read into a bitmap of its own first, so that a failure changes nothing at all:
    // neither the snapshot, nor the view, nor the current file path.
    TBitmap loaded;
    LoadPictureFile(OpenPictureDialog1.FileName, type, *JpegImage, loaded);
    UndoBitmap->Swap(loaded);
  } catch (...) {
    OpenPictureDialog1.FileName = previousPath;
    throw;
  }
  UndoBitmap->SetPixelFormat(TPixelFormat::pf24bit);
  ShowPicture(*UndoBitmap);
  PictureFileName = ExtractFileName(OpenPictureDialog1.FileName);
  StatusBar1->SetPanelText(1, " " + PictureFileName + " " + IntToStr(ImageDraw->Width()) + " x " +
                                  IntToStr(ImageDraw->Height()));
  EnableImageCommands();
}

void TForm1::ASaveExecute() {
  FileExtension = AnsiLowerCase(ExtractFileExt(OpenPictureDialog1.FileName));
  TPictureType type = PictureTypeOf(FileExtension);
  // With no file to write back to (after a capture, or a picture opened from an icon), Save asks
  // for a name instead of silently writing nothing.
  if (!CanBeSaved(type)) {
    ASaveAsExecute();
    return;
  }
  SaveAndTakeSnapshot(OpenPictureDialog1.FileName);
}

void TForm1::SaveAndTakeSnapshot(const std::string& path) {
  // The picture is written first and becomes the undo snapshot only once it is saved: a save that
  // fails leaves the snapshot Undo had.
  const TBitmap& picture = ImageDraw->Picture();
  SavePictureFile(path, PictureTypeOf(AnsiLowerCase(ExtractFileExt(path))), *JpegImage, picture);
  UndoBitmap->Assign(picture);
}

void TForm1::ASaveAsExecute() {
  const std::string& currentPath = OpenPictureDialog1.FileName;
  if (!currentPath.empty()) {
    SavePictureDialog1.FileName = currentPath;
    FileExtension = AnsiLowerCase(ExtractFileExt(currentPath));
    TPictureType type = PictureTypeOf(FileExtension);
    if (type == TPictureType::Jpeg)
      SavePictureDialog1.FilterIndex = 1;
    else if (type == TPictureType::Bmp)
      SavePictureDialog1.FilterIndex = 2;
    else if (type == TPictureType::Png)
      SavePictureDialog1.FilterIndex = 3;
  } else {
    SavePictureDialog1.FileName = "screenshot.jpg";
    SavePictureDialog1.FilterIndex = 1;
    FileExtension = ".jpg";
  }
  if (!SavePictureDialog1.Execute(this)) return;
  std::string name = SavePictureDialog1.FileName;
  FileExtension = AnsiLowerCase(ExtractFileExt(name));
  // A name typed without an extension takes the one of the chosen type.
  if (FileExtension.empty()) {
    FileExtension = SaveTypeExtension(SavePictureDialog1.FilterIndex);
    name += FileExtension;
  }
  // Asked here rather than by the dialog, since only now is the name complete. The current file is
  // replaced without a question, as Save does.
  if (CanBeSaved(PictureTypeOf(FileExtension)) && SaveWouldReplace(name) &&
      !SameFile(name, currentPath) && !AskYesNo(MessageText(Msg::ReplaceFileQuestion, {name})))
    return;
  SaveAndTakeSnapshot(name);
}

void TForm1::SavePictureDialog1TypeChange() {
  std::string text = SavePictureDialog1.FileNameText();
  if (text.size() > 259) text.resize(259);
  const int index = SavePictureDialog1.FilterIndex;
  if (index >= 1 && index <= 3) text = ChangeFileExt(text, SaveTypeExtension(index));
  SavePictureDialog1.SetFileNameText(text);
}

void TForm1::APrintExecute() {
  PrintDialog1.Execute(this);
}

void TForm1::APrintSetupExecute() {
  PrinterSetupDialog1.Execute(this);
}
