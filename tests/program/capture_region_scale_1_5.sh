#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# As capture_region.sh, with the toolkit scaling its windows (QT_SCALE_FACTOR=1.5).
export QT_SCALE_FACTOR=1.5
source "$(dirname "$0")/capture_region.sh"
