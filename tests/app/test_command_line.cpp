/*
 * Runs ParseCommandLine over tables of argument lists and compares the TCommandLine it returns,
 * with no window or event loop needed. One table, kRows, covers the general options and serves two
 * tests: the first compares the whole result, the second takes the error rows again and checks the
 * form of their message. The options for scripts have a table of their own, where a row is either
 * read in full or refused with a given message. The last tests hold the help text to the options
 * and capture kinds.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/CaptureKinds.h"
#include "app/CommandLine.h"

namespace {

using TAction = TCommandLine::TAction;

// One command line and what must come of it. The last two fields have defaults, so a row names
// them only when a new window or a file is expected; a row that leaves them out still requires
// false and an empty name.
struct TRow {
  std::vector<std::string> arguments;
  TAction action;
  std::optional<TCaptureKind> capture;
  const char* textHas;  // a piece the printed text must hold
  bool newWindow = false;
  const char* file = "";
};

// An option's value may follow as the next argument or after "=". The next argument is taken as
// the value whatever it looks like, so "--capture --help" is an unknown kind and not a call for
// help. Kinds match by exact case: "Full-Screen" is refused.
const TRow kRows[] = {
    {{}, TAction::Run, std::nullopt, ""},
    {{"--capture", "full-screen"}, TAction::Run, TCaptureKind::FullScreen, ""},
    {{"--capture", "active-window"}, TAction::Run, TCaptureKind::ActiveWindow, ""},
    {{"--capture=region"}, TAction::Run, TCaptureKind::Region, ""},
    {{"--capture", "all-screens"}, TAction::Run, TCaptureKind::AllScreens, ""},
    {{"--new-window"}, TAction::Run, std::nullopt, "", true},
    {{"--new-window", "--capture", "region"}, TAction::Run, TCaptureKind::Region, "", true},
    {{"--capture=full-screen", "--new-window"}, TAction::Run, TCaptureKind::FullScreen, "", true},
    {{"--help"}, TAction::Help, std::nullopt, "--capture KIND"},
    {{"--help"}, TAction::Help, std::nullopt, "--new-window    open a window of its own"},
    {{"-h"}, TAction::Help, std::nullopt, "all-screens"},
    {{"--version"}, TAction::Version, std::nullopt, "Tolvane 1.0\n"},
    // Help and the version end the reading where they stand.
    {{"--help", "--bogus"}, TAction::Help, std::nullopt, "Usage: tolvane"},
    {{"--capture", "region", "--version"}, TAction::Version, std::nullopt, "Tolvane 1.0"},
    {{"--capture"}, TAction::Error, std::nullopt, "--capture needs a capture kind"},
    {{"--capture", "Full-Screen"},
     TAction::Error,
     std::nullopt,
     "unknown capture kind \"Full-Screen\""},
    {{"--capture="}, TAction::Error, std::nullopt, "unknown capture kind \"\""},
    {{"--capture", "window"}, TAction::Error, std::nullopt, "unknown capture kind \"window\""},
    {{"--capture", "region", "--capture", "region"}, TAction::Error, std::nullopt, "only once"},
    {{"--bogus"}, TAction::Error, std::nullopt, "unknown option \"--bogus\""},
    {{"--new-window=yes"}, TAction::Error, std::nullopt, "unknown option \"--new-window=yes\""},
    {{"-display", ":1"}, TAction::Error, std::nullopt, "unknown option \"-display\""},
    {{"--version", "x"}, TAction::Version, std::nullopt, "Tolvane 1.0"},
    {{"picture.jpg"}, TAction::Run, std::nullopt, "", false, "picture.jpg"},
    // Only the first file is opened, wherever the options stand.
    {{"a.png", "b.png"}, TAction::Run, std::nullopt, "", false, "a.png"},
    {{"a.png", "--new-window"}, TAction::Run, std::nullopt, "", true, "a.png"},
    {{"--capture", "region", "a b.png"}, TAction::Run, TCaptureKind::Region, "", false, "a b.png"},
    {{"-", "a.png"}, TAction::Run, std::nullopt, "", false, "-"},
    // After "--" every argument is a file.
    {{"--", "--help"}, TAction::Run, std::nullopt, "", false, "--help"},
    {{"--", "a.png", "--capture"}, TAction::Run, std::nullopt, "", false, "a.png"},
    {{"a.png", "--bogus"}, TAction::Error, std::nullopt, "unknown option \"--bogus\""},
    {{"a.png", "--help"}, TAction::Help, std::nullopt, "Only the first FILE is"},
    {{""}, TAction::Error, std::nullopt, "a file name cannot be empty"},
    {{"--capture", "--help"}, TAction::Error, std::nullopt, "unknown capture kind \"--help\""},
};

// Labels a failing row. The brackets keep argument borders visible: one argument "a b.png" gives
// [a b.png], a single empty argument gives [], and no arguments give an empty label.
std::string Shown(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& a : arguments) text += "[" + a + "]";
  return text;
}

TEST(CommandLineTest, ReadsEachRowOfTheTable) {
  for (const TRow& row : kRows) {
    SCOPED_TRACE(Shown(row.arguments));
    const TCommandLine line = ParseCommandLine(row.arguments);
    EXPECT_EQ(line.Action, row.action);
    // Help, version and error rows expect no capture even when a valid one was read first:
    // "--capture region --version" must come back without Region. The file is held to the same
    // rule below, as in "a.png --bogus".
    EXPECT_EQ(line.Capture, row.capture);
    EXPECT_EQ(line.NewWindow, row.newWindow);
    EXPECT_EQ(line.File, row.file);
    // An empty textHas is found at position 0 of whatever text there is, so it checks nothing by
    // itself. That is why Run rows are compared with the empty string as well.
    EXPECT_NE(line.Text.find(row.textHas), std::string::npos) << line.Text;
    if (row.action == TAction::Run) {
      EXPECT_EQ(line.Text, "");
    }
  }
}

// Takes its rows from kRows, so a mistake added there is checked here too. The usage and the list
// of kinds must follow even when the mistake has nothing to do with captures, such as an empty
// file name.
TEST(CommandLineTest, EveryMistakeNamesTheKindsAndTheUsage) {
  for (const TRow& row : kRows) {
    if (row.action != TAction::Error) continue;
    SCOPED_TRACE(Shown(row.arguments));
    const std::string text = ParseCommandLine(row.arguments).Text;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("tolvane: ", 0), 0u) << text;
    EXPECT_NE(text.find("Usage: tolvane [--new-window] [--capture KIND] [--help] [--version] "
                        "[FILE]"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("full-screen, active-window, region or all-screens"), std::string::npos)
        << text;
  }
}

// The options of a capture for scripts: what each line asks for, or the mistake it is.
TEST(CommandLineTest, ReadsTheOptionsOfACaptureForScripts) {
  // A row with a mistake needs only its first two fields, because the loop compares nothing else
  // for it. In the other rows the defaults are expectations too: an option not given must leave
  // its field at the default.
  struct Case {
    std::vector<std::string> arguments;
    const char* mistake;  // empty: read; else a piece of the message
    const char* output = "";
    bool clipboard = false;
    // Seconds on the command line become whole milliseconds here: "1.5" gives 1500. The table
    // accepts 0 and refuses -1, 3600.5, "nan" and the exponent form "1e3".
    int delayMs = 0;
    bool pointer = false;
    // The option gives size and then offset, while Rect takes the edges: "640x480+100+50" becomes
    // left 100, top 50, right 100 + 640 = 740 and bottom 50 + 480 = 530. A region capture without
    // the option is still read and leaves this unset.
    std::optional<TRect> region = std::nullopt;
  } cases[] = {
      {{"--capture", "full-screen", "--output", "x.png"}, "", "x.png"},
      {{"--output=x.JPG", "--capture=all-screens"}, "", "x.JPG"},
      {{"--capture", "active-window", "--output", "a b.jpeg", "--pointer"},
       "",
       "a b.jpeg",
       false,
       0,
       true},
      {{"--capture", "full-screen", "--output", "-", "--delay", "1.5"}, "", "-", false, 1500},
      {{"--capture", "full-screen", "--output", "x.bmp", "--delay=0"}, "", "x.bmp"},
      {{"--capture", "full-screen", "--clipboard"}, "", "", true},
      {{"--capture", "region", "--region", "640x480+100+50", "--output", "r.png", "--clipboard"},
       "",
       "r.png",
       true,
       0,
       false,
       Rect(100, 50, 740, 530)},
      {{"--capture", "region", "--output", "r.png"}, "", "r.png"},
      {{"--capture", "full-screen", "--output", "x.gif"}, "cannot tell the picture type"},
      {{"--capture", "full-screen", "--output", "x"}, "must end in .png, .jpg, .jpeg or .bmp"},
      {{"--capture", "full-screen", "--output"}, "--output needs a file name"},
      {{"--capture", "full-screen", "--output="}, "--output needs a file name"},
      {{"--capture", "full-screen", "--output", "a.png", "--output", "b.png"}, "only once"},
      {{"--output", "x.png"}, "--output and --clipboard need --capture KIND"},
      {{"--clipboard"}, "need --capture KIND"},
      {{"--capture", "full-screen", "--pointer"}, "go with --output or --clipboard"},
      {{"--capture", "full-screen", "--delay", "2"}, "go with --output or --clipboard"},
      {{"--capture", "region", "--region", "1x1+0+0"}, "go with --output or --clipboard"},
      {{"--capture", "full-screen", "--output", "x.png", "--delay", "-1"}, "--delay needs"},
      {{"--capture", "full-screen", "--output", "x.png", "--delay", "1e3"}, "--delay needs"},
      {{"--capture", "full-screen", "--output", "x.png", "--delay", "3600.5"}, "--delay needs"},
      {{"--capture", "full-screen", "--output", "x.png", "--delay", "nan"}, "--delay needs"},
      {{"--capture", "full-screen", "--output", "x.png", "--delay"}, "--delay needs"},
      {{"--capture", "full-screen", "--output", "x.png", "--region", "1x1+0+0"},
       "--region goes with --capture region"},
      {{"--capture", "region", "--output", "x.png", "--region", "640x480"},
       "--region needs WxH+X+Y"},
      {{"--capture", "region", "--output", "x.png", "--region", "0x1+0+0"}, "--region needs"},
      {{"--capture", "full-screen", "--output", "x.png", "old.png"}, "did you mean --output"},
      {{"--capture", "full-screen", "--output", "x.png", "--new-window"},
       "--new-window does not go with --output"},
      {{"--capture", "full-screen", "--output", "x.png", "--pointer=yes"}, "unknown option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.arguments));
    const TCommandLine line = ParseCommandLine(c.arguments);
    // Tests the first character, so an empty string, which ends at once, marks a line that must be
    // read.
    if (*c.mistake) {
      EXPECT_EQ(line.Action, TAction::Error);
      EXPECT_NE(line.Text.find(c.mistake), std::string::npos) << line.Text;
      continue;
    }
    EXPECT_EQ(line.Action, TAction::Run) << line.Text;
    // Holds for a file alone, the clipboard alone and both together; the rows that get this far
    // have at least one of them.
    EXPECT_TRUE(line.ForScript());
    EXPECT_EQ(line.Output, c.output);
    EXPECT_EQ(line.Clipboard, c.clipboard);
    EXPECT_EQ(line.DelayMs, c.delayMs);
    EXPECT_EQ(line.Pointer, c.pointer);
    EXPECT_EQ(line.Region, c.region);
  }
}

// The value names are searched for along with the options, so renaming FILE or SECONDS in the help
// fails here as well.
TEST(CommandLineTest, HelpListsTheOptionsForScripts) {
  const std::string help = ParseCommandLine({"--help"}).Text;
  for (const char* option : {"--output FILE", "--clipboard", "--delay SECONDS", "--pointer",
                             "--region WxH+X+Y", "Exit status"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(CommandLineTest, HelpNamesEveryKind) {
  const std::string help = ParseCommandLine({"--help"}).Text;
  // Goes through the program's own list of kinds instead of a copy, so a kind added to
  // kCaptureKinds but left out of the help text fails here.
  for (TCaptureKind kind : kCaptureKinds) {
    const std::string name = CaptureKindRow(kind).name;
    EXPECT_NE(help.find(name), std::string::npos) << name;
  }
}

}  // namespace
