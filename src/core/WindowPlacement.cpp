#include "core/WindowPlacement.h"

#include <algorithm>

namespace {

// Lengths in 64 bits: a left of -2^31 with a width of 2^31 - 1 must not wrap.
int64_t Overlap(int64_t begin, int64_t length, int64_t areaBegin, int64_t areaLength) {
  const int64_t from = std::max(begin, areaBegin);
  const int64_t to = std::min(begin + length, areaBegin + areaLength);
  return std::max<int64_t>(0, to - from);
}

// The length at least minimum and at most room (room wins when the two disagree).
int64_t Fit(int64_t length, int64_t minimum, int64_t room) {
  return std::min(std::max(length, minimum), std::max<int64_t>(room, 0));
}

// The start moved the least it must for [start, start + length) to lie in the area.
int64_t Slide(int64_t start, int64_t length, int64_t areaBegin, int64_t areaLength) {
  return std::max(areaBegin, std::min(start, areaBegin + areaLength - length));
}

}  // namespace

TWindowPlace PlaceOnWorkArea(const TWindowPlace& bounds, const std::vector<TRect>& workAreas,
                             TPoint minimum) {
  if (workAreas.empty())
    return {bounds.Left, bounds.Top, std::max(bounds.Width, minimum.X),
            std::max(bounds.Height, minimum.Y)};
  const TRect* area = &workAreas.front();
  int64_t best = 0;
  for (const TRect& a : workAreas) {
    const int64_t shared = Overlap(bounds.Left, std::max(bounds.Width, 0), a.Left, a.Width()) *
                           Overlap(bounds.Top, std::max(bounds.Height, 0), a.Top, a.Height());
    if (shared > best) {
      best = shared;
      area = &a;
    }
  }
  const int64_t width = Fit(bounds.Width, minimum.X, area->Width());
  const int64_t height = Fit(bounds.Height, minimum.Y, area->Height());
  return {int32_t(Slide(bounds.Left, width, area->Left, area->Width())),
          int32_t(Slide(bounds.Top, height, area->Top, area->Height())), int32_t(width),
          int32_t(height)};
}
