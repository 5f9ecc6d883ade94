// The settings file: the language and the window's outer bounds, read at start and written at exit.
#include <QCoreApplication>

#include "app/Tolvane1.h"
#include "picture/PictureObjects.h"
#include "platform/IniFiles.h"
#include "platform/SysUtils.h"

namespace {
const char* const kSection = "Configuration";
}

std::string TForm1::SettingsPath() {
  // Beside the executable, named after it, whatever the current directory.
  return ChangeFileExt(QCoreApplication::applicationFilePath().toStdString(), ".ini");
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
  TIniFile ini(SettingsPath());
  if (MLangEnglish->Checked()) ini.WriteString(kSection, "Language", "English");
  if (MLangRussian->Checked()) ini.WriteString(kSection, "Language", "Russian");
  ini.WriteInteger(kSection, "Form Left", Bounds.Left());
  ini.WriteInteger(kSection, "Form Top", Bounds.Top());
  ini.WriteInteger(kSection, "Form Width", Bounds.Width());
  ini.WriteInteger(kSection, "Form Height", Bounds.Height());
}
