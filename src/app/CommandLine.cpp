/*
 * Turns the arguments into one TCommandLine in a single pass from left to right, then checks how
 * the options fit together. The first help, version or mistake met ends the pass at once and gives
 * a result that carries only an action and its text. Options for scripts are checked against each
 * other only after the loop, because they may come in any order. Values are checked as they are
 * read, by DelayMs here and by the capture kind table and the region parser elsewhere.
 */
#include "app/CommandLine.h"

#include <cmath>
#include <cstdlib>

#include "BuildSettings.h"
#include "app/CaptureKinds.h"
#include "core/RegionGeometry.h"
#include "picture/PictureFiles.h"

namespace {

const std::string kUsage =
    "Usage: tolvane [--new-window] [--capture KIND] [--help] [--version] [FILE]\n"
    "       tolvane --capture KIND --output FILE [--delay SECONDS] [--pointer]\n"
    "               [--region WxH+X+Y] [--clipboard]\n";

// The longest --delay: an hour.
constexpr double kLongestDelaySeconds = 3600;

// The capture kinds and the 3600-second limit are written out by hand here, so a new kind or
// another limit has to be changed in this text too. The error for a bad --delay also spells out
// the limit.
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
         "\n"
         "Captures for scripts (taken by this process without a window, whether or not\n"
         "Tolvane runs; the status is 0 once the picture is written, else a message says why):\n"
         "  --output FILE   write the capture to FILE, a PNG, JPEG or BMP picture by its\n"
         "                  extension (.png, .jpg, .jpeg, .bmp); \"-\" writes PNG to standard "
         "output\n"
         "  --clipboard     put the capture on the clipboard, where it stays after Tolvane\n"
         "                  ends (X11; Wayland with data control); with or without --output\n"
         "  --delay SECONDS wait this long before the capture (a number, up to 3600)\n"
         "  --pointer       draw the mouse pointer into the picture (X11; on Wayland the\n"
         "                  desktop decides whether its screenshots show the pointer)\n"
         "  --region WxH+X+Y  with --capture region: that rectangle, W x H device pixels whose\n"
         "                  top-left corner is X, Y from the primary monitor's; without it, the\n"
         "                  region is marked on the frozen screen (Esc gives up, status 1)\n"
         "\n"
         "  -h, --help      show this help and exit\n"
         "  --version       show the version and exit\n"
         "  --              what follows is a FILE, even when it begins with \"-\"\n"
         "\n"
         "Bind \"tolvane --capture KIND\" to a key in the desktop's keyboard settings to capture\n"
         "from anywhere. Example for a script:\n"
         "  tolvane --capture region --region 640x480+100+50 --pointer --output shot.png\n"
         "\n"
         "Exit status: 0 done; 1 the capture or its file failed (no display, the desktop\n"
         "refused, the file cannot be written, the region was given up); 2 a mistake on the\n"
         "command line.\n";
}

// A command line that ends the program with this text.
TCommandLine Ending(TCommandLine::TAction action, const std::string& text) {
  // Starts from a fresh line, so options read before the help, version or mistake are dropped.
  TCommandLine line;
  line.Action = action;
  line.Text = text;
  return line;
}

// The sentence comes without the program's name, full stop or line end. The kinds are taken from
// the table, so this list follows it without an edit here.
TCommandLine Error(const std::string& sentence) {
  return Ending(TCommandLine::TAction::Error, "tolvane: " + sentence + "\n" + kUsage +
                                                  "A capture kind is " + CaptureKindList() + ".\n");
}

// Seconds as milliseconds, or none unless a plain number from 0 to the longest delay.
std::optional<int> DelayMs(const std::string& text) {
  // Letting through only digits and dots rules out what strtod would otherwise take: signs,
  // exponents, hexadecimal, leading spaces, "inf" and "nan".
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos)
    return std::nullopt;
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  // Text left over after the number means it was not plain: "1.2.3" stops at ".3", and a lone "."
  // converts nothing. Written as a negated range, the test would refuse a NaN too.
  if (*end != 0 || !(seconds >= 0 && seconds <= kLongestDelaySeconds)) return std::nullopt;
  // Rounded to the nearest millisecond: "0.25" gives 250, and the longest delay gives 3600000,
  // which fits an int.
  return int(std::lround(seconds * 1000));
}

// What the options of a capture for scripts need of each other, once all are read; empty when
// they fit.
std::string ScriptOptionsProblem(const TCommandLine& line, bool delayGiven) {
  // Without --output or --clipboard the script-only options have nothing to act on. delayGiven is
  // passed in because "--delay 0" leaves DelayMs at the same 0 as no --delay at all.
  if (!line.ForScript()) {
    if (delayGiven || line.Pointer || line.Region)
      return "--delay, --pointer and --region go with --output or --clipboard";
    return {};
  }
  // This has to come before the --region check, which reads the kind out of line.Capture.
  if (!line.Capture) return "--output and --clipboard need --capture KIND";
  if (line.Region && *line.Capture != TCaptureKind::Region)
    return "--region goes with --capture region";
  if (!line.File.empty())
    return "a FILE to open does not go with --output or --clipboard (did you mean --output " +
           line.File + "?)";
  if (line.NewWindow) return "--new-window does not go with --output or --clipboard";
  // "-" is let through before the extension is looked at, since it means standard output and has
  // none. With --clipboard alone, Output is empty and there is nothing to check.
  if (!line.Output.empty() && line.Output != "-" &&
      !CanSavePictureType(PictureTypeOfFile(line.Output)))
    return "cannot tell the picture type of --output \"" + line.Output +
           "\": its name must end in .png, .jpg, .jpeg or .bmp";
  return {};
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  TCommandLine line;
  bool optionsEnded = false;
  bool delayGiven = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Checked before anything else because argument[0] is read just below; it holds after "--" as
    // well.
    if (argument.empty()) return Error("a file name cannot be empty");
    // A lone "-" counts as a FILE, not an option. Later files are passed over without an error,
    // but options after them are still read until "--".
    if (optionsEnded || argument == "-" || argument[0] != '-') {
      if (line.File.empty()) line.File = argument;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // Takes effect where it stands: "--help --bogus" shows the help, while "--bogus --help" is a
    // mistake.
    if (argument == "-h" || argument == "--help")
      return Ending(TCommandLine::TAction::Help, HelpText());
    if (argument == "--version")
      return Ending(TCommandLine::TAction::Version, "Tolvane " TOLVANE_VERSION "\n");
    if (argument == "--new-window") {
      line.NewWindow = true;
      continue;
    }
    if (argument == "--pointer") {
      line.Pointer = true;
      continue;
    }
    if (argument == "--clipboard") {
      line.Clipboard = true;
      continue;
    }
    // The options with a value, as "--option VALUE" or "--option=VALUE".
    const std::string option = argument.substr(0, argument.find('='));
    static const char* const kWithValue[][2] = {{"--capture", "a capture kind"},
                                                {"--output", "a file name"},
                                                {"--delay", "a number of seconds"},
                                                {"--region", "a rectangle WxH+X+Y"}};
    const char* needs = nullptr;
    for (const auto& known : kWithValue)
      if (option == known[0]) needs = known[1];
    // A switch written with a value, such as "--pointer=1", ends here too, as it equals none of
    // the names compared above.
    if (!needs) return Error("unknown option \"" + argument + "\"");
    std::string value;
    // A shorter option means there was an "=", even with nothing after it: "--output=" gives an
    // empty value and does not reach for the next argument.
    if (option.size() < argument.size()) {
      value = argument.substr(option.size() + 1);
    } else {
      if (i + 1 == arguments.size()) return Error(option + " needs " + needs);
      // Moves past the value so the loop does not read it again. It is taken whatever it begins
      // with, which is what lets "--output -" work.
      value = arguments[++i];
    }
    if (option == "--capture") {
      if (line.Capture) return Error(option + " may be given only once");
      line.Capture = CaptureKindNamed(value);
      if (!line.Capture) return Error("unknown capture kind \"" + value + "\"");
    } else if (option == "--output") {
      if (!line.Output.empty()) return Error(option + " may be given only once");
      // An empty Output stands for "not given", both in the once-only test above and in ForScript,
      // so an empty name must never be stored.
      if (value.empty()) return Error("--output needs a file name");
      line.Output = value;
    } else if (option == "--delay") {
      const std::optional<int> ms = DelayMs(value);
      if (!ms)
        return Error("--delay needs a number of seconds from 0 to 3600, not \"" + value + "\"");
      // Unlike --capture and --output, a repeated --delay or --region is accepted and the last one
      // counts.
      line.DelayMs = *ms;
      delayGiven = true;
    } else {
      // Reached only for --region, the one name in kWithValue left over. A new option with a value
      // needs its own branch before this one, or its value would be read as a rectangle.
      line.Region = ParseRegionGeometry(value);
      if (!line.Region)
        return Error("--region needs WxH+X+Y (width x height + left + top, in pixels), not \"" +
                     value + "\"");
    }
  }
  if (const std::string problem = ScriptOptionsProblem(line, delayGiven); !problem.empty())
    return Error(problem);
  return line;
}
