#include "app/CommandLine.h"

#include "BuildSettings.h"
#include "app/CaptureKinds.h"

namespace {

const std::string kUsage = "Usage: tolvane [--new-window] [--capture KIND] [--help] [--version]\n";

std::string HelpText() {
  return kUsage +
         "Takes snapshots of the screen and touches them up.\n"
         "\n"
         "Options:\n"
         "  --new-window    open a window of its own even when Tolvane runs already (without it,\n"
         "                  a second start brings the running Tolvane to the front)\n"
         "  --capture KIND  take a capture in the running Tolvane, or start Tolvane and take it\n"
         "                  there (in a window of its own with --new-window); KIND is one of:\n"
         "                    full-screen    the primary monitor\n"
         "                    active-window  the window in front\n"
         "                    region         a region marked on the frozen screen\n"
         "                    all-screens    every monitor\n"
         "  -h, --help      show this help and exit\n"
         "  --version       show the version and exit\n"
         "\n"
         "Bind \"tolvane --capture KIND\" to a key in the desktop's keyboard settings to capture\n"
         "from anywhere.\n";
}

TCommandLine Error(const std::string& sentence) {
  return {
      TCommandLine::TAction::Error, std::nullopt, false,
      "tolvane: " + sentence + "\n" + kUsage + "A capture kind is " + CaptureKindList() + ".\n"};
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  TCommandLine line;
  const std::string option = "--capture";
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "-h" || argument == "--help")
      return {TCommandLine::TAction::Help, std::nullopt, false, HelpText()};
    if (argument == "--version")
      return {TCommandLine::TAction::Version, std::nullopt, false, "Tolvane " TOLVANE_VERSION "\n"};
    if (argument == "--new-window") {
      line.NewWindow = true;
      continue;
    }
    std::string kind;
    if (argument == option) {
      if (i + 1 == arguments.size()) return Error(option + " needs a capture kind");
      kind = arguments[++i];
    } else if (argument.rfind(option + "=", 0) == 0) {
      kind = argument.substr(option.size() + 1);
    } else if (argument.size() > 1 && argument[0] == '-') {
      return Error("unknown option \"" + argument + "\"");
    } else {
      return Error("unexpected argument \"" + argument + "\"");
    }
    if (line.Capture) return Error(option + " may be given only once");
    line.Capture = CaptureKindNamed(kind);
    if (!line.Capture) return Error("unknown capture kind \"" + kind + "\"");
  }
  return line;
}
