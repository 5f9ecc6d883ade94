# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fake clipboard manager (fake_clipboard_manager.c) into $work and starts it, keeping
# what it is handed in the folder $1 and logging to $work/manager.log; waits until it owns
# CLIPBOARD_MANAGER and sets manager_pid. The sourcing script has work, root, poll and fail.
start_clipboard_manager() {
  # shellcheck disable=SC2046 # the flags are separate words
  cc -O1 -o "$work/manager" "$root/tests/support/fake_clipboard_manager.c" $(pkg-config --cflags --libs xcb) ||
    fail "cannot build the fake clipboard manager"
  mkdir -p "$1"
  "$work/manager" "$1" >"$work/manager.log" 2>&1 &
  manager_pid=$!
  if ! poll grep -q managing "$work/manager.log"; then
    kill "$manager_pid" 2>/dev/null
    fail "the fake manager did not start: $(cat "$work/manager.log")"
  fi
}
