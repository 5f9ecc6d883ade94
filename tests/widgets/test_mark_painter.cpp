// SPDX-License-Identifier: GPL-3.0-or-later
// The mark painter against pictures drawn here by other means: exact edges where the geometry
// is whole pixels, antialiased ones within a tolerance, the highlighter's multiply, and the view's
// parts giving the file's pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "core/Canvas.h"
#include "marks/MarkDrawing.h"
#include "marks/MarkGeometry.h"
#include "marks/MarkList.h"
#include "support/TestSupport.h"
#include "widgets/MarkPainter.h"

using testing_support::PatternBitmap;
using testing_support::SamePixels;

namespace {

TBitmap Filled(int w, int h, TColor colour) {
  TBitmap b(w, h);
  b.SetPixelFormat(TPixelFormat::pf24bit);
  FillRect(b, Rect(0, 0, w, h), colour);
  return b;
}

TMark Make(TMarkKind kind, std::vector<TPoint> points, int width, TColor colour = clRed) {
  TMark m;
  m.Kind = kind;
  m.Points = std::move(points);
  m.Width = width;
  m.Color = colour;
  return m;
}

// The box of the pixels that differ from background; empty when none do.
TRect ChangedBox(const TBitmap& b, TColor background) {
  TRect r{b.Width(), b.Height(), 0, 0};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y) != background)
        r = Rect(std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
                 std::max(r.Bottom, y + 1));
  return r.Right > r.Left ? r : TRect{};
}

int Channel(TColor c, int shift) {
  return int((c >> shift) & 0xFF);
}

int Difference(TColor a, TColor b) {
  int d = 0;
  for (int shift : {0, 8, 16}) d = std::max(d, std::abs(Channel(a, shift) - Channel(b, shift)));
  return d;
}

TColor Mix(TColor under, TColor over, double coverage) {
  TColor c = 0;
  for (int shift : {0, 8, 16})
    c |= TColor(
             std::lround(Channel(under, shift) * (1 - coverage) + Channel(over, shift) * coverage))
         << shift;
  return c;
}

// How much of pixel (x, y) inside(px, py) holds, sampled 16 x 16 times.
double Coverage(int x, int y, const std::function<bool(double, double)>& inside) {
  int n = 0;
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 16; ++j) n += inside(x + (i + 0.5) / 16, y + (j + 0.5) / 16);
  return n / 256.0;
}

// The largest difference from the reference, and how many pixels differ by more than tolerance.
struct Comparison {
  int largest = 0, beyond = 0;
};
Comparison Compare(const TBitmap& reference, const TBitmap& actual, int tolerance) {
  Comparison c;
  for (int y = 0; y < actual.Height(); ++y)
    for (int x = 0; x < actual.Width(); ++x) {
      const int d = Difference(reference.Pixel(x, y), actual.Pixel(x, y));
      c.largest = std::max(c.largest, d);
      c.beyond += d > tolerance;
    }
  return c;
}

}  // namespace

// A 1-pixel line through whole pixels covers exactly its pixels, end pixels included, in its
// full colour; across, down, and drawn backwards.
TEST(MarkPainter, AOnePixelLineCoversExactlyItsPixels) {
  const struct {
    TPoint from, to;
    TRect box;
  } cases[] = {{{10, 20}, {50, 20}, Rect(10, 20, 51, 21)},
               {{7, 3}, {7, 33}, Rect(7, 3, 8, 34)},
               {{50, 9}, {12, 9}, Rect(12, 9, 51, 10)}};
  for (const auto& c : cases) {
    TBitmap b = Filled(64, 40, clWhite);
    PaintMark(b, TPoint{}, Make(TMarkKind::Line, {c.from, c.to}, 1, clNavy));
    EXPECT_EQ(ChangedBox(b, clWhite), c.box) << c.from.X << ", " << c.from.Y;
    for (int y = c.box.Top; y < c.box.Bottom; ++y)
      for (int x = c.box.Left; x < c.box.Right; ++x) ASSERT_EQ(b.Pixel(x, y), clNavy) << x;
  }
}

// The rectangle's outline is the band Width wide inside its box, the reference made by filling
// that band here; the ellipse's the ring between two ellipses, by sampling each pixel.
TEST(MarkPainter, OutlinesMatchReferencesDrawnIndependently) {
  const TColor background = RGBColor(40, 90, 160), colour = RGBColor(250, 200, 10);
  for (int width : {1, 3, 6}) {
    const TRect box = Rect(9, 7, 60, 42);
    TBitmap rectangle = Filled(70, 50, background);
    PaintMark(rectangle, TPoint{}, Make(TMarkKind::Rectangle, {{9, 7}, {59, 41}}, width, colour));
    TBitmap reference = Filled(70, 50, background);
    FillRect(reference, box, colour);
    FillRect(reference,
             Rect(box.Left + width, box.Top + width, box.Right - width, box.Bottom - width),
             background);
    const Comparison r = Compare(reference, rectangle, 2);
    EXPECT_EQ(r.beyond, 0) << "rectangle " << width << ", off by up to " << r.largest;

    TBitmap ellipse = Filled(70, 50, background);
    PaintMark(ellipse, TPoint{}, Make(TMarkKind::Ellipse, {{9, 7}, {59, 41}}, width, colour));
    const double cx = 34.5, cy = 24.5, a = 25.5, b = 17.5;
    auto within = [&](double px, double py, double shrink) {
      const double dx = (px - cx) / (a - shrink), dy = (py - cy) / (b - shrink);
      return dx * dx + dy * dy <= 1;
    };
    TBitmap ring = Filled(70, 50, background);
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 70; ++x)
        ring.SetPixel(x, y, Mix(background, colour, Coverage(x, y, [&](double px, double py) {
                                  return within(px, py, 0) && !within(px, py, width);
                                })));
    // Antialiasing differs by some levels at the edges (up to 23 of 255 seen); a ring half a
    // pixel out of place differs by 100 and more.
    const Comparison e = Compare(ring, ellipse, 32);
    EXPECT_EQ(e.beyond, 0) << "ellipse " << width << ", off by up to " << e.largest;
  }
}

// Multiplied over the picture: white takes the colour, black stays black, grey darkens by it.
TEST(MarkPainter, TheHighlighterMultipliesOverThePicture) {
  TBitmap b = Filled(90, 30, clWhite);
  FillRect(b, Rect(30, 0, 60, 30), clBlack);
  FillRect(b, Rect(60, 0, 90, 30), RGBColor(128, 200, 64));
  const TColor yellow = RGBColor(255, 230, 0);
  PaintMark(b, TPoint{}, Make(TMarkKind::Highlighter, {{2, 15}, {87, 15}}, 3, yellow));
  EXPECT_EQ(b.Pixel(15, 15), yellow);
  EXPECT_EQ(b.Pixel(15, 11), yellow);
  EXPECT_EQ(b.Pixel(45, 15), clBlack);
  EXPECT_LE(Difference(b.Pixel(75, 15), RGBColor(128, 180, 0)), 1);
  EXPECT_EQ(b.Pixel(15, 2), clWhite);  // beyond its 16 pixels
}

// Every kind at several widths draws something, and nothing on the outermost pixels of the bounds
// the list repaints: the painter's layer ends there, so a drawing that reached them would be cut.
TEST(MarkPainter, EveryMarkLiesWhollyInsideItsBounds) {
  TMark text = Make(TMarkKind::Text, {{20, 30}}, 3, clBlack);
  text.Text = "Mark 12\nsecond line";
  text.FontSize = 18;
  text.TextSize = MeasureMarkText(text.Text, text.FontSize);
  TMark step = Make(TMarkKind::Step, {{60, 50}}, 3, clBlue);
  step.Step = 17;
  const TMark marks[] = {
      Make(TMarkKind::Rectangle, {{20, 20}, {90, 70}}, 3),
      Make(TMarkKind::Ellipse, {{90, 70}, {20, 20}}, 3),
      Make(TMarkKind::Line, {{20, 80}, {90, 23}}, 3),
      Make(TMarkKind::Arrow, {{20, 80}, {90, 23}}, 3),
      Make(TMarkKind::Arrow, {{50, 50}, {50, 50}}, 3),
      Make(TMarkKind::Pen, {{20, 20}, {60, 85}, {91, 30}}, 3),
      Make(TMarkKind::Pen, {{50, 50}}, 3),
      Make(TMarkKind::Highlighter, {{20, 20}, {60, 85}, {91, 30}}, 3),
      text,
      step,
  };
  for (const TMark& mark : marks)
    for (int width : {1, 4, 9}) {
      TMark m = mark;
      m.Width = width;
      TBitmap b = Filled(120, 110, clWhite);
      PaintMark(b, TPoint{}, m);
      const TRect changed = ChangedBox(b, clWhite), bounds = MarkBounds(m);
      const TRect inner =
          Rect(bounds.Left + 1, bounds.Top + 1, bounds.Right - 1, bounds.Bottom - 1);
      EXPECT_GT(changed.Right, changed.Left) << int(m.Kind) << " width " << width;
      EXPECT_EQ(UnionRect(changed, inner), inner) << int(m.Kind) << " width " << width;
    }
}

// A badge is a filled circle of its radius with its number in the middle, in a colour that
// reads on it.
TEST(MarkPainter, AStepBadgeIsACircleWithItsNumber) {
  TMark badge = Make(TMarkKind::Step, {{40, 40}}, 3, clNavy);
  badge.Step = 8;
  TBitmap b = Filled(80, 80, clWhite);
  PaintMark(b, TPoint{}, badge);
  const int r = StepRadius(3);
  EXPECT_EQ(ChangedBox(b, clWhite), Rect(40 - r, 40 - r, 41 + r, 41 + r));
  int white = 0, navy = 0;
  for (int y = 40 - r / 2; y <= 40 + r / 2; ++y)
    for (int x = 40 - r / 2; x <= 40 + r / 2; ++x) {
      white += b.Pixel(x, y) == clWhite;
      navy += b.Pixel(x, y) == clNavy;
    }
  EXPECT_GT(white, 10);  // the number
  EXPECT_GT(navy, 10);   // the circle around it
  EXPECT_EQ(b.Pixel(40, 40 - r + 2), clNavy);
  EXPECT_EQ(b.Pixel(40 + r - 2, 40), clNavy);
}

// What the view draws of any part at any offset is the flattened picture's pixels there.
TEST(MarkPainter, APartOfTheViewIsTheFlattenedPictureCutToIt) {
  const TBitmap picture = PatternBitmap(160, 120, 7);
  TMarkList list;
  list.Add(Make(TMarkKind::Rectangle, {{10, 10}, {70, 50}}, 4, clBlue));
  list.Add(Make(TMarkKind::Ellipse, {{30, 20}, {110, 90}}, 3, clTeal));
  list.Add(Make(TMarkKind::Arrow, {{5, 110}, {150, 12}}, 5, clRed));
  list.Add(Make(TMarkKind::Pen, {{20, 100}, {40, 60}, {90, 95}, {120, 40}}, 2, clMaroon));
  list.Add(Make(TMarkKind::Highlighter, {{0, 70}, {159, 75}}, 3, RGBColor(255, 240, 0)));
  list.Add(Make(TMarkKind::Blur, {{60, 30}, {100, 70}}, 3));
  list.Add(Make(TMarkKind::Pixelate, {{90, 60}, {140, 110}}, 3));
  TMark step = Make(TMarkKind::Step, {{130, 25}}, 3, clNavy);
  list.Add(step);
  TMark text = Make(TMarkKind::Text, {{15, 15}}, 3, clBlack);
  text.Text = "Part";
  text.FontSize = 20;
  text.TextSize = MeasureMarkText(text.Text, text.FontSize);
  list.Add(text);

  TBitmap whole(picture);
  DrawMarks(whole, list, PaintMark);
  for (const TRect part : {Rect(0, 0, 160, 120), Rect(13, 7, 77, 61), Rect(61, 33, 97, 101),
                           Rect(101, 1, 159, 37), Rect(3, 69, 150, 80)}) {
    TBitmap out;
    DrawMarksPart(picture, part, list, PaintMark, out);
    TBitmap expected(part.Width(), part.Height());
    CopyRect(expected, Rect(0, 0, part.Width(), part.Height()), whole, part);
    EXPECT_TRUE(SamePixels(expected, out)) << part.Left << ", " << part.Top;
  }
}

TEST(MarkPainter, TextIsMeasuredAsItIsDrawn) {
  const TPoint small = MeasureMarkText("Note", 12), large = MeasureMarkText("Note", 24);
  const TPoint longer = MeasureMarkText("Note and more", 12);
  const TPoint twoLines = MeasureMarkText("Note\nNote", 12);
  EXPECT_GT(small.X, 0);
  EXPECT_GT(large.X, small.X);
  EXPECT_GT(large.Y, small.Y);
  EXPECT_GT(longer.X, small.X);
  EXPECT_GE(twoLines.Y, 2 * small.Y - 1);
  EXPECT_EQ(twoLines.X, small.X);
}
