// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

// Keeps the program's last copy on the clipboard after it ends, called as it shuts down while
// the copy's source still exists. When this program still owns the clipboard, the picture types
// it offers (PNG, BMP and JPEG first, see FormatsWorthKeeping) are taken from it now and the
// clipboard holder (src/holder) is started with them, for X11 or Wayland as Qt runs; on X11, where
// a clipboard manager runs, they become the toolkit's own clipboard contents instead, which the
// toolkit hands to the manager as the application ends. A failure (among them a Wayland compositor
// without data control) is one line on standard error, and the copy goes with the program;
// nothing waits past a few seconds.
void HandOverClipboard();

class QMimeData;
// The same for a copy this program has not put on the clipboard itself (a capture for a script,
// made without a window): data's picture types go to the clipboard holder, which takes the
// clipboard. Whether the copy is kept (by the holder, or left to the clipboard manager); when not,
// one sentence why is in problem.
bool KeepOnClipboard(const QMimeData& data, std::string& problem);
