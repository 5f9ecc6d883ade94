#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Corners clicked at odd device pixels on both axes, in both orders: the saved picture is exactly
# the rectangle between them, whatever the toolkit's scale (a scale may set the corners to check,
# each "x1 y1 x2 y2", in corners).
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/out"
start_program
# Something to see inside every rectangle.
start_logo 500x420+280+160
[ -n "${corners+set}" ] || corners=("701 555 333 201" "335 203 701 557")

n=0
for c in "${corners[@]}"; do
  read -r x1 y1 x2 y2 <<<"$c"
  left=$((x1 < x2 ? x1 : x2)) top=$((y1 < y2 ? y1 : y2))
  width=$((x1 > x2 ? x1 - x2 : x2 - x1)) height=$((y1 > y2 ? y1 - y2 : y2 - y1))
  n=$((n + 1))
  hide_main
  activate "$logo_window"
  capture_region_by_clicks "$x1" "$y1" "$x2" "$y2" "$work/out/region-$n.bmp" \
    "$left" "$top" "$width" "$height"
done
