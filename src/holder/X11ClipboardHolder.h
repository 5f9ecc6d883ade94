// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "holder/ClipboardFormats.h"
#include "holder/HolderStart.h"

// Keeps formats on the X clipboard (the CLIPBOARD selection of the default display) until another
// program takes it or the X server goes away. said is called once: kHolderHeld when the selection
// is ours; kHolderLeftToManager when a clipboard manager runs (an owner of CLIPBOARD_MANAGER),
// which the toolkit asks to keep the program's copy as the program ends, so there is nothing to
// hold; otherwise one sentence why not. Answers TARGETS, TIMESTAMP and each format; a format
// larger than the largest request every server takes goes in pieces (INCR). Returns 0 when the
// holding ended normally.
int HoldX11Clipboard(const std::vector<TClipboardFormat>& formats,
                     const std::function<void(const std::string& status)>& said);
