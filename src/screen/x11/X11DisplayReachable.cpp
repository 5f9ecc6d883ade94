/*
 * Tests a display by opening a connection and closing it again, failed or not.
 */
#include <xcb/xcb.h>

#include "screen/ScreenPlatform.h"

bool ScreenDisplayReachable(const char* displayName) {
  xcb_connection_t* c = xcb_connect(displayName, nullptr);
  const bool reachable = xcb_connection_has_error(c) == 0;
  xcb_disconnect(c);
  return reachable;
}
