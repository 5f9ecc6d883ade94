#include "app/CommandLine.h"

#include "BuildSettings.h"
#include "app/CaptureKinds.h"

namespace {

const std::string kUsage =
    "Usage: tolvane [--new-window] [--capture KIND] [--help] [--version] [FILE]\n";

std::string HelpText() {
  return kUsage +
         "Takes snapshots of the screen and touches them up.\n"
         "\n"
         "FILE, a JPEG, BMP, PNG or ICO picture, is opened as File > Open would: in the running\n"
         "Tolvane when one runs, else in the window this start opens. Only the first FILE is\n"
         "opened; any further ones are ignored. With --capture, FILE is opened first and the\n"
         "capture then takes its place (Undo brings FILE's picture back). Put \"--\" before a\n"
         "FILE whose name begins with \"-\".\n"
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
         "  --              what follows is a FILE, even when it begins with \"-\"\n"
         "\n"
         "Bind \"tolvane --capture KIND\" to a key in the desktop's keyboard settings to capture\n"
         "from anywhere.\n";
}

// A command line that ends the program with this text.
TCommandLine Ending(TCommandLine::TAction action, const std::string& text) {
  TCommandLine line;
  line.Action = action;
  line.Text = text;
  return line;
}

TCommandLine Error(const std::string& sentence) {
  return Ending(TCommandLine::TAction::Error, "tolvane: " + sentence + "\n" + kUsage +
                                                  "A capture kind is " + CaptureKindList() + ".\n");
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  TCommandLine line;
  const std::string option = "--capture";
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.empty()) return Error("a file name cannot be empty");
    if (optionsEnded || argument == "-" || argument[0] != '-') {
      if (line.File.empty()) line.File = argument;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "-h" || argument == "--help")
      return Ending(TCommandLine::TAction::Help, HelpText());
    if (argument == "--version")
      return Ending(TCommandLine::TAction::Version, "Tolvane " TOLVANE_VERSION "\n");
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
    } else {
      return Error("unknown option \"" + argument + "\"");
    }
    if (line.Capture) return Error(option + " may be given only once");
    line.Capture = CaptureKindNamed(kind);
    if (!line.Capture) return Error("unknown capture kind \"" + kind + "\"");
  }
  return line;
}
