// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QColor>

#include "core/Types.h"

// A TColor (red in the low byte) as the toolkit takes it, and back.
inline QColor QColorOf(TColor color) {
  return QColor(int(color & 0xff), int((color >> 8) & 0xff), int((color >> 16) & 0xff));
}
inline TColor TColorOf(const QColor& color) {
  return RGBColor(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()));
}
