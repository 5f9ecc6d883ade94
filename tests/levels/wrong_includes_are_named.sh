#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The level check names each wrong include with its file, line and rule: a small tree with the
# project's own level table and one file for each kind of fault.
set -u
here=$(cd "$(dirname "$0")" && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/pixels" "$tree/src/capture" "$tree/src/platform" "$tree/src/app/form" "$tree/src/extra"
cp "$here/../../src/levels.txt" "$tree/src/"
printf '#include "platform/Graphics.h"\n#include "app/Tolvane1.h"\n' >"$tree/src/pixels/Up.cpp"
printf '#include "transform/ResizeImage.h"\n' >"$tree/src/capture/Sideways.cpp"
printf '#pragma once\n#include "platform/ui/Actions.h"\n' >"$tree/src/platform/Core.h"
printf '#include "../app/Tolvane1.h"\n' >"$tree/src/capture/Relative.cpp"
printf '#include "capture/Region.h"\n#include "app/Tolvane1.h"\n' >"$tree/src/app/form/Fine.cpp"
printf 'int x;\n' >"$tree/src/extra/Loose.cpp"
out=$(python3 "$here/check_includes.py" "$tree")
status=$?
fails=0
expect() {
  grep -qF "$1" <<<"$out" || { echo "FAIL: missing: $1"; fails=1; }
}
[ "$status" -eq 1 ] || { echo "FAIL: exit status $status, expected 1"; fails=1; }
expect 'src/pixels/Up.cpp:2: includes "app/Tolvane1.h": pixels (level 2) may include only its own folder and platform; app is level 4'
expect 'src/capture/Sideways.cpp:1: includes "transform/ResizeImage.h": capture (level 3) may include only its own folder and platform, platform/ui; transform is level 3'
expect 'src/platform/Core.h:2: includes "platform/ui/Actions.h": platform (level 0) may include only its own folder; platform/ui is level 1'
expect 'src/capture/Relative.cpp:1: includes "../app/Tolvane1.h": write includes from src/'
expect 'src/extra/Loose.cpp: lies in no folder of src/levels.txt'
if grep -q 'Fine.cpp' <<<"$out"; then echo "FAIL: a right include was refused"; fails=1; fi
[ "$(wc -l <<<"$out")" -eq 5 ] || { echo "FAIL: expected 5 faults:"; fails=1; }
echo "$out"
exit $fails
