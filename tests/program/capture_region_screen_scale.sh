#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# As capture_region.sh, with the toolkit scaling its windows (QT_SCREEN_SCALE_FACTORS=2): the overlay shows the
# frozen screen one to one, a click marks the pixel under the pointer, and the saved region is
# exactly the rectangle clicked.
export QT_SCREEN_SCALE_FACTORS=2
source "$(dirname "$0")/capture_region.sh"
