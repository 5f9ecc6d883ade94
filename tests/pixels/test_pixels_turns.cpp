/*
 * Compares Rotate90CW and Rotate90CCW with a hand-written picture, with the corner rule and with
 * slow per-pixel formulas. The reference functions build the expected picture one pixel at a time,
 * and SamePixels compares it with what the turn under test put in its target. Other tests need no
 * formula: turns that cancel out must give the source back. The rest cover the target itself,
 * which may have another size, already fit, be the source, or have to become empty.
 */
#include <gtest/gtest.h>

#include "PixelPathTest.h"
#include "pixels/QuarterTurns.h"
#include "support/TestSupport.h"

using testing_support::MakeBitmap;
using testing_support::PatternBitmap;
using testing_support::SamePixels;

namespace {

// The turns as their formulas state them, pixel by pixel.
TBitmap ReferenceCW(const TBitmap& p) {
  // A quarter turn swaps the sides. Target row v is source column v read from the bottom up: for a
  // 3 x 2 source, q(0, 0) is p(0, 1) and q(1, 0) is p(0, 0).
  TBitmap q(p.Height(), p.Width());
  for (int v = 0; v < q.Height(); ++v)
    for (int u = 0; u < q.Width(); ++u) q.SetPixel(u, v, p.Pixel(v, p.Height() - 1 - u));
  return q;
}

TBitmap ReferenceCCW(const TBitmap& p) {
  // Target row v is source column Width - 1 - v read from the top down: for a 3 x 2 source, q(0,
  // 0) is p(2, 0) and q(1, 2) is p(0, 1).
  TBitmap q(p.Height(), p.Width());
  for (int v = 0; v < q.Height(); ++v)
    for (int u = 0; u < q.Width(); ++u) q.SetPixel(u, v, p.Pixel(p.Width() - 1 - v, u));
  return q;
}

struct Size {
  int w, h;
};
// Widths and heights that catch row padding, the 8 x 8 blocks and their ragged edges, and the
// cache tiles.
const Size kSizes[] = {{1, 1},   {2, 1},   {1, 3},  {3, 2},   {5, 7},     {7, 5},
                       {8, 8},   {9, 8},   {8, 9},  {33, 2},  {2, 33},    {33, 17},
                       {16, 40}, {41, 23}, {64, 8}, {130, 9}, {137, 300}, {300, 137}};

class QuarterTurn : public PixelPathTest {};

TEST_P(QuarterTurn, SmallPictureLandsWhereTheFormulasSay) {
  // a b c      clockwise:  d a     counter-clockwise:  c f
  // d e f                  e b                         b e
  //                        f c                         a d
  const TBitmap p = MakeBitmap(3, 2, {0xA00001, 0xB00002, 0xC00003, 0xD00004, 0xE00005, 0xF00006});
  TBitmap q;
  Rotate90CW(p, q);
  EXPECT_TRUE(SamePixels(
      MakeBitmap(2, 3, {0xD00004, 0xA00001, 0xE00005, 0xB00002, 0xF00006, 0xC00003}), q));
  Rotate90CCW(p, q);
  EXPECT_TRUE(SamePixels(
      MakeBitmap(2, 3, {0xC00003, 0xF00006, 0xB00002, 0xE00005, 0xA00001, 0xD00004}), q));
}

TEST_P(QuarterTurn, CornersOfLargerPictures) {
  for (const Size s : kSizes) {
    SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
    const TBitmap p = PatternBitmap(s.w, s.h, 7);
    TBitmap cw, ccw;
    Rotate90CW(p, cw);
    Rotate90CCW(p, ccw);
    // ASSERT, because the coordinates below exist only if the sides were swapped; a wrong size
    // ends the test before any pixel is read.
    ASSERT_EQ(cw.Width(), s.h);
    ASSERT_EQ(cw.Height(), s.w);
    ASSERT_EQ(ccw.Width(), s.h);
    ASSERT_EQ(ccw.Height(), s.w);
    // Top-left ends top-right clockwise and bottom-left counter-clockwise; bottom-left comes to
    // the top-left clockwise, top-right counter-clockwise.
    EXPECT_EQ(cw.Pixel(s.h - 1, 0), p.Pixel(0, 0));
    EXPECT_EQ(cw.Pixel(0, 0), p.Pixel(0, s.h - 1));
    EXPECT_EQ(cw.Pixel(s.h - 1, s.w - 1), p.Pixel(s.w - 1, 0));
    EXPECT_EQ(ccw.Pixel(0, s.w - 1), p.Pixel(0, 0));
    EXPECT_EQ(ccw.Pixel(0, 0), p.Pixel(s.w - 1, 0));
    EXPECT_EQ(ccw.Pixel(s.h - 1, 0), p.Pixel(s.w - 1, s.h - 1));
    EXPECT_EQ(cw.PixelFormat(), TPixelFormat::pf24bit);
  }
}

TEST_P(QuarterTurn, EveryPixelMatchesTheFormula) {
  for (const Size s : kSizes) {
    SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
    const TBitmap p = PatternBitmap(s.w, s.h, 11);
    TBitmap q;
    Rotate90CW(p, q);
    EXPECT_TRUE(SamePixels(ReferenceCW(p), q));
    // q still holds the clockwise result in the same size, so a pixel this turn failed to write
    // would show up as a leftover.
    Rotate90CCW(p, q);
    EXPECT_TRUE(SamePixels(ReferenceCCW(p), q));
  }
}

TEST_P(QuarterTurn, FourTurnsOrOneEachWayGiveThePictureBack) {
  for (int w : {1, 2, 3, 5, 7, 33})
    for (int h : {1, 2, 3, 5, 7, 33}) {
      SCOPED_TRACE(testing::Message() << w << " x " << h);
      const TBitmap p = PatternBitmap(w, h, 3);
      TBitmap a, b;
      Rotate90CW(p, a);
      Rotate90CW(a, b);
      // The two bitmaps take turns as source and target, so no step turns a picture onto itself.
      // After two turns b is upside down, and after the fourth it must equal p.
      Rotate90CW(b, a);
      Rotate90CW(a, b);
      EXPECT_TRUE(SamePixels(p, b));
      Rotate90CW(p, a);
      Rotate90CCW(a, b);
      EXPECT_TRUE(SamePixels(p, b));
    }
}

TEST_P(QuarterTurn, TargetOfAnotherSizeIsResizedAndOneOfTheRightSizeKeepsItsMemory) {
  const TBitmap p = PatternBitmap(45, 19, 5);
  TBitmap q = PatternBitmap(100, 100, 9);
  Rotate90CW(p, q);
  EXPECT_TRUE(SamePixels(ReferenceCW(p), q));
  // Taken once q is 19 x 45. The next source has the same size, so the target must keep this
  // buffer while its pixels change.
  const uint8_t* memory = q.Bits();
  const TBitmap p2 = PatternBitmap(45, 19, 6);
  Rotate90CW(p2, q);
  EXPECT_EQ(q.Bits(), memory);
  EXPECT_TRUE(SamePixels(ReferenceCW(p2), q));
}

TEST_P(QuarterTurn, SourceMayBeTheTarget) {
  const TBitmap p = PatternBitmap(13, 6, 2);
  // The copy leaves p untouched for the reference. As 13 x 6 becomes 6 x 13, the target's shape
  // changes while its old pixels are still needed.
  TBitmap q = p;
  Rotate90CCW(q, q);
  EXPECT_TRUE(SamePixels(ReferenceCCW(p), q));
}

TEST_P(QuarterTurn, OnePixelWideTurnsOnePixelHigh) {
  const TBitmap p = PatternBitmap(1, 9, 4);
  TBitmap q;
  Rotate90CW(p, q);
  EXPECT_EQ(q.Width(), 9);
  EXPECT_EQ(q.Height(), 1);
  EXPECT_TRUE(SamePixels(ReferenceCW(p), q));
}

TEST_P(QuarterTurn, EmptyPictureStaysEmpty) {
  const TBitmap empty;
  // Starts with pixels, so the zero sizes below show that the target was emptied and not merely
  // left alone.
  TBitmap q = PatternBitmap(4, 4);
  Rotate90CW(empty, q);
  EXPECT_EQ(q.Width(), 0);
  EXPECT_EQ(q.Height(), 0);
  Rotate90CCW(empty, q);
  EXPECT_EQ(q.Width(), 0);
  EXPECT_EQ(q.Height(), 0);
}

INSTANTIATE_PIXEL_PATHS(QuarterTurn);

}  // namespace
