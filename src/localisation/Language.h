#pragma once
#include <string>
#include <vector>

// Language files: one section "Interface" whose keys name a text of the interface
// ("AOpen->Caption", "OpenPictureDialog1->Filter", "Form Caption").

// The texts a language file replaces, reached by their keys.
class ILanguageTarget {
 public:
  virtual ~ILanguageTarget() = default;
  virtual std::string Text(const std::string& key) = 0;
  virtual void SetText(const std::string& key, const std::string& value) = 0;
};

// Reads the keys in order from section "Interface", the target's present text being the default,
// and hands each value to the target as soon as it is read. A missing file or key leaves the text
// as it was. The caller names the keys; the target reaches every one of them.
void ApplyLanguageFile(const std::string& path, const std::vector<std::string>& keys,
                       ILanguageTarget& target);

// Reads section "Messages" for every message the program shows (platform/MessageList.h) and makes
// them the chosen language's texts; a missing file or key leaves that message English.
void ApplyMessageTexts(const std::string& path);

// Where the language file of that name is: "language/" below the current directory first (portable
// copies and the repository rely on it), then the installed data folders (FindDataFile's order).
// When none has it, the path below the current directory.
std::string LanguageFilePath(const std::string& fileName);
