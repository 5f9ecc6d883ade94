#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/MessageTexts.h"
#include "core/SysUtils.h"
#include "files/IniFiles.h"
#include "localisation/Language.h"
#include "support/TestSupport.h"

using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

std::string LanguageFile(const std::string& name) {
  return std::string(TOLVANE_SOURCE_DIR) + "/language/" + name;
}

std::string Value(const std::string& file, const std::string& key) {
  return TIniFile(LanguageFile(file)).ReadString("Interface", key, "<missing>");
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

bool HasCyrillic(const std::string& text) {
  // U+0400..U+04FF are D0 80 .. D3 BF in UTF-8.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0xD0 && c <= 0xD3) return true;
  }
  return false;
}

// The letter after a single "&" (a UTF-8 sequence), or empty when the caption has none.
std::string Accelerator(const std::string& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    size_t len = 1;
    while (i + 1 + len < caption.size() && (caption[i + 1 + len] & 0xC0) == 0x80) ++len;
    return caption.substr(i + 1, len);
  }
  return {};
}

// The captions that share one menu, whose accelerators must differ.
const std::map<std::string, std::vector<std::string>> kMenus = {
    {"menu bar", {"File1", "Edit1", "Capture", "Image", "Help1"}},
    {"File", {"AOpen", "ASave", "ASaveAs", "APrint", "APrintSetup", "AExit"}},
    {"Edit", {"AUndo", "ACut", "ACopy", "APaste"}},
    {"Capture",
     {"MenuCaptureFullScreen", "MenuCaptureActiveWindow", "MenuCaptureRegion",
      "MenuCaptureAllScreens"}},
    {"Image", {"MenuResize", "Rotate1", "Color1", "Blur1", "Sharpen1", "Pixelize1", "AddNoise"}},
    {"Rotate",
     {"RotateHorisontally1", "RotateVertically1", "Rotate90CW1", "Rotate90CCW1", "MirrorX1",
      "MirrorY1", "MirrorXY1"}},
    {"Color",
     {"RemoveColor", "BlackWhite", "InvertColor", "ExtraColor", "RedMask", "GreenMask", "BlueMask",
      "AddBrightness", "AddDarkness"}},
    {"Help", {"AContents", "AAbout", "Language"}},
    {"Language", {"MLangEnglish", "MLangRussian"}},
};

// The sixty-five texts the interface was designed with, the two of Capture > All Screens, then
// the About box's line and the Resize dialog's texts and reasons.
TEST(LanguageKeys, AreTheDistinctTextsOfTheInterface) {
  const auto& keys = LanguageKeys();
  ASSERT_EQ(keys.size(), 83u);
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 83u);
  EXPECT_EQ(keys.front(), "Form Caption");
  EXPECT_EQ(keys[66], "AboutBox->Caption");
  EXPECT_EQ(keys.back(), "FormResize->PictureTooLarge");
  for (const std::string& key : keys) {
    if (key == "Form Caption") continue;
    auto arrow = key.find("->");
    ASSERT_NE(arrow, std::string::npos) << key;
    std::string property = key.substr(arrow + 2);
    // The Resize dialog's reasons are texts of the dialog itself.
    if (key.starts_with("FormResize->") && property != "Caption") continue;
    EXPECT_TRUE(property == "Caption" || property == "Hint" || property == "Filter") << key;
  }
  // Every menu caption in the menus is one of the keys.
  std::set<std::string> known(keys.begin(), keys.end());
  for (const auto& [menu, items] : kMenus)
    for (const std::string& item : items) EXPECT_TRUE(known.count(item + "->Caption")) << item;
}

class LanguageFileTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LanguageFileTest, HoldsExactlyTheKeysInReadingOrder) {
  TIniFile ini(LanguageFile(GetParam()));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Interface", "Messages"}));
  EXPECT_EQ(ini.ReadSection("Interface"), LanguageKeys());
  for (const std::string& key : LanguageKeys()) {
    std::string value = ini.ReadString("Interface", key, "");
    EXPECT_FALSE(value.empty()) << key;
    EXPECT_EQ(value.find_first_of("\r\n"), std::string::npos) << key;
  }
}

// Every message the program shows has a text in each file, with the same arguments as the
// English one, and no file has a message the program does not show.
TEST_P(LanguageFileTest, HoldsExactlyTheProgramsMessages) {
  TIniFile ini(LanguageFile(GetParam()));
  std::vector<std::string> keys;
  for (const TMessageText& message : AllMessageTexts()) keys.push_back(message.key);
  EXPECT_EQ(ini.ReadSection("Messages"), keys);
  auto arguments = [](const std::string& text) {
    std::multiset<std::string> found;
    for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 2))
      found.insert(text.substr(at, 2));
    return found;
  };
  for (const TMessageText& message : AllMessageTexts()) {
    std::string value = ini.ReadString("Messages", message.key, "");
    EXPECT_FALSE(value.empty()) << message.key;
    EXPECT_EQ(arguments(value), arguments(message.english)) << message.key;
  }
}

TEST_P(LanguageFileTest, FiltersKeepTheDesignedPatternsInOrder) {
  std::vector<std::string> save = Split(Value(GetParam(), "SavePictureDialog1->Filter"), '|');
  ASSERT_EQ(save.size(), 6u);
  EXPECT_EQ(save[1], "*.jpg");
  EXPECT_EQ(save[3], "*.bmp");
  EXPECT_EQ(save[5], "*.png");
  EXPECT_NE(save[0].find("(*.jpg)"), std::string::npos);
  EXPECT_NE(save[2].find("(*.bmp)"), std::string::npos);
  EXPECT_NE(save[4].find("(*.png)"), std::string::npos);

  std::vector<std::string> open = Split(Value(GetParam(), "OpenPictureDialog1->Filter"), '|');
  ASSERT_EQ(open.size(), 10u);
  EXPECT_EQ(open[1], "*.jpg;*.jpeg;*.bmp;*.png;*.ico");
  EXPECT_EQ(open[3], "*.jpg;*.jpeg");
  EXPECT_EQ(open[5], "*.bmp");
  EXPECT_EQ(open[7], "*.png");
  EXPECT_EQ(open[9], "*.ico");
  for (size_t i = 0; i < open.size(); i += 2) EXPECT_FALSE(open[i].empty()) << i;
}

TEST_P(LanguageFileTest, AcceleratorsDifferWithinEachMenu) {
  for (const auto& [menu, items] : kMenus) {
    std::map<std::string, std::string> seen;  // lower-cased letter -> item
    for (const std::string& item : items) {
      std::string letter = AnsiLowerCase(Accelerator(Value(GetParam(), item + "->Caption")));
      if (letter.empty()) continue;
      auto [at, fresh] = seen.emplace(letter, item);
      EXPECT_TRUE(fresh) << menu << ": " << item << " and " << at->second << " share &" << letter;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, LanguageFileTest, ::testing::Values("english.ini", "russian.ini"),
                         [](const auto& info) { return std::string(info.param).substr(0, 7); });

TEST(EnglishFile, BringsBackTheDesignedTexts) {
  const std::pair<const char*, const char*> expected[] = {
      {"Form Caption", "Tolvane 1.0"},
      {"OpenPictureDialog1->Filter",
       "All (*.jpg;*.jpeg;*.bmp;*.png;*.ico)|*.jpg;*.jpeg;*.bmp;*.png;*.ico|JPEG Image File "
       "(*.jpg;*.jpeg)|*.jpg;*.jpeg|Bitmaps (*.bmp)|*.bmp|PNG image (*.png)|*.png|Icons "
       "(*.ico)|*.ico"},
      {"SavePictureDialog1->Filter",
       "JPEG file (*.jpg)|*.jpg|Bitmap (*.bmp)|*.bmp|PNG image (*.png)|*.png"},
      {"AOpen->Caption", "&Open ..."},
      {"ASaveAs->Hint", "Save Image with new name"},
      {"APrintSetup->Caption", "P&rint Setup ..."},
      {"APrintSetup->Hint", "Printer SetUp"},
      {"RotateHorisontally1->Caption", "Rotate Horisontally "},
      {"BlackWhite->Caption", "Black and White"},
      {"MLangEnglish->Caption", "English"},
      {"MLangRussian->Caption", "Russian"},
      {"AboutBox->Caption", "About Program"},
  };
  for (const auto& [key, text] : expected) EXPECT_EQ(Value("english.ini", key), text) << key;
}

TEST(RussianFile, TranslatesEveryCaptionAndHint) {
  for (const std::string& key : LanguageKeys()) {
    if (key == "Form Caption") continue;  // the program's name stays as it is
    std::string russian = Value("russian.ini", key);
    EXPECT_TRUE(HasCyrillic(russian)) << key << " = " << russian;
    EXPECT_NE(russian, Value("english.ini", key)) << key;
  }
}

TEST(RussianFile, MarksAcceleratorsOnRussianLettersWhereEnglishHasThem) {
  for (const std::string& key : LanguageKeys()) {
    if (key.find("->Caption") == std::string::npos) continue;
    std::string english = Accelerator(Value("english.ini", key));
    std::string russian = Accelerator(Value("russian.ini", key));
    EXPECT_EQ(english.empty(), russian.empty()) << key;
    if (!russian.empty()) {
      EXPECT_TRUE(HasCyrillic(russian)) << key << ": &" << russian;
    }
  }
}

// ---- Applying a file ---------------------------------------------------------------------------

// Texts keyed by name; records every call in order.
class FakeTarget : public ILanguageTarget {
 public:
  FakeTarget() {
    for (const std::string& key : LanguageKeys()) texts[key] = "old " + key;
  }
  std::string Text(const std::string& key) override {
    calls.push_back("get " + key);
    return texts.at(key);
  }
  void SetText(const std::string& key, const std::string& value) override {
    calls.push_back("set " + key);
    texts.at(key) = value;
  }

  std::map<std::string, std::string> texts;
  std::vector<std::string> calls;
};

std::vector<std::string> ExpectedCalls() {
  std::vector<std::string> calls;
  for (const std::string& key : LanguageKeys()) {
    calls.push_back("get " + key);
    calls.push_back("set " + key);
  }
  return calls;
}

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
  ApplyLanguageFile(file, target);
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
  for (const std::string& file : {dir.File("none.ini"), dir.File("other.ini")}) {
    SCOPED_TRACE(file);
    FakeTarget target;
    const auto before = target.texts;
    ApplyLanguageFile(file, target);
    EXPECT_EQ(target.calls, ExpectedCalls());
    EXPECT_EQ(target.texts, before);
  }
}

// An error raised before the language changes is shown in the language chosen when it is shown.
TEST(ApplyMessageTexts, ErrorsSpeakTheChosenLanguage) {
  const EFCreateError error("/tmp/a.png", "No space left on device");
  ApplyMessageTexts(LanguageFile("russian.ini"));
  EXPECT_EQ(error.Message(), "Не удаётся создать файл /tmp/a.png: No space left on device");
  EXPECT_EQ(std::string(error.what()), "Cannot create file /tmp/a.png: No space left on device");
  ApplyMessageTexts(LanguageFile("english.ini"));
  EXPECT_EQ(error.Message(), "Cannot create file /tmp/a.png: No space left on device");
  // A file without the section: English again, not the last language.
  ApplyMessageTexts(LanguageFile("russian.ini"));
  TempDir dir;
  WriteFileBytes(dir.File("other.ini"), "[Interface]\nForm Caption=no\n");
  ApplyMessageTexts(dir.File("other.ini"));
  EXPECT_EQ(MessageText(Msg::InvalidGraphicFormat), "Invalid graphic format");
  EXPECT_EQ(MessageText(Msg::JpegError, {"42"}), "JPEG error #42");
}

// Language files are found below the current directory, not beside the program.
TEST(ApplyLanguageFile, LooksInTheCurrentDirectory) {
  TempDir noData;
  testing_support::NoInstalledData isolated(noData.Path().string());
  const auto start = std::filesystem::current_path();
  EXPECT_EQ(LanguageFilePath("russian.ini"), "language/russian.ini");

  std::filesystem::current_path(TOLVANE_SOURCE_DIR);
  FakeTarget found;
  ApplyLanguageFile(LanguageFilePath("russian.ini"), found);

  TempDir elsewhere;
  std::filesystem::current_path(elsewhere.Path());
  FakeTarget notFound;
  const auto before = notFound.texts;
  ApplyLanguageFile(LanguageFilePath("russian.ini"), notFound);
  std::filesystem::current_path(start);

  EXPECT_EQ(found.texts["MLangRussian->Caption"], Value("russian.ini", "MLangRussian->Caption"));
  EXPECT_EQ(found.texts["File1->Caption"], Value("russian.ini", "File1->Caption"));
  EXPECT_EQ(notFound.texts, before);
}

}  // namespace
