#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/WindowTexts.h"
#include "capture/Region.h"
#include "core/MessageTexts.h"
#include "core/SysUtils.h"
#include "files/IniFiles.h"
#include "support/FormFixture.h"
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

// The captions that share one menu, whose accelerators must differ: each menu's items by the
// names the language files key them by, the menu bar's under "menu bar".
std::map<std::string, std::vector<std::string>> Menus() {
  std::map<std::string, std::vector<std::string>> menus;
  for (const TCommand& command : MainWindowCommands()) {
    if (command.kind == TCommand::TKind::Separator) continue;
    std::string menu = "menu bar";
    for (const TCommand& parent : MainWindowCommands())
      if (command.parent && parent.item == command.parent) menu = parent.name;
    menus[menu].push_back(command.name);
  }
  return menus;
}
const std::map<std::string, std::vector<std::string>> kMenus = Menus();

// The sixty-five texts the interface was designed with, the two of Capture > All Screens, Edit >
// Paste as New Picture, the two of the selection (Select All, Crop to Selection) and Capture >
// Copy Each Capture, Capture > Save Each Capture and the Delay menu with its five choices,
// Capture > Include Pointer, File > Recent Captures, the View menu's five and its Mark-up Tool Bar,
// the mark-up bar's thirty-seven (its title, each tool's name and hint, the colour's hint, the
// palette's eight and Custom Color, the width's and the font size's hints), then the About box's
// line, the Resize dialog's texts and reasons, and the region overlay's hint.
TEST(LanguageKeys, AreTheDistinctTextsOfTheInterface) {
  const auto& keys = LanguageKeys();
  ASSERT_EQ(keys.size(), 140u);
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 140u);
  EXPECT_EQ(keys.front(), "Form Caption");
  EXPECT_EQ(keys[122], "AboutBox->Caption");
  EXPECT_EQ(keys[138], "FormResize->PictureTooLarge");
  EXPECT_EQ(keys.back(), "FormRegion->Hint");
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

// What is wrong with a language file's keys in the sections the program reads: a key it reads
// that the file lacks, or one the file has that nothing reads (and would drop unseen).
std::vector<std::string> KeyFaults(const std::string& path) {
  std::vector<std::string> messages;
  for (const TMessageText& message : AllMessageTexts()) messages.push_back(message.key);
  const TIniFile ini(path);
  std::vector<std::string> faults;
  for (const auto& [section, read] :
       {std::pair{"Interface", LanguageKeys()}, std::pair{"Messages", messages}}) {
    const std::vector<std::string> held = ini.ReadSection(section);
    const std::set<std::string> heldSet(held.begin(), held.end());
    const std::set<std::string> readSet(read.begin(), read.end());
    for (const std::string& key : read)
      if (!heldSet.count(key)) faults.push_back(std::string(section) + ": lacks " + key);
    for (const std::string& key : held)
      if (!readSet.count(key)) faults.push_back(std::string(section) + ": nothing reads " + key);
  }
  return faults;
}

TEST_P(LanguageFileTest, HoldsEveryKeyTheProgramReadsAndNoOther) {
  EXPECT_EQ(KeyFaults(LanguageFile(GetParam())), std::vector<std::string>{});
}

// The check on a doctored copy of the English file: a command's key and a message taken out, and
// a key added to each section that no part of the program reads.
TEST(LanguageKeyFaults, NameAMissingKeyAndAKeyNothingReads) {
  std::string text = testing_support::ReadFileBytes(LanguageFile("english.ini"));
  auto cut = [&text](const std::string& line) {
    const size_t at = text.find("\n" + line);
    ASSERT_NE(at, std::string::npos) << line;
    text.erase(at + 1, text.find('\n', at + 1) - at);
  };
  auto addAfter = [&text](const std::string& header, const std::string& line) {
    const size_t at = text.find(header + "\n");
    ASSERT_NE(at, std::string::npos) << header;
    text.insert(at + header.size() + 1, line + "\n");
  };
  cut("Rotate90CW1->Caption=");
  cut("JpegError=");
  addAfter("[Interface]", "Rotate45->Caption=Rotate 45");
  addAfter("[Messages]", "DiskFull=The disk is full");
  TempDir dir;
  WriteFileBytes(dir.File("doctored.ini"), text);
  EXPECT_EQ(
      KeyFaults(dir.File("doctored.ini")),
      (std::vector<std::string>{"Interface: lacks Rotate90CW1->Caption",
                                "Interface: nothing reads Rotate45->Caption",
                                "Messages: lacks JpegError", "Messages: nothing reads DiskFull"}));
}

}  // namespace

using testing_support::FormTest;

// Every key the window reads reaches its text: a file that gives each key itself as its text shows
// them on the menus, the tool bar and the boxes; the English file then brings back each
// command's designed texts.
TEST_F(FormTest, EveryKeyReachesItsTextAndEnglishBringsBackTheDesign) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path() / "language");
  std::string file = "[Interface]\n";
  for (const std::string& key : LanguageKeys()) file += key + "=<" + key + ">\n";
  WriteFileBytes((dir.Path() / "language" / "english.ini").string(), file);
  const auto start = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  form->LoadLanguage("english.ini");
  for (const TCommand& c : MainWindowCommands()) {
    if (c.kind == TCommand::TKind::Separator) continue;
    const TMenuItem& item = *(form.get()->*c.item);
    EXPECT_EQ(item.Caption(), "<" + std::string(c.name) + "->Caption>") << c.name;
    if (c.hint) {
      EXPECT_EQ(item.Hint(), "<" + std::string(c.name) + "->Hint>") << c.name;
    }
    if (c.button) {
      EXPECT_EQ((form.get()->*c.button)->Hint(), item.Hint()) << c.name;
    }
  }
  EXPECT_EQ(form->Caption(), "<Form Caption>");
  EXPECT_EQ(form->SavePictureDialog1.Filter, "<SavePictureDialog1->Filter>");
  EXPECT_EQ(form->ResizeTexts.PictureTooLarge, "<FormResize->PictureTooLarge>");
  EXPECT_EQ(form->PendingAboutLine, "<About->Caption>");
  EXPECT_EQ(form->RegionHint, "<FormRegion->Hint>");

  std::filesystem::current_path(TOLVANE_SOURCE_DIR);
  form->LoadLanguage("english.ini");
  std::filesystem::current_path(start);
  for (const TCommand& c : MainWindowCommands()) {
    if (c.kind == TCommand::TKind::Separator) continue;
    const TMenuItem& item = *(form.get()->*c.item);
    EXPECT_EQ(item.Caption(), c.caption) << c.name;
    if (c.hint) {
      EXPECT_EQ(item.Hint(), c.hint) << c.name;
    }
  }
  EXPECT_EQ(form->RegionHint, RegionUnit::kHint);
}
