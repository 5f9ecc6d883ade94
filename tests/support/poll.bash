# SPDX-License-Identifier: GPL-3.0-or-later
# Polls "$@" every 50 ms for up to $limit seconds (the sourcing script sets limit); returns its
# last status.
poll() {
  local i
  for ((i = 0; i < limit * 20; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  "$@"
}
