#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>
#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <filesystem>
#include <map>

#include "app/About.h"
#include "app/Forms.h"
#include "files/IniFiles.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

// Runs the program's start-up and shut-down in a folder of its own, with copies of the language
// files below it and the settings file beside the test program removed before and after.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = TForm1::SettingsPath();
    fs::remove(settings);
    fs::create_directories(dir.Path() / "language");
    for (const char* f : {"english.ini", "russian.ini"})
      fs::copy_file(fs::path(TOLVANE_SOURCE_DIR) / "language" / f, dir.Path() / "language" / f);
    oldCwd = fs::current_path();
    fs::current_path(dir.Path());
    FakeScreen().Reset();
    SetMessageBoxHook([this](TMessageKind, const std::string&, const std::string& text) {
      boxes.push_back(text);
    });
  }
  void TearDown() override {
    if (Form1) DestroyApplicationForms();
    fs::current_path(oldCwd);
    fs::remove(settings);
    SetMessageBoxHook(nullptr);
  }
  void Start() {
    CreatePictureObjects();
    StartProgram();
  }
  void Stop() { StopProgram(); }
  std::string Setting(const std::string& key) {
    return TIniFile(settings).ReadString("Configuration", key, "<none>");
  }

  std::string settings;
  TempDir dir;
  testing_support::NoInstalledData isolated{dir.File("no-data")};
  fs::path oldCwd;
  std::vector<std::string> boxes;
};

}  // namespace

TEST_F(StartupTest, FirstStartUsesTheDesignAndExitWritesAllFiveKeys) {
  Start();
  EXPECT_EQ(Form1->Bounds.Left(), 237);
  EXPECT_EQ(Form1->Bounds.Width(), 700);
  EXPECT_TRUE(Form1->MLangEnglish->Checked());
  EXPECT_EQ(Form1->Open->Caption(), "&Open ...");
  Stop();
  EXPECT_EQ(ReadFileBytes(settings).rfind("[Configuration]", 0), 0u);
  EXPECT_EQ(Setting("Language"), "English");
  EXPECT_EQ(Setting("Form Left"), "237");
  EXPECT_EQ(Setting("Form Top"), "118");
  EXPECT_EQ(Setting("Form Width"), "700");
  EXPECT_EQ(Setting("Form Height"), "500");
}

// The size written at exit is the one the window has then, not the one read at start: the user
// may have dragged the frame or maximised the window.
TEST_F(StartupTest, ExitWritesTheSizeTheWindowHasThen) {
  WriteFileBytes(settings, "[Configuration]\nForm Width=640\nForm Height=450\n");
  Start();
  EXPECT_EQ(Form1->Bounds.Width(), 640);
  Form1->resize(610, 420);
  QCoreApplication::processEvents();
  const QRect outer = Form1->frameGeometry();
  ASSERT_NE(outer.width(), 640);
  Form1->close();  // Esc and Exit close the window before the settings are written
  Stop();
  EXPECT_EQ(Setting("Form Width"), std::to_string(outer.width()));
  EXPECT_EQ(Setting("Form Height"), std::to_string(outer.height()));
}

// Every key is written in one replacement of the file, so that two copies closing at the same
// moment leave the one's or the other's, never a mix.
TEST_F(StartupTest, ExitWritesTheSettingsInOneReplacement) {
  WriteFileBytes(settings, "[Configuration]\nForm Width=640\nForm Height=450\n");
  Start();
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, fs::path(settings).parent_path().c_str(),
                              IN_MOVED_TO | IN_CLOSE_WRITE),
            0);
  Stop();
  int replacements = 0;
  alignas(inotify_event) char buffer[64 * 1024];
  ssize_t length;
  while ((length = read(watch, buffer, sizeof buffer)) > 0)
    for (char* at = buffer; at < buffer + length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      // The file is written beside under another name and renamed over the settings file.
      if (event->len && fs::path(settings).filename() == event->name) ++replacements;
      at += sizeof(inotify_event) + event->len;
    }
  close(watch);
  EXPECT_EQ(replacements, 1);
  EXPECT_EQ(Setting("Form Width"), "640");
  EXPECT_EQ(Setting("Language"), "English");
}

// Bounds no screen can show are brought onto the screen's work area before the window is shown;
// at exit the window's real bounds are written, not the values read.
TEST_F(StartupTest, BoundsOffTheScreenAreBroughtOntoIt) {
  WriteFileBytes(settings,
                 "[Configuration]\nForm Left=-2147483648\nForm Top=2147483647\n"
                 "Form Width=2147483647\nForm Height=-2147483648\n");
  Start();
  const QRect area = Form1->screen()->availableGeometry();
  const QRect frame = Form1->frameGeometry();
  EXPECT_TRUE(area.contains(frame)) << "area " << area.x() << "," << area.y() << " " << area.width()
                                    << "x" << area.height() << " frame " << frame.x() << ","
                                    << frame.y() << " " << frame.width() << "x" << frame.height();
  EXPECT_GT(frame.height(), 40) << "a strip, not a window";
  Form1->close();
  Stop();
  EXPECT_EQ(Setting("Form Left"), std::to_string(frame.left()));
  EXPECT_EQ(Setting("Form Top"), std::to_string(frame.top()));
  EXPECT_EQ(Setting("Form Width"), std::to_string(frame.width()));
  EXPECT_EQ(Setting("Form Height"), std::to_string(frame.height()));
}

// A settings file too large to read is named once, in a box at start, and left as it was.
TEST_F(StartupTest, ASettingsFileTooLargeIsNamedOnceAndLeftAlone) {
  WriteFileBytes(settings, "[Configuration]\nLanguage=Russian\n");
  fs::resize_file(settings, TIniFile::kMaxFileBytes + 1);
  Start();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "The settings file " + settings +
                          " is larger than 16 MB. It was not read, and the settings of this run "
                          "will not be saved in it.");
  EXPECT_TRUE(Form1->MLangEnglish->Checked());
  Form1->close();
  Stop();
  EXPECT_EQ(boxes.size(), 1u) << "a second box at exit: " << boxes.back();
  EXPECT_EQ(fs::file_size(settings), TIniFile::kMaxFileBytes + 1);
  EXPECT_EQ(ReadFileBytes(settings).rfind("[Configuration]\nLanguage=Russian\n", 0), 0u);
}

TEST_F(StartupTest, SavedBoundsAreAppliedAsReadInAnyLetterCase) {
  WriteFileBytes(
      settings,
      "[CONFIGURATION]\nform left=0x64\nForm Top=$64\nForm Width= -20\nForm Height=12px\n");
  Start();
  EXPECT_EQ(Form1->Bounds.Left(), 100);
  EXPECT_EQ(Form1->Bounds.Top(), 100);
  EXPECT_EQ(Form1->Bounds.Height(), 500) << "12px does not convert: the default stays";
  Stop();
}

TEST_F(StartupTest, RussianAtStartThenEnglishAndBack) {
  WriteFileBytes(settings, "[Configuration]\nLanguage=Russian\n");
  Start();
  EXPECT_TRUE(Form1->MLangRussian->Checked());
  EXPECT_FALSE(Form1->MLangEnglish->Checked());
  EXPECT_NE(Form1->Open->Caption(), "&Open ...");
  EXPECT_NE(AboutBox->Caption(), "About Program")
      << "the About box gets the caption read before it existed";
  EXPECT_EQ(Application->Title, "Tolvane 1.0");
  Form1->MLangEnglish->Click();
  EXPECT_EQ(Form1->Open->Caption(), "&Open ...");
  EXPECT_EQ(AboutBox->Caption(), "About Program");
  EXPECT_TRUE(Form1->MLangEnglish->Checked());
  Form1->MLangRussian->Click();
  Stop();
  EXPECT_EQ(Setting("Language"), "Russian");
}

// The toolkit's own texts, as a standard button shows them.
std::string CancelButtonText() {
  QDialogButtonBox box(QDialogButtonBox::Cancel);
  return box.button(QDialogButtonBox::Cancel)->text().toStdString();
}

// The toolkit's texts (dialogs, standard buttons) follow the chosen language, from the start on.
TEST_F(StartupTest, ToolkitTextsFollowTheLanguage) {
  QTranslator catalogue;  // Qt's Russian texts, read apart from the program
  ASSERT_TRUE(catalogue.load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      << "Qt's translations (qt6-translations-l10n) are missing";
  const std::string russian = catalogue.translate("QPlatformTheme", "Cancel").toStdString();
  Start();
  const std::string english = CancelButtonText();
  ASSERT_FALSE(russian.empty());
  ASSERT_NE(russian, english);
  Form1->MLangRussian->Click();
  EXPECT_EQ(CancelButtonText(), russian);
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), russian);
  Form1->MLangEnglish->Click();
  EXPECT_EQ(CancelButtonText(), english);
  Stop();

  WriteFileBytes(settings, "[Configuration]\nLanguage=Russian\n");
  Start();
  EXPECT_EQ(CancelButtonText(), russian) << "at start-up";
  Form1->MLangEnglish->Click();
  EXPECT_EQ(CancelButtonText(), english);
  Stop();
}

TEST_F(StartupTest, OtherLanguageValuesLoadNothing) {
  WriteFileBytes(settings, "[Configuration]\nLanguage=english\n");
  WriteFileBytes((dir.Path() / "language" / "english.ini").string(),
                 "[Interface]\nAOpen->Caption=Changed\n");
  Start();
  EXPECT_EQ(Form1->Open->Caption(), "&Open ...") << "the comparison is case-sensitive";
  EXPECT_TRUE(Form1->MLangEnglish->Checked());
  Stop();
  EXPECT_EQ(Setting("Language"), "English");
}

TEST_F(StartupTest, MissingFilesMoveTheMarkButKeepTheTexts) {
  Start();
  Form1->MLangRussian->Click();
  const std::string russianOpen = Form1->Open->Caption();
  fs::remove(dir.Path() / "language" / "english.ini");
  Form1->MLangEnglish->Click();
  EXPECT_EQ(Form1->Open->Caption(), russianOpen);
  EXPECT_TRUE(Form1->MLangEnglish->Checked());
  // Another working directory: nothing is found, the mark still moves.
  fs::current_path(oldCwd);
  fs::current_path("/");
  Form1->MLangRussian->Click();
  EXPECT_TRUE(Form1->MLangRussian->Checked());
  EXPECT_EQ(Form1->Open->Caption(), russianOpen);
  fs::current_path(dir.Path());
  Form1->MLangEnglish->Click();
  Stop();
  EXPECT_EQ(Setting("Language"), "English");
}

TEST_F(StartupTest, TheWrittenLanguageIgnoresTheItemsCaptions) {
  WriteFileBytes((dir.Path() / "language" / "english.ini").string(),
                 "[interface]\nmlangenglish->caption=Английский\n");
  Start();
  EXPECT_EQ(Form1->MLangEnglish->Caption(), "Английский");
  Stop();
  EXPECT_EQ(Setting("Language"), "English");
}

TEST_F(StartupTest, AFailedSettingsWriteIsShownAndShutDownGoesOn) {
  Start();
  // A folder where the settings file should be makes the write fail, for root as well.
  fs::create_directory(settings);
  Stop();
  fs::remove(settings);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Unable to write to " + settings);
}

// [HotKeys]: a changed combination replaces the preset one, an empty value means none, a value
// that cannot be read keeps the preset and is named in the start-up box, a held combination is
// reported with its own text; the section is never rewritten.
TEST_F(StartupTest, HotKeysFromTheSettingsFile) {
  const std::string file =
      "[Configuration]\nLanguage=English\n"
      "[HotKeys]\nFull Screen = super+print\nActive Window=Ctrl+Shft+A\nRegion=\n"
      "All Screens=Ctrl+Alt+F12\n";
  WriteFileBytes(settings, file);
  FakeScreen().TakenKeys = {THotKeyCombination{kHotKeyCtrl | kHotKeyAlt, 0x7B}};
  Start();
  const std::map<int, THotKeyCombination> registered{{0, {kHotKeySuper, 0x2C}},
                                                     {1, CtrlShift('A')}};
  EXPECT_EQ(FakeScreen().Registered, registered);
  // The menu names the combinations in use.
  EXPECT_EQ(Form1->MenuCaptureFullScreen->ShortCut(), scSuper | 0x2C);
  EXPECT_EQ(Form1->MenuCaptureActiveWindow->ShortCut(), scCtrl | scShift | 'A');
  EXPECT_EQ(Form1->MenuCaptureRegion->ShortCut(), 0);
  EXPECT_EQ(Form1->MenuCaptureAllScreens->ShortCut(), scCtrl | scAlt | 0x7B);
  EXPECT_EQ(Form1->MenuCaptureFullScreen->Native()->shortcut(), QKeySequence("Meta+Print"));
  EXPECT_EQ(Form1->MenuCaptureAllScreens->Native()->shortcut(), QKeySequence("Ctrl+Alt+F12"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "HotKey Combination \"Ctrl+Shft+A\" for Active Window in the settings file cannot be "
            "read; \"Ctrl + Shift + A\" is used \n"
            "HotKey Combination \"Ctrl + Alt + F12\" is used by another program \n");
  // The combination chosen runs its capture; none is left on the old Ctrl+Shift+F.
  FakeScreen().Screen = testing_support::PatternBitmap(32, 24, 3);
  FakeScreen().Press(0);
  QCoreApplication::processEvents();
  EXPECT_EQ(FakeScreen().GrabCount, 1);
  Stop();
  EXPECT_TRUE(FakeScreen().Registered.empty());
  const std::string written = ReadFileBytes(settings);
  EXPECT_NE(written.find("[HotKeys]\nFull Screen = super+print\nActive Window=Ctrl+Shft+A\n"
                         "Region=\nAll Screens=Ctrl+Alt+F12\n"),
            std::string::npos)
      << written;
}

TEST_F(StartupTest, WithoutHotKeysSectionThePresetsAndNoSectionWritten) {
  Start();
  const std::map<int, THotKeyCombination> registered{
      {0, CtrlShift('F')}, {1, CtrlShift('A')}, {2, CtrlShift('R')}};
  EXPECT_EQ(FakeScreen().Registered, registered);
  EXPECT_TRUE(boxes.empty());
  Stop();
  EXPECT_EQ(ReadFileBytes(settings).find("HotKeys"), std::string::npos);
}

// Each capture with a hot key is named to a desktop that binds the keys itself: its command-line
// kind and its hint, in the language chosen; a capture without keys is not named.
TEST_F(StartupTest, HotKeysAreDescribedByKindAndHint) {
  Start();
  const std::map<int, std::string> english{{0, "full-screen: Capture Full Screen"},
                                           {1, "active-window: Capture Active Window"},
                                           {2, "region: Capture Region"}};
  EXPECT_EQ(FakeScreen().Described, english);
  Stop();
  WriteFileBytes(settings,
                 "[Configuration]\nLanguage=Russian\n[HotKeys]\nRegion=\n"
                 "All Screens=Ctrl+Alt+F12\n");
  FakeScreen().Reset();
  Start();
  const std::map<int, std::string> russian{{0, "full-screen: Снимок всего экрана"},
                                           {1, "active-window: Снимок активного окна"},
                                           {3, "all-screens: Снимок всех экранов"}};
  EXPECT_EQ(FakeScreen().Described, russian);
  Stop();
}

// Where no hot key can be had, the advice on binding the command line comes at the first start
// only; the settings file remembers it was given.
TEST_F(StartupTest, AdviceWithoutHotKeysComesOnce) {
  FakeScreen().Available = false;
  Start();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Global hot keys are not available on this display.");
  Stop();
  EXPECT_EQ(Setting("Hot Key Advice Given"), "1");
  boxes.clear();
  Start();
  EXPECT_TRUE(boxes.empty());
  Stop();
}

// Copy Each Capture and Include Pointer are off at first and the file says nothing of them until
// they are turned on; from then on the file keeps whichever way each was left.
TEST_F(StartupTest, CopyEachCaptureIsKeptOnceTurnedOn) {
  const std::pair<const char*, std::unique_ptr<TMenuItem> TForm1::*> checks[] = {
      {"Copy Each Capture", &TForm1::MenuCopyEachCapture},
      {"Include Pointer", &TForm1::MenuIncludePointer}};
  for (const auto& [key, item] : checks) {
    SCOPED_TRACE(key);
    Start();
    EXPECT_FALSE((Form1->*item)->Checked());
    Stop();
    EXPECT_EQ(Setting(key), "<none>");
    for (bool on : {true, false}) {
      Start();
      EXPECT_EQ((Form1->*item)->Checked(), !on);
      (Form1->*item)->Click();
      Stop();
      EXPECT_EQ(Setting(key), on ? "1" : "0");
    }
    Start();
    EXPECT_FALSE((Form1->*item)->Checked());
    Stop();
  }
}

// Save Each Capture and the Delay are kept as Copy Each Capture is: nothing in the file until
// chosen, then whichever way they were left. A delay the menu does not offer is none.
TEST_F(StartupTest, SaveEachCaptureAndTheDelayAreKeptOnceChosen) {
  Start();
  EXPECT_FALSE(Form1->MenuSaveEachCapture->Checked());
  EXPECT_EQ(Form1->CaptureDelay(), 0);
  EXPECT_TRUE(Form1->MenuDelayNone->Checked());
  Stop();
  EXPECT_EQ(Setting("Save Each Capture"), "<none>");
  EXPECT_EQ(Setting("Capture Delay"), "<none>");
  Start();
  Form1->MenuSaveEachCapture->Click();
  Form1->MenuDelay5->Click();
  EXPECT_FALSE(Form1->MenuDelayNone->Checked());
  Stop();
  EXPECT_EQ(Setting("Save Each Capture"), "1");
  EXPECT_EQ(Setting("Capture Delay"), "5");
  Start();
  EXPECT_TRUE(Form1->MenuSaveEachCapture->Checked());
  EXPECT_TRUE(Form1->MenuDelay5->Checked());
  Form1->MenuSaveEachCapture->Click();
  Form1->MenuDelayNone->Click();
  Stop();
  EXPECT_EQ(Setting("Save Each Capture"), "0");
  EXPECT_EQ(Setting("Capture Delay"), "0");
  for (const auto& [written, delay] :
       {std::pair{"10", 10}, std::pair{"1", 1}, std::pair{"4", 0}, std::pair{"x", 0}}) {
    WriteFileBytes(settings, std::string("[Configuration]\nCapture Delay=") + written + "\n");
    Start();
    EXPECT_EQ(Form1->CaptureDelay(), delay) << written;
    Stop();
  }
}

// The mark-up tool, colour, width and font size are kept as the Delay is: nothing in the file
// until changed, then as left. Values the tools cannot take fall back or are taken in.
TEST_F(StartupTest, MarkToolAndStyleAreKeptOnceChosen) {
  Start();
  EXPECT_EQ(Form1->MarkEditor.Tool(), TTool::Select);
  Stop();
  for (const char* key : {"Mark Tool", "Mark Color", "Mark Width", "Mark Font Size"})
    EXPECT_EQ(Setting(key), "<none>") << key;
  Start();
  Form1->MarkEditor.SetTool(TTool::Pixelate);
  Form1->MarkEditor.SetColor(RGBColor(0x12, 0xab, 0xef));
  Form1->MarkEditor.SetWidth(8);
  Form1->MarkEditor.SetFontSize(24);
  Stop();
  EXPECT_EQ(Setting("Mark Tool"), "Pixelate");
  EXPECT_EQ(Setting("Mark Color"), "#12abef");
  EXPECT_EQ(Setting("Mark Width"), "8");
  EXPECT_EQ(Setting("Mark Font Size"), "24");
  Start();
  EXPECT_EQ(Form1->MarkEditor.Tool(), TTool::Pixelate);
  EXPECT_EQ(Form1->MarkEditor.Style().Color, RGBColor(0x12, 0xab, 0xef));
  EXPECT_EQ(Form1->MarkEditor.Style().Width, 8);
  EXPECT_EQ(Form1->MarkEditor.Style().FontSize, 24);
  Stop();
  WriteFileBytes(settings,
                 "[Configuration]\nMark Tool=Lasso\nMark Color=red\nMark Width=0\n"
                 "Mark Font Size=100000\n");
  Start();
  EXPECT_EQ(Form1->MarkEditor.Tool(), TTool::Select);
  EXPECT_EQ(Form1->MarkEditor.Style().Color, TMarkStyle{}.Color);
  EXPECT_EQ(Form1->MarkEditor.Style().Width, 1);
  EXPECT_EQ(Form1->MarkEditor.Style().FontSize, kMaxMarkFontSize);
  Stop();
}

// The mark-up bar shows what the settings file chose; View > Mark-up Tool Bar is kept once turned
// off, and on again.
TEST_F(StartupTest, TheMarkBarShowsTheKeptChoicesAndItsViewCheckIsKept) {
  WriteFileBytes(settings,
                 "[Configuration]\nMark Tool=Arrow\nMark Color=#0055ff\nMark Width=5\n"
                 "Mark Font Size=32\n");
  Start();
  TMarkBar& bar = *Form1->MarkBar;
  EXPECT_TRUE(bar.ToolAction(TTool::Arrow)->isChecked());
  EXPECT_FALSE(bar.ToolAction(TTool::Select)->isChecked());
  EXPECT_TRUE(bar.ColorButton()->menu()->findChild<QAction*>("MarkColorBlue")->isChecked());
  EXPECT_EQ(bar.WidthButton()->text(), "5");
  EXPECT_EQ(bar.FontSizeButton()->text(), "32");
  EXPECT_TRUE(Form1->MarkupToolBar->Checked());
  Stop();
  EXPECT_EQ(Setting("Mark-up Tool Bar"), "<none>");
  for (bool shown : {false, true}) {
    Start();
    EXPECT_EQ(Form1->MarkBar->Bar()->isHidden(), shown);
    Form1->MarkupToolBar->Click();
    Stop();
    EXPECT_EQ(Setting("Mark-up Tool Bar"), shown ? "1" : "0");
  }
  Start();
  EXPECT_FALSE(Form1->MarkBar->Bar()->isHidden());
  Stop();
}

// The folder and the name pattern come from the settings file as the user wrote them ("~" the
// home folder); without them, Screenshots in the user's pictures folder and a dated PNG name.
TEST_F(StartupTest, SaveEachCaptureFolderAndNameComeFromTheSettings) {
  testing_support::ScopedEnv home("HOME", dir.File("home"));
  testing_support::ScopedEnv config("XDG_CONFIG_HOME", dir.File("config"));
  fs::create_directories(dir.File("config"));
  WriteFileBytes(dir.File("config/user-dirs.dirs"), "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  Start();
  EXPECT_EQ(Form1->SaveEachCaptureFolder, dir.File("home/Bilder/Screenshots"));
  EXPECT_EQ(Form1->SaveEachCaptureName, "Tolvane_%Y-%m-%d_%H-%M-%S.png");
  Stop();
  EXPECT_EQ(Setting("Save Each Capture Folder"), "<none>") << "the default is not pinned";
  WriteFileBytes(
      settings,
      "[Configuration]\nSave Each Capture Folder=~/shots\nSave Each Capture Name=a.jpg\n");
  Start();
  EXPECT_EQ(Form1->SaveEachCaptureFolder, dir.File("home/shots"));
  EXPECT_EQ(Form1->SaveEachCaptureName, "a.jpg");
  Stop();
  EXPECT_EQ(Setting("Save Each Capture Folder"), "~/shots");
}
