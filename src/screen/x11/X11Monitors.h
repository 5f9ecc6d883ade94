#pragma once
#include <xcb/xcb.h>

#include <vector>

#include "core/Types.h"

// One monitor as RandR describes it, in root-window pixels (device pixels, whatever scale the
// toolkit applies to its windows).
struct X11Monitor {
  TRect rect;
  bool primary = false;
  friend bool operator==(const X11Monitor&, const X11Monitor&) = default;
};

// The monitors to work with: each cut to the root window, empty ones dropped, the primary first
// (RandR's first one when none is marked primary); a single monitor covering the root when
// nothing is left.
std::vector<X11Monitor> ArrangeMonitors(std::vector<X11Monitor> reported, TPoint rootSize);

// The parts of r that no monitor shows (root coordinates), as rectangles that do not overlap:
// between monitors of different sizes the root window has pixels nobody sees.
std::vector<TRect> UncoveredParts(const TRect& r, const std::vector<X11Monitor>& monitors);

// Asks the server (RandR 1.5 monitors, which may split or join outputs) and arranges the answer;
// without RandR, the root window is the one monitor.
std::vector<X11Monitor> QueryMonitors(xcb_connection_t* c, xcb_window_t root, TPoint rootSize);
