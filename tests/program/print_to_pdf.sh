#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# File > Print (Ctrl+P) and Enter in the print dialog, whose only printer here prints to a PDF file
# it names after the picture's file in the home folder: the file's page, drawn by pdftoppm at 96
# dots to the inch, shows the picture at its own size, centred, on a page turned for a wide
# picture. A second print of a tall picture turns the page back.
source "$(dirname "$0")/lib.bash"
export HOME=$work/home
mkdir -p "$HOME" "$work/pictures"
pixels make-quarters "$work/pictures/wide.bmp" 150 90
pixels make-quarters "$work/pictures/tall.bmp" 70 110

# Prints with the dialog's proposal and checks the page: $1 the file printed, $2 x $3 its size,
# $4 "wide" or "tall" for the page's shape.
print_and_check() {
  focus_main
  keys ctrl+p
  wait_window '^Print$'
  local dialog=$found pdf=$HOME/$(basename "$1" .bmp).pdf
  wait_focus "$dialog"
  keys Return
  wait_gone "$dialog" "the print dialog"
  # The file is written while the print runs; its end mark comes last.
  poll _pdf_complete "$pdf" || fail "printing wrote no complete $pdf"
  pdftoppm -r 96 -png -singlefile "$pdf" "$work/page" || fail "pdftoppm cannot read $pdf"
  local shown
  shown=$(pixels printed-quarters "$work/page.png" "$2" "$3" 2>&1) || fail "$shown"
  read -r _ _ _ _ page_w page_h <<<"$shown"
  if [ "$4" = wide ]; then [ "$page_w" -gt "$page_h" ]; else [ "$page_w" -lt "$page_h" ]; fi ||
    fail "the page for a $4 picture is $page_w x $page_h"
  rm -f "$pdf" "$work/page.png"
}
_pdf_complete() { tail -c 8 "$1" 2>/dev/null | grep -q '%%EOF'; }

start_program "$work/pictures/wide.bmp"
print_and_check "$work/pictures/wide.bmp" 150 90 wide
open_file "$work/pictures/tall.bmp"
print_and_check "$work/pictures/tall.bmp" 70 110 tall
grep -i 'error\|cannot' "$work/out.log" && fail "the program complained while printing"
exit 0
