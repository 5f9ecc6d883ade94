// SPDX-License-Identifier: GPL-3.0-or-later
// The region overlay's model alone: no window, device pixels in and out.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "capture/RegionModel.h"
#include "core/Canvas.h"
#include "support/TestSupport.h"

static void PrintTo(const TRect& r, std::ostream* os) {
  *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}
static void PrintTo(const TPoint& p, std::ostream* os) {
  *os << "(" << p.X << ", " << p.Y << ")";
}

using testing_support::PatternBitmap;
using testing_support::SamePixels;

namespace {

// A model showing a w x h pattern as one monitor.
TRegionModel Shown(const TBitmap& frozen) {
  TRegionModel model;
  model.Freeze(frozen, {Rect(0, 0, frozen.Width(), frozen.Height())}, true);
  return model;
}

TBitmap WithFrame(const TBitmap& frozen, const TRect& r) {
  TBitmap b = frozen;
  DrawFocusRect(b, r);
  return b;
}

bool Inside(const std::vector<TRect>& area, int32_t x, int32_t y) {
  for (const TRect& r : area)
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
  return false;
}

// Every pixel that differs between before and after lies in the area the change names.
::testing::AssertionResult ChangeCovers(const TBitmap& before, const TBitmap& after,
                                        const TRegionChange& change) {
  for (int32_t y = 0; y < after.Height(); ++y)
    for (int32_t x = 0; x < after.Width(); ++x)
      if (before.Pixel(x, y) != after.Pixel(x, y) && !Inside(change.picture, x, y))
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") changed outside the named area";
  return ::testing::AssertionSuccess();
}

// The box keeps out of the pointer's way in the quarters of the monitor under it, and moves to a
// monitor the pointer reaches; only a real change of place takes the live marks away.
TEST(RegionModelMagnifier, CornerRuleOnTwoMonitors) {
  const TBitmap frozen = PatternBitmap(1824, 768, 2);
  TRegionModel model;
  // The second monitor: 800 x 600 right of the first, 1024 x 768.
  model.Freeze(frozen, {Rect(0, 0, 1024, 768), Rect(1024, 0, 1824, 600)}, true);
  ASSERT_EQ(model.MagnifierAt(), (TPoint{10, 10}));
  struct Step {
    TPoint to;
    TPoint box;
    bool marksGone;
  };
  const Step steps[] = {
      {{500, 400}, {10, 10}, false},     // in neither zone
      {{100, 100}, {914, 658}, true},    // top-left quarter: bottom-right corner
      {{120, 100}, {914, 658}, false},   // already there
      {{256, 700}, {914, 658}, false},   // x = W / 4 is not right of the quarter
      {{257, 577}, {10, 10}, true},      // right of it and in the bottom quarter: top-left
      {{1500, 300}, {1034, 10}, true},   // another monitor: its top-left corner
      {{1100, 100}, {1714, 490}, true},  // its own top-left quarter
      {{1300, 500}, {1034, 10}, true},   // its own bottom quarter
      {{200, 700}, {10, 10}, true},      // back on the first monitor
      {{-5, 900}, {10, 10}, false},      // off every monitor: the first one's rules
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "move to " << s.to.X << ", " << s.to.Y);
    const TRegionChange change = model.MoveTo(s.to);
    EXPECT_EQ(model.MagnifierAt(), s.box);
    EXPECT_EQ(change.marksGone, s.marksGone);
    EXPECT_TRUE(change.picture.empty()) << "choosing changes no pixel of the picture";
  }
}

// Two corners in either order give one rectangle, its frame inverted into the picture, its size
// label, and only the frames' pixels named as changed.
TEST(RegionModelSelection, FromTwoCornersInEitherOrder) {
  const TBitmap frozen = PatternBitmap(64, 48, 3);
  struct Case {
    TPoint first, second;
    TRect rect;
    const char* label;
  };
  const Case cases[] = {
      {{10, 8}, {40, 30}, Rect(10, 8, 40, 30), "30 x 22"},
      {{40, 30}, {10, 8}, Rect(10, 8, 40, 30), "30 x 22"},
      {{40, 8}, {10, 30}, Rect(10, 8, 40, 30), "30 x 22"},
      {{10, 30}, {40, 8}, Rect(10, 8, 40, 30), "30 x 22"},
      {{10, 20}, {40, 20}, Rect(10, 20, 40, 20), "30 x 0"},
      {{30, 40}, {30, 5}, Rect(30, 5, 30, 40), "0 x 35"},
      {{63, 47}, {0, 0}, Rect(0, 0, 63, 47), "63 x 47"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.first.X << ", " << c.first.Y << " to "
                                    << c.second.X << ", " << c.second.Y);
    TRegionModel model = Shown(frozen);
    model.MoveTo(c.first);
    EXPECT_EQ(model.Anchor(), c.first);
    ASSERT_EQ(model.Click(), TRegionClick::FirstCorner);
    EXPECT_TRUE(model.Selecting());
    EXPECT_EQ(model.Selection(), Rect(c.first.X, c.first.Y, c.first.X, c.first.Y));
    EXPECT_EQ(model.SizeLabel(), "0 x 0");

    const TBitmap before = model.Picture();
    const TRegionChange change = model.MoveTo(c.second);
    EXPECT_EQ(model.Selection(), c.rect);
    EXPECT_EQ(model.Anchor(), c.first) << "the first corner stays fixed";
    EXPECT_EQ(model.SizeLabel(), c.label);
    EXPECT_TRUE(SamePixels(WithFrame(frozen, c.rect), model.Picture()));
    EXPECT_TRUE(ChangeCovers(before, model.Picture(), change));
    EXPECT_TRUE(change.marksGone) << "the label and the box show the old rectangle";
    // The colour under the frame's inverted dots is the frozen screen's.
    for (int32_t x = c.rect.Left; x < c.rect.Right; ++x)
      ASSERT_EQ(model.ScreenColourAt(x, c.rect.Top), frozen.Pixel(x, c.rect.Top)) << "x " << x;

    EXPECT_EQ(model.Click(), TRegionClick::Chosen);
    EXPECT_FALSE(model.Selecting());
    EXPECT_EQ(model.Selection(), c.rect);
  }
}

// Moving the second corner around the first names, at every step, every pixel it changed; back at
// the first corner the picture is the frozen screen again.
TEST(RegionModelSelection, EveryMoveNamesThePixelsItChanged) {
  const TBitmap frozen = PatternBitmap(64, 48, 4);
  TRegionModel model = Shown(frozen);
  model.MoveTo({20, 15});
  model.Click();
  const TPoint path[] = {{30, 30}, {5, 40}, {60, 2}, {0, 0}, {63, 47}, {21, 16}, {20, 15}};
  for (TPoint p : path) {
    const TBitmap before = model.Picture();
    const TRegionChange change = model.MoveTo(p);
    ASSERT_TRUE(ChangeCovers(before, model.Picture(), change)) << "to " << p.X << ", " << p.Y;
  }
  EXPECT_TRUE(SamePixels(frozen, model.Picture()));
}

// A new picture while shown keeps the selection but holds no frame; a new showing starts over.
TEST(RegionModelSelection, ANewPictureKeepsTheSelectionANewShowingStartsOver) {
  const TBitmap frozen = PatternBitmap(64, 48, 5), next = PatternBitmap(64, 48, 6);
  TRegionModel model = Shown(frozen);
  model.MoveTo({10, 10});
  model.Click();
  model.MoveTo({40, 30});
  model.Freeze(next, {Rect(0, 0, 64, 48)}, false);
  EXPECT_TRUE(model.Selecting());
  EXPECT_EQ(model.Selection(), Rect(10, 10, 40, 30));
  EXPECT_TRUE(SamePixels(next, model.Picture()));
  model.MoveTo({50, 35});
  EXPECT_TRUE(SamePixels(WithFrame(next, Rect(10, 10, 50, 35)), model.Picture()))
      << "no old frame is inverted out of a picture that holds none";

  const TPoint box = model.MagnifierAt();
  ASSERT_FALSE(box == (TPoint{10, 10})) << "the first corner sent the box away from its start";
  model.Freeze(frozen, {Rect(0, 0, 64, 48)}, true);
  EXPECT_FALSE(model.Selecting());
  EXPECT_FALSE(model.PointerKnown());
  EXPECT_EQ(model.MagnifierAt(), box) << "the box's corner carries over";
}

// Keys move the pointer and the real one with it; the window's late reports of those moves take
// nothing back, and a move of the user's own forgets them.
TEST(RegionModelKeyboard, KeyMovesAndTheirLateReports) {
  TRegionModel model = Shown(PatternBitmap(64, 48, 7));
  struct Step {
    bool key;  // a key's move by p, or the window's report of a move to p
    TPoint p;
    TPoint pointer;  // afterwards
    bool effect;     // a key: the real pointer is sent; a report: it is taken as a move
  };
  const Step steps[] = {
      {false, {5, 5}, {5, 5}, true},      {true, {10, 0}, {15, 5}, true},
      {true, {1, 0}, {16, 5}, true},      {true, {0, 1}, {16, 6}, true},
      {false, {15, 5}, {16, 6}, false},    // late: the keys have moved on
      {false, {16, 6}, {16, 6}, false},    // the last key's own
      {false, {16, 6}, {16, 6}, true},     // the same place again is the user's
      {true, {100, -100}, {63, 0}, true},  // kept on the picture
      {true, {1, 0}, {63, 0}, false},      // at the edge already: nowhere to send it
      {true, {-1, 0}, {62, 0}, true},     {false, {30, 30}, {30, 30}, true},
      {false, {62, 0}, {62, 0}, true},  // the user's move forgot the keys' earlier ones
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << (s.key ? "key " : "report ") << s.p.X << ", " << s.p.Y);
    if (s.key) {
      const auto move = model.MoveBy(s.p.X, s.p.Y, {0, 0});
      ASSERT_TRUE(move.has_value());
      // The real pointer goes where the model's does, or stays.
      EXPECT_EQ(move->warp, s.effect ? std::optional<TPoint>(s.pointer) : std::nullopt);
    } else {
      EXPECT_EQ(model.PointerReported(s.p).has_value(), s.effect);
    }
    EXPECT_EQ(model.Pointer(), s.pointer);
    EXPECT_EQ(model.Anchor(), s.pointer) << "choosing: the anchor follows the pointer";
  }
}

TEST(RegionModelKeyboard, BeforeAnyMoveKeysStartWhereThePointerIs) {
  TRegionModel nothing;
  EXPECT_FALSE(nothing.MoveBy(1, 0, {0, 0}).has_value()) << "no picture, nowhere to go";

  TRegionModel model = Shown(PatternBitmap(64, 48, 8));
  const auto move = model.MoveBy(1, 1, {7, 8});
  ASSERT_TRUE(move.has_value());
  EXPECT_EQ(model.Pointer(), (TPoint{8, 9}));
  EXPECT_EQ(model.MoveBy(1, 1, {30, 30})->warp, (TPoint{9, 10})) << "known now: start is unused";

  TRegionModel clicked = Shown(PatternBitmap(64, 48, 8));
  const TRegionModel::TRelease release = clicked.ClickAtPointer({12, 34});
  EXPECT_EQ(release.click, TRegionClick::FirstCorner);
  EXPECT_EQ(clicked.Anchor(), (TPoint{12, 34}));
  EXPECT_EQ(clicked.ClickAtPointer({0, 0}).click, TRegionClick::Chosen);
  EXPECT_EQ(clicked.Selection(), Rect(12, 34, 12, 34));
}

// A click is a left press and its release inside the windows, counted at the release point.
TEST(RegionModelPointer, AClickIsAPressAndAReleaseInside) {
  TRegionModel model = Shown(PatternBitmap(64, 48, 9));
  model.PointerReported({5, 5});
  EXPECT_FALSE(model.LeftReleased({5, 5}, true).click) << "no press before it";
  model.LeftPressed();
  EXPECT_FALSE(model.LeftReleased({5, 5}, false).click) << "released outside";
  EXPECT_FALSE(model.LeftReleased({5, 5}, true).click) << "that press is spent";
  model.LeftPressed();
  model.Hidden();
  EXPECT_FALSE(model.LeftReleased({5, 5}, true).click) << "pressed before the overlay went";

  model.LeftPressed();
  TRegionModel::TRelease release = model.LeftReleased({30, 20}, true);
  EXPECT_EQ(release.click, TRegionClick::FirstCorner);
  EXPECT_EQ(model.Anchor(), (TPoint{30, 20})) << "the release point, though no move went there";
  model.PointerReported({40, 30});
  model.LeftPressed();
  release = model.LeftReleased({40, 30}, true);
  EXPECT_EQ(release.click, TRegionClick::Chosen);
  EXPECT_TRUE(release.change.picture.empty()) << "no second move to where the pointer is";
  EXPECT_EQ(model.Selection(), Rect(30, 20, 40, 30));
}

}  // namespace
