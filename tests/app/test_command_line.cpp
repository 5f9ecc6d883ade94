#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/CaptureKinds.h"
#include "app/CommandLine.h"

namespace {

using TAction = TCommandLine::TAction;

struct TRow {
  std::vector<std::string> arguments;
  TAction action;
  std::optional<TCaptureKind> capture;
  const char* textHas;  // a piece the printed text must hold
  bool newWindow = false;
  const char* file = "";
};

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
    EXPECT_EQ(line.Capture, row.capture);
    EXPECT_EQ(line.NewWindow, row.newWindow);
    EXPECT_EQ(line.File, row.file);
    EXPECT_NE(line.Text.find(row.textHas), std::string::npos) << line.Text;
    if (row.action == TAction::Run) {
      EXPECT_EQ(line.Text, "");
    }
  }
}

TEST(CommandLineTest, EveryMistakeNamesTheKindsAndTheUsage) {
  for (const TRow& row : kRows) {
    if (row.action != TAction::Error) continue;
    SCOPED_TRACE(Shown(row.arguments));
    const std::string text = ParseCommandLine(row.arguments).Text;
    EXPECT_EQ(text.rfind("tolvane: ", 0), 0u) << text;
    EXPECT_NE(text.find("Usage: tolvane [--new-window] [--capture KIND] [--help] [--version] "
                        "[FILE]"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("full-screen, active-window, region or all-screens"), std::string::npos)
        << text;
  }
}

TEST(CommandLineTest, HelpNamesEveryKind) {
  const std::string help = ParseCommandLine({"--help"}).Text;
  for (TCaptureKind kind : kCaptureKinds) {
    const std::string name = CaptureKindRow(kind).name;
    EXPECT_NE(help.find(name), std::string::npos) << name;
  }
}

}  // namespace
