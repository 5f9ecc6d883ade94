// The settings file: the language and the window's outer bounds, read at start and written at exit.
#include "app/Tolvane1.h"
#include "localisation/ProgramLayout.h"
#include "picture/PictureObjects.h"
#include "platform/IniFiles.h"
#include "platform/ProgramFiles.h"

namespace {
const char* const kSection = "Configuration";
}

std::string TForm1::SettingsPath() {
  // Beside a portable copy, whatever the current directory; in the user's settings folder for a
  // copy installed where the user cannot write.
  return SettingsFile(kProgramLayout, ThisSystem());
}

void TForm1::ReadSettings() {
  TIniFile ini(SettingsPath());
  LanguageName = ini.ReadString(kSection, "Language", MLangEnglish->Caption());
  // Each value goes to the window as read, unchecked, right after it is read.
  Bounds.SetLeft(ini.ReadInteger(kSection, "Form Left", Bounds.Left()));
  Bounds.SetTop(ini.ReadInteger(kSection, "Form Top", Bounds.Top()));
  Bounds.SetWidth(ini.ReadInteger(kSection, "Form Width", Bounds.Width()));
  Bounds.SetHeight(ini.ReadInteger(kSection, "Form Height", Bounds.Height()));
}

void TForm1::WriteSettings() {
  const std::string path = SettingsPath();
  CreateFoldersAbove(path);
  TIniFile ini(path);
  if (MLangEnglish->Checked()) ini.WriteString(kSection, "Language", "English");
  if (MLangRussian->Checked()) ini.WriteString(kSection, "Language", "Russian");
  ini.WriteInteger(kSection, "Form Left", Bounds.Left());
  ini.WriteInteger(kSection, "Form Top", Bounds.Top());
  ini.WriteInteger(kSection, "Form Width", Bounds.Width());
  ini.WriteInteger(kSection, "Form Height", Bounds.Height());
}
