// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A capture for a script (tolvane --capture KIND --output FILE ...): taken by this process
// without a main window, whether or not another copy runs, written to its file (or standard
// output) and/or kept on the clipboard.
#include "app/CommandLine.h"

// The status a capture for a script ends with when it fails; a message on standard error says
// why.
inline constexpr int kScriptCaptureFailed = 1;

// Runs the capture line asks for (line.ForScript()) once the application object exists, on its
// event loop: waits line.DelayMs, reads the screen, marks the region on the overlay when no
// --region names it, writes the picture. Returns the process's exit status: 0 when everything
// asked for was done.
int RunScriptCapture(const TCommandLine& line);
