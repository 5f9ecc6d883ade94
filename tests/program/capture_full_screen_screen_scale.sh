#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# As capture_full_screen.sh, with the toolkit scaling its windows (QT_SCREEN_SCALE_FACTORS=2, as a desktop set to a
# larger scale does): the picture still holds the screen's real pixels, all of them.
export QT_SCREEN_SCALE_FACTORS=2
source "$(dirname "$0")/capture_full_screen.sh"
