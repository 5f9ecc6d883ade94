#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# As capture_full_screen.sh, with the toolkit scaling its windows (QT_SCALE_FACTOR=1.25).
export QT_SCALE_FACTOR=1.25
source "$(dirname "$0")/capture_full_screen.sh"
