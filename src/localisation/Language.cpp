/*
 * Reads a language file's two sections: interface texts go one by one to the caller's target,
 * while message texts are gathered in a map and installed in one call.
 */
#include "localisation/Language.h"

#include <map>
#include <utility>

#include "core/MessageTexts.h"
#include "files/IniFiles.h"
#include "files/ProgramFiles.h"
#include "localisation/ProgramLayout.h"

void ApplyLanguageFile(const std::string& path, const std::vector<std::string>& keys,
                       ILanguageTarget& target) {
  const TIniFile ini(path);
  for (const std::string& key : keys)
    target.SetText(key, ini.ReadString("Interface", key, target.Text(key)));
}

void ApplyMessageTexts(const std::string& path) {
  const TIniFile ini(path);
  std::map<std::string, std::string> texts;
  // The key both names the file's entry and indexes the map, so of two messages sharing one, the
  // later stays.
  for (const TMessageText& message : AllMessageTexts())
    texts[message.key] = ini.ReadString("Messages", message.key, message.english);
  SetMessageLanguage(std::move(texts));
}

std::string LanguageFilePath(const std::string& fileName) {
  return FindDataFile("language/" + fileName, kProgramLayout, ThisSystem());
}
