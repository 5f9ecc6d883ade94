#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The level check names each wrong include with its file, line and rule, and each permission of
# the table that no include uses: a small tree with a level table of its own and one file for each
# kind of fault.
set -u
here=$(cd "$(dirname "$0")" && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/core" "$tree/src/widgets" "$tree/src/pixels" "$tree/src/capture" "$tree/src/app/form" \
  "$tree/src/extra"
cat >"$tree/src/levels.txt" <<'LEVELS'
# folder  library          level  may use
core      tolvane_core     0
widgets   tolvane_widgets  1      core
pixels    tolvane_pixels   1      core
capture   tolvane_capture  2      core widgets
app       tolvane_app      3      core pixels capture widgets
LEVELS
printf '#include "core/Graphics.h"\n#include "app/MainWindow.h"\n' >"$tree/src/pixels/Up.cpp"
printf '#include "pixels/Filters.h"\n' >"$tree/src/capture/Sideways.cpp"
printf '#pragma once\n#include "widgets/Actions.h"\n' >"$tree/src/core/Core.h"
printf '#include "core/Graphics.h"\n#include "widgets/Image.h"\n#include "../app/MainWindow.h"\n' \
  >"$tree/src/capture/Relative.cpp"
printf '#include "capture/Region.h"\n#include "app/MainWindow.h"\n#include "pixels/Filters.h"\n' \
  >"$tree/src/app/form/Fine.cpp"
printf '#include "core/Graphics.h"\n#include "widgets/Image.h"\n' >"$tree/src/app/Fine.cpp"
printf 'int x;\n' >"$tree/src/extra/Loose.cpp"
out=$(python3 "$here/check_includes.py" "$tree")
status=$?
fails=0
expect() {
  grep -qF "$1" <<<"$out" || { echo "FAIL: missing: $1"; fails=1; }
}
[ "$status" -eq 1 ] || { echo "FAIL: exit status $status, expected 1"; fails=1; }
expect 'src/pixels/Up.cpp:2: includes "app/MainWindow.h": pixels (level 1) may include only its own folder and core; app is level 3'
expect 'src/capture/Sideways.cpp:1: includes "pixels/Filters.h": capture (level 2) may include only its own folder and core, widgets; pixels is level 1'
expect 'src/core/Core.h:2: includes "widgets/Actions.h": core (level 0) may include only its own folder; widgets is level 1'
expect 'src/capture/Relative.cpp:3: includes "../app/MainWindow.h": write includes from src/'
expect 'src/extra/Loose.cpp: lies in no folder of src/levels.txt'
expect 'src/levels.txt: widgets may use core, but no include of it does: take the permission out'
if grep -q 'Fine.cpp' <<<"$out"; then echo "FAIL: a right include was refused"; fails=1; fi
[ "$(wc -l <<<"$out")" -eq 6 ] || { echo "FAIL: expected 6 faults:"; fails=1; }
echo "$out"
exit $fails
