#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Opening a damaged JPEG file through the Open dialog shows the error box titled "Tolvane 1.0";
# once it is closed the window (picture, status bar) looks exactly as before, Save As writes the
# picture that was open, and the damaged file is left as it was.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/in" "$work/bad" "$work/out"
pixels make-bmp "$work/in/picture.bmp" 61 40 9
# A JPEG file whose frame header claims 12-bit samples: libjpeg refuses it with an error.
cjpeg -quality 90 "$work/in/picture.bmp" >"$work/good.jpg" || fail "cjpeg could not make a JPEG file"
pixels damage-jpeg "$work/good.jpg" "$work/bad/damaged.jpg"
cp "$work/bad/damaged.jpg" "$work/damaged-copy.jpg"

start_program
open_file "$work/in/picture.bmp"
park_pointer
focus_main
read -r mx my mw mh < <(frame_rect "$main_window")
# The window as it shows the picture, once the repaint after the dialog has settled.
still_screen "$work/before.xwd"
window_unchanged_since() {
  xwd -root -silent >"$work/now.xwd"
  pixels same-screen-part "$1" "$work/now.xwd" "$mx" "$my" "$mw" "$mh" >"$work/diff.txt" 2>&1
}

focus_main
keys alt+f o
file_dialog Open "$work/bad/damaged.jpg"
wait_dialog '^Tolvane 1\.0$'
box=$found
wait_focus "$box"
keys Return
wait_gone "$box" "the error box"
wait_focus "$main_window"

# The window repaints after the box has gone; it must come back to exactly what it showed.
poll window_unchanged_since "$work/before.xwd" || fail "the window changed: $(cat "$work/diff.txt")"

save_as "$work/out/after.bmp"
cmp -s "$work/in/picture.bmp" "$work/out/after.bmp" ||
  fail "the picture after the failed Open is not the one opened before"
cmp -s "$work/damaged-copy.jpg" "$work/bad/damaged.jpg" || fail "the damaged file was changed"
