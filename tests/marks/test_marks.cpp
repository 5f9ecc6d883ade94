// SPDX-License-Identifier: GPL-3.0-or-later
// The marks without a window: hits, handles, numbering, what each change reports, and drawing a
// part of the picture as the whole.
#include <gtest/gtest.h>

#include <vector>

#include "core/Canvas.h"
#include "marks/MarkDrawing.h"
#include "marks/MarkGeometry.h"
#include "marks/MarkList.h"
#include "support/TestSupport.h"

using testing_support::PatternBitmap;
using testing_support::SamePixels;

namespace {

// Sets only kind, points and width and leaves every other field as TMark starts it. The numbering
// and seed tests need that, since there the list itself must fill in Step and Seed when a mark is
// added.
TMark Make(TMarkKind kind, std::vector<TPoint> points, int width = 3) {
  TMark m;
  m.Kind = kind;
  m.Points = std::move(points);
  m.Width = width;
  return m;
}

// The size is handed in, not measured, so no font is needed: a text at (5, 5) of size (30, 12)
// ends at (35, 17), and a point at y 25 stays outside even with a tolerance of 2.
TMark TextAt(TPoint at, TPoint size) {
  TMark m = Make(TMarkKind::Text, {at});
  m.Text = "Hi";
  m.TextSize = size;
  return m;
}

// Skips the other kinds and keeps list order, so a single comparison checks both the numbers and
// which badge comes first.
std::vector<int> Steps(const TMarkList& list) {
  std::vector<int> steps;
  for (const TMark& m : list.Items())
    if (m.Kind == TMarkKind::Step) steps.push_back(m.Step);
  return steps;
}

// Equal edges count as covered. A report may be larger than the drawing needs, so the tests ask
// only that it covers, not that it matches.
bool Covers(const TRect& outer, const TRect& inner) {
  return outer.Left <= inner.Left && outer.Top <= inner.Top && outer.Right >= inner.Right &&
         outer.Bottom >= inner.Bottom;
}

}  // namespace

// Each kind is hit where it shows, not in its whole box. The 3 wide rectangle outline grows
// inwards from y 10, so y 12 hits without tolerance, while y 8 needs a tolerance of 2.
TEST(MarkGeometry, HitsFollowTheDrawingAndTheTolerance) {
  const TMark rectangle = Make(TMarkKind::Rectangle, {{10, 10}, {49, 39}});
  const TMark ellipse = Make(TMarkKind::Ellipse, {{10, 10}, {49, 39}});
  // Half the width of 2 plus the tolerance is the reach to either side: (20, 4) is missed with 1 +
  // 1 and hit with 1 + 3. Past the end the same reach holds, so (46, 0) is 6 away and missed with
  // 1 + 2.
  const TMark line = Make(TMarkKind::Line, {{0, 0}, {40, 0}}, 2);
  // The head is broader than the shaft: 6 pixels beside it hits at x 37, near the tip, but not at
  // x 2, near the tail.
  const TMark arrow = Make(TMarkKind::Arrow, {{0, 0}, {40, 0}}, 2);
  // An open path that is neither closed nor filled: (10, 10) lies exactly on the straight way from
  // the last point back to the first, and must still miss.
  const TMark pen = Make(TMarkKind::Pen, {{0, 0}, {20, 0}, {20, 20}}, 4);
  const TMark highlighter = Make(TMarkKind::Highlighter, {{0, 0}, {30, 0}}, 3);
  const TMark text = TextAt({5, 5}, {30, 12});
  const TMark step = Make(TMarkKind::Step, {{20, 20}}, 3);
  // The corner points belong to the area, which is hit all over its inside, unlike the outline
  // kinds. It ends after x 19, so x 21 needs the tolerance.
  const TMark blur = Make(TMarkKind::Blur, {{10, 10}, {19, 19}});
  const struct {
    const char* name;
    const TMark& mark;
    TPoint point;
    int tolerance;
    bool hits;
  } cases[] = {
      {"rectangle edge", rectangle, {30, 11}, 0, true},
      {"rectangle inner side of the line", rectangle, {30, 12}, 0, true},
      {"rectangle inside", rectangle, {30, 25}, 2, false},
      {"rectangle just outside", rectangle, {30, 8}, 0, false},
      {"rectangle just outside, tolerated", rectangle, {30, 8}, 2, true},
      {"ellipse left end", ellipse, {11, 24}, 0, true},
      {"ellipse top", ellipse, {29, 11}, 0, true},
      {"ellipse corner of its box", ellipse, {11, 11}, 1, false},
      {"ellipse centre", ellipse, {29, 24}, 3, false},
      {"line on it", line, {20, 1}, 0, true},
      {"line off it", line, {20, 4}, 1, false},
      {"line off it, tolerated", line, {20, 4}, 3, true},
      {"line past its end", line, {46, 0}, 2, false},
      {"arrow near its head", arrow, {37, 6}, 0, true},
      {"arrow beside its tail", arrow, {2, 6}, 0, false},
      {"pen second leg", pen, {22, 10}, 0, true},
      {"pen inside the corner", pen, {10, 10}, 2, false},
      {"highlighter's breadth", highlighter, {15, 7}, 0, true},
      {"highlighter beyond", highlighter, {15, 11}, 0, false},
      {"text inside", text, {20, 10}, 0, true},
      {"text below", text, {20, 25}, 2, false},
      {"step badge", step, {30, 25}, 0, true},
      {"step beyond", step, {40, 40}, 2, false},
      {"redaction inside", blur, {15, 15}, 0, true},
      {"redaction beyond", blur, {21, 15}, 0, false},
      {"redaction beyond, tolerated", blur, {21, 15}, 2, true},
  };
  for (const auto& c : cases) EXPECT_EQ(HitsMark(c.mark, c.point, c.tolerance), c.hits) << c.name;
}

// Marks lie in the order they were added and the last one is on top, so the search must prefer the
// higher index.
TEST(MarkList, HitTestFindsTheTopmostMark) {
  TMarkList list;
  list.Add(Make(TMarkKind::Solid, {{0, 0}, {30, 30}}));
  list.Add(Make(TMarkKind::Step, {{15, 15}}));
  list.Add(Make(TMarkKind::Rectangle, {{40, 40}, {60, 60}}));
  // Both the solid and the badge lie here, and the badge was added later. At (2, 28), about 18
  // pixels from the badge's centre, only the solid is left to hit.
  EXPECT_EQ(list.HitTest({15, 15}, 0), 1);
  EXPECT_EQ(list.HitTest({2, 28}, 0), 0);
  EXPECT_EQ(list.HitTest({50, 41}, 0), 2);
  // The middle of an outline lets the press through, and -1 tells that no mark was hit.
  EXPECT_EQ(list.HitTest({50, 50}, 1), -1);
}

// An edge handle takes one coordinate of the target and ignores the other: Right dragged to (4,
// 99) on a box from x 10 to 20 gives 4 to 10, sorted again, with y unchanged. Strokes scale all
// their points with the box, so when 20 x 10 grows to 40 x 30 the point (10, 5) becomes (20, 15).
// A handle the kind does not have changes nothing.
TEST(MarkGeometry, HandlesReshapeEachKindAsItsOwn) {
  const struct {
    const char* name;
    TMark mark;
    TMarkHandle handle;
    TPoint to;
    std::vector<TPoint> points;
  } cases[] = {
      {"box corner",
       Make(TMarkKind::Rectangle, {{10, 10}, {20, 30}}),
       TMarkHandle::TopLeft,
       {5, 8},
       {{5, 8}, {20, 30}}},
      {"box given in other corners",
       Make(TMarkKind::Ellipse, {{20, 30}, {10, 10}}),
       TMarkHandle::Bottom,
       {0, 40},
       {{10, 10}, {20, 40}}},
      {"box edge past the other side turns it over",
       Make(TMarkKind::Pixelate, {{10, 10}, {20, 30}}),
       TMarkHandle::Right,
       {4, 99},
       {{4, 10}, {10, 30}}},
      {"line end",
       Make(TMarkKind::Arrow, {{1, 2}, {3, 4}}),
       TMarkHandle::End,
       {9, 9},
       {{1, 2}, {9, 9}}},
      {"line start",
       Make(TMarkKind::Line, {{1, 2}, {3, 4}}),
       TMarkHandle::Start,
       {0, 0},
       {{0, 0}, {3, 4}}},
      {"pen stretched with its box",
       Make(TMarkKind::Pen, {{0, 0}, {10, 5}, {20, 10}}),
       TMarkHandle::BottomRight,
       {40, 30},
       {{0, 0}, {20, 15}, {40, 30}}},
      {"pen mirrored",
       Make(TMarkKind::Highlighter, {{0, 0}, {10, 10}}),
       TMarkHandle::Left,
       {20, 5},
       {{20, 0}, {10, 10}}},
      {"line has no box handles",
       Make(TMarkKind::Line, {{1, 2}, {3, 4}}),
       TMarkHandle::TopLeft,
       {0, 0},
       {{1, 2}, {3, 4}}},
      {"text has none", TextAt({5, 5}, {10, 10}), TMarkHandle::BottomRight, {50, 50}, {{5, 5}}},
  };
  // Each case is copied because DragHandle changes the mark it is given and the table is const.
  for (auto c : cases) {
    DragHandle(c.mark, c.handle, c.to);
    EXPECT_EQ(c.mark.Points, c.points) << c.name;
  }
}

// Box handles sit on the corners and the middles of the edges. For this box Right is at (30, 15),
// so (32, 14) is within 2 of it.
TEST(MarkGeometry, HandleAtNamesTheHandleUnderThePoint) {
  const TMark box = Make(TMarkKind::Rectangle, {{10, 10}, {30, 20}});
  EXPECT_EQ(HandleAt(box, {10, 10}, 0), TMarkHandle::TopLeft);
  EXPECT_EQ(HandleAt(box, {32, 14}, 2), TMarkHandle::Right);
  EXPECT_EQ(HandleAt(box, {20, 21}, 1), TMarkHandle::Bottom);
  // The middle of the box has no handle: the nearest, Top at (20, 10), is 4 away and the tolerance
  // is 3.
  EXPECT_EQ(HandleAt(box, {20, 14}, 3), TMarkHandle::None);
  const TMark arrow = Make(TMarkKind::Arrow, {{0, 0}, {50, 50}});
  EXPECT_EQ(HandleAt(arrow, {49, 51}, 2), TMarkHandle::End);
  EXPECT_EQ(HandleAt(Make(TMarkKind::Step, {{5, 5}}), {5, 5}, 3), TMarkHandle::None);
}

// Badges count 1, 2, 3 in the order they were placed; a deleted badge leaves no gap.
TEST(MarkList, StepBadgesAreNumberedInOrderAndRenumberedWhenOneGoes) {
  TMarkList list;
  for (int i = 0; i < 4; ++i) {
    // Asked before the badge is added, NextStep gives the number that Add will then assign.
    EXPECT_EQ(list.NextStep(), i + 1);
    list.Add(Make(TMarkKind::Step, {{10 * i, 0}}));
    // A line after each badge puts the badges at 0, 2, 4 and 6, so a number taken from the list
    // index instead of from the count of badges would show.
    list.Add(Make(TMarkKind::Line, {{0, 0}, {1, 1}}));
  }
  EXPECT_EQ(Steps(list), (std::vector<int>{1, 2, 3, 4}));
  list.Move(2, 5, 5);  // editing keeps the number
  list.SetColor(0, clBlue);
  EXPECT_EQ(Steps(list), (std::vector<int>{1, 2, 3, 4}));
  list.Delete(2);  // the second badge
  EXPECT_EQ(Steps(list), (std::vector<int>{1, 2, 3}));
  // With index 2 gone the later marks move down by one, so the badge placed at x 30 goes from
  // index 6 to 5 and from number 4 to 3.
  EXPECT_EQ(list[5].Points[0], (TPoint{30, 0}));
  EXPECT_EQ(list[5].Step, 3);
  list.RemoveLast();  // a line
  list.RemoveLast();  // the badge numbered 3
  EXPECT_EQ(Steps(list), (std::vector<int>{1, 2}));
  EXPECT_EQ(list.NextStep(), 3);
  list.Delete(0);
  EXPECT_EQ(Steps(list), (std::vector<int>{1}));
}

// What each change reports covers the old and the new drawing, and a renumbered badge.
TEST(MarkList, EachChangeReportsWhereTheDrawingChanged) {
  TMarkList list;
  std::vector<TRect> reported;
  list.OnChange = [&](const TRect& r) { reported.push_back(r); };
  // Kept outside the list so that its first bounds can still be asked for after the badge in the
  // list has been renumbered, shifted to another index and widened.
  const TMark badge = Make(TMarkKind::Step, {{100, 100}});
  list.Add(Make(TMarkKind::Step, {{10, 10}}));
  list.Add(badge);
  list.Add(Make(TMarkKind::Rectangle, {{0, 0}, {9, 9}}));
  ASSERT_EQ(reported.size(), 3u);
  reported.clear();

  // One report has to span both places: the corners 0 and 9 fill the pixels up to, not including,
  // 10, and the move by 50 takes them to 50 and 60. Leaving out the old place would leave the
  // mark's former drawing on the screen.
  list.Move(2, 50, 0);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_TRUE(Covers(reported[0], Rect(0, 0, 10, 10)));
  EXPECT_TRUE(Covers(reported[0], Rect(50, 0, 60, 10)));

  // The removed badge and the renumbered one are reported apart, the renumbered one second.
  list.Delete(0);  // the other badge now shows 1
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_TRUE(Covers(reported[1], MarkBounds(badge)));

  // After the deletion index 0 is the badge at (100, 100). The report has to cover it at the new
  // width of 9 and at the old width of 3, which the copy still has.
  list.SetWidth(0, 9);
  EXPECT_TRUE(Covers(reported.back(), MarkBounds(list[0])));
  EXPECT_TRUE(Covers(reported.back(), MarkBounds(badge)));

  list.Clear();
  EXPECT_TRUE(list.Empty());
  EXPECT_TRUE(Covers(reported.back(), Rect(50, 0, 60, 10)));
}

// Two redactions alike in all else must still differ in seed, so Add gives each one its own, and
// not 0.
TEST(MarkList, EachRedactionGetsASeedOfItsOwn) {
  TMarkList list;
  list.Add(Make(TMarkKind::Blur, {{0, 0}, {9, 9}}));
  list.Add(Make(TMarkKind::Blur, {{0, 0}, {9, 9}}));
  TMark seeded = Make(TMarkKind::Pixelate, {{0, 0}, {9, 9}});
  // A seed the mark already brings is kept by Add.
  seeded.Seed = 42;
  list.Add(seeded);
  EXPECT_NE(list[0].Seed, 0u);
  EXPECT_NE(list[0].Seed, list[1].Seed);
  EXPECT_EQ(list[2].Seed, 42u);
}

namespace {

// A painter for the drawing rules alone: fills the mark's bounds' pixels, wherever the rows lie.
void FillBounds(TBitmap& rows, TPoint origin, const TMark& mark) {
  // Marks are in picture coordinates and rows has its first pixel at origin, so origin is
  // subtracted: with origin (30, 20) a bound at x 50 is filled from x 20. Without this a part
  // would show its marks shifted.
  const TRect b = MarkBounds(mark);
  FillRect(rows, Rect(b.Left - origin.X, b.Top - origin.Y, b.Right - origin.X, b.Bottom - origin.Y),
           mark.Color);
}

}  // namespace

// Redactions first, over the picture itself, the other marks after them whatever their order;
// and a part gives the whole's pixels, also where it cuts a redaction or overlapping ones.
TEST(MarkDrawing, APartIsThePictureDrawnWholeCutToThatPart) {
  const TBitmap picture = PatternBitmap(90, 70, 4);
  TMarkList list;
  TMark line = Make(TMarkKind::Line, {{5, 5}, {30, 5}});
  line.Color = clBlue;
  list.Add(line);
  list.Add(Make(TMarkKind::Blur, {{20, 10}, {60, 40}}));
  // Overlaps the blur from (50, 30) to (60, 40), so the pixels there depend on both redactions and
  // on their order.
  list.Add(Make(TMarkKind::Pixelate, {{50, 30}, {85, 65}}));
  TMark solid = Make(TMarkKind::Solid, {{0, 60}, {200, 80}});  // reaches past the picture
  solid.Color = clMaroon;
  list.Add(solid);

  // Drawn on a copy, because the unmarked picture is needed again as the source of every part.
  TBitmap whole(picture);
  DrawMarks(whole, list, FillBounds);
  EXPECT_EQ(whole.Pixel(10, 5), clBlue);  // drawn over the blur, though placed before it
  EXPECT_EQ(whole.Pixel(80, 69), clMaroon);
  EXPECT_NE(whole.Pixel(40, 20), picture.Pixel(40, 20));

  // Besides the whole, the parts cut through one or both redactions, and two reach past the
  // picture's edges. Rect(1, 1, 21, 11) holds just one pixel of the blur's box, its corner at (20,
  // 10).
  for (const TRect part : {Rect(0, 0, 90, 70), Rect(30, 20, 55, 35), Rect(55, 35, 70, 50),
                           Rect(1, 1, 21, 11), Rect(70, 50, 120, 90), Rect(-5, -5, 3, 3)}) {
    TBitmap out;
    DrawMarksPart(picture, part, list, FillBounds, out);
    // A part is cut to the picture before it is drawn, so Rect(70, 50, 120, 90) must come out as
    // 20 x 20 and Rect(-5, -5, 3, 3) as 3 x 3.
    const TRect inside = IntersectRect(part, Rect(0, 0, 90, 70));
    TBitmap expected(inside.Width(), inside.Height());
    CopyRect(expected, Rect(0, 0, inside.Width(), inside.Height()), whole, inside);
    EXPECT_TRUE(SamePixels(expected, out)) << part.Left << ", " << part.Top;
  }
}
