#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# With the program running on a session bus, "tolvane --capture full-screen" from another process
# takes the capture in the running copy: its main window hides and comes back holding exactly the
# screen, and the second process ends at once with 0 (had it started a program of its own, it
# would still run). The bus refuses a kind that is not one of the four.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/out"
private_session_bus
start_program
poll _holds_name || fail "the program did not take its name on the session bus"
start_logo

hide_main
activate "$logo_window"
park_pointer
still_screen "$work/screen.xwd"
watch_main
(cd "$root" && exec timeout 30 "$exe" --capture full-screen) >"$work/second.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the second process ended with $status: $(cat "$work/second.log")"
wait_main_back
save_as "$work/out/full.bmp"
pixels screen-part "$work/out/full.bmp" "$work/screen.xwd" 0 0 "$screen_width" "$screen_height" ||
  fail "the saved picture is not the screen"

reply=$(dbus-send --session --print-reply --dest=org.example.Tolvane /org/example/Tolvane \
  org.example.Tolvane.Capture string:/tmp/anything 2>&1) && fail "the bus took a made-up kind: $reply"
grep -q 'org.freedesktop.DBus.Error.InvalidArgs' <<<"$reply" || fail "unclear refusal: $reply"
grep -qF 'full-screen, active-window, region, all-screens' <<<"$reply" || fail "the refusal names no kinds: $reply"
