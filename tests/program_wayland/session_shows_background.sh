#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Wayland session of these tests stands: grim's picture of the output is exactly the known
# background, and the desktop portal's screenshot service is on the session bus.
set -u
ppm=$(mktemp /tmp/tolvane-wayland-screen-XXXXXX.ppm)
trap 'rm -f "$ppm"' EXIT
grim -t ppm "$ppm" || { echo "FAIL: grim cannot read the screen"; exit 1; }
/usr/bin/python3 "${TOLVANE_SOURCE_DIR:?}/tests/program/pixels.py" same-pixels \
  "${TOLVANE_WAYLAND_BACKGROUND:?}" "$ppm" || { echo "FAIL: the screen is not the background"; exit 1; }
dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
  org.freedesktop.DBus.Properties.Get string:org.freedesktop.portal.Screenshot string:version |
  grep -q 'uint32' || { echo "FAIL: the desktop portal offers no screenshots"; exit 1; }
