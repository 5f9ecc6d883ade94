#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A picture copied with Edit > Copy stays on the Wayland clipboard after the program ends: the
# clipboard holder, through sway's data control, serves the program's own PNG of the picture (the
# bytes it writes to a PNG file too, as it served them while it ran) until another program copies,
# which ends the holder.
source "$(dirname "$0")/lib.bash"
cp "$(dirname "$exe_src")/tolvane-clipboard-holder" "$work/" || fail "no clipboard holder beside the program"
pixels make-bmp "$work/pattern.bmp" 120 80 7

_offers_png() { wl-paste -l 2>/dev/null | grep -qx image/png; }
_holders() { pgrep -f "^$work/tolvane-clipboard-holder" >/dev/null; }
_no_holder() { ! _holders; }
_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

start_program "$work/pattern.bmp"
# The program's own PNG, saved before the copy (Save As pastes the path through the clipboard).
mkdir "$work/out"
save_as "$work/out/pattern.png"
wait_focused 'Tolvane 1.0'
keys -M ctrl c -m ctrl
poll _offers_png || fail "the program did not put a PNG on the clipboard"
wl-paste -n -t image/png >"$work/copied.png" || fail "the program's PNG cannot be pasted"
pixels same-pixels "$work/pattern.bmp" "$work/copied.png" || fail "the PNG copied is not the picture"
cmp -s "$work/out/pattern.png" "$work/copied.png" || fail "the PNG served is not the program's own"
keys -k Escape
poll _ended || fail "the program did not end"
wait "$app_pid"
status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "exit code $status"
grep -q 'leaves the clipboard' "$work/out.log" && fail "the program could not hand the copy over"
_holders || fail "no clipboard holder runs after the program ended"
# Ended with the test whatever happens.
mapfile -t -O "${#helper_pids[@]}" helper_pids < <(pgrep -f "^$work/tolvane-clipboard-holder")
wl-paste -n -t image/png >"$work/kept.png" || fail "the clipboard holds no PNG"
cmp -s "$work/out/pattern.png" "$work/kept.png" || fail "the PNG kept is not the program's PNG of the picture"
printf x | wl-copy || fail "wl-copy cannot copy"
poll _no_holder || fail "the holder did not end when another program copied"
