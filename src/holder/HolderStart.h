// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "holder/ClipboardFormats.h"

// The status line the holder writes once it owns the clipboard, or when a clipboard manager
// runs, which keeps the copy once the toolkit has handed it over; anything else is its reason for
// failing.
inline constexpr char kHolderHeld[] = "held";
inline constexpr char kHolderLeftToManager[] = "manager";
enum class THolderOutcome { Held, LeftToManager, Failed };

// Which clipboard the holder keeps the copy on: the X server's, or the Wayland compositor's, which
// the holder is told by its one argument.
enum class THolderDisplay { X11, Wayland };
inline constexpr char kHolderWaylandArgument[] = "--wayland";

// Starts the clipboard holder, the executable at the absolute path (never looked up on PATH, no
// shell), for the display's clipboard, hands it the formats and waits until it says it owns the
// clipboard, at most limit. Held when it does (it then lives on its own, in a session of its own),
// LeftToManager when a clipboard manager runs instead; otherwise Failed with one sentence why in
// problem, and the holder is gone.
THolderOutcome StartClipboardHolder(const std::string& path,
                                    const std::vector<TClipboardFormat>& formats,
                                    std::chrono::milliseconds limit, std::string& problem,
                                    THolderDisplay display = THolderDisplay::X11);

// The holder's side of the status line: once the clipboard is taken (problem empty) it says
// kHolderHeld and serves it until the holding ends; otherwise it says why it could not take it.
// Returns the holder's exit status.
int ServeOrSayWhyNot(const std::string& problem,
                     const std::function<void(const std::string& status)>& said,
                     const std::function<void()>& serve);
