#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Tolvane and starts it from the repository root, where its language/ folder is found.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/bootstrap.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "There is no graphical display (DISPLAY is not set); to run Tolvane on a virtual display, use: xvfb-run -a $0" >&2
  exit 1
fi
"$root/scripts/build.sh" "$root/build" >/dev/null
cd "$root"
exec "$root/build/src/app/tolvane"
