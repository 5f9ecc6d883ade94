// SPDX-License-Identifier: GPL-3.0-or-later
// File menu handlers of the main window: Open, Save, Save As, the save dialog's type change, Print;
// and the picture opened from outside the menu (the command line, a second start, a drop).
#include "app/MainWindow.h"
#include "core/MessageTexts.h"
#include "core/NumberText.h"
#include "core/SysUtils.h"
#include "files/FileWrite.h"
#include "picture/PictureFiles.h"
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

// The Save dialog's filter index of a type Save writes; JPEG's for any other.
int SaveTypeFilterIndex(TPictureType type) {
  switch (type) {
    case TPictureType::Bmp:
      return 2;
    case TPictureType::Png:
      return 3;
    default:
      return 1;
  }
}

}  // namespace

void TForm1::AOpenExecute() {
  // The dialog starts at the current file.
  OpenPictureDialog1.FileName = Document.Path();
  if (!OpenPictureDialog1.Execute(this)) return;
  OpenPictureFile(OpenPictureDialog1.FileName);
}

void TForm1::OpenPictureFile(const std::string& path) {
  Document.Open(path);
  PictureOpened();
}

void TForm1::OpenPictureData(const std::string& bytes, TPictureType type) {
  Document.OpenData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), type);
  PictureOpened();
}

void TForm1::PictureOpened() {
  // The file's name and the picture's size; a picture from no file shows its size alone.
  const TBitmap& picture = Document.Picture();
  const std::string name = ExtractFileName(Document.Path());
  StatusBar1->SetPanelText(1, " " + (name.empty() ? "" : name + " ") + IntToStr(picture.Width()) +
                                  " x " + IntToStr(picture.Height()));
  // A picture that is not the capture: nothing to say of where a capture is kept.
  ForgetWhereKept();
  EnableImageCommands();
}

void TForm1::ASaveExecute() {
  // With no file to write back to (after a capture, or a picture opened from an icon), Save asks
  // for a name instead of silently writing nothing.
  if (!CanSavePictureType(Document.Type())) {
    ASaveAsExecute();
    return;
  }
  Document.Save();
  LastSavedPath = Document.Path();
}

void TForm1::ASaveAsExecute() {
  // The current file; a picture from no file (a capture) is proposed as a screenshot, in the
  // folder and type of the run's last save once there was one.
  const std::string& currentPath = Document.Path();
  if (!currentPath.empty()) {
    SavePictureDialog1.FileName = currentPath;
    const TPictureType type = Document.Type();
    if (CanSavePictureType(type)) SavePictureDialog1.FilterIndex = SaveTypeFilterIndex(type);
  } else if (!LastSavedPath.empty()) {
    const TPictureType type = PictureTypeOfFile(LastSavedPath);
    SavePictureDialog1.FileName = ExtractFilePath(LastSavedPath) + "screenshot" +
                                  AnsiLowerCase(ExtractFileExt(LastSavedPath));
    SavePictureDialog1.FilterIndex = SaveTypeFilterIndex(type);
  } else {
    SavePictureDialog1.FileName = "screenshot.jpg";
    SavePictureDialog1.FilterIndex = 1;
  }
  if (!SavePictureDialog1.Execute(this)) return;
  std::string name = SavePictureDialog1.FileName;
  std::string extension = AnsiLowerCase(ExtractFileExt(name));
  // A name typed without an extension takes the one of the chosen type.
  if (extension.empty()) {
    extension = SaveTypeExtension(SavePictureDialog1.FilterIndex);
    name += extension;
  }
  // Asked here rather than by the dialog, since only now is the name complete. The current file is
  // replaced without a question, as Save does.
  if (CanSavePictureType(PictureTypeOf(extension)) && SaveWouldReplace(name) &&
      !SameFile(name, currentPath) && !AskYesNo(MessageText(Msg::ReplaceFileQuestion, {name})))
    return;
  Document.SaveAs(name);
  LastSavedPath = name;
  // Saved now: where a capture was kept no longer matters.
  ForgetWhereKept();
}

void TForm1::SavePictureDialog1TypeChange() {
  std::string text = SavePictureDialog1.FileNameText();
  if (text.size() > 259) text.resize(259);
  const int index = SavePictureDialog1.FilterIndex;
  if (index >= 1 && index <= 3) text = ChangeFileExt(text, SaveTypeExtension(index));
  SavePictureDialog1.SetFileNameText(text);
}

void TForm1::APrintExecute() {
  SetPrintDocument();
  if (!PrintDialog1.Execute(this, Printer)) return;
  Printer.Print(Document.PictureOut());
}

void TForm1::APrintSetupExecute() {
  SetPrintDocument();
  PrinterSetupDialog1.Execute(this, Printer);
}

void TForm1::SetPrintDocument() {
  // The title names the picture's file; a capture's is the name Save As offers for it.
  const std::string name = ExtractFileName(Document.Path());
  const TBitmap& picture = Document.Picture();
  Printer.SetDocument(picture.Width(), picture.Height(), name.empty() ? "screenshot" : name);
}
