#include "screen/x11/FrameExtents.h"

#include <algorithm>

namespace {
// Larger than any margin a real window declares; larger values are damage, not a frame.
constexpr uint32_t kMaxMargin = 1u << 15;
}  // namespace

std::optional<FrameExtents> FrameExtentsFrom(std::span<const uint32_t> values) {
  if (values.size() < 4) return std::nullopt;
  for (size_t i = 0; i < 4; ++i)
    if (values[i] > kMaxMargin) return std::nullopt;
  return FrameExtents{int32_t(values[0]), int32_t(values[1]), int32_t(values[2]),
                      int32_t(values[3])};
}

TRect WithoutFrameExtents(const TRect& window, const FrameExtents& e) {
  TRect r{window.Left + e.left, window.Top + e.top, window.Right - e.right,
          window.Bottom - e.bottom};
  // Margins wider than the window leave an empty rectangle where the window's middle was.
  if (r.Right < r.Left) r.Left = r.Right = int32_t((int64_t(window.Left) + window.Right) / 2);
  if (r.Bottom < r.Top) r.Top = r.Bottom = int32_t((int64_t(window.Top) + window.Bottom) / 2);
  return r;
}

TRect ClipRect(const TRect& r, const TRect& bounds) {
  TRect c{std::clamp(r.Left, bounds.Left, bounds.Right),
          std::clamp(r.Top, bounds.Top, bounds.Bottom),
          std::clamp(r.Right, bounds.Left, bounds.Right),
          std::clamp(r.Bottom, bounds.Top, bounds.Bottom)};
  if (c.Right < c.Left) c.Right = c.Left;
  if (c.Bottom < c.Top) c.Bottom = c.Top;
  return c;
}
