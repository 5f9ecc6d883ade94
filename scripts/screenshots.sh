#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the pictures in docs/screenshots/ again: the real program on a virtual X server with a window
# manager, driven from the keyboard and the mouse as the whole-program tests drive it (their steps in
# tests/program/lib.bash), in English and in Russian. Screen dumps become PNG files through
# scripts/screenshot_pictures.py. Needs nothing beyond what ./scripts/run.sh installs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/docs/screenshots
"$root/scripts/bootstrap.sh"
"$root/scripts/build.sh" "$root/build" >/dev/null
xdir=$(mktemp -d /tmp/tolvane-screenshots-XXXXXX)
"$root/tests/support/xserver.sh" start "$xdir" >/dev/null
export TOLVANE_XDIR=$xdir TOLVANE_SOURCE_DIR=$root
# lib.bash polls with commands that fail until they succeed, which -e would stop at.
set +e
source "$root/tests/program/lib.bash" "$root/build/src/app/tolvane"
trap 'cleanup; "$root/tests/support/xserver.sh" stop "$xdir" >/dev/null; rm -rf "$xdir"' EXIT
mkdir -p "$out" "$work/pictures"
picture() { /usr/bin/python3 "$root/scripts/screenshot_pictures.py" "$@" || fail "cannot make $2"; }

# A desktop to look at: a coloured background and two small programs (the eyes follow the pointer,
# so that the pictures come out the same every time).
xsetroot -solid '#3b6e8f'
xeyes -geometry 200x140+980+80 >/dev/null 2>&1 &
helper_pids+=($!)
xlogo -geometry 180x150+1010+560 >/dev/null 2>&1 &
helper_pids+=($!)

# The frame of window $1 from a settled screen, as $2.png.
shot_window() {
  park_pointer
  still_screen "$work/screen.xwd"
  picture png "$out/$2.png" "$work/screen.xwd" $(frame_rect "$1")
}

# The main window with the pop-up menus now open over it, as $1.png.
shot_menus() {
  local popups=() w x y width height left top right bottom
  read -r left top width height < <(frame_rect "$main_window")
  right=$((left + width)) bottom=$((top + height))
  still_screen "$work/screen.xwd"
  for w in $(_popups); do
    read -r x y width height < <(frame_rect "$w")
    # A window just going away may still be listed, and then cannot be dumped.
    _still_window "$w" "$work/popup-$w.xwd" || continue
    popups+=("$work/popup-$w.xwd" "$x" "$y")
    ((x + width > right)) && right=$((x + width))
    ((y + height > bottom)) && bottom=$((y + height))
  done
  [ ${#popups[@]} -gt 0 ] || fail "no menu is open for $1"
  picture png "$out/$1.png" "$work/screen.xwd" "$left" "$top" $((right - left)) $((bottom - top)) "${popups[@]}"
}
# Dumps window $1 into $2 once it has settled (two dumps alike): the screen's dump shows pop-ups
# black, so it cannot tell whether they are still being drawn.
_still_window() {
  local tries
  xwd -id "$1" -silent >"$2" 2>/dev/null && [ -s "$2" ] || return 1
  for ((tries = 0; tries < 50; tries++)); do
    xwd -id "$1" -silent >"$work/next.xwd" 2>/dev/null || return 1
    cmp -s "$2" "$work/next.xwd" && return 0
    mv "$work/next.xwd" "$2"
    sleep 0.05
  done
  return 1
}

# The program's pop-up menus on the screen. xdotool's own --pid search misses some of them, so
# the top-level windows are matched to the program by their _NET_WM_PID here.
_popups() {
  local w
  for w in $(xdotool search --all --onlyvisible --maxdepth 1 --class '' 2>/dev/null); do
    xprop -id "$w" _NET_WM_PID 2>/dev/null | grep -q "= $app_pid\$" || continue
    # Pop-ups bypass the window manager; their window type is not always set.
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && echo "$w"
  done
}
_popups_open() { [ "$(_popups | wc -l)" -eq "$1" ]; }

picture scene "$work/pictures/scene.bmp" 640 400
printf '[Configuration]\nLanguage=English\nForm Left=60\nForm Top=40\n' >"$work/tolvane.ini"
map_keysyms Cyrillic_i Cyrillic_es Cyrillic_ef Cyrillic_ze Cyrillic_ve
start_program
open_file "$work/pictures/scene.bmp"

for lang in en ru; do
  echo "== $lang"
  if [ $lang = en ]; then
    file=alt+f capture=alt+c image=alt+i view=alt+v help=alt+h
  else
    file=alt+Cyrillic_ef capture=alt+Cyrillic_ze image=alt+Cyrillic_i view=alt+Cyrillic_ve
    help=alt+Cyrillic_es
  fi
  if [ $lang = ru ]; then
    focus_main
    keys alt+h Up Right Down Return # Help > Language > Russian
  fi
  focus_main
  shot_window "$main_window" "main-window-$lang"

  # The mark-up bar with a tool chosen by its key; Select again afterwards, so that the clicks on
  # the picture that close menus below mark nothing.
  focus_main
  keys r
  shot_window "$main_window" "mark-up-bar-$lang"

  # Marks of each kind over the picture: a box, an arrow, two steps, a text and a pixelated area;
  # then taken back one by one (Undo takes the last mark while there are marks).
  drag() { xdotool mousemove --window "$main_window" "$1" "$2" mousedown 1 \
    mousemove --window "$main_window" "$(( ($1 + $3) / 2 ))" "$(( ($2 + $4) / 2 ))" \
    mousemove --window "$main_window" "$3" "$4" mouseup 1; }
  click_at() { xdotool mousemove --window "$main_window" "$1" "$2" click 1; }
  drag 110 170 260 240
  focus_main && keys a
  drag 420 330 275 235
  focus_main && keys n
  click_at 95 160
  click_at 440 345
  focus_main && keys t
  click_at 300 360
  xdotool type --delay 30 "Click here"
  keys Return
  focus_main && keys x
  drag 470 150 590 210
  park_pointer
  shot_window "$main_window" "marks-$lang"
  focus_main
  for _ in 1 2 3 4 5 6; do keys ctrl+z; done
  keys v

  # Image, with its Color submenu open (Resize, Rotate, Color).
  poll _popups_open 0 || fail "a menu stayed open"
  # The pointer goes first: a menu that has once had it under it lets its item go (and closes the
  # submenu) when it moves away.
  park_pointer
  keys "$image" Down Down Right
  poll _popups_open 2 || fail "the Image menu and its Color submenu did not open ($(_popups | wc -l) menus open)"
  shot_menus "image-menu-$lang"
  # A click on the picture closes the menus and leaves the menu bar, as Esc would only in steps.
  xdotool mousemove --window "$main_window" 300 300 click 1
  poll _popups_open 0 || fail "the menus did not close"

  # Capture, with its Delay submenu open.
  park_pointer
  focus_main
  keys "$capture" Down Down Down Down Down Down Right
  poll _popups_open 2 || fail "the Capture menu and its Delay submenu did not open"
  shot_menus "capture-menu-$lang"
  xdotool mousemove --window "$main_window" 300 300 click 1
  poll _popups_open 0 || fail "the menus did not close"

  # The picture at 200 %, with the View menu open.
  park_pointer
  focus_main
  keys ctrl+plus ctrl+plus "$view"
  poll _popups_open 1 || fail "the View menu did not open"
  shot_menus "view-menu-$lang"
  keys Escape
  poll _popups_open 0 || fail "the View menu did not close"
  focus_main
  keys ctrl+0

  focus_main
  keys "$image" Return # Resize
  wait_dialog '.'
  dialog=$found
  shot_window "$dialog" "resize-$lang"
  wait_focus "$dialog"
  keys Escape # Cancel
  wait_gone "$dialog" "the Resize dialog"

  focus_main
  keys "$help" Up Up Return # About
  wait_dialog '.'
  dialog=$found
  shot_window "$dialog" "about-$lang"
  wait_focus "$dialog"
  keys Return
  wait_gone "$dialog" "the About box"

  # The region overlay: one corner fixed, the pointer on the way to the other, the magnifier on.
  focus_main
  watch_main
  keys ctrl+shift+r
  wait_main_hidden
  wait_window '^Region$'
  overlay=$found
  xdotool mousemove 700 40 click 1 mousemove 1040 160 # the second corner between the eyes
  sleep 0.3 # the magnifier follows the pointer on the overlay's timer
  still_screen "$work/screen.xwd"
  picture png "$out/region-$lang.png" "$work/screen.xwd" 0 0 "$screen_width" "$screen_height"
  keys Escape
  wait_gone "$overlay" "the region overlay"
  wait_main_back

  # A capture kept (the status bar says where), then File > Recent Captures over it.
  focus_main
  watch_main
  keys ctrl+shift+f
  wait_main_back
  focus_main
  shot_window "$main_window" "captured-$lang"
  park_pointer
  keys "$file" Down Down Down Right
  poll _popups_open 2 || fail "the File menu and Recent Captures did not open"
  shot_menus "recent-captures-$lang"
  xdotool mousemove --window "$main_window" 300 300 click 1
  poll _popups_open 0 || fail "the menus did not close"

  # The countdown of a delayed capture (Delay > 10 s), given up with Esc.
  focus_main
  keys "$capture" Down Down Down Down Down Down Right Down Down Down Down Return
  watch_main
  keys ctrl+shift+f
  wait_window '.'
  countdown=$found
  wait_focus "$countdown"
  shot_window "$countdown" "countdown-$lang"
  keys Escape
  wait_gone "$countdown" "the countdown"
  wait_main_back
  focus_main
  keys "$capture" Down Down Down Down Down Down Right Return # Delay > None
  # The scene again for the next language (Ctrl+O: the menu's letter is the language's).
  focus_main
  keys ctrl+o
  file_dialog '.+' "$work/pictures/scene.bmp"
done

focus_main
keys Escape
wait_exit 10
echo "Wrote $(ls "$out"/*.png | wc -l) pictures to $out"
