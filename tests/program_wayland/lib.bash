# SPDX-License-Identifier: GPL-3.0-or-later
# Shared steps of the whole-program tests on Wayland. They run inside tests/support/wayland_session.sh
# (headless sway, the screenshot portal, a private session bus): a private copy of the program,
# starting it natively on Wayland, finding its windows in sway's tree, keys through wtype, the
# pointer through swaymsg, and grim's picture of the screen as the reference.
set -u
exe_src=${1:?path of the tolvane executable}
stand_in_portal=${2:?path of the stand-in portal}
known_window=${3:?path of the window of known pixels}
root=${TOLVANE_SOURCE_DIR:?}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ -n "${WAYLAND_DISPLAY:-}" ] && [ -n "${SWAYSOCK:-}" ] ||
  { echo "FAIL: not inside the Wayland session (run through tests/support/wayland_session.sh)"; exit 1; }
work=$(mktemp -d /tmp/tolvane-wayland-program-XXXXXX)
cp "$exe_src" "$work/tolvane"
exe=$work/tolvane
export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=wayland
# The program says on stderr when a capture's picture (or the region overlay) is on the screen.
export TOLVANE_TRACE_CAPTURE=1
app_pid=""
helper_pids=()

cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  for pid in "${helper_pids[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "$app_pid" ] && wait "$app_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -f "$work/out.log" ] && { echo "--- the program's output:"; cat "$work/out.log"; }
  exit 1
}

pixels() { /usr/bin/python3 "$root/tests/program/pixels.py" "$@"; }

# Waits given to poll, in seconds; a step may set its own.
limit=20
source "$root/tests/support/poll.bash"

# The views of sway's tree, one a line: pid focused fullscreen x y width height name.
views() {
  swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(n):
    if n.get("type") in ("con", "floating_con") and n.get("pid"):
        r = n["rect"]
        print(n["pid"], int(n["focused"]), n.get("fullscreen_mode", 0), r["x"], r["y"], r["width"], r["height"], n.get("name") or "")
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
}

# Waits until the program's window titled exactly $1 has the keyboard; sets view to its line.
wait_focused() {
  view=""
  poll _focused "$1" || fail "the window '$1' never got the keyboard; views: $(views | tr '\n' ';')"
}
_focused() {
  view=$(views | awk -v pid="$app_pid" -v name="$1" '$1 == pid && $2 == 1 {
    title = $8; for (i = 9; i <= NF; i++) title = title " " $i; if (title == name) print }')
  [ -n "$view" ]
}

# The number of captures (and overlays) the program has shown so far.
shown_count() { grep -c '^capture shown' "$work/out.log"; }
# Waits until the program has shown $1 pictures in all.
wait_shown() {
  poll _shown_at_least "$1" || fail "the program showed $(shown_count) pictures, not $1"
}
_shown_at_least() { [ "$(shown_count)" -ge "$1" ]; }

# Keys through wtype. The seat has no keyboard of its own: a keyboard that comes and goes with each
# wtype would reach the program before the program has taken it, and the keys would be lost. One
# wtype reading an open pipe keeps a keyboard on the seat for the whole test.
keys() { wtype "$@" || fail "wtype cannot type $*"; }
keep_keyboard() {
  mkfifo "$work/keyboard" || fail "cannot make the keyboard's pipe"
  wtype - <"$work/keyboard" &
  helper_pids+=($!)
  exec 7>"$work/keyboard"
  poll _seat_has_keyboard || fail "the seat got no keyboard"
}
_seat_has_keyboard() { swaymsg -t get_seats | grep -q '"capabilities": [23]'; }
keep_keyboard

# Likewise a pointer for the whole test (built from hold_pointer.c), moved and clicked with
# "swaymsg seat - cursor".
keep_pointer() {
  # shellcheck disable=SC2046 # the flags are separate words
  cc -O1 -o "$work/hold_pointer" "$here/hold_pointer.c" $(pkg-config --cflags --libs wayland-client) ||
    fail "cannot build the pointer holder"
  "$work/hold_pointer" >"$work/pointer.log" 2>&1 &
  helper_pids+=($!)
  poll grep -q holding "$work/pointer.log" || fail "no pointer on the seat: $(cat "$work/pointer.log")"
  poll _seat_has_pointer || fail "the seat got no pointer"
}
_seat_has_pointer() { swaymsg -t get_seats | grep -q '"capabilities": [13]'; }
keep_pointer

# Moves the pointer to the output's pixel $1,$2 and clicks the left button there.
click_at() {
  swaymsg -q seat - cursor set "$1" "$2" && swaymsg -q seat - cursor press button1 &&
    swaymsg -q seat - cursor release button1 || fail "cannot click at $1,$2"
}

# Starts the program natively on Wayland and waits for its main window. At the first start the
# box saying how to bind captures without global hot keys comes first and is closed; with
# --no-box (the desktop binds them) none may come. program_env: env(1) arguments for the program.
program_env=()
start_program() {
  local box=yes
  [ "${1:-}" = --no-box ] && { box=no; shift; }
  (cd "$root" && exec env "${program_env[@]}" "$exe" "$@") >"$work/out.log" 2>&1 &
  app_pid=$!
  wait_focused 'Tolvane 1.0'
  if [ "$box" = yes ]; then
    # The box has the main window's title too; it is the second view of the program.
    poll _box_shown || fail "no box about hot keys appeared"
    keys -k Return
    poll _one_view || fail "the box about hot keys did not close"
    wait_focused 'Tolvane 1.0'
  fi
}
_box_shown() { [ "$(views | awk -v pid="$app_pid" '$1 == pid' | wc -l)" -eq 2 ] && _focused 'Tolvane 1.0'; }
_one_view() { [ "$(views | awk -v pid="$app_pid" '$1 == pid' | wc -l)" -eq 1 ]; }

# The screen as grim sees it, into $1 (PPM).
screen_picture() { grim -t ppm "$1" || fail "grim cannot read the screen"; }

# Asks the running program for a capture of kind $1 from a second process, which must end at
# once with 0.
capture_from_outside() {
  local status
  (cd "$root" && exec timeout 30 "$exe" --capture "$1") >"$work/second.log" 2>&1
  status=$?
  [ "$status" -eq 0 ] || fail "the second process ended with $status: $(cat "$work/second.log")"
}

# File > Save As to the path $1 from the main window; waits until the file is there. The path is
# pasted in one piece (a typed one meets the completer's list half-way).
save_as() {
  wait_focused 'Tolvane 1.0'
  printf '%s' "$1" | wl-copy || fail "cannot put the path on the clipboard"
  poll _clipboard_holds "$1" || fail "the clipboard does not hold $1"
  keys -M alt f -m alt a
  wait_focused 'Save As'
  keys -M ctrl a -m ctrl -M ctrl v -m ctrl -k Return
  poll test -s "$1" || fail "Save As wrote no $1"
}
_clipboard_holds() { [ "$(wl-paste -n 2>/dev/null)" = "$1" ]; }

# Starts the test suite's stand-in desktop portal (tests/support/stand_in_portal.cpp) on a session
# bus of its own, which the program started after this uses; its arguments go to the stand-in.
# It logs to $work/portal.log; sets portal_pid.
start_stand_in_portal() {
  dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus.address" 4>"$work/bus.pid" ||
    fail "cannot start a session bus for the stand-in portal"
  helper_pids+=("$(cat "$work/bus.pid")")
  DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus.address")
  export DBUS_SESSION_BUS_ADDRESS
  restart_stand_in_portal "$@"
}
# Starts the stand-in portal (again) on the bus start_stand_in_portal made.
restart_stand_in_portal() {
  "$stand_in_portal" "$@" >"$work/portal.log" 2>&1 &
  portal_pid=$!
  helper_pids+=("$portal_pid")
  poll grep -qx ready "$work/portal.log" || fail "the stand-in portal did not start: $(cat "$work/portal.log")"
}

# Shows the window of known pixels (tests/support/known_window.cpp, 320 x 200) floating with its
# top-left corner at $1,$2, focused and drawn there; sets known_pid.
show_known_window() {
  "$known_window" >"$work/known.log" 2>&1 &
  known_pid=$!
  helper_pids+=("$known_pid")
  poll grep -qx shown "$work/known.log" || fail "the known window did not show: $(cat "$work/known.log")"
  swaymsg -q "[pid=$known_pid] floating enable, move position $1 $2" ||
    fail "sway cannot place the known window"
  poll _known_placed "$1" "$2" || fail "the known window is not focused at $1,$2: $(views | tr '\n' ';')"
  poll _known_drawn "$1" "$2" || fail "the known window is not drawn at $1,$2"
}
_known_placed() {
  views | awk -v pid="$known_pid" -v x="$1" -v y="$2" \
    '$1 == pid && $2 == 1 && $4 == x && $5 == y && $6 == 320 && $7 == 200' | grep -q .
}
_known_drawn() {
  grim -t ppm "$work/known-screen.ppm" &&
    pixels known-window "$work/known-screen.ppm" "$1" "$2" 320 200 >/dev/null 2>&1
}
