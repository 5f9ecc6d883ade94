#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A 3840 x 2160 picture from Tolvane's Edit > Copy to another program, watched from outside on a
# virtual X server with openbox, beside xclip offering the same picture as a PNG file:
#   - tolvane: the program shows the picture (opened from the file), Ctrl+C goes in through XTest;
#     the clock runs from the key until `xclip -o -t image/png` has the whole PNG (the program
#     makes the PNG only when asked, so every round encodes afresh: each Copy is a new offer);
#   - xclip: from `xclip -i -t image/png FILE` until `xclip -o -t image/png` has it;
#   - and as a user pastes, a second after the copy: the time `xclip -o` alone takes from each.
# Prints the medians and the PNG sizes. The time until the window answers again after Ctrl+C is
# measured in the program itself (bench_form_commands, cmd/Copy).
#   bench/clipboard_xclip.sh [rounds]
set -euo pipefail
rounds=${1:-9}
size=3840x2160
source "$(dirname "$0")/x_session.bash"
exe=${TOLVANE_EXE:-$root/build/src/app/tolvane}
[ -x "$exe" ] || "$root/scripts/build.sh" "$root/build" >/dev/null
command -v xclip >/dev/null || { echo "needs xclip" >&2; exit 1; }
python3 "$root/bench/desktop_picture.py" "$work/desktop.png" 3840 2160
x_session_start "$size"
cp "$exe" "$work/tolvane"
(cd "$root" && DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus exec "$work/tolvane" "$work/desktop.png") \
  2>"$work/log" &
started=($! "${started[@]}")
window=$(xdotool search --sync --onlyvisible --name '^Tolvane 1\.0' | head -1)
sleep 1

now() { date +%s.%N; }
ms() { echo "($2 - $1) * 1000" | bc; }
# Waits until the clipboard's owner offers image/png, then reads it into $1.
fetch() {
  until xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png; do :; done
  xclip -selection clipboard -t image/png -o >"$1"
}
# Another owner between rounds, so that each round's offer is new.
clear_clipboard() {
  echo -n x | xclip -selection clipboard -loops 1 -i 2>/dev/null &
  started+=($!)
  sleep 0.2
}
# Times `xclip -o` of the PNG a second after the copy, into $1.
paste_later() {
  sleep 1
  local t0 t1
  t0=$(now); fetch "$work/later.png"; t1=$(now)
  ms "$t0" "$t1" >>"$1"
}

: >"$work/tolvane.times"; : >"$work/xclip.times"; : >"$work/tolvane.later"; : >"$work/xclip.later"
for _ in $(seq "$rounds"); do
  clear_clipboard
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  t0=$(now); xdotool key --window "$window" ctrl+c; fetch "$work/from-tolvane.png"; t1=$(now)
  ms "$t0" "$t1" >>"$work/tolvane.times"
  clear_clipboard
  t0=$(now); xclip -selection clipboard -t image/png -i "$work/desktop.png"; fetch "$work/from-xclip.png"
  t1=$(now)
  ms "$t0" "$t1" >>"$work/xclip.times"
  clear_clipboard
  xdotool key --window "$window" ctrl+c
  paste_later "$work/tolvane.later"
  clear_clipboard
  xclip -selection clipboard -t image/png -i "$work/desktop.png"
  paste_later "$work/xclip.later"
done
cmp -s "$work/from-xclip.png" "$work/desktop.png" || { echo "xclip gave other bytes" >&2; exit 1; }
# The program's PNG holds the picture it showed, pixel for pixel.
python3 - "$root/tests/program" "$work/from-tolvane.png" "$work/desktop.png" <<'EOF'
import sys
sys.path.insert(0, sys.argv[1])
import pixels
a, b = pixels.read_png(sys.argv[2]), pixels.read_png(sys.argv[3])
if (a.width, a.height, a.rows) != (b.width, b.height, b.rows):
    sys.exit("the program's PNG differs from the picture it showed")
EOF
echo "3840x2160 desktop picture, $rounds rounds, median ms from the request until xclip -o has the PNG:"
echo "  tolvane Ctrl+C: $(median <"$work/tolvane.times") ms (PNG $(stat -c %s "$work/from-tolvane.png") bytes)"
echo "  xclip -i FILE:  $(median <"$work/xclip.times") ms (PNG $(stat -c %s "$work/desktop.png") bytes, the file as it is)"
echo "pasted a second after the copy, median ms of xclip -o:"
echo "  from tolvane: $(median <"$work/tolvane.later") ms; from xclip -i: $(median <"$work/xclip.later") ms"
