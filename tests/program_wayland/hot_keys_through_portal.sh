#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where the desktop portal offers global shortcuts (here the test suite's stand-in, on a bus of
# its own), the program binds its three captures there with the hot keys' combinations as the
# preferred triggers and its hints as descriptions, gives no advice box, and a shortcut the desktop
# says was pressed runs its capture: the full screen, equal to grim's picture.
source "$(dirname "$0")/lib.bash"
start_stand_in_portal
mkdir -p "$work/out"
screen_picture "$work/screen.ppm"
start_program --no-box
_bound_three() { [ "$(grep -c '^bound ' "$work/portal.log")" -eq 3 ]; }
poll _bound_three || fail "the program did not bind three shortcuts: $(cat "$work/portal.log")"
expected=$(printf 'bound %s\n' "full-screen	CTRL+SHIFT+f	Capture Full Screen" \
  "active-window	CTRL+SHIFT+a	Capture Active Window" "region	CTRL+SHIFT+r	Capture Region")
[ "$(grep '^bound ' "$work/portal.log")" = "$expected" ] ||
  fail "the shortcuts bound are not the captures': $(cat "$work/portal.log")"
[ "$(views | awk -v pid="$app_pid" '$1 == pid' | wc -l)" -eq 1 ] || fail "a box came with the main window"

dbus-send --session --type=method_call --dest=org.freedesktop.portal.Desktop \
  /org/freedesktop/portal/desktop org.example.TolvaneTest.Activate string:full-screen ||
  fail "cannot press the shortcut"
poll _shown_at_least 1 || fail "no capture after the shortcut: $(cat "$work/portal.log")"
save_as "$work/out/full.bmp"
pixels same-pixels "$work/screen.ppm" "$work/out/full.bmp" || fail "the saved picture is not the screen"
# By now a box about hot keys would long be up.
[ "$(views | awk -v pid="$app_pid" '$1 == pid' | wc -l)" -eq 1 ] || fail "a box came up: $(views | tr '\n' ';')"
