/*
 * Checks the bitmap's memory layout, sizing, copying and moving, and the drawing calls that work
 * on it: rectangle copies, stretches, fills and focus outlines. Many tests build a patterned
 * bitmap, keep a copy from before the call, and compare pixel by pixel afterwards. Rectangle
 * copies are checked in three ways: small cases worked by hand, thousands of random ones against a
 * slow reference, and edges near the 32-bit limits against a table of expected cells. Copies
 * within a single bitmap recur, because there a write can destroy a pixel that is still to be
 * read.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/Canvas.h"
#include "core/Exceptions.h"
#include "core/Graphics.h"
#include "support/TestSupport.h"

using testing_support::MakeBitmap;
using testing_support::PatternBitmap;
using testing_support::SamePixels;

TEST(Bitmap, RowsAreBgrPaddedToFourBytesWithRowZeroOnTop) {
  for (int w : {0, 1, 2, 3, 4, 5, 7, 33}) {
    TBitmap b(w, 2);
    // Together the three bounds leave one possible stride: the smallest multiple of four that
    // holds 3 * w bytes. Width 1 gives 4, width 5 gives 16, width 33 gives 100, and width 0 gives
    // 0.
    EXPECT_EQ(b.Stride() % 4, 0) << w;
    EXPECT_GE(b.Stride(), 3 * w) << w;
    EXPECT_LT(b.Stride(), 3 * w + 4) << w;
  }
  // The list is read as 0xRRGGBB, row by row, so 0x112233 is stored as the bytes 33 22 11.
  TBitmap b = MakeBitmap(2, 2, {0x112233, 0x445566, 0x778899, 0xAABBCC});
  EXPECT_EQ(b.ScanLine(0)[0], 0x33);  // blue first
  EXPECT_EQ(b.ScanLine(0)[1], 0x22);
  EXPECT_EQ(b.ScanLine(0)[2], 0x11);
  // Byte 3 of a row is the blue of its second pixel, here 0xAABBCC.
  EXPECT_EQ(b.ScanLine(1)[3], 0xCC);
  EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), b.Stride());
}

TEST(Bitmap, EmptyBitmapIsValid) {
  TBitmap empty;
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_EQ(empty.Height(), 0);
  TBitmap copy;
  copy.Assign(empty);
  EXPECT_TRUE(copy.Empty());
  TBitmap wide(5, 0);
  EXPECT_EQ(wide.SizeInBytes(), 0u);
}

TEST(Bitmap, AssignCopiesSizePixelsAndFormatAndReusesMemory) {
  TBitmap source = PatternBitmap(7, 5);
  source.SetPixelFormat(TPixelFormat::pf24bit);
  TBitmap target(7, 5);
  // The target already owns a 7 x 5 buffer, so an assignment that reuses memory leaves this
  // address unchanged.
  const uint8_t* before = target.Bits();
  target.Assign(source);
  EXPECT_TRUE(SamePixels(source, target));
  EXPECT_EQ(target.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(target.Bits(), before) << "same size must not allocate";
  // Later changes to the source do not reach the copy.
  source.SetPixel(0, 0, 0x010203);
  EXPECT_NE(target.Pixel(0, 0), source.Pixel(0, 0));
}

::testing::AssertionResult IsEmptyWithoutMemory(const TBitmap& b) {
  // The stride and the pointer count as well as the size: a moved-from bitmap that kept its old
  // address would still point at memory the target now owns.
  if (b.Width() != 0 || b.Height() != 0 || b.Stride() != 0 || b.SizeInBytes() != 0 || b.Bits())
    return ::testing::AssertionFailure()
           << b.Width() << " x " << b.Height() << ", stride " << b.Stride() << ", "
           << (b.Bits() ? "with" : "without") << " memory";
  return ::testing::AssertionSuccess();
}

// A moved-from bitmap is an empty one: growing or copying into it allocates anew.
void ExpectUsableAfterMove(TBitmap& moved) {
  EXPECT_TRUE(IsEmptyWithoutMemory(moved));
  const TBitmap small = PatternBitmap(2, 3, 9);
  moved.Assign(small);
  EXPECT_TRUE(SamePixels(small, moved));
  // Back to 0 x 0, so that the two setters below start from nothing.
  moved = TBitmap();
  moved.SetWidth(4);
  EXPECT_EQ(moved.Width(), 4);
  // A width of 4 with a height still 0 needs no bytes; memory is due only once SetHeight supplies
  // the second side. The pixels must then equal those of a newly made 4 x 2 bitmap.
  EXPECT_EQ(moved.SizeInBytes(), 0u);
  moved.SetHeight(2);
  EXPECT_TRUE(SamePixels(TBitmap(4, 2), moved));
}

TEST(Bitmap, MoveConstructionLeavesAnEmptyBitmap) {
  TBitmap source = PatternBitmap(7, 5);
  // Copied before the move, since the source no longer holds these pixels afterwards.
  const TBitmap expected = source;
  const uint8_t* memory = source.Bits();
  TBitmap target(std::move(source));
  EXPECT_TRUE(SamePixels(expected, target));
  EXPECT_EQ(target.Bits(), memory) << "a move copies no pixels";
  ExpectUsableAfterMove(source);
}

TEST(Bitmap, MoveAssignmentLeavesAnEmptyBitmap) {
  TBitmap source = PatternBitmap(7, 5);
  const TBitmap expected = source;
  const uint8_t* memory = source.Bits();
  // The target starts with another size and its own buffer, so the assignment has to replace both.
  TBitmap target = PatternBitmap(9, 9, 3);
  target = std::move(source);
  EXPECT_TRUE(SamePixels(expected, target));
  EXPECT_EQ(target.Bits(), memory) << "a move copies no pixels";
  ExpectUsableAfterMove(source);
  // Onto itself, a move changes nothing.
  TBitmap& alias = target;
  target = std::move(alias);
  EXPECT_TRUE(SamePixels(expected, target));
}

TEST(Bitmap, SizeLimitsRaiseAndLeaveTheBitmapAlone) {
  TBitmap b(3, 3);
  // One row of 70000 pixels is only 210000 bytes, so here it is the side that is refused. In the
  // next call each side is below 65535, but the rows add up to 4.8 billion bytes.
  EXPECT_THROW(b.SetSize(70000, 1), EOutOfResources);
  EXPECT_THROW(b.SetSize(40000, 40000), EOutOfResources);
  // The refusal must come before the size changes, or the bitmap would report rows it has no
  // memory for.
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Height(), 3);
  // A row of 65535 pixels takes 196608 bytes with padding, so 4096 rows come to exactly 768 MiB;
  // one row more is refused.
  EXPECT_TRUE(PictureSizeAllowed(65535, 4096));
  EXPECT_FALSE(PictureSizeAllowed(65535, 4097));
}

TEST(CopyRect, UnscaledCopyMovesPixelsOneToOne) {
  TBitmap src = PatternBitmap(5, 4);
  TBitmap dst(5, 4);
  CopyRect(dst, Rect(0, 0, 5, 4), src, Rect(0, 0, 5, 4));
  EXPECT_TRUE(SamePixels(src, dst));
}

// Expected source pixel for each destination pixel, for a whole-picture copy onto itself.
struct MirrorCase {
  const char* name;
  TRect dest, src;
  // Takes a destination column and the width, and returns the source column to read; sy does the
  // same for rows.
  int (*sx)(int x, int w);
  int (*sy)(int y, int h);
};

TEST(CopyRect, MirroredRectanglesOntoTheSameBitmapReadTheSourceAsBefore) {
  const MirrorCase cases[] = {
      {"flip left-right",
       {},
       {},
       [](int x, int w) { return w - 1 - x; },
       [](int y, int) { return y; }},
      {"flip top-bottom",
       {},
       {},
       [](int x, int) { return x; },
       [](int y, int h) { return h - 1 - y; }},
  };
  for (int w : {1, 2, 3, 5, 7, 33}) {
    for (int h : {1, 2, 5}) {
      for (int c = 0; c < 2; ++c) {
        TBitmap b = PatternBitmap(w, h, uint32_t(w * 100 + h));
        TBitmap before = b;
        TRect dest = Rect(0, 0, w, h);
        // Source edges in reverse order ask for a mirror. With w = 3, column 0 reads column 2 and
        // column 2 reads column 0, which a plain left-to-right copy within one bitmap would
        // already have overwritten.
        TRect src = c == 0 ? Rect(w, 0, 0, h) : Rect(0, h, w, 0);
        CopyRect(b, dest, b, src);
        TBitmap expected(w, h);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            expected.SetPixel(x, y, before.Pixel(cases[c].sx(x, w), cases[c].sy(y, h)));
        ASSERT_TRUE(SamePixels(expected, b)) << cases[c].name << " " << w << "x" << h;
      }
    }
  }
}

TEST(CopyRect, MirrorHalfOfEvenWidthMakesThePictureSymmetric) {
  TBitmap b = PatternBitmap(6, 3);
  TBitmap before = b;
  // The source runs backwards from edge 3 to edge 0, so columns 3, 4 and 5 read columns 2, 1 and
  // 0, which is 5 - x. The left half is only read.
  CopyRect(b, Rect(3, 0, 6, 3), b, Rect(3, 0, 0, 3));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(b.Pixel(x, y), before.Pixel(x < 3 ? x : 5 - x, y)) << x << "," << y;
}

TEST(CopyRect, NearestNeighbourStretchRepeatsPixels) {
  TBitmap src = MakeBitmap(2, 1, {0xFF0000, 0x00FF00});
  TBitmap dst(4, 2);
  // Destination column x reads source column x * 2 / 4, rounded down: 0, 0, 1, 1.
  CopyRect(dst, Rect(0, 0, 4, 2), src, Rect(0, 0, 2, 1));
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(dst.Pixel(0, y), src.Pixel(0, 0));
    EXPECT_EQ(dst.Pixel(1, y), src.Pixel(0, 0));
    EXPECT_EQ(dst.Pixel(2, y), src.Pixel(1, 0));
    EXPECT_EQ(dst.Pixel(3, y), src.Pixel(1, 0));
  }
  // Shrinking takes every other pixel.
  TBitmap wide = PatternBitmap(8, 2);
  TBitmap half(4, 1);
  StretchDraw(half, Rect(0, 0, 4, 1), wide);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(half.Pixel(x, 0), wide.Pixel(2 * x, 0));
}

TEST(CopyRect, PartsOutsideEitherBitmapAreClippedAway) {
  TBitmap src = PatternBitmap(4, 4);
  TBitmap dst = MakeBitmap(4, 4, {});
  FillRect(dst, Rect(0, 0, 4, 4), 0x123456);
  // Source rectangle reaching past the source's right and bottom edges.
  CopyRect(dst, Rect(0, 0, 4, 4), src, Rect(2, 2, 6, 6));
  // The source starts at (2, 2), so only destination columns and rows 0 and 1 find a pixel; 2 and
  // 3 would read from 4 and 5, outside the 4 x 4 source.
  EXPECT_EQ(dst.Pixel(0, 0), src.Pixel(2, 2));
  EXPECT_EQ(dst.Pixel(1, 1), src.Pixel(3, 3));
  EXPECT_EQ(dst.Pixel(2, 0), TColor(0x123456)) << "no source there: keeps its colour";
  EXPECT_EQ(dst.Pixel(3, 3), TColor(0x123456));
  // Destination partly off the bitmap.
  TBitmap d2(3, 3);
  // Both rectangles are 4 x 4, so the copy stays one to one. Cutting off the first destination
  // column and row must skip the matching source pixels too, not shift the picture.
  CopyRect(d2, Rect(-1, -1, 3, 3), src, Rect(0, 0, 4, 4));
  EXPECT_EQ(d2.Pixel(0, 0), src.Pixel(1, 1));
  // Empty rectangles do nothing.
  TBitmap d3 = d2;
  CopyRect(d3, Rect(1, 1, 1, 3), src, Rect(0, 0, 4, 4));
  EXPECT_TRUE(SamePixels(d2, d3));
}

TEST(Canvas, DrawAndFillRectClipToTheBitmap) {
  TBitmap dst(4, 3);
  TBitmap src = PatternBitmap(2, 2);
  Draw(dst, 3, 2, src);
  EXPECT_EQ(dst.Pixel(3, 2), src.Pixel(0, 0));
  EXPECT_EQ(dst.Pixel(2, 2), TColor(0));
  // The right and bottom edges are exclusive: of this rectangle only columns 0 and 1 of row 0 lie
  // on the bitmap.
  FillRect(dst, Rect(-5, -5, 2, 1), clWhite);
  EXPECT_EQ(dst.Pixel(0, 0), clWhite);
  EXPECT_EQ(dst.Pixel(1, 0), clWhite);
  EXPECT_EQ(dst.Pixel(2, 0), TColor(0));
  EXPECT_EQ(dst.Pixel(0, 1), TColor(0));
}

TEST(Canvas, FocusRectInvertsADottedOutlineAndTwiceRestores) {
  TBitmap b = PatternBitmap(9, 7);
  TBitmap before = b;
  const TRect r = Rect(1, 1, 8, 6);
  DrawFocusRect(b, r);
  int changed = 0;
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      // With exclusive right and bottom edges the outline runs through columns 1 to 7 and rows 1
      // to 5: 2 * 7 + 2 * 5 - 4 = 20 pixels, each corner counted once.
      bool onOutline =
          (x == 1 || x == 7 || y == 1 || y == 5) && x >= 1 && x <= 7 && y >= 1 && y <= 5;
      if (b.Pixel(x, y) != before.Pixel(x, y)) {
        ++changed;
        EXPECT_TRUE(onOutline) << x << "," << y;
        EXPECT_EQ(b.Pixel(x, y), before.Pixel(x, y) ^ 0xFFFFFF);
      }
    }
  // Dotted: about half of the 20 outline pixels, never all.
  EXPECT_GT(changed, 5);
  EXPECT_LT(changed, 20);
  DrawFocusRect(b, r);
  EXPECT_TRUE(SamePixels(before, b));
  // One-pixel-high and empty rectangles: no pixel is inverted twice, nothing for empty.
  DrawFocusRect(b, Rect(0, 3, 9, 4));
  DrawFocusRect(b, Rect(0, 3, 9, 4));
  DrawFocusRect(b, Rect(2, 2, 2, 5));
  EXPECT_TRUE(SamePixels(before, b));
}

namespace {

// The stretching copy pixel by pixel, straight from its rules, over a snapshot of the source.
void ReferenceCopyRect(TBitmap& dest, const TRect& d, const TBitmap& source, const TRect& s) {
  const TBitmap src = source;
  // Maps the i-th destination cell, counted from the lower edge, to a source cell. The picture is
  // mirrored only if exactly one of the two ranges is reversed; two reversals cancel out. For
  // destination 0 to 4 and source 2 to 0, i = 3 gives k = 1 and so cell 0 + 2 - 1 - 1 = 0. Sides
  // are subtracted as int, so this suits small coordinates only.
  auto axis = [](int d0, int d1, int s0, int s1, int i) {
    int dc = std::abs(d1 - d0), sc = std::abs(s1 - s0), ss = std::min(s0, s1);
    int k = int(int64_t(i) * sc / dc);
    return ((d1 < d0) != (s1 < s0)) ? ss + sc - 1 - k : ss + k;
  };
  int dw = std::abs(d.Right - d.Left), dh = std::abs(d.Bottom - d.Top);
  // Must come before the loops: an empty side has no cells to map, and a destination side of zero
  // would be a divisor in axis.
  if (!dw || !dh || s.Right == s.Left || s.Bottom == s.Top) return;
  for (int j = 0; j < dh; ++j)
    for (int i = 0; i < dw; ++i) {
      int dx = std::min(d.Left, d.Right) + i, dy = std::min(d.Top, d.Bottom) + j;
      int sx = axis(d.Left, d.Right, s.Left, s.Right, i),
          sy = axis(d.Top, d.Bottom, s.Top, s.Bottom, j);
      // Clipping follows the mapping, so the scale comes from the whole rectangles and not from
      // their visible parts.
      if (dx < 0 || dy < 0 || dx >= dest.Width() || dy >= dest.Height()) continue;
      if (sx < 0 || sy < 0 || sx >= src.Width() || sy >= src.Height()) continue;
      dest.SetPixel(dx, dy, src.Pixel(sx, sy));
    }
}

}  // namespace

TEST(CopyRect, RandomStretchedClippedMirroredAndSameBitmapCopiesFollowTheRules) {
  std::mt19937 rng(42);
  // Gives -6 to limit + 5, so edges fall on both sides of the bitmap as well as inside it.
  auto coord = [&](int limit) { return int(rng() % uint32_t(limit + 12)) - 6; };
  // One scratch for all the copies, as a caller that repeats copies keeps it: buffers left from a
  // copy of another size must not show in the next.
  TCanvasScratch scratch;
  for (int n = 0; n < 3000; ++n) {
    const int w = 1 + int(rng() % 40), h = 1 + int(rng() % 12);
    const bool same = rng() % 3 == 0;
    TBitmap source = PatternBitmap(w, h, uint32_t(n));
    TBitmap dest =
        same ? source : PatternBitmap(1 + int(rng() % 40), 1 + int(rng() % 12), uint32_t(n + 7));
    TRect d =
        Rect(coord(dest.Width()), coord(dest.Height()), coord(dest.Width()), coord(dest.Height()));
    TRect s = Rect(coord(w), coord(h), coord(w), coord(h));
    if (rng() % 2) {  // the common unscaled and doubled shapes, often mirrored
      int k = 1 + int(rng() % 2);
      // The source side is the destination side divided by 1 or 2, rounded towards zero, and a
      // factor of -1 reverses it.
      s.Right = s.Left + (d.Right - d.Left) / k * (rng() % 2 ? 1 : -1);
      s.Bottom = s.Top + (d.Bottom - d.Top) / k * (rng() % 2 ? 1 : -1);
    }
    TBitmap expected = dest;
    // The reference has to run first: when both are the same bitmap, the copy below overwrites the
    // pixels it reads.
    ReferenceCopyRect(expected, d, same ? dest : source, s);
    if (same)
      CopyRect(dest, d, dest, s, scratch);
    else
      CopyRect(dest, d, source, s, scratch);
    ASSERT_TRUE(SamePixels(expected, dest))
        << "case " << n << " dest (" << d.Left << "," << d.Top << "," << d.Right << "," << d.Bottom
        << ") src (" << s.Left << "," << s.Top << "," << s.Right << "," << s.Bottom << ")"
        << (same ? " same bitmap" : "");
  }
}

namespace {

constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;

// One axis of a copy between 5 x 5 bitmaps with edges near the ends of the 32-bit range: for each
// destination cell, the source cell it must show, or -1 for none (it keeps its colour).
struct HugeAxis {
  const char* name;
  int32_t d0, d1, s0, s1;
  int expected[5];
};

// In the stretched row, cell 0 lies 2147483647 cells into a range of 4294967294, so it reads
// 2147483647 * 5 / 4294967294 = 2, as do its neighbours. In the shrunk row, cell 1 already reads
// 429496729, far outside the source.
const HugeAxis kHugeAxes[] = {
    {"small, for comparison", 0, 5, 0, 5, {0, 1, 2, 3, 4}},
    {"one to one over the whole range", kMin + 1, kMax, kMin + 1, kMax, {0, 1, 2, 3, 4}},
    {"one to one from INT32_MIN", kMin, kMax, kMin, kMax, {0, 1, 2, 3, 4}},
    {"mirrored over the whole range", kMax, kMin + 1, kMin + 1, kMax, {-1, -1, -1, -1, -1}},
    {"mirrored onto the bitmap", 0, kMax, 5, kMin + 6, {4, 3, 2, 1, 0}},
    {"shrunk from half the range", 0, 5, 0, kMax, {0, -1, -1, -1, -1}},
    {"stretched over the whole range", kMin + 1, kMax, 0, 5, {2, 2, 2, 2, 2}},
    {"far right of the bitmap", kMax - 3, kMax, 0, 3, {-1, -1, -1, -1, -1}},
};

}  // namespace

TEST(CopyRect, EdgesNearTheEndsOfThe32BitRangeCopyTheRightPixelsOrNone) {
  const TBitmap source = PatternBitmap(5, 5, 11);
  for (const HugeAxis& cx : kHugeAxes) {
    for (const HugeAxis& cy : kHugeAxes) {
      SCOPED_TRACE(std::string("x: ") + cx.name + ", y: " + cy.name);
      const TRect d = Rect(cx.d0, cy.d0, cx.d1, cy.d1), s = Rect(cx.s0, cy.s0, cx.s1, cy.s1);
      for (bool same : {false, true}) {
        TBitmap dest = same ? source : PatternBitmap(5, 5, 12);
        const TBitmap before = dest;
        TBitmap expected = dest;
        for (int y = 0; y < 5; ++y)
          for (int x = 0; x < 5; ++x)
            if (cx.expected[x] >= 0 && cy.expected[y] >= 0)
              expected.SetPixel(x, y, source.Pixel(cx.expected[x], cy.expected[y]));
        if (same)
          CopyRect(dest, d, dest, s);
        else
          CopyRect(dest, d, source, s);
        EXPECT_TRUE(SamePixels(expected, dest)) << (same ? "within one bitmap" : "");
      }
    }
  }
}

TEST(Canvas, DrawFarRightOrBelowChangesNothing) {
  const TBitmap source = PatternBitmap(3, 3);
  TBitmap dest = PatternBitmap(4, 4, 5);
  const TBitmap before = dest;
  // The right edge, kMax - 1 + 3, does not fit in 32 bits; wrapped round to a negative number it
  // could pass for a place on or left of the bitmap.
  Draw(dest, kMax - 1, 0, source);
  Draw(dest, 0, kMax - 1, source);
  Draw(dest, kMin, kMin, source);
  EXPECT_TRUE(SamePixels(before, dest));
}
