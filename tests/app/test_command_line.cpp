#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CaptureKinds.h"
#include "app/CommandLine.h"

namespace {

using TAction = TCommandLine::TAction;

struct TRow {
  std::vector<std::string> arguments;
  TAction action;
  int capture;
  const char* textHas;  // a piece the printed text must hold
  bool newWindow = false;
};

const TRow kRows[] = {
    {{}, TAction::Run, -1, ""},
    {{"--capture", "full-screen"}, TAction::Run, 0, ""},
    {{"--capture", "active-window"}, TAction::Run, 1, ""},
    {{"--capture=region"}, TAction::Run, 2, ""},
    {{"--capture", "all-screens"}, TAction::Run, 3, ""},
    {{"--new-window"}, TAction::Run, -1, "", true},
    {{"--new-window", "--capture", "region"}, TAction::Run, 2, "", true},
    {{"--capture=full-screen", "--new-window"}, TAction::Run, 0, "", true},
    {{"--help"}, TAction::Help, -1, "--capture KIND"},
    {{"--help"}, TAction::Help, -1, "--new-window    open a window of its own"},
    {{"-h"}, TAction::Help, -1, "all-screens"},
    {{"--version"}, TAction::Version, -1, "Tolvane 1.0\n"},
    // Help and the version end the reading where they stand.
    {{"--help", "--bogus"}, TAction::Help, -1, "Usage: tolvane"},
    {{"--capture", "region", "--version"}, TAction::Version, -1, "Tolvane 1.0"},
    {{"--capture"}, TAction::Error, -1, "--capture needs a capture kind"},
    {{"--capture", "Full-Screen"}, TAction::Error, -1, "unknown capture kind \"Full-Screen\""},
    {{"--capture="}, TAction::Error, -1, "unknown capture kind \"\""},
    {{"--capture", "window"}, TAction::Error, -1, "unknown capture kind \"window\""},
    {{"--capture", "region", "--capture", "region"}, TAction::Error, -1, "only once"},
    {{"--bogus"}, TAction::Error, -1, "unknown option \"--bogus\""},
    {{"--new-window=yes"}, TAction::Error, -1, "unknown option \"--new-window=yes\""},
    {{"-display", ":1"}, TAction::Error, -1, "unknown option \"-display\""},
    {{"--version", "x"}, TAction::Version, -1, "Tolvane 1.0"},
    {{"picture.jpg"}, TAction::Error, -1, "unexpected argument \"picture.jpg\""},
    {{"--capture", "--help"}, TAction::Error, -1, "unknown capture kind \"--help\""},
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
    EXPECT_NE(text.find("Usage: tolvane [--new-window] [--capture KIND]"), std::string::npos)
        << text;
    EXPECT_NE(text.find("full-screen, active-window, region or all-screens"), std::string::npos)
        << text;
  }
}

TEST(CommandLineTest, HelpNamesEveryKind) {
  const std::string help = ParseCommandLine({"--help"}).Text;
  for (const char* kind : kCaptureKinds) EXPECT_NE(help.find(kind), std::string::npos) << kind;
}

}  // namespace
