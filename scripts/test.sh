#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds and runs every test; then builds the whole project again with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/) and runs every test there; then
# replays the fuzz corpora under the sanitizers (fuzz/run.sh --replay). The plain run comes first
# so that an ordinary failure shows early.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
began=$SECONDS
mark=$SECONDS
stage_done() {
  echo "== $1: $((SECONDS - mark)) s (total $((SECONDS - began)) s)"
  mark=$SECONDS
}

# clang and its runtimes are for the fuzz replay; one install for everything.
"$root/scripts/bootstrap.sh" clang libclang-rt-14-dev
stage_done "install"

"$root/scripts/build.sh" "$root/build"
stage_done "build"
(cd "$root/build" && ctest --output-on-failure --timeout 300 -j1)
stage_done "tests"

asan=$root/build-asan
"$root/scripts/build.sh" "$asan" -DTOLVANE_SANITIZE=ON -DTOLVANE_BENCH=OFF
stage_done "sanitizer build"
# Memory that Qt and the libraries it loads (fontconfig, D-Bus, GLib, the Wayland client) keep
# until exit and never free; seen as an occasional libdbus "leak" after the X11 tests, and as
# libwayland-client's when `tolvane --capture` hands its capture over on Wayland and ends at once.
# Nothing of ours is suppressed.
cat >"$asan/lsan.supp" <<'SUPP'
leak:libQt6
leak:libfontconfig
leak:libdbus-1
leak:libglib-2.0
leak:libwayland-client
SUPP
(
  cd "$asan"
  export ASAN_OPTIONS=detect_leaks=1
  export LSAN_OPTIONS=suppressions=$asan/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --output-on-failure --timeout 600 -j1
)
stage_done "sanitizer tests"

"$root/fuzz/run.sh" --replay
