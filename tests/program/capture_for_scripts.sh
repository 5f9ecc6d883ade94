#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# "tolvane --capture KIND --output FILE" takes the capture in its own process, with no window, and
# ends with 0: PNG, BMP and standard output ("-", PNG) hold exactly the screen, JPEG holds it
# closely; --region takes exactly that rectangle, an active window its frame, all screens the
# screen; --clipboard leaves the picture on the clipboard after the process ended. A running copy
# on the session bus does not take these captures.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/out"
cp "$(dirname "$exe_src")/tolvane-clipboard-holder" "$work/" || fail "no clipboard holder beside the program"
# A copy of the program runs on the session bus, its window on the screen: had a capture gone to
# it, the window would have left the screen, and the process would have written no file.
private_session_bus
start_program
poll _holds_name || fail "the program did not take its name on the session bus"
start_logo
activate "$logo_window"
park_pointer
still_screen "$work/screen.xwd"

# Runs tolvane with "$@" from the repository root; it must end with 0 and say nothing of its own
# (the toolkit may note its environment).
script_capture() {
  (cd "$root" && exec timeout 60 "$exe" "$@") >"$work/stdout" 2>"$work/stderr"
  local status=$?
  [ "$status" -eq 0 ] || fail "tolvane $*: status $status: $(cat "$work/stderr")"
  ! grep -q '^tolvane:' "$work/stderr" || fail "tolvane $* said: $(cat "$work/stderr")"
}

# kind | output | the screen's rectangle it holds ("screen": all of it)
while IFS='|' read -r kind output rect; do
  [ "$rect" = screen ] && rect="0 0 $screen_width $screen_height"
  [ "$rect" = logo ] && rect=$(frame_rect "$logo_window")
  region=()
  [ "$kind" = region ] && region=(--region "$(awk '{ print $3 "x" $4 "+" $1 "+" $2 }' <<<"$rect")")
  script_capture --capture "$kind" "${region[@]}" --output "$work/out/$output"
  # shellcheck disable=SC2086 # the rectangle is four words
  pixels screen-part "$work/out/$output" "$work/screen.xwd" $rect ||
    fail "--capture $kind --output $output is not the screen's $rect"
done <<'TABLE'
full-screen|full.png|screen
full-screen|full.BMP|screen
all-screens|all.png|screen
active-window|window.bmp|logo
region|region.png|950 500 300 217
region|corner.bmp|0 0 1 1
region|edge.png|1279 799 1 1
TABLE

# Standard output: PNG.
script_capture --capture full-screen --output -
cp "$work/stdout" "$work/out/stdout.png"
pixels screen-part "$work/out/stdout.png" "$work/screen.xwd" 0 0 "$screen_width" "$screen_height" ||
  fail "--output - did not write the screen as PNG"

# JPEG, under both of its names: lossy, so close to the screen rather than equal.
for name in full.jpg full.jpeg; do
  script_capture --capture full-screen --output "$work/out/$name"
  [ "$(head -c 3 "$work/out/$name" | od -An -tx1 | tr -d ' ')" = ffd8ff ] || fail "$name is no JPEG file"
  djpeg -bmp "$work/out/$name" >"$work/out/$name.bmp" || fail "$name does not decode"
  pixels screen-part-psnr "$work/out/$name.bmp" "$work/screen.xwd" 0 0 "$screen_width" "$screen_height" 35 ||
    fail "$name is not the screen"
done

# The clipboard keeps the picture after the process has ended (the holder serves it).
_holders() { pgrep -f "^$work/tolvane-clipboard-holder" >/dev/null; }
script_capture --capture region --region 200x150+1000+560 --clipboard
_holders || fail "no clipboard holder runs after the capture ended"
mapfile -t -O "${#helper_pids[@]}" helper_pids < <(pgrep -f "^$work/tolvane-clipboard-holder")
xclip -selection clipboard -o -t image/png >"$work/out/clipboard.png" || fail "the clipboard holds no PNG"
pixels screen-part "$work/out/clipboard.png" "$work/screen.xwd" 1000 560 200 150 ||
  fail "the clipboard's PNG is not the region"
