// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RegionGeometry.h"

#include <cstddef>
#include <cstdint>

namespace {

// Small enough that left + width, at most 131070, cannot overflow an edge.
constexpr int32_t kLargest = 65535;

// Reads the digits at text[at] on; none, too many or too large a number gives none.
std::optional<int32_t> Number(const std::string& text, size_t& at) {
  const size_t start = at;
  int32_t value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + (text[at] - '0');
    // Checked after each digit, so value is at most 65535 before the next multiplication and the
    // result fits in 32 bits.
    if (value > kLargest) return std::nullopt;
    ++at;
  }
  // Tells missing digits from a written 0, which is a valid left or top.
  if (at == start) return std::nullopt;
  return value;
}

// The number after the separator at text[at], which must be sep.
std::optional<int32_t> After(char sep, const std::string& text, size_t& at) {
  if (at >= text.size() || text[at] != sep) return std::nullopt;
  ++at;
  return Number(text, at);
}

}  // namespace

// The four reads share at and must run in this order. A failed read does not stop the later ones;
// the one test below rejects the whole text, trailing characters included. "800x600+10+20" gives
// the edges 10, 20, 810, 620.
std::optional<TRect> ParseRegionGeometry(const std::string& text) {
  size_t at = 0;
  const std::optional<int32_t> width = Number(text, at);
  const std::optional<int32_t> height = After('x', text, at);
  const std::optional<int32_t> left = After('+', text, at);
  const std::optional<int32_t> top = After('+', text, at);
  if (!width || !height || !left || !top || at != text.size() || *width == 0 || *height == 0)
    return std::nullopt;
  return Rect(*left, *top, *left + *width, *top + *height);
}

std::string RegionGeometryText(const TRect& rect) {
  // A negative left of -5 is written "+-5", a form ParseRegionGeometry refuses.
  return std::to_string(rect.Width()) + "x" + std::to_string(rect.Height()) + "+" +
         std::to_string(rect.Left) + "+" + std::to_string(rect.Top);
}

bool RectInside(const TRect& rect, const TRect& area) {
  // Touching edges count as inside, so an area lies inside itself.
  return rect.Left >= area.Left && rect.Top >= area.Top && rect.Right <= area.Right &&
         rect.Bottom <= area.Bottom;
}
