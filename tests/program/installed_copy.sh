#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An installed copy, run by a user who may not write where it is installed and started from another
# folder (as the desktop's menu starts it): Help > Language > Russian finds the Russian texts among
# the installed files (the About box's title changes), Exit writes the settings into that user's
# settings folder, which it creates, and the program ends without a box. A settings file that
# another user left beside the installed program (one run as root makes one) is not this user's:
# it is neither read nor written.
source "$(dirname "$0")/lib.bash"
build=${TOLVANE_BINARY_DIR:?}
prefix=$work/prefix
home=$work/home
trap 'chmod -R u+w "$prefix" 2>/dev/null; cleanup' EXIT
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(cat "$work/install.log")"
# As one run of the installed copy by root leaves it: English, at another place.
left_behind='[Configuration]\nLanguage=English\nForm Left=11\nForm Top=12\nForm Width=613\nForm Height=414\n'
printf "$left_behind" >"$prefix/bin/tolvane.ini"
# Nobody may write beside the installed program, the tests' own user included.
chmod -R a-w "$prefix"
chmod 755 "$work"
mkdir -p "$home/elsewhere" "$home/no-data"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi

installed=$prefix/share/tolvane/language
text_of() { sed -n "s/^$2=//p" "$installed/$1" | tr -d '\r'; }
russian_about=$(text_of russian.ini 'AboutBox->Caption')
[ -n "$russian_about" ] || fail "the installed russian.ini lacks AboutBox->Caption"
grep -q '^Help1->Caption=&С' "$installed/russian.ini" || fail "russian.ini no longer has Help1->Caption=&С..."
map_keysyms Cyrillic_es

# No data folders of the XDG rules: the texts can only come from beside the installed program.
(cd "$home/elsewhere" &&
  exec "${as_user[@]}" env HOME="$home" XDG_CONFIG_HOME="$home/config" \
    XDG_DATA_HOME="$home/no-data" XDG_DATA_DIRS="$home/no-data" "$prefix/bin/tolvane") \
  >"$work/out.log" 2>&1 &
app_pid=$!
poll _main_shown || fail "main window did not appear: $(cat "$work/out.log")"

focus_main
keys alt+h Up Right Down Return # Help > Language > Russian
focus_main
keys alt+Cyrillic_es Up Up Return # Help > About, in Russian
wait_dialog '.'
about=$found
title=$(xdotool getwindowname "$about")
[ "$title" = "$russian_about" ] || fail "the About box is titled '$title', expected '$russian_about'"
wait_focus "$about"
keys Return
wait_gone "$about" "the About box"

focus_main
keys Escape
# A box at exit (a settings file it could not write) would keep the program running.
wait_exit 10
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code: $(cat "$work/out.log")"
! grep -q 'Unable' "$work/out.log" || fail "$(cat "$work/out.log")"
settings=$home/config/tolvane/tolvane.ini
[ -f "$settings" ] || fail "no settings in the user's folder: $(find "$home" | tr '\n' ' ')"
grep -qx 'Language=Russian' "$settings" || fail "the settings do not keep Russian: $(cat "$settings")"
grep -q '^Form Width=' "$settings" || fail "the settings lack the window's size: $(cat "$settings")"
[ "$(cat "$prefix/bin/tolvane.ini")" = "$(printf "$left_behind")" ] ||
  fail "the other user's settings beside the installed program changed: $(cat "$prefix/bin/tolvane.ini")"
! grep -qx 'Form Width=613' "$settings" || fail "the other user's settings were read: $(cat "$settings")"
if [ "$(id -u)" -eq 0 ]; then
  [ "$(stat -c %U "$settings")" = nobody ] || fail "the settings belong to $(stat -c %U "$settings"), not the user"
fi
