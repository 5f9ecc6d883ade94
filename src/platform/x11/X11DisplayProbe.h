#pragma once

// True when an X server answers at the given display name (null: $DISPLAY). Asked before the
// toolkit starts, which would otherwise abort the program on an unreachable display.
bool X11DisplayReachable(const char* displayName);
