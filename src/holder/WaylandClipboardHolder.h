// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "holder/ClipboardFormats.h"

// Keeps formats on the Wayland clipboard (the selection of the compositor's first seat) through
// the compositor's data-control protocol (zwlr_data_control_manager_v1: wlroots compositors,
// KWin) until another program takes it or the compositor goes away. said is called once:
// kHolderHeld when the selection is ours, otherwise one sentence why not (among them a compositor
// that offers no data control, as GNOME's). Each request is answered with the format's bytes on
// the pipe it came with, without blocking: a slow or gone reader holds up no other. Returns 0
// when the holding ended normally.
int HoldWaylandClipboard(const std::vector<TClipboardFormat>& formats,
                         const std::function<void(const std::string& status)>& said);
