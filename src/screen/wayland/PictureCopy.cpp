/*
 * Cuts a rectangle out of a picture of the screen row by row, clipping first to the target and the
 * rectangle's size, then to the picture.
 */
#include "screen/wayland/PictureCopy.h"

#include <algorithm>
#include <cstring>

void CopyScreenPart(const TBitmap& picture, TPoint origin, TBitmap& target, const TRect& screenRect,
                    const TRect& targetRect) {
  // The target's rectangle, clipped to the target; each of its pixels comes from one screen pixel.
  const int32_t left = std::max(targetRect.Left, 0);
  const int32_t top = std::max(targetRect.Top, 0);
  const int32_t right =
      std::min({targetRect.Right, target.Width(), targetRect.Left + screenRect.Width()});
  const int32_t bottom =
      std::min({targetRect.Bottom, target.Height(), targetRect.Top + screenRect.Height()});
  for (int32_t y = top; y < bottom; ++y) {
    uint8_t* row = target.ScanLine(y);
    // Blackening first covers rows and columns off the picture; the max keeps a negative width
    // from turning into a huge size_t.
    std::memset(row + 3 * size_t(left), 0, 3 * size_t(std::max(right - left, 0)));
    const int32_t py = screenRect.Top + (y - targetRect.Top) - origin.Y;
    if (py < 0 || py >= picture.Height()) continue;
    // Picture x of the target's column left.
    const int32_t px0 = screenRect.Left + (left - targetRect.Left) - origin.X;
    // With px0 = -5, 20 columns wanted and a picture 100 wide, from is 5 and to is 20: five
    // columns stay black, fifteen are copied.
    const int32_t from = std::max(0, -px0);
    const int32_t to = std::min(right - left, picture.Width() - px0);
    if (to > from)
      std::memcpy(row + 3 * size_t(left + from), picture.ScanLine(py) + 3 * size_t(px0 + from),
                  3 * size_t(to - from));
  }
}
