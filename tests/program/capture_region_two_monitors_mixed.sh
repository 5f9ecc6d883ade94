#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# As capture_region_two_monitors.sh, with the toolkit scaling the second monitor's windows by 2
# and the first's not at all (QT_SCREEN_SCALE_FACTORS).
export QT_SCREEN_SCALE_FACTORS="Left=1;Right=2"
source "$(dirname "$0")/capture_region_two_monitors.sh"
