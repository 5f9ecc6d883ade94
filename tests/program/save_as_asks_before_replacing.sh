#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two captures, each followed by File > Save As and Enter in the dialog: the first writes
# screenshot.jpg; the second asks whether to replace it, once, with No the default. Enter keeps
# the first screenshot untouched; Save As again and Yes replaces it.
source "$(dirname "$0")/lib.bash"
# The dialog proposes screenshot.jpg in the program's current folder: a folder of the test's own,
# which finds the language files as the repository does.
mkdir -p "$work/out"
ln -s "$root/language" "$work/out/language"
shot=$work/out/screenshot.jpg
launch_in_out() {
  (cd "$work/out" && exec "$exe") >"$work/out.log" 2>&1 &
  app_pid=$!
  main_window=""
  poll _main_shown || fail "main window did not appear"
}

# File > Save As, Enter in the dialog as it opens.
save_as_proposed() {
  focus_main
  keys alt+f a
  wait_window '^Save As$'
  local dialog=$found
  wait_focus "$dialog"
  keys Return
  wait_gone "$dialog" "the Save As dialog"
}

# Waits for the question box; sets box.
wait_question() {
  wait_dialog '^Tolvane 1\.0$'
  box=$found
  wait_focus "$box"
}

launch_in_out
capture_by_key ctrl+shift+f
save_as_proposed
poll test -s "$shot" || fail "the first Save As wrote no $shot"
[ -z "$(program_windows '^Tolvane 1\.0$' | grep -vx "$main_window")" ] ||
  fail "the first Save As, onto a new name, asked a question"
cp "$shot" "$work/first.jpg"
inode=$(stat -c %i "$shot")

capture_by_key ctrl+shift+f
save_as_proposed
wait_question
# No is the default: Enter keeps the file.
keys Return
wait_gone "$box" "the question"
[ -z "$(program_windows '^Tolvane 1\.0$' | grep -vx "$main_window")" ] ||
  fail "a second box followed the question"
[ "$(stat -c %i "$shot")" = "$inode" ] && cmp -s "$shot" "$work/first.jpg" ||
  fail "answering No still replaced $shot"
[ "$(ls -A "$work/out")" = "$(printf 'language\nscreenshot.jpg')" ] ||
  fail "answering No left files behind: $(ls -A "$work/out" | tr '\n' ' ')"

save_as_proposed
wait_question
keys alt+y
wait_gone "$box" "the question"
poll _replaced "$shot" "$inode" || fail "answering Yes did not replace $shot"
