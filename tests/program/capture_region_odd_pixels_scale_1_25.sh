#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# As capture_region_odd_pixels.sh at QT_SCALE_FACTOR=1.25, with corners whose units are not whole
# (703 / 1.25 = 562.4, 559 / 1.25 = 447.2), and one at the screen's last pixel.
export QT_SCALE_FACTOR=1.25
corners=("703 559 333 209" "333 209 703 559" "1 3 1279 799")
source "$(dirname "$0")/capture_region_odd_pixels.sh"
