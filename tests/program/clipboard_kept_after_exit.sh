#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A picture copied with Edit > Copy stays on the clipboard after the program ends: the clipboard
# holder serves it as PNG until another program copies, which ends the holder. Where a clipboard
# manager runs, the manager gets the PNG instead and no holder is left.
source "$(dirname "$0")/lib.bash"
source "$root/tests/support/clipboard_manager.bash"
cp "$(dirname "$exe_src")/tolvane-clipboard-holder" "$work/" || fail "no clipboard holder beside the program"
pixels make-bmp "$work/pattern.bmp" 120 80 7

_owns_png() { xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -qx image/png; }
_holders() { pgrep -f "^$work/tolvane-clipboard-holder" >/dev/null; }
_no_holder() { ! _holders; }

# Opens the pattern, copies it (Ctrl+C) and ends the program with Esc.
copy_and_quit() {
  start_program
  open_file "$work/pattern.bmp"
  focus_main
  keys ctrl+c
  poll _owns_png || fail "the program did not put a PNG on the clipboard"
  keys Escape
  wait_exit 15
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code"
}

copy_and_quit
_holders || fail "no clipboard holder runs after the program ended"
# Ended with the test whatever happens.
mapfile -t -O "${#helper_pids[@]}" helper_pids < <(pgrep -f "^$work/tolvane-clipboard-holder")
xclip -selection clipboard -o -t image/png >"$work/kept.png" || fail "the clipboard holds no PNG"
pixels same-pixels "$work/pattern.bmp" "$work/kept.png" || fail "the PNG kept is not the picture"
printf x | xclip -quiet -selection clipboard >/dev/null 2>&1 &
helper_pids+=("$!")
poll _no_holder || fail "the holder did not end when another program copied"

# With a clipboard manager.
start_clipboard_manager "$work/saved"
helper_pids+=("$manager_pid")
copy_and_quit
grep -q '^saved.* image/png' "$work/manager.log" || fail "the manager was not handed the PNG: $(cat "$work/manager.log")"
cp "$work/saved/image_png" "$work/managed.png"
pixels same-pixels "$work/pattern.bmp" "$work/managed.png" || fail "the manager's PNG is not the picture"
_no_holder || fail "a clipboard holder runs beside the manager"
