#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A capture for a script that cannot be done says why on standard error, writes nothing on
# standard output and ends with a status other than 0: 2 for a mistake on the command line, 1 when
# there is no display, the file or standard output cannot be written or the region leaves the
# screen.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/out/folder.png"

# environment (- for the test's) | arguments | status | a piece of the message (fixed text)
while IFS='|' read -r environment arguments want text; do
  read -ra words <<<"${arguments//@/$work}"
  text=${text//@/$work}
  env_args=()
  [ "$environment" != - ] && read -ra env_args <<<"$environment"
  (cd "$work" && env "${env_args[@]}" timeout 30 "$exe" "${words[@]}") >"$work/stdout" 2>"$work/stderr"
  status=$?
  [ "$status" -eq "$want" ] || fail "tolvane $arguments: status $status, expected $want: $(cat "$work/stderr")"
  grep -qF -- "$text" "$work/stderr" || fail "tolvane $arguments: no '$text' in: $(cat "$work/stderr")"
  [ ! -s "$work/stdout" ] || fail "tolvane $arguments wrote on standard output: $(head -c 200 "$work/stdout")"
done <<'TABLE'
-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM|--capture full-screen --output @/out/x.png|1|needs a graphical display
DISPLAY=:99999|--capture full-screen --output @/out/x.png|1|no X server answers there
-|--capture full-screen --output @/no/such/folder/x.png|1|Cannot create file @/no/such/folder/x.png
-|--capture full-screen --output @/out/folder.png|1|Cannot create file @/out/folder.png
-|--capture full-screen --output /proc/tolvane-test.bmp|1|Cannot create file /proc/tolvane-test.bmp
-|--capture region --region 100x100+1181+0 --output @/out/x.png|1|the region 100x100+1181+0 reaches outside the screen (1280x800+0+0)
-|--capture region --region 1x801+0+0 --output @/out/x.png|1|reaches outside the screen
-|--capture full-screen --output @/out/x.gif|2|cannot tell the picture type of --output
-|--capture full-screen --region 10x10+0+0 --output @/out/x.png|2|--region goes with --capture region
-|--capture region --region 10x10 --output @/out/x.png|2|--region needs WxH+X+Y
-|--capture full-screen --delay soon --output @/out/x.png|2|--delay needs a number of seconds
-|--capture full-screen --pointer|2|--delay, --pointer and --region go with --output or --clipboard
-|--output @/out/x.png|2|--output and --clipboard need --capture KIND
TABLE
[ ! -e "$work/out/x.png" ] && [ ! -e "$work/out/x.gif" ] || fail "a failed capture left a file"

# Standard output that takes nothing: a message and status 1.
(cd "$work" && timeout 30 "$exe" --capture full-screen --output - >/dev/full 2>"$work/stderr")
status=$?
[ "$status" -eq 1 ] || fail "--output - onto a full device: status $status: $(cat "$work/stderr")"
grep -qF "cannot write the picture to standard output" "$work/stderr" ||
  fail "--output - onto a full device: $(cat "$work/stderr")"
