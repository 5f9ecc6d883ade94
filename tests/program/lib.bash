# SPDX-License-Identifier: GPL-3.0-or-later
# Shared steps of the whole-program tests: the X server of the fixture, a private copy of the
# program (its settings file lands beside it), starting it, waiting for windows, driving menus and
# file dialogs from the keyboard, and comparing pictures with screen dumps.
set -u
exe_src=${1:?path of the tolvane executable}
root=${TOLVANE_SOURCE_DIR:?}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
display=$(cat "${TOLVANE_XDIR:?}/display" 2>/dev/null) || { echo "no X server fixture"; exit 1; }
export DISPLAY=$display QT_QPA_PLATFORM=xcb
work=$(mktemp -d /tmp/tolvane-program-XXXXXX)
cp "$exe_src" "$work/tolvane"
exe=$work/tolvane
# Qt's file dialog keeps its history and last folder in the user's settings; a private folder
# keeps every run starting from the same place.
export XDG_CONFIG_HOME=$work/config
# The recent captures are kept under the state folder: the test's own, never the user's.
export XDG_STATE_HOME=$work/state
# No session bus unless a test starts its own (private_session_bus): the program under test never
# meets the user's own bus, nor a copy of the program running there.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-session-bus
read -r screen_width screen_height < <(xwininfo -root | awk '/^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print w, h}')
app_pid=""
main_window=""
helper_pids=()

mapped_keycodes=()

cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  for code in "${mapped_keycodes[@]}"; do xmodmap -e "keycode $code =" 2>/dev/null; done
  for pid in "${helper_pids[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "$app_pid" ] && wait "$app_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  # What the program said, which may tell why.
  [ -s "$work/out.log" ] && sed 's/^/program: /' "$work/out.log" | tail -20
  exit 1
}

# Debian's python3 with the standard library only (a pyenv shim may come first on PATH).
pixels() { /usr/bin/python3 "$here/pixels.py" "$@"; }

# Waits given to poll, in seconds; a step may set its own.
limit=15
source "$root/tests/support/poll.bash"

# The program's visible windows whose title matches the regular expression $1.
program_windows() {
  xdotool search --all --onlyvisible --pid "$app_pid" --name "$1" 2>/dev/null
}

# Waits for a visible program window titled like $1 other than the main window; sets found.
wait_window() {
  found=""
  poll _other_window "$1" || fail "no window titled '$1' appeared"
}
_other_window() {
  found=$(program_windows "$1" | grep -vx "${main_window:-none}" | head -1)
  [ -n "$found" ]
}

# Waits for a visible dialog window of the program (a message box, the About box) titled like $1;
# menus, which also have titles, do not count. Sets found.
wait_dialog() {
  found=""
  poll _dialog_shown "$1" || fail "no dialog titled '$1' appeared"
}
_dialog_shown() {
  local w
  for w in $(program_windows "$1"); do
    [ "$w" != "$main_window" ] && [ "$(_window_type "$w")" = DIALOG ] && found=$w && return 0
  done
  return 1
}

# Waits until window $1 is no longer shown.
wait_gone() {
  poll _not_shown "$1" || fail "${2:-window $1} did not close"
}
_not_shown() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }
_shown() { xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }

# Waits until window $1 has the keyboard, so that keys typed next reach it.
wait_focus() {
  poll _has_focus "$1" || fail "window $1 ($(xdotool getwindowname "$1" 2>/dev/null)) never got the keyboard"
}
_has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# Starts the program from the repository root (where language/ is) with the arguments "$@",
# without waiting.
launch_program() {
  (cd "$root" && exec "$exe" "$@") >"$work/out.log" 2>&1 &
  app_pid=$!
}

# Starts the program with the arguments "$@" and waits for its main window.
start_program() {
  launch_program "$@"
  main_window=""
  poll _main_shown || fail "main window did not appear"
}
_main_shown() {
  main_window=$(program_windows '^Tolvane 1\.0$' | head -1)
  [ -n "$main_window" ] && [ "$(_window_type "$main_window")" = NORMAL ]
}
_window_type() {
  xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | sed -n 's/^[^=]*= *_NET_WM_WINDOW_TYPE_\([A-Z]*\).*/\1/p'
}

# Follows the main window's WM_STATE from now on, to see a capture hide it and show it again
# (the hiding may last only some 50 ms, too short to catch by polling).
watch_main() {
  : >"$work/wm_state.log"
  build_helper watch_state
  "$work/watch_state" "$main_window" >"$work/wm_state.log" 2>&1 &
  spy_pid=$!
  helper_pids+=("$spy_pid")
  poll grep -q WM_STATE "$work/wm_state.log" || fail "cannot follow the main window's state"
}
wait_main_hidden() {
  poll grep -q 'not found' "$work/wm_state.log" ||
    fail "the main window was not hidden: $(tr '\n' ' ' <"$work/wm_state.log") (keyboard focus: $(_focus_name))"
}
# Waits until the watched main window has been hidden and shown again, and has the keyboard.
wait_main_back() {
  poll _hidden_then_shown || fail "the main window did not come back: $(tr '\n' ' ' <"$work/wm_state.log")"
  kill "$spy_pid" 2>/dev/null
  wait_focus "$main_window"
}
_hidden_then_shown() {
  awk '/not found/ { hidden = 1 } hidden && /window state: Normal/ { back = 1 } END { exit !back }' \
    "$work/wm_state.log"
}

# Presses a capture hot key and waits until the capture has run (the window hid and came back).
capture_by_key() {
  watch_main
  keys "$1"
  wait_main_back
}

# Gives the main window the keyboard; menu keys typed next reach its menu bar.
focus_main() {
  activate "$main_window"
}

# Gives each keysym in "$@" a spare key of its own for the whole test (taken back at the end).
# xdotool would otherwise map a keysym the layout lacks onto a spare key for one keystroke and
# remove it at once; a program that reads the keymap a little late then sees a key that means
# nothing.
map_keysyms() {
  local sym code
  local free=($(xmodmap -pke | awk 'NF == 3 && $1 == "keycode" && $2 >= 8 { print $2 }'))
  for sym in "$@"; do
    [ ${#free[@]} -gt 0 ] || fail "no spare key left for $sym"
    code=${free[0]}
    free=("${free[@]:1}")
    xmodmap -e "keycode $code = $sym" || fail "cannot map $sym"
    mapped_keycodes+=("$code")
  done
  # Wait until the server's keymap shows them.
  for sym in "$@"; do
    poll _keysym_mapped "$sym" || fail "$sym never appeared in the keymap"
  done
}
_keysym_mapped() { xmodmap -pke | grep -qw "$1"; }

# Presses keys in the window that has the keyboard. Qt handles them in order, so a menu opened by
# one key takes the next.
keys() { xdotool key --delay 40 "$@"; }

# Drives a file dialog titled $1: puts the full path $2 into the file-name box (which has the
# keyboard when the dialog opens) and confirms with Enter. The path is pasted in one piece from the
# clipboard rather than typed: while it is typed, the box's completer opens and closes its list
# for each prefix as the folders are read, and an Enter that meets the list open only closes it.
# Qt's dialog also selects in its list what a prefix names; a path that passes through the folder
# the dialog already shows can leave that folder selected, and Enter then enters the folder
# instead of taking the file. The tests therefore keep the files of successive dialogs in
# different folders.
file_dialog() {
  wait_window "^$1\$"
  local dialog=$found clip
  wait_focus "$dialog"
  printf '%s' "$2" | xclip -quiet -selection clipboard >/dev/null 2>&1 &
  clip=$!
  helper_pids+=("$clip")
  poll _clipboard_holds "$2" || fail "the clipboard does not hold $2"
  keys ctrl+a ctrl+v Return
  wait_gone "$dialog" "the $1 dialog (given $2)"
  kill "$clip" 2>/dev/null
}
_clipboard_holds() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }

open_file() {
  focus_main
  keys alt+f o
  file_dialog Open "$1"
}

# File > Save As to the path $1; waits until the file is there.
save_as() {
  focus_main
  keys alt+f a
  file_dialog 'Save As' "$1"
  poll test -s "$1" || fail "Save As wrote no $1"
}

# File > Save over the existing file $1; waits until it has been replaced (files are written
# beside and renamed over, so the name gets a new inode).
save_over() {
  local before
  before=$(stat -c %i "$1")
  focus_main
  keys alt+f s
  poll _replaced "$1" "$before" || fail "Save did not replace $1"
}
_replaced() { [ -s "$1" ] && [ "$(stat -c %i "$1")" != "$2" ]; }

# The window manager's frame of window $1 as "x y width height" on the screen.
frame_rect() {
  local x y w h extents
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print x, y, w, h}')
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ,)
  local left=0 right=0 top=0 bottom=0
  [ -n "$extents" ] && read -r left right top bottom <<<"$extents"
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# Ctrl+Shift+R; waits until the main window is hidden and the region overlay is up with the
# keyboard; sets overlay.
open_overlay() {
  watch_main
  keys ctrl+shift+r
  wait_main_hidden
  wait_window '^Region$'
  overlay=$found
  wait_focus "$overlay"
}

# With the screen as it is now (dumped first), Ctrl+Shift+R, then clicks at $1,$2 and $3,$4 on
# the overlay, which must cover the whole screen; Save As to $5; the saved picture must be the
# screen's rectangle "$6 $7 $8 $9" (x y width height).
capture_region_by_clicks() { capture_region_marked_by mark_by_clicks "$@"; }
mark_by_clicks() { xdotool mousemove "$1" "$2" click 1 mousemove "$3" "$4" click 1; }

# The same with the corners marked by the command $1 (given the two corners), the rest shifted.
capture_region_marked_by() {
  local mark=$1
  shift
  park_pointer
  still_screen "$work/screen.xwd"
  open_overlay
  [ "$(frame_rect "$overlay")" = "0 0 $screen_width $screen_height" ] ||
    fail "the overlay covers $(frame_rect "$overlay"), not the whole screen"
  "$mark" "$1" "$2" "$3" "$4"
  wait_gone "$overlay" "the region overlay"
  wait_main_back
  save_as "$5"
  pixels screen-part "$5" "$work/screen.xwd" "$6" "$7" "$8" "$9" ||
    fail "the saved picture is not the marked rectangle of the screen"
}

# The part of the rectangle "x y width height" that lies on the screen, in the same form.
on_screen() {
  local x=$1 y=$2 w=$3 h=$4 r b
  r=$((x + w)) b=$((y + h))
  ((x < 0)) && x=0
  ((y < 0)) && y=0
  ((r > screen_width)) && r=$screen_width
  ((b > screen_height)) && b=$screen_height
  echo "$x $y $((r > x ? r - x : 0)) $((b > y ? b - y : 0))"
}

# A second client's window to capture: xlogo, placed away from the main window (237,118 700x500),
# or by the X geometry $1.
start_logo() {
  xlogo -title tolvane-test-logo -geometry "${1:-200x150+1000+560}" >/dev/null 2>&1 &
  helper_pids+=($!)
  logo_window=""
  poll _logo_shown || fail "xlogo did not appear"
}
_logo_shown() {
  logo_window=$(xdotool search --onlyvisible --name '^tolvane-test-logo$' 2>/dev/null | head -1)
  [ -n "$logo_window" ]
}

# Makes window $1 the active one and waits until it has the keyboard.
activate() {
  timeout 10 xdotool windowactivate --sync "$1" >/dev/null 2>&1
  wait_focus "$1"
}

# Takes the main window off the screen (minimised) so that a screen dump shows what a capture,
# which hides it first, will see; the hot keys still reach the program.
hide_main() {
  local frame
  frame=$(_frame_of "$main_window")
  timeout 10 xdotool windowminimize --sync "$main_window" >/dev/null 2>&1
  poll _not_shown "$main_window" || fail "main window could not be minimised"
  # The window manager takes its frame (title bar and borders) away separately.
  [ -z "$frame" ] || poll _not_shown "$frame" || fail "the main window's frame stayed on the screen"
  # It then gives the keyboard to another window (its own, when there is no other); until it has,
  # the focus is nowhere, and the server drops key presses, hot keys included.
  poll _focus_elsewhere || fail "no window took the keyboard from the minimised main window"
}
# The window that has the keyboard, for a message: its id and name, or what the server says.
_focus_name() {
  local focus
  focus=$(xdotool getwindowfocus 2>&1) || { echo "$focus"; return; }
  echo "$focus $(xdotool getwindowname "$focus" 2>/dev/null)"
}
_focus_elsewhere() {
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null) && [ -n "$focus" ] && [ "$focus" != "$main_window" ]
}
# The window manager's frame around window $1: its ancestor just below the root, if not itself.
_frame_of() {
  local w=$1 parent root
  root=$(xwininfo -root | awk '/Window id:/{print $4}')
  for _ in 1 2 3 4 5 6; do
    parent=$(xwininfo -tree -id "$w" 2>/dev/null | awk '/Parent window id:/{print $4}')
    [ -z "$parent" ] && return 0
    if [ $((parent)) -eq $((root)) ]; then
      [ $((w)) -ne $(($1)) ] && echo "$w"
      return 0
    fi
    w=$parent
  done
}

# Dumps the screen into $1 once it has settled: two dumps in a row alike (a window manager
# may still be repainting a frame after a change of the active window).
still_screen() {
  local tries
  xwd -root -silent >"$1"
  for ((tries = 0; tries < 50; tries++)); do
    xwd -root -silent >"$work/next.xwd"
    cmp -s "$1" "$work/next.xwd" && return 0
    mv "$work/next.xwd" "$1"
    sleep 0.05
  done
  fail "the screen did not settle"
}

# Keeps the pointer off every window, so that no hover highlight differs between two dumps.
park_pointer() { xdotool mousemove $((screen_width - 1)) 0; }

# Gives the test a session bus of its own, ended with the test.
private_session_bus() {
  local out
  out=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1) ||
    fail "cannot start a session bus"
  helper_pids+=("$(sed -n 2p <<<"$out")")
  DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$out")
  [ -n "$DBUS_SESSION_BUS_ADDRESS" ] || fail "the session bus gave no address"
}

# The unique bus name of whoever holds the program's name on the session bus, or nothing.
bus_name_owner() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetNameOwner string:org.example.Tolvane 2>/dev/null | tr -d ' '
}

# Whether the program under test (app_pid) holds its name on the session bus.
_holds_name() {
  local owner
  owner=$(bus_name_owner)
  [ -n "$owner" ] && [ "$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID string:"$owner" \
    2>/dev/null | awk '{print $NF}')" = "$app_pid" ]
}

# Waits up to $1 seconds for the program to end; sets exit_code.
wait_exit() {
  limit=${1:-10} poll _ended || fail "program did not end"
  wait "$app_pid"
  exit_code=$?
  app_pid=""
}
_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

# Builds the X client $1 from $1.c beside this file, once a test, into $work; $2… are pkg-config
# packages it needs beside xcb.
build_helper() {
  local name=$1
  shift
  [ -x "$work/$name" ] && return
  # shellcheck disable=SC2046 # the flags are separate words
  cc -O1 -o "$work/$name" "$here/$name.c" $(pkg-config --cflags --libs xcb "$@") ||
    fail "cannot build $name"
}

# Starts a client holding Ctrl+Shift+<each letter of $1> (built from hold_hotkeys.c the first
# time); its output goes to $work/holder.log, or to $2 when given; sets holder_pid.
hold_keys() {
  local log=${2:-$work/holder.log}
  build_helper hold_hotkeys xcb-keysyms
  "$work/hold_hotkeys" "$1" >"$log" 2>&1 &
  holder_pid=$!
  helper_pids+=("$holder_pid")
  poll grep -q holding "$log" || fail "the holder could not take $1: $(cat "$log")"
}

# Starts the program and waits for its main window and then its start-up box; sets box and
# box_height, closes the box.
start_with_box() {
  start_program
  wait_dialog '^Tolvane 1\.0$'
  box=$found
  box_height=$(xwininfo -id "$box" | awk '/^ *Height:/ { print $NF }')
  wait_focus "$box"
  keys Return
  wait_gone "$box" "the start-up box"
}
