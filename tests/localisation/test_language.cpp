/*
 * Tests how language files change the window's texts and the program's messages. ApplyLanguageFile
 * runs against a fake target that logs each call, so both the resulting texts and the order of
 * reads and writes can be checked. ApplyMessageTexts changes message texts shared by the whole
 * process, so the steps of its test depend on each other. The real files in the source tree are
 * used beside small ones written for a case.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/MessageTexts.h"
#include "files/IniFiles.h"
#include "localisation/Language.h"
#include "support/TestSupport.h"

using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

// Keys as the window names them; the window's own list is tested with the window (tests/app).
const std::vector<std::string>& LanguageKeys() {
  // The order matters: ExpectedCalls derives the expected call log from it.
  static const std::vector<std::string> keys = {"Form Caption", "AOpen->Caption", "AOpen->Hint",
                                                "File1->Caption", "MLangRussian->Caption"};
  return keys;
}

std::string LanguageFile(const std::string& name) {
  return std::string(TOLVANE_SOURCE_DIR) + "/language/" + name;
}

std::string Value(const std::string& file, const std::string& key) {
  // The default marks a key that the file lacks, so it can't be mistaken for an empty text.
  return TIniFile(LanguageFile(file)).ReadString("Interface", key, "<missing>");
}

// ---- Applying a file ---------------------------------------------------------------------------

// Texts keyed by name; records every call in order.
class FakeTarget : public ILanguageTarget {
 public:
  FakeTarget() {
    // The "old " prefix makes an untouched text differ from its key and from the texts the files
    // supply.
    for (const std::string& key : LanguageKeys()) texts[key] = "old " + key;
  }
  std::string Text(const std::string& key) override {
    calls.push_back("get " + key);
    // at() throws for an unknown key, where [] would quietly add an empty text and hide the
    // mistake.
    return texts.at(key);
  }
  void SetText(const std::string& key, const std::string& value) override {
    calls.push_back("set " + key);
    texts.at(key) = value;
  }

  std::map<std::string, std::string> texts;
  std::vector<std::string> calls;
};

// A set follows each get, even for keys the file doesn't have: those are written back with the
// text just read.
std::vector<std::string> ExpectedCalls() {
  std::vector<std::string> calls;
  for (const std::string& key : LanguageKeys()) {
    calls.push_back("get " + key);
    calls.push_back("set " + key);
  }
  return calls;
}

// Section and key names match in any letter case, and the same key in another section is ignored.
// An empty value replaces the text. Spaces around the equals sign are dropped, while quotes keep
// the space at the end of the value.
TEST(ApplyLanguageFile, ReadsEachKeyInOrderWithThePresentTextAsDefault) {
  TempDir dir;
  const std::string file = dir.File("test.ini");
  WriteFileBytes(file,
                 "[Other]\nAOpen->Caption=wrong section\n"
                 "[interface]\n"
                 "form caption=Hello\n"
                 "AOpen->Hint=\n"
                 "MLangRussian->Caption = \"Русский \"\n");
  FakeTarget target;
  FakeTarget before;
  ApplyLanguageFile(file, LanguageKeys(), target);
  EXPECT_EQ(target.calls, ExpectedCalls());
  for (const std::string& key : LanguageKeys()) {
    if (key == "Form Caption")
      EXPECT_EQ(target.texts[key], "Hello");
    else if (key == "AOpen->Hint")
      EXPECT_EQ(target.texts[key], "");
    else if (key == "MLangRussian->Caption")
      EXPECT_EQ(target.texts[key], "Русский ");
    else
      EXPECT_EQ(target.texts[key], before.texts[key]) << key;
  }
}

TEST(ApplyLanguageFile, MissingFileOrSectionChangesNothing) {
  TempDir dir;
  WriteFileBytes(dir.File("other.ini"), "[Settings]\nForm Caption=no\n");
  // One path names no file, the other a file whose matching key sits in the wrong section. Both
  // must still produce the full series of calls.
  for (const std::string& file : {dir.File("none.ini"), dir.File("other.ini")}) {
    SCOPED_TRACE(file);
    FakeTarget target;
    const auto before = target.texts;
    ApplyLanguageFile(file, LanguageKeys(), target);
    EXPECT_EQ(target.calls, ExpectedCalls());
    EXPECT_EQ(target.texts, before);
  }
}

// An error raised before the language changes is shown in the language chosen when it is shown.
TEST(ApplyMessageTexts, ErrorsSpeakTheChosenLanguage) {
  const EFCreateError error("/tmp/a.png", "No space left on device");
  ApplyMessageTexts(LanguageFile("russian.ini"));
  EXPECT_EQ(error.Message(), "Не удаётся создать файл /tmp/a.png: No space left on device");
  // what() keeps the English text, while Message() is put together when called and follows the
  // language in force.
  EXPECT_EQ(std::string(error.what()), "Cannot create file /tmp/a.png: No space left on device");
  ApplyMessageTexts(LanguageFile("english.ini"));
  EXPECT_EQ(error.Message(), "Cannot create file /tmp/a.png: No space left on device");
  // A file without the section: English again, not the last language.
  ApplyMessageTexts(LanguageFile("russian.ini"));
  TempDir dir;
  WriteFileBytes(dir.File("other.ini"), "[Interface]\nForm Caption=no\n");
  ApplyMessageTexts(dir.File("other.ini"));
  // Russian was applied just before, so an English text here shows that the messages were reset.
  EXPECT_EQ(MessageText(Msg::InvalidGraphicFormat), "Invalid graphic format");
  EXPECT_EQ(MessageText(Msg::JpegError, {"42"}), "JPEG error #42");
}

// Language files are found below the current directory, not beside the program.
TEST(ApplyLanguageFile, LooksInTheCurrentDirectory) {
  TempDir noData;
  testing_support::NoInstalledData isolated(noData.Path().string());
  const auto start = std::filesystem::current_path();
  // The path is relative, so the current directory at the time of opening decides which file is
  // read.
  EXPECT_EQ(LanguageFilePath("russian.ini"), "language/russian.ini");

  std::filesystem::current_path(TOLVANE_SOURCE_DIR);
  FakeTarget found;
  ApplyLanguageFile(LanguageFilePath("russian.ini"), LanguageKeys(), found);

  TempDir elsewhere;
  std::filesystem::current_path(elsewhere.Path());
  FakeTarget notFound;
  const auto before = notFound.texts;
  ApplyLanguageFile(LanguageFilePath("russian.ini"), LanguageKeys(), notFound);
  // The current directory belongs to the whole process, so it is put back before the checks and
  // before the temporary folder goes away.
  std::filesystem::current_path(start);

  EXPECT_EQ(found.texts["MLangRussian->Caption"], Value("russian.ini", "MLangRussian->Caption"));
  EXPECT_EQ(found.texts["File1->Caption"], Value("russian.ini", "File1->Caption"));
  EXPECT_EQ(notFound.texts, before);
}

}  // namespace
