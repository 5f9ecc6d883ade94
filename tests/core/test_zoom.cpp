// SPDX-License-Identifier: GPL-3.0-or-later
// The view's zoom: its steps, the fit, its text, the mapping between device and picture pixels,
// and the view's pixels made at a zoom.
#include <gtest/gtest.h>

#include "core/Canvas.h"
#include "core/NumberText.h"
#include "core/Zoom.h"
#include "core/ZoomedDraw.h"
#include "support/TestSupport.h"

using testing_support::PatternBitmap;
using testing_support::SamePixels;

TEST(Zoom, StepsGoFromAnEighthToThirtyTwoTimesAndAZoomBetweenStepsGoesToTheNextOne) {
  const std::vector<TZoom> steps = {{1, 8}, {1, 4}, {1, 3}, {1, 2}, {2, 3},  {1, 1}, {3, 2},
                                    {2, 1}, {3, 1}, {4, 1}, {8, 1}, {16, 1}, {32, 1}};
  const char* texts[] = {"12.5%", "25%",  "33%",  "50%",  "67%",   "100%", "150%",
                         "200%",  "300%", "400%", "800%", "1600%", "3200%"};
  TZoom in{1, 8}, out{32, 1};
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(in, steps[i]) << i;
    EXPECT_EQ(out, steps[steps.size() - 1 - i]) << i;
    EXPECT_EQ(ZoomText(steps[i]), texts[i]);
    in = ZoomedIn(in);
    out = ZoomedOut(out);
  }
  EXPECT_EQ(in, (TZoom{32, 1})) << "the last step stays";
  EXPECT_EQ(out, (TZoom{1, 8}));
  // A fitted zoom between two steps, and one beyond the last.
  EXPECT_EQ(ZoomedIn(TZoom{700, 3840}), (TZoom{1, 4}));
  EXPECT_EQ(ZoomedOut(TZoom{700, 3840}), (TZoom{1, 8}));
  EXPECT_EQ(ZoomedOut(TZoom{1, 20}), (TZoom{1, 20}));
  EXPECT_EQ(ZoomedIn(TZoom{1, 20}), (TZoom{1, 8}));
  EXPECT_EQ((TZoom{2, 4}), (TZoom{1, 2})) << "equal fractions are the same zoom";
  EXPECT_EQ(ZoomText(TZoom{700, 3840}), "18.2%");
  EXPECT_EQ(ZoomText(TZoom{1400, 3840}), "36%");
  FormatSettings.DecimalSeparator = ',';
  EXPECT_EQ(ZoomText(TZoom{1, 8}), "12,5%") << "the user's decimal separator";
  FormatSettings.DecimalSeparator = '.';
}

TEST(Zoom, DeviceAndPicturePixelsMapBothWaysAtEveryZoom) {
  struct Case {
    TZoom zoom;
    int64_t device;
    int32_t picture;   // the picture pixel the device pixel shows
    int64_t deviceOf;  // the first device pixel showing that picture pixel
  } cases[] = {{{1, 1}, 37, 37, 37},  {{8, 1}, 37, 4, 32},   {{8, 1}, -1, -1, -8},
               {{3, 2}, 37, 24, 36},  {{3, 2}, 36, 24, 36},  {{1, 3}, 37, 111, 37},
               {{2, 3}, 37, 55, 37},  {{2, 3}, -1, -2, -1},  {{1, 8}, 37, 296, 37},
               {{32, 1}, 100, 3, 96}, {{700, 3840}, 1, 5, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(PictureOfDevice(c.zoom, c.device), c.picture) << c.zoom.num << "/" << c.zoom.den;
    EXPECT_EQ(DeviceOfPicture(c.zoom, c.picture), c.deviceOf) << c.zoom.num << "/" << c.zoom.den;
  }
  // Every device pixel from the first showing a picture pixel to the next one's shows it.
  for (TZoom z : {TZoom{3, 2}, TZoom{2, 3}, TZoom{8, 1}, TZoom{700, 3840}})
    for (int32_t p = -5; p < 50; ++p)
      for (int64_t d = DeviceOfPicture(z, p); d < DeviceOfPicture(z, p + 1); ++d)
        ASSERT_EQ(PictureOfDevice(z, d), p) << z.num << "/" << z.den << " at " << d;
  EXPECT_EQ(DeviceRectOf(TZoom{4, 1}, Rect(1, 2, 3, 5)), Rect(4, 8, 12, 20));
}

TEST(Zoom, ZoomingAboutAPointKeepsThePicturePixelThere) {
  const TZoom zooms[] = {{1, 8}, {1, 3}, {2, 3}, {1, 1}, {3, 2}, {8, 1}, {32, 1}, {700, 3840}};
  for (TZoom from : zooms)
    for (TZoom to : zooms)
      for (int64_t device : {0, 1, 7, 100, 333}) {
        const int64_t after = AnchoredDevice(from, to, device);
        const int32_t picture = PictureOfDevice(from, device);
        // The device pixel after shows it, or (below one to one) its picture pixels hold it.
        if (to.num >= to.den) {
          EXPECT_EQ(PictureOfDevice(to, after), picture);
        } else {
          EXPECT_LE(PictureOfDevice(to, after), picture);
          EXPECT_GT(PictureOfDevice(to, after + 1), picture);
        }
      }
  // The place within the pixel stays too: the left edge of the view's first pixel stays put.
  EXPECT_EQ(AnchoredDevice(TZoom{1, 1}, TZoom{8, 1}, 0), 0);
  EXPECT_EQ(AnchoredDevice(TZoom{1, 1}, TZoom{8, 1}, 10), 80);
  EXPECT_EQ(AnchoredDevice(TZoom{8, 1}, TZoom{1, 1}, 85), 10);
  EXPECT_EQ(AnchoredDevice(TZoom{1, 1}, TZoom{1, 4}, 10), 2);
}

TEST(Zoom, FitShowsTheWholePictureAndNeverEnlargesIt) {
  struct Case {
    int w, h, viewW, viewH;
    TZoom zoom;
  } cases[] = {
      {3840, 2160, 960, 800, {960, 3840}},   // the width decides
      {3840, 2160, 2000, 540, {540, 2160}},  // the height decides
      {300, 200, 960, 800, {1, 1}},          // a small picture stays at 100 %
      {300, 200, 0, 0, {1, 300}},            // no room: one device pixel across
  };
  for (const Case& c : cases) {
    const TZoom z = FitZoom(c.w, c.h, c.viewW, c.viewH);
    EXPECT_EQ(z, c.zoom) << c.w << "x" << c.h << " in " << c.viewW << "x" << c.viewH;
    if (c.viewW > 0) {
      EXPECT_LE(DeviceOfPicture(z, c.w), c.viewW);
      EXPECT_LE(DeviceOfPicture(z, c.h), c.viewH);
    }
  }
}

TEST(ZoomedDraw, EnlargedPixelsAreSquaresAndReducedOnesAverageTheirBlock) {
  const TBitmap picture = PatternBitmap(24, 16, 9);
  // Above one to one each device pixel is the picture pixel it maps to, over any part.
  for (TZoom z : {TZoom{1, 1}, TZoom{3, 2}, TZoom{8, 1}}) {
    const TRect area = Rect(5, 3, 5 + 40, 3 + 30);
    TBitmap out;
    DrawZoomed(out, picture, z, area);
    ASSERT_EQ(out.Width(), 40);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const int px = PictureOfDevice(z, area.Left + x), py = PictureOfDevice(z, area.Top + y);
        if (px >= picture.Width() || py >= picture.Height()) continue;
        ASSERT_EQ(out.Pixel(x, y), picture.Pixel(px, py)) << z.num << "/" << z.den << " " << x;
      }
  }
  // At a quarter a device pixel is the rounded mean of its 4 x 4 block, channel by channel.
  TBitmap out;
  DrawZoomed(out, picture, TZoom{1, 4}, Rect(1, 1, 6, 4));
  ASSERT_EQ(out.Width(), 5);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      if (4 * (x + 1) >= picture.Width() || 4 * (y + 1) >= picture.Height()) continue;
      for (int shift : {0, 8, 16}) {
        int sum = 0;
        for (int j = 0; j < 4; ++j)
          for (int i = 0; i < 4; ++i)
            sum += int(picture.Pixel(4 * (x + 1) + i, 4 * (y + 1) + j) >> shift & 0xFF);
        ASSERT_EQ(int(out.Pixel(x, y) >> shift & 0xFF), (sum + 8) / 16) << x << "," << y;
      }
    }
  // A part drawn alone equals the same part of the whole: exposed pieces join without seams.
  for (TZoom z : {TZoom{2, 3}, TZoom{700, 2000}, TZoom{3, 2}}) {
    const TRect whole = Rect(0, 0, int(DeviceOfPicture(z, 24)), int(DeviceOfPicture(z, 16)));
    TBitmap all, part;
    DrawZoomed(all, picture, z, whole);
    const TRect piece = Rect(1, 2, whole.Right - 1, whole.Bottom);
    DrawZoomed(part, picture, z, piece);
    TBitmap expected(piece.Width(), piece.Height());
    CopyRect(expected, Rect(0, 0, piece.Width(), piece.Height()), all, piece);
    EXPECT_TRUE(SamePixels(expected, part)) << z.num << "/" << z.den;
    // Drawn from only the picture pixels it shows (the view's part with its marks), the same.
    const TRect shows = Rect(PictureOfDevice(z, piece.Left), PictureOfDevice(z, piece.Top),
                             std::min(PictureOfDevice(z, piece.Right) + 1, 24),
                             std::min(PictureOfDevice(z, piece.Bottom) + 1, 16));
    TBitmap rows(shows.Width(), shows.Height()), fromRows;
    CopyRect(rows, Rect(0, 0, shows.Width(), shows.Height()), picture, shows);
    DrawZoomed(fromRows, rows, z, piece, TPoint{shows.Left, shows.Top});
    EXPECT_TRUE(SamePixels(expected, fromRows)) << "from its rows, " << z.num << "/" << z.den;
  }
}
