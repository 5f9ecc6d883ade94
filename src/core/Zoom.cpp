// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Zoom.h"

#include <algorithm>
#include <cmath>

#include "core/NumberText.h"

namespace {

// Must stay in ascending order: ZoomedIn takes the first larger step from the front, ZoomedOut the
// first smaller one from the back.
constexpr TZoom kSteps[] = {{1, 8}, {1, 4}, {1, 3}, {1, 2}, {2, 3},  {1, 1}, {3, 2},
                            {2, 1}, {3, 1}, {4, 1}, {8, 1}, {16, 1}, {32, 1}};

bool Less(TZoom a, TZoom b) {
  // Cross-multiplying compares exactly, and holds because both denominators are above zero.
  return a.num * b.den < b.num * a.den;
}

int64_t FloorDiv(int64_t a, int64_t b) {
  // Division in C++ cuts towards zero, so one is taken off when a remainder is left and the signs
  // differ: -1 / 2 gives -1. Otherwise device pixels just before the picture would count as its
  // pixel 0.
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

int32_t PictureOfDevice(TZoom zoom, int64_t device) {
  return int32_t(FloorDiv(device * zoom.den, zoom.num));
}

int64_t DeviceOfPicture(TZoom zoom, int32_t picture) {
  // The first device pixel d with floor(d * den / num) >= picture: ceil(picture * num / den).
  return -FloorDiv(-int64_t(picture) * zoom.num, zoom.den);
}

TRect DeviceRectOf(TZoom zoom, const TRect& r) {
  return Rect(int32_t(DeviceOfPicture(zoom, r.Left)), int32_t(DeviceOfPicture(zoom, r.Top)),
              int32_t(DeviceOfPicture(zoom, r.Right)), int32_t(DeviceOfPicture(zoom, r.Bottom)));
}

int64_t AnchoredDevice(TZoom from, TZoom to, int64_t device) {
  const int32_t picture = PictureOfDevice(from, device);
  const int64_t last = DeviceOfPicture(to, picture + 1) - 1;
  // Below one to one the next picture pixel may start on the same device pixel, putting last
  // before first. At 1/2, picture pixel 1 gives 1 and 0, and 0 is the device pixel that covers it.
  const int64_t first = std::min(DeviceOfPicture(to, picture), last);
  // From 4 to 8, device pixel 22 shows picture pixel 5, which then spans 40 to 47; the scaled
  // place is 44.
  return std::clamp(FloorDiv(device * from.den * to.num, from.num * to.den), first, last);
}

TZoom ZoomedIn(TZoom zoom) {
  for (TZoom step : kSteps)
    if (Less(zoom, step)) return step;
  return std::max(zoom, kSteps[std::size(kSteps) - 1], Less);
}

TZoom ZoomedOut(TZoom zoom) {
  for (auto step = std::rbegin(kSteps); step != std::rend(kSteps); ++step)
    if (Less(*step, zoom)) return *step;
  // A zoom already below the smallest step, as FitZoom can give, is kept rather than raised to
  // 1/8.
  return std::min(zoom, kSteps[0], Less);
}

TZoom FitZoom(int32_t pictureWidth, int32_t pictureHeight, int32_t viewWidth, int32_t viewHeight) {
  const TZoom one{1, 1};
  if (pictureWidth <= 0 || pictureHeight <= 0) return one;
  // At least one device pixel across, however small the view.
  const TZoom byWidth{std::max(viewWidth, 1), pictureWidth};
  const TZoom byHeight{std::max(viewHeight, 1), pictureHeight};
  // A 4000 by 1000 picture in a 1000 by 800 view compares 1, 1/4 and 4/5 and gets 1/4.
  return std::min({one, byWidth, byHeight}, Less);
}

std::string ZoomText(TZoom zoom) {
  const double percent = 100.0 * double(zoom.num) / double(zoom.den);
  if (percent < 20) return FloatToStr(std::round(percent * 10) / 10) + "%";
  return IntToStr(std::llround(percent)) + "%";
}
