// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: the application object, the four forms, the message loop.
#include <QApplication>
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Forms.h"
#include "app/MainWindow.h"
#include "app/ProgramBus.h"
#include "app/ScriptCapture.h"
#include "core/Exceptions.h"
#include "core/NumberText.h"
#include "screen/ScreenPlatform.h"
#include "widgets/Application.h"

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Says in one sentence why the program cannot start on this display, or nothing when it can.
std::string DisplayProblem() {
  const std::string platform = Env("QT_QPA_PLATFORM");
  const std::string display = Env("DISPLAY");
  const std::string wayland = Env("WAYLAND_DISPLAY");
  if (platform.empty() && display.empty() && wayland.empty())
    return "Tolvane needs a graphical display, and none was found (DISPLAY is not set); to run it "
           "on a virtual display, use: xvfb-run -a ./scripts/run.sh";
  // Qt aborts the whole process when its X11 platform cannot connect; ask the server first.
  const bool usesX11 = platform.rfind("xcb", 0) == 0 || (platform.empty() && wayland.empty());
  if (usesX11 && !ScreenDisplayReachable(display.empty() ? nullptr : display.c_str()))
    return "Tolvane cannot reach the X display \"" + display +
           "\": no X server answers there (check the DISPLAY variable).";
  return "";
}

// The path made absolute here, where the name was given: the running copy that may open it has a
// working folder of its own. Empty stays empty.
std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code failed;
  const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
  return failed ? path : absolute.string();
}

}  // namespace

int main(int argc, char** argv) {
  const TCommandLine line = ParseCommandLine({argv + std::min(argc, 1), argv + argc});
  switch (line.Action) {
    case TCommandLine::TAction::Help:
    case TCommandLine::TAction::Version:
      std::fputs(line.Text.c_str(), stdout);
      return 0;
    case TCommandLine::TAction::Error:
      std::fputs(line.Text.c_str(), stderr);
      return kCommandLineErrorStatus;
    case TCommandLine::TAction::Run:
      break;
  }
  if (const std::string problem = DisplayProblem(); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  // One screen pixel is one picture pixel.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  // The toolkit gets no arguments: every one was ours, and was read above.
  int toolkitArgc = std::min(argc, 1);
  QApplication app(toolkitArgc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  FormatSettings.DecimalSeparator = QLocale::system().decimalPoint().at(0).toLatin1();
  if (FormatSettings.DecimalSeparator == 0) FormatSettings.DecimalSeparator = '.';

  // A capture for a script is this process's own, with or without a running copy.
  if (line.ForScript()) return RunScriptCapture(line);

  // A second start goes to the copy that runs, if one does: it opens the file given, then takes
  // the capture asked for; with neither it comes to the front. Otherwise (or with --new-window)
  // this process becomes the program, and opens the file and takes the capture once it is ready.
  const std::string file = AbsolutePath(line.File);
  if (!line.NewWindow) {
    std::string problem;
    const char* failure =
        "Tolvane is running but did not come to the front (%s); "
        "\"tolvane --new-window\" opens a window of its own.\n";
    TCaptureRequestResult result = TCaptureRequestResult::Delivered;
    if (!file.empty()) {
      failure = "Tolvane is running but did not open the file (%s).\n";
      result = AskRunningProgramToOpen(file, problem);
    }
    if (result == TCaptureRequestResult::Delivered && line.Capture) {
      failure = "Tolvane is running but did not take the capture (%s).\n";
      result = RequestCaptureFromRunningProgram(*line.Capture, problem);
    } else if (file.empty()) {
      result = AskRunningProgramToComeToFront(problem);
    }
    switch (result) {
      case TCaptureRequestResult::Delivered:
        return 0;
      case TCaptureRequestResult::Failed:
        std::fprintf(stderr, failure, problem.c_str());
        return 1;
      case TCaptureRequestResult::NoProgram:
        break;
    }
  }

  // Closing the main window in any way (Exit, Esc, the close box) ends the message loop.
  struct CloseWatcher : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Close)
        QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection);
      return false;
    }
  } closeWatcher;
  try {
    StartProgram(&closeWatcher, line.Capture, file);
    // A close during start-up (a termination signal while the start-up box was up) has already
    // ended the loop it came in.
    if (Form1->CaptureGate().State() != TCaptureGate::TState::Closing) app.exec();
    Form1->removeEventFilter(&closeWatcher);
    StopProgram();
  } catch (const Exception& e) {
    ShowErrorBox(e.Message());
  }
  return 0;
}
