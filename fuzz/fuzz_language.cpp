// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a language file onto a window's texts, with arbitrary file content: every key is asked
// for once, in order, with the present text as the default, and gets what the settings reader says.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FuzzFiles.h"
#include "files/IniFiles.h"
#include "localisation/Language.h"

namespace {

class RecordingTarget : public ILanguageTarget {
 public:
  std::string Text(const std::string& key) override {
    asked.push_back(key);
    auto it = texts.find(key);
    return it == texts.end() ? "<" + key + ">" : it->second;
  }
  void SetText(const std::string& key, const std::string& value) override {
    // Each key is read before it is set.
    FUZZ_CHECK(!asked.empty() && asked.back() == key);
    set.push_back(key);
    texts[key] = value;
  }

  std::vector<std::string> asked, set;
  std::map<std::string, std::string> texts;
};

// Keys as a window reads them (the window's own list lives with the window, above this library):
// a form's caption, a dialog's filter, a menu's caption, an action's caption and hint.
const std::vector<std::string> kKeys{"Form Caption", "OpenPictureDialog1->Filter", "File1->Caption",
                                     "AOpen->Caption", "AOpen->Hint"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::ScratchPath("language.ini");
  fuzz::WriteScratch(path, data, size);
  RecordingTarget target;
  ApplyLanguageFile(path, kKeys, target);
  FUZZ_CHECK(target.set == kKeys);
  FUZZ_CHECK(target.asked == kKeys);

  const TIniFile ini(path);
  for (const std::string& key : kKeys) {
    const std::string expected = ini.ReadString("Interface", key, "<" + key + ">");
    FUZZ_CHECK(target.texts[key] == expected);
  }
  return 0;
}
