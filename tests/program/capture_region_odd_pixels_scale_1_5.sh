#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# As capture_region_odd_pixels.sh at QT_SCALE_FACTOR=1.5, with corners whose units are not whole
# (701 / 1.5 = 467.33, 557 / 1.5 = 371.33), and one at the screen's last pixel (1279 / 1.5 = 852.67,
# in a window 853.33 units wide).
export QT_SCALE_FACTOR=1.5
corners=("701 555 333 201" "335 203 701 557" "701 557 335 203" "1 3 1279 799")
source "$(dirname "$0")/capture_region_odd_pixels.sh"
