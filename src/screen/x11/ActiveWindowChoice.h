#pragma once
#include <cstdint>
#include <optional>
#include <vector>

// What the X server says about the keyboard focus, gathered by the X11 code.
struct FocusFacts {
  uint32_t root = 0;
  // _NET_SUPPORTING_WM_CHECK on the root names a window that still exists and names itself:
  // a window manager is running. Its properties outlive it, so only then is
  // _NET_ACTIVE_WINDOW current.
  bool windowManagerLive = false;
  // The root's _NET_ACTIVE_WINDOW, when the property is set.
  std::optional<uint32_t> netActiveWindow;
  // GetInputFocus: 0 (None), 1 (PointerRoot) or a window.
  uint32_t inputFocus = 0;
};

// The foreground window, or the whole screen when the desktop itself has the focus.
struct ActiveWindowChoice {
  enum class Kind { Window, WholeScreen };
  Kind kind = Kind::WholeScreen;
  uint32_t window = 0;  // set for Kind::Window

  friend bool operator==(const ActiveWindowChoice&, const ActiveWindowChoice&) = default;
};

// The candidates in order of trust: the running window manager's active window, then the input
// focus. The manager's window may already be gone (it updates the property after the fact), so
// the caller takes the first candidate that still exists.
std::vector<ActiveWindowChoice> ActiveWindowCandidates(const FocusFacts& facts);
