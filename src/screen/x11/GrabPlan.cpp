/*
 * Works out a grab by cutting rectangles one after another. The width and height both rectangles
 * share, placed at the target's corner, are cut to the bitmap to give fill. Fill is then shifted
 * into root coordinates and cut to the root window to give read, and undoing the shift gives
 * readAt.
 */
#include "screen/x11/GrabPlan.h"

#include <algorithm>
#include <cstdint>

namespace {

// Edges in 64 bits, so that rectangles near the ends of the 32-bit range cannot overflow.
struct Box {
  int64_t left, top, right, bottom;
  bool Empty() const { return right <= left || bottom <= top; }
};

Box Intersect(const Box& a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

TRect ToRect(const Box& b) {
  // Boxes that do not meet leave Intersect with crossed edges; the default rectangle replaces
  // them, so no negative size gets out.
  if (b.Empty()) return {};
  return {int32_t(b.left), int32_t(b.top), int32_t(b.right), int32_t(b.bottom)};
}

}  // namespace

GrabPlan PlanGrab(const TRect& screenRect, const TRect& targetRect, TPoint screenOrigin,
                  TPoint rootSize, TPoint targetSize) {
  GrabPlan plan;
  const int64_t width = std::min(int64_t(screenRect.Right) - screenRect.Left,
                                 int64_t(targetRect.Right) - targetRect.Left);
  const int64_t height = std::min(int64_t(screenRect.Bottom) - screenRect.Top,
                                  int64_t(targetRect.Bottom) - targetRect.Top);
  if (width <= 0 || height <= 0) return plan;

  const Box wanted{targetRect.Left, targetRect.Top, targetRect.Left + width,
                   targetRect.Top + height};
  const Box fill = Intersect(wanted, {0, 0, targetSize.X, targetSize.Y});
  if (fill.Empty()) return plan;
  plan.fill = ToRect(fill);

  // The screen pixels behind fill, in root coordinates.
  const int64_t dx = int64_t(screenRect.Left) + screenOrigin.X - targetRect.Left;
  const int64_t dy = int64_t(screenRect.Top) + screenOrigin.Y - targetRect.Top;
  const Box source{fill.left + dx, fill.top + dy, fill.right + dx, fill.bottom + dy};
  const Box read = Intersect(source, {0, 0, rootSize.X, rootSize.Y});
  if (read.Empty()) return plan;
  plan.read = ToRect(read);
  // With screenRect.Left -10 and the other origins 0, dx is -10: fill columns 0 to 100 want root
  // columns -10 to 90, read starts at 0, and readAt.X is 10.
  plan.readAt = {int32_t(read.left - dx), int32_t(read.top - dy)};
  return plan;
}
