// SPDX-License-Identifier: GPL-3.0-or-later
// The screen seam's back end, chosen at run time from the platform the toolkit runs on.
#include <QGuiApplication>

#include "screen/ScreenPlatform.h"
#include "screen/wayland/WaylandScreenPlatform.h"
#include "screen/x11/X11ScreenPlatform.h"

IScreenPlatform& ScreenPlatform() {
  if (qGuiApp && QGuiApplication::platformName().startsWith("wayland")) return WaylandPlatform();
  return X11Platform();
}
