#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clipboard shared with other programs. Open a BMP file, Ctrl+C: another program (xclip) finds
# image/png among the clipboard's targets and gets exactly that picture as PNG. Another program
# puts a PNG of a different size on the clipboard; Edit > Paste as New Picture (Ctrl+Shift+V) and
# Save As: the file holds that picture at its own size.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/in" "$work/out"
pixels make-bmp "$work/in/picture.bmp" 37 23 5
pixels make-png "$work/other.png" 29 17 9
start_program
open_file "$work/in/picture.bmp"

focus_main
keys ctrl+c
_offers_png() { timeout 10 xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png; }
poll _offers_png || fail "the clipboard's targets do not list image/png after Ctrl+C"
timeout 20 xclip -selection clipboard -t image/png -o >"$work/copied.png" 2>/dev/null ||
  fail "no image/png came from the clipboard"
pixels same-pixels "$work/in/picture.bmp" "$work/copied.png" ||
  fail "the clipboard's PNG is not the copied picture"

# xclip serves the clipboard in the foreground (-quiet) until it is ended.
xclip -quiet -selection clipboard -t image/png -i "$work/other.png" >/dev/null 2>&1 &
helper_pids+=($!)
_holds_other() { timeout 10 xclip -selection clipboard -t image/png -o 2>/dev/null | cmp -s - "$work/other.png"; }
poll _holds_other || fail "xclip did not take the clipboard"
focus_main
keys ctrl+shift+v
save_as "$work/out/pasted.png"
pixels same-pixels "$work/other.png" "$work/out/pasted.png" ||
  fail "Paste as New Picture did not make the clipboard's PNG the picture"
