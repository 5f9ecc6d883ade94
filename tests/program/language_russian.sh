#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Help > Language > Russian switches the texts at once (the About box's title among them); Exit
# then writes Language=Russian into the settings file beside the program, and the next start
# shows the Russian texts again.
source "$(dirname "$0")/lib.bash"
text_of() { sed -n "s/^$2=//p" "$root/language/$1" | tr -d '\r'; }
english_about=$(text_of english.ini 'AboutBox->Caption')
russian_about=$(text_of russian.ini 'AboutBox->Caption')
[ -n "$english_about" ] && [ -n "$russian_about" ] || fail "language files lack AboutBox->Caption"
# The Russian menus are reached by their own accelerators, typed as Cyrillic keys.
for entry in 'Help1->Caption=&С' 'File1->Caption=&Ф' 'AExit->Caption=&В'; do
  grep -q "^$entry" "$root/language/russian.ini" || fail "russian.ini no longer has $entry..."
done
help_ru=alt+Cyrillic_es file_ru=alt+Cyrillic_ef exit_ru=Cyrillic_ve
map_keysyms Cyrillic_es Cyrillic_ef Cyrillic_ve

# Opens the About box from the Help menu opened with $1 (About sits just above Language, the last
# item), checks its title against $2 and closes it with Enter.
check_about() {
  focus_main
  keys "$1" Up Up Return
  wait_dialog '.'
  local about=$found title
  title=$(xdotool getwindowname "$about")
  [ "$title" = "$2" ] || fail "the About box is titled '$title', expected '$2'"
  wait_focus "$about"
  keys Return
  wait_gone "$about" "the About box"
}

start_program
check_about alt+h "$english_about"
focus_main
keys alt+h Up Right Down Return  # Help > Language > Russian (below English)
check_about "$help_ru" "$russian_about"
focus_main
keys "$file_ru" "$exit_ru"
wait_exit 10
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code"
grep -qx 'Language=Russian' "$work/tolvane.ini" ||
  fail "the settings file does not keep Russian: $(cat "$work/tolvane.ini")"

start_program
check_about "$help_ru" "$russian_about"
focus_main
keys Escape
wait_exit 10
grep -qx 'Language=Russian' "$work/tolvane.ini" ||
  fail "the settings file lost Russian at the second exit: $(cat "$work/tolvane.ini")"
