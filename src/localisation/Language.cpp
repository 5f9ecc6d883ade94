#include "localisation/Language.h"

#include "localisation/ProgramLayout.h"
#include "platform/IniFiles.h"
#include "platform/ProgramFiles.h"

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
      "SettingsFileTooLarge->Text",
  };
  return keys;
}

void ApplyLanguageFile(const std::string& path, ILanguageTarget& target) {
  const TIniFile ini(path);
  for (const std::string& key : LanguageKeys())
    target.SetText(key, ini.ReadString("Interface", key, target.Text(key)));
}

std::string LanguageFilePath(const std::string& fileName) {
  return FindDataFile("language/" + fileName, kProgramLayout, ThisSystem());
}
