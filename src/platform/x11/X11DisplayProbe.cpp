/*
 * Opens a trial connection to the display, checks it for an error and closes it.
 */
#include "platform/x11/X11DisplayProbe.h"

#include <xcb/xcb.h>

bool X11DisplayReachable(const char* displayName) {
  xcb_connection_t* c = xcb_connect(displayName, nullptr);
  const bool reachable = xcb_connection_has_error(c) == 0;
  xcb_disconnect(c);
  return reachable;
}
