// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: the language, the window's outer bounds and the choices of the menus, read at
// start and written at exit.
#include <algorithm>

#include "app/MainWindow.h"
#include "app/MarkTools.h"
#include "core/NumberText.h"
#include "files/IniFiles.h"
#include "files/ProgramFiles.h"
#include "files/XdgFolders.h"
#include "localisation/ProgramLayout.h"
#include "picture/PictureObjects.h"

namespace {
const char* const kSection = "Configuration";
const char* const kHotKeyAdviceKey = "Hot Key Advice Given";
const char* const kHotKeySection = "HotKeys";
const char* const kSaveEachCaptureFolderKey = "Save Each Capture Folder";
const char* const kSaveEachCaptureNameKey = "Save Each Capture Name";
const char* const kCaptureDelayKey = "Capture Delay";
const char* const kMarkToolKey = "Mark Tool";
const char* const kMarkColorKey = "Mark Color";
const char* const kMarkWidthKey = "Mark Width";
const char* const kMarkFontSizeKey = "Mark Font Size";

// An unknown name keeps the default tool.
TTool ToolOfName(const std::string& name, TTool fallback) {
  for (const TMarkToolRow& row : MarkToolRows())
    if (name == row.setting) return row.tool;
  return fallback;
}

// The checks of the menus the settings file keeps, each under its key.
struct TCheckSetting {
  const char* key;
  std::unique_ptr<TMenuItem> TForm1::*item;
  bool byDefault = false;
};
const TCheckSetting kCheckSettings[] = {{"Copy Each Capture", &TForm1::MenuCopyEachCapture},
                                        {"Save Each Capture", &TForm1::MenuSaveEachCapture},
                                        {"Include Pointer", &TForm1::MenuIncludePointer},
                                        {"Mark-up Tool Bar", &TForm1::MarkupToolBar, true}};

// A folder the user wrote as "~/..." is below the home folder.
std::string HomeExpanded(const std::string& folder) {
  if (folder != "~" && folder.rfind("~/", 0) != 0) return folder;
  return ProcessEnvironment()("HOME") + folder.substr(1);
}

// A choice is written once it was changed from its default, so that a file that never had it
// keeps without it; from then on it is always written.
void WriteOnceChanged(std::vector<TIniValue>& values, const std::string& path, const char* key,
                      const std::string& value, bool isDefault) {
  // A value never holds a line end: this default tells a missing key.
  if (!isDefault || TIniFile(path).ReadString(kSection, key, "\n") != "\n")
    values.push_back({kSection, key, value});
}

}  // namespace

std::string TForm1::SettingsPath() {
  // Beside a portable copy, whatever the current directory; in the user's settings folder for a
  // copy installed where the user cannot write.
  return SettingsFile(kProgramLayout, ThisSystem());
}

void TForm1::ReadSettings() {
  TIniFile ini(SettingsPath());
  SettingsFileTooLarge = ini.TooLarge();
  LanguageName = ini.ReadString(kSection, "Language", MLangEnglish->Caption());
  // Each value goes to the window as read, unchecked, right after it is read.
  Bounds.SetLeft(ini.ReadInteger(kSection, "Form Left", Bounds.Left()));
  Bounds.SetTop(ini.ReadInteger(kSection, "Form Top", Bounds.Top()));
  Bounds.SetWidth(ini.ReadInteger(kSection, "Form Width", Bounds.Width()));
  Bounds.SetHeight(ini.ReadInteger(kSection, "Form Height", Bounds.Height()));
  HotKeyAdviceGiven = ini.ReadInteger(kSection, kHotKeyAdviceKey, 0) == 1;
  for (const TCheckSetting& check : kCheckSettings)
    (this->*check.item)->SetChecked(ini.ReadInteger(kSection, check.key, check.byDefault) == 1);
  // Kept in the file only as the user writes them there: the defaults follow the pictures folder.
  SaveEachCaptureFolder = HomeExpanded(ini.ReadString(kSection, kSaveEachCaptureFolderKey, ""));
  if (SaveEachCaptureFolder.empty())
    SaveEachCaptureFolder = XdgPicturesFolder(ProcessEnvironment()) + "/Screenshots";
  SaveEachCaptureName =
      ini.ReadString(kSection, kSaveEachCaptureNameKey, "Tolvane_%Y-%m-%d_%H-%M-%S.png");
  SetCaptureDelay(ini.ReadInteger(kSection, kCaptureDelayKey, 0));
  ReadMarkSettings(ini);
  ReadHotKeySettings();
}

void TForm1::ReadMarkSettings(TIniFile& ini) {
  // Out-of-range numbers are taken in to the nearest the tools offer.
  const TMarkStyle defaults;
  MarkEditor.SetTool(ToolOfName(ini.ReadString(kSection, kMarkToolKey, ""), TTool::Select));
  MarkEditor.SetColor(
      TryColorOfHexText(ini.ReadString(kSection, kMarkColorKey, "")).value_or(defaults.Color));
  MarkEditor.SetWidth(
      std::clamp(ini.ReadInteger(kSection, kMarkWidthKey, defaults.Width), 1, kMaxMarkWidth));
  MarkEditor.SetFontSize(std::clamp(ini.ReadInteger(kSection, kMarkFontSizeKey, defaults.FontSize),
                                    kMinMarkFontSize, kMaxMarkFontSize));
  ShowMarkChoices();
}

namespace {

TShortCut ShortCutOf(const THotKeyCombination& keys) {
  if (keys.Empty()) return 0;
  TShortCut shortCut = TShortCut(keys.virtualKey);
  if (keys.modifiers & kHotKeyShift) shortCut |= scShift;
  if (keys.modifiers & kHotKeyCtrl) shortCut |= scCtrl;
  if (keys.modifiers & kHotKeyAlt) shortCut |= scAlt;
  if (keys.modifiers & kHotKeySuper) shortCut |= scSuper;
  return shortCut;
}

}  // namespace

void TForm1::ReadHotKeySettings() {
  // The section is only read: a user's [HotKeys] stays in the file exactly as written, and a file
  // without one never gets one.
  TIniFile ini(SettingsPath());
  HotKeySettingsWarning.clear();
  // A value never holds a line end, so this default tells a missing key from an empty one.
  const std::string missing = "\n";
  for (TCaptureKind kind : kCaptureKinds) {
    const TCaptureKindRow& row = CaptureKindRow(kind);
    THotKeyCombination& keys = HotKeys[size_t(kind)];
    keys = row.preset;
    const std::string text = ini.ReadString(kHotKeySection, row.setting, missing);
    if (text == missing) continue;
    if (text.empty()) {
      keys = {};
      continue;
    }
    if (auto read = ParseHotKeyCombination(text)) {
      keys = *read;
      continue;
    }
    HotKeySettingsWarning += "HotKey Combination \"" + text + "\" for " + row.setting +
                             " in the settings file cannot be read; " +
                             (keys.Empty() ? std::string("none is used")
                                           : "\"" + HotKeyCombinationText(keys) + "\" is used") +
                             " \n";
  }
  // The menu names each capture's hot key, and the same keys run it while the window has the
  // keyboard; the old combinations do nothing any more.
  for (TCaptureKind kind : kCaptureKinds)
    CaptureMenuItem(kind)->SetShortCut(ShortCutOf(HotKeys[size_t(kind)]));
}

void TForm1::WriteSettings() {
  const std::string path = SettingsPath();
  // A file too large to read was not this run's settings, and the user was told at start.
  if (SettingsFileTooLarge) return;
  CreateFoldersAbove(path);
  std::vector<TIniValue> values;
  if (MLangEnglish->Checked()) values.push_back({kSection, "Language", "English"});
  if (MLangRussian->Checked()) values.push_back({kSection, "Language", "Russian"});
  values.push_back({kSection, "Form Left", IntToStr(Bounds.Left())});
  values.push_back({kSection, "Form Top", IntToStr(Bounds.Top())});
  values.push_back({kSection, "Form Width", IntToStr(Bounds.Width())});
  values.push_back({kSection, "Form Height", IntToStr(Bounds.Height())});
  // Only once it was given: other files stay as they were.
  if (HotKeyAdviceGiven) values.push_back({kSection, kHotKeyAdviceKey, "1"});
  for (const TCheckSetting& check : kCheckSettings) {
    const bool checked = (this->*check.item)->Checked();
    WriteOnceChanged(values, path, check.key, checked ? "1" : "0", checked == check.byDefault);
  }
  WriteOnceChanged(values, path, kCaptureDelayKey, IntToStr(CaptureDelay()), CaptureDelay() == 0);
  const TMarkStyle defaults;
  const TMarkStyle& style = MarkEditor.Style();
  WriteOnceChanged(values, path, kMarkToolKey, MarkToolRow(MarkEditor.Tool()).setting,
                   MarkEditor.Tool() == TTool::Select);
  WriteOnceChanged(values, path, kMarkColorKey, ColorHexText(style.Color, THexCase::Lower),
                   style.Color == defaults.Color);
  WriteOnceChanged(values, path, kMarkWidthKey, IntToStr(style.Width),
                   style.Width == defaults.Width);
  WriteOnceChanged(values, path, kMarkFontSizeKey, IntToStr(style.FontSize),
                   style.FontSize == defaults.FontSize);
  // One replacement of the whole file: two copies closing at the same moment leave the bounds of
  // one of them, never a mix of both.
  TIniFile(path).WriteValues(values);
}
