# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# The mark tests' steps, sourced after lib.bash: a patterned picture opened with a mark tool chosen
# by the settings file, the pointer moved in picture pixels, Ctrl+S, and checks of the saved file.
mkdir -p "$work/in"
pixels make-bmp "$work/original.bmp" 300 200 4
red=(255 0 0)

# Where the view shows the picture's top-left pixel on the screen: sets ox, oy.
_picture_shown() {
  xwd -root -silent >"$work/screen.xwd" 2>/dev/null || return 1
  read -r ox oy < <(pixels find-on-screen "$work/original.bmp" "$work/screen.xwd" 2>/dev/null)
  [ -n "${ox:-}" ]
}

# Starts the program with the tool $1 on a fresh copy of the picture; sets file.
start_marking() {
  printf '[Configuration]\nMark Tool=%s\n' "$1" >"$work/tolvane.ini"
  file=$work/in/$1.bmp
  cp "$work/original.bmp" "$file"
  start_program "$file"
  focus_main
  ox="" oy=""
  poll _picture_shown || fail "the picture $file is not shown"
}

# Presses at picture pixel $1,$2, moves to $3,$4 in steps and releases there.
drag() {
  local i
  xdotool mousemove $((ox + $1)) $((oy + $2)) mousedown 1
  for ((i = 1; i <= 8; i++)); do
    xdotool mousemove $((ox + $1 + ($3 - $1) * i / 8)) $((oy + $2 + ($4 - $2) * i / 8))
  done
  xdotool mouseup 1
}

click() { xdotool mousemove $((ox + $1)) $((oy + $2)) click 1; }

# Saves with Ctrl+S over the opened file.
save() {
  focus_main
  local before
  before=$(stat -c %i "$file")
  keys ctrl+s
  poll _replaced "$file" "$before" || fail "Ctrl+S did not replace $file"
}

end_program() {
  kill "$app_pid"
  wait_exit
}

save_and_end() {
  save
  end_program
}

# The clipboard holds the picture of the file $1 as PNG.
_copy_of() {
  timeout 10 xclip -selection clipboard -t image/png -o >"$work/copied.png" 2>/dev/null &&
    pixels same-pixels "$1" "$work/copied.png" >/dev/null 2>&1
}

# The saved file is the original outside x y w h.
only_inside() {
  pixels unchanged-outside "$work/original.bmp" "$file" "$@" ||
    fail "$file changed outside $* (picture pixels x y width height)"
}

