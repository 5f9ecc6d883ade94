// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ZoomedDraw.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The rows' pixels device pixels first .. first + count - 1 start at, and where the last one's
// span ends, held to the rows (size pixels from picture pixel origin).
std::vector<int32_t> Starts(TZoom zoom, int64_t first, int32_t count, int32_t origin,
                            int32_t size) {
  // One entry more than the pixels, so that pixel i covers starts[i] up to, not including,
  // starts[i + 1]. Clamping makes spans off the picture empty: at 1/3 with 7 pixels from origin 0,
  // four device pixels give 0, 3, 6, 7, 7, the last one empty.
  std::vector<int32_t> starts(size_t(count) + 1);
  for (int32_t i = 0; i <= count; ++i)
    starts[size_t(i)] = std::clamp(PictureOfDevice(zoom, first + i) - origin, 0, size);
  return starts;
}

void DrawOneToOne(TBitmap& out, const TBitmap& picture, TPoint origin, const TRect& area) {
  const int32_t left = std::max(area.Left, origin.X);
  const int32_t right = std::min(area.Right, origin.X + picture.Width());
  // Must come before the copy, where a negative width would become a huge size.
  if (right <= left) return;
  const int32_t bottom = std::min(area.Bottom, origin.Y + picture.Height());
  // Rows and columns are in view coordinates here; taking off area's corner gives the place in
  // out, taking off origin the place in picture.
  for (int32_t y = std::max(area.Top, origin.Y); y < bottom; ++y)
    std::memcpy(out.ScanLine(y - area.Top) + 3 * (left - area.Left),
                picture.ScanLine(y - origin.Y) + 3 * (left - origin.X), size_t(right - left) * 3);
}

void DrawNearest(TBitmap& out, const TBitmap& picture, TPoint origin, TZoom zoom,
                 const TRect& area) {
  // Byte offset of the picture pixel each device column shows, worked out once for all rows; -1
  // marks a column off the picture.
  std::vector<int32_t> column(size_t(area.Width()), -1);
  for (int32_t i = 0; i < area.Width(); ++i) {
    const int32_t x = PictureOfDevice(zoom, area.Left + i) - origin.X;
    if (x >= 0 && x < picture.Width()) column[size_t(i)] = 3 * x;
  }
  // No row that passes the range check below is -1, so the first one is always drawn in full.
  int32_t lastRow = -1;
  for (int32_t j = 0; j < area.Height(); ++j) {
    const int32_t y = PictureOfDevice(zoom, area.Top + j) - origin.Y;
    if (y < 0 || y >= picture.Height()) continue;
    uint8_t* to = out.ScanLine(j);
    // Rows that show the same picture row are copies of the first.
    if (y == lastRow) {
      // y never falls as j grows, so an equal y means that row j - 1 was the one drawn or copied
      // just before.
      std::memcpy(to, out.ScanLine(j - 1), size_t(area.Width()) * 3);
      continue;
    }
    lastRow = y;
    const uint8_t* from = picture.ScanLine(y);
    for (int32_t i = 0; i < area.Width(); ++i) {
      const int32_t at = column[size_t(i)];
      if (at < 0) continue;
      to[3 * i] = from[at];
      to[3 * i + 1] = from[at + 1];
      to[3 * i + 2] = from[at + 2];
    }
  }
}

// Averages in two steps: each picture column is summed over the rows of one device row, then those
// sums are added across each device pixel's columns. The spans do not overlap, so each picture
// pixel is read once.
void DrawAveraged(TBitmap& out, const TBitmap& picture, TPoint origin, TZoom zoom,
                  const TRect& area) {
  const std::vector<int32_t> xs = Starts(zoom, area.Left, area.Width(), origin.X, picture.Width());
  const std::vector<int32_t> ys = Starts(zoom, area.Top, area.Height(), origin.Y, picture.Height());
  // The starts never fall, so the first and last bound every column needed. With the area wholly
  // beside the picture they are equal and sums is empty.
  const int32_t x0 = xs.front(), x1 = xs.back();
  // Sums of each picture column over the rows one device row shows.
  std::vector<uint32_t> sums(size_t(x1 - x0) * 3);
  for (int32_t j = 0; j < area.Height(); ++j) {
    const int32_t y0 = ys[size_t(j)], y1 = ys[size_t(j) + 1];
    // An empty span is a device row off the picture. Skipping it, like the empty columns below,
    // also keeps count above zero.
    if (y1 <= y0) continue;
    std::fill(sums.begin(), sums.end(), 0u);
    for (int32_t y = y0; y < y1; ++y) {
      // Starts at column x0, so that byte k of the row belongs to sums[k].
      const uint8_t* from = picture.ScanLine(y) + 3 * x0;
      for (size_t k = 0; k < sums.size(); ++k) sums[k] += from[k];
    }
    uint8_t* to = out.ScanLine(j);
    for (int32_t i = 0; i < area.Width(); ++i) {
      const int32_t a = xs[size_t(i)], b = xs[size_t(i) + 1];
      if (b <= a) continue;
      // Counts only pixels within the picture, so a device pixel partly over its edge is not
      // darkened by the missing ones.
      const uint32_t count = uint32_t(b - a) * uint32_t(y1 - y0);
      for (int c = 0; c < 3; ++c) {
        uint32_t sum = 0;
        for (int32_t x = a; x < b; ++x) sum += sums[size_t(x - x0) * 3 + size_t(c)];
        // Adding half of count rounds to nearest: 10 and 13 give (23 + 1) / 2 = 12.
        to[3 * i + c] = uint8_t((sum + count / 2) / count);
      }
    }
  }
}

}  // namespace

void DrawZoomed(TBitmap& out, const TBitmap& picture, TZoom zoom, const TRect& area,
                TPoint origin) {
  // The drawing functions step three bytes per pixel in both bitmaps, so picture must be 24-bit as
  // well.
  out.SetPixelFormat(TPixelFormat::pf24bit);
  out.SetSize(std::max(area.Width(), 0), std::max(area.Height(), 0));
  if (out.Empty() || picture.Empty()) return;
  // The parts are compared with each other, not with 1, since a fraction need not be reduced: 2/2
  // is one to one too.
  if (zoom.num == zoom.den)
    DrawOneToOne(out, picture, origin, area);
  else if (zoom.num > zoom.den)
    DrawNearest(out, picture, origin, zoom, area);
  else
    DrawAveraged(out, picture, origin, zoom, area);
}
