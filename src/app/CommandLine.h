#pragma once
// The program's command line: tolvane [--new-window] [--capture KIND] [--help] [--version] [FILE],
// or, for scripts, tolvane --capture KIND --output FILE [--delay SECONDS] [--pointer]
// [--region WxH+X+Y] [--clipboard]. Read before anything opens a display, so that help, the
// version and mistakes need none.
#include <optional>
#include <string>
#include <vector>

#include "app/CaptureKinds.h"
#include "core/Types.h"

struct TCommandLine {
  enum class TAction {
    Run,      // start, or reach the running copy (bring it to the front, open File, take Capture)
    Help,     // print Text on standard output, exit 0
    Version,  // the same
    Error     // print Text on standard error, exit 2
  };
  TAction Action = TAction::Run;
  std::optional<TCaptureKind> Capture;  // --capture's kind, if given
  bool NewWindow = false;               // --new-window: start a copy of its own even when one runs
  std::string Text;
  // The picture file to open, as given (empty: none). Only the first file named is opened; the
  // desktop hands over every file chosen, and one window shows one picture.
  std::string File;

  // A capture for a script, taken by this process without a window (never handed to a running
  // copy): the picture goes to Output and/or the clipboard.
  std::string Output;      // --output FILE: PNG, JPEG or BMP by its extension; "-": PNG on stdout
  bool Clipboard = false;  // --clipboard
  int DelayMs = 0;         // --delay SECONDS, before the capture
  bool Pointer = false;    // --pointer: the mouse pointer drawn into the picture
  std::optional<TRect> Region;  // --region WxH+X+Y: the rectangle, without the overlay
  bool ForScript() const { return !Output.empty() || Clipboard; }
};

// The arguments after the program's name. --help and --version end the reading where they stand,
// as a mistake does.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The exit status of a command line that ends the program without starting it.
inline constexpr int kCommandLineErrorStatus = 2;
