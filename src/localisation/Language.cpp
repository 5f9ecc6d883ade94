#include "localisation/Language.h"

#include <map>
#include <utility>

#include "core/MessageTexts.h"
#include "files/IniFiles.h"
#include "files/ProgramFiles.h"
#include "localisation/ProgramLayout.h"

const std::vector<std::string>& LanguageKeys() {
  static const std::vector<std::string> keys = {
      "Form Caption",
      "OpenPictureDialog1->Filter",
      "SavePictureDialog1->Filter",
      "AOpen->Caption",
      "AOpen->Hint",
      "ASave->Caption",
      "ASave->Hint",
      "ASaveAs->Caption",
      "ASaveAs->Hint",
      "APrint->Caption",
      "APrint->Hint",
      "APrintSetup->Caption",
      "APrintSetup->Hint",
      "AExit->Caption",
      "AExit->Hint",
      "AContents->Caption",
      "AContents->Hint",
      "AAbout->Caption",
      "AAbout->Hint",
      "AUndo->Caption",
      "AUndo->Hint",
      "ACut->Caption",
      "ACut->Hint",
      "ACopy->Caption",
      "ACopy->Hint",
      "APaste->Caption",
      "APaste->Hint",
      "File1->Caption",
      "Edit1->Caption",
      "Capture->Caption",
      "MenuResize->Caption",
      "MenuCaptureFullScreen->Caption",
      "MenuCaptureFullScreen->Hint",
      "MenuCaptureActiveWindow->Caption",
      "MenuCaptureActiveWindow->Hint",
      "MenuCaptureRegion->Caption",
      "MenuCaptureRegion->Hint",
      "MenuCaptureAllScreens->Caption",
      "MenuCaptureAllScreens->Hint",
      "Image->Caption",
      "Rotate1->Caption",
      "RotateHorisontally1->Caption",
      "RotateVertically1->Caption",
      "Rotate90CW1->Caption",
      "Rotate90CCW1->Caption",
      "MirrorX1->Caption",
      "MirrorY1->Caption",
      "MirrorXY1->Caption",
      "Color1->Caption",
      "RemoveColor->Caption",
      "BlackWhite->Caption",
      "InvertColor->Caption",
      "ExtraColor->Caption",
      "RedMask->Caption",
      "GreenMask->Caption",
      "BlueMask->Caption",
      "AddBrightness->Caption",
      "AddDarkness->Caption",
      "Blur1->Caption",
      "Sharpen1->Caption",
      "Pixelize1->Caption",
      "AddNoise->Caption",
      "Help1->Caption",
      "Language->Caption",
      "MLangEnglish->Caption",
      "MLangRussian->Caption",
      "AboutBox->Caption",
      // The About box's line and the Resize dialog.
      "About->Caption",
      "FormResize->Caption",
      "LabelPercent->Caption",
      "LabelWidth->Caption",
      "LabelHeight->Caption",
      "CheckBoxKeepAspect->Caption",
      "CheckBoxSmooth->Caption",
      "ButtonOK->Caption",
      "ButtonCancel->Caption",
      "ButtonDefault->Caption",
      "FormResize->NotWholeNumber",
      "FormResize->NotNumber",
      "FormResize->PercentOutOfRange",
      "FormResize->SizeTooSmall",
      "FormResize->SizeBeyondAspect",
      "FormResize->PictureTooLarge",
  };
  return keys;
}

void ApplyLanguageFile(const std::string& path, ILanguageTarget& target) {
  const TIniFile ini(path);
  for (const std::string& key : LanguageKeys())
    target.SetText(key, ini.ReadString("Interface", key, target.Text(key)));
}

void ApplyMessageTexts(const std::string& path) {
  const TIniFile ini(path);
  std::map<std::string, std::string> texts;
  for (const TMessageText& message : AllMessageTexts())
    texts[message.key] = ini.ReadString("Messages", message.key, message.english);
  SetMessageLanguage(std::move(texts));
}

std::string LanguageFilePath(const std::string& fileName) {
  return FindDataFile("language/" + fileName, kProgramLayout, ThisSystem());
}
