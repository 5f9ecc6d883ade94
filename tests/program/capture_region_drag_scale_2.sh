#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# As capture_region_drag.sh, with the toolkit scaling its windows (QT_SCALE_FACTOR=2): the press
# and the release mark the pixels under the pointer, and the dimming stays one to one.
export QT_SCALE_FACTOR=2
source "$(dirname "$0")/capture_region_drag.sh"
