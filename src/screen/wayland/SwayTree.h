#pragma once
#include <optional>
#include <string>

#include "core/Types.h"

// The focused window of an i3-compatible compositor (sway), from its GET_TREE reply.
struct SwayFocus {
  TRect rect;     // layout coordinates, borders and title bar included
  long long pid;  // 0 when the compositor does not say
};

// The focused window in a GET_TREE reply (JSON); nothing when the focus is on no window (an
// empty workspace) or the reply cannot be read.
std::optional<SwayFocus> FocusedWindowInTree(const std::string& json);

// Whether the tree (a GET_TREE reply) shows a window of process pid; false when it cannot be read.
bool TreeShowsWindowOf(const std::string& json, long long pid);

// Asks the compositor behind the IPC socket socketPath for its tree; nothing when it cannot.
std::optional<std::string> SwayGetTree(const std::string& socketPath);
