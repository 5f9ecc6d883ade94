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
  model.LeftPressed({5, 5});
  EXPECT_FALSE(model.LeftReleased({5, 5}, false).click) << "released outside";
  EXPECT_FALSE(model.LeftReleased({5, 5}, true).click) << "that press is spent";
  model.LeftPressed({5, 5});
  model.Hidden();
  EXPECT_FALSE(model.LeftReleased({5, 5}, true).click) << "pressed before the overlay went";

  model.LeftPressed({30, 20});
  TRegionModel::TRelease release = model.LeftReleased({30, 20}, true);
  EXPECT_EQ(release.click, TRegionClick::FirstCorner);
  EXPECT_EQ(model.Anchor(), (TPoint{30, 20})) << "the release point, though no move went there";
  model.PointerReported({40, 30});
  model.LeftPressed({40, 30});
  release = model.LeftReleased({40, 30}, true);
  EXPECT_EQ(release.click, TRegionClick::Chosen);
  EXPECT_TRUE(release.change.picture.empty()) << "no second move to where the pointer is";
  EXPECT_EQ(model.Selection(), Rect(30, 20, 40, 30));
}

// What the mouse and the keys do, in order, and what the model made of it: the clicks the releases
// gave, and the selection at the end.
struct TInput {
  enum TKind { Press, Move, Release, ReleaseOutside, Key } kind;
  TPoint p;  // where; a key's move by p
};

struct TMarking {
  std::vector<TRegionClick> clicks;
  bool selecting = false;
  TRect selection{};
};

TMarking Mark(TRegionModel& model, const std::vector<TInput>& inputs) {
  TMarking result;
  for (const TInput& in : inputs) {
    std::optional<TRegionClick> click;
    switch (in.kind) {
      case TInput::Press:
        model.LeftPressed(in.p);
        break;
      case TInput::Move:
        model.PointerReported(in.p);
        break;
      case TInput::Release:
      case TInput::ReleaseOutside:
        click = model.LeftReleased(in.p, in.kind == TInput::Release).click;
        break;
      case TInput::Key:
        model.MoveBy(in.p.X, in.p.Y, {0, 0});
        break;
    }
    if (click) result.clicks.push_back(*click);
  }
  result.selecting = model.Selecting();
  result.selection = model.Selection();
  return result;
}

// A press is the first corner and its release elsewhere the second, as two clicks there would be;
// a press and release in one place is still a click, and the two clicks mark as before.
TEST(RegionModelPointer, DragOrClickTwoCorners) {
  using I = TInput;
  const auto F = TRegionClick::FirstCorner, C = TRegionClick::Chosen;
  // A drag's first corner comes with the move away from the press, not with a release.
  struct Case {
    const char* name;
    std::vector<TInput> inputs;
    std::vector<TRegionClick> clicks;
    bool selecting;
    TRect selection;
  };
  const TRect Rect30x22 = Rect(10, 8, 40, 30);
  const Case cases[] = {
      {"drag down and right",
       {{I::Move, {10, 8}},
        {I::Press, {10, 8}},
        {I::Move, {20, 15}},
        {I::Move, {40, 30}},
        {I::Release, {40, 30}}},
       {C},
       false,
       Rect30x22},
      {"drag up and left",
       {{I::Press, {40, 30}}, {I::Move, {30, 20}}, {I::Move, {10, 8}}, {I::Release, {10, 8}}},
       {C},
       false,
       Rect30x22},
      {"drag up and right",
       {{I::Press, {10, 30}}, {I::Move, {40, 8}}, {I::Release, {40, 8}}},
       {C},
       false,
       Rect30x22},
      {"drag down and left",
       {{I::Press, {40, 8}}, {I::Move, {10, 30}}, {I::Release, {10, 30}}},
       {C},
       false,
       Rect30x22},
      {"drag whose moves were merged into the release",
       {{I::Move, {3, 3}}, {I::Press, {10, 8}}, {I::Release, {40, 30}}},
       {C},
       false,
       Rect30x22},
      {"click, click",
       {{I::Move, {10, 8}},
        {I::Press, {10, 8}},
        {I::Release, {10, 8}},
        {I::Move, {40, 30}},
        {I::Press, {40, 30}},
        {I::Release, {40, 30}}},
       {F, C},
       false,
       Rect30x22},
      {"a click, then the second corner dragged to its place",
       {{I::Press, {10, 8}},
        {I::Release, {10, 8}},
        {I::Move, {20, 20}},
        {I::Press, {20, 20}},
        {I::Move, {40, 30}},
        {I::Release, {40, 30}}},
       {F, C},
       false,
       Rect30x22},
      {"a drag of zero length is a click",
       {{I::Press, {20, 20}}, {I::Move, {25, 24}}, {I::Move, {20, 20}}, {I::Release, {20, 20}}},
       {},
       true,
       Rect(20, 20, 20, 20)},
      {"and a click after it takes the rectangle",
       {{I::Press, {20, 20}},
        {I::Move, {25, 24}},
        {I::Release, {20, 20}},
        {I::Move, {40, 30}},
        {I::Press, {40, 30}},
        {I::Release, {40, 30}}},
       {C},
       false,
       Rect(20, 20, 40, 30)},
      // The window system keeps the pointer on the screen: its last pixel is the last place, and
      // as with a click there, that row and column stay outside.
      {"drag against the screen's edge",
       {{I::Press, {50, 40}}, {I::Move, {60, 45}}, {I::Move, {63, 47}}, {I::Release, {63, 47}}},
       {C},
       false,
       Rect(50, 40, 63, 47)},
      {"drag released off the windows keeps its first corner",
       {{I::Press, {50, 40}}, {I::Move, {63, 47}}, {I::ReleaseOutside, {70, 50}}},
       {},
       true,
       Rect(50, 40, 63, 47)},
      {"keys move the held pointer: a drag too",
       {{I::Move, {10, 8}},
        {I::Press, {10, 8}},
        {I::Key, {10, 0}},
        {I::Key, {20, 22}},
        {I::Release, {40, 30}}},
       {C},
       false,
       Rect30x22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRegionModel model = Shown(PatternBitmap(64, 48, 10));
    const TMarking marked = Mark(model, c.inputs);
    EXPECT_EQ(marked.clicks, c.clicks);
    EXPECT_EQ(marked.selecting, c.selecting);
    EXPECT_EQ(marked.selection, c.selection);
  }
}

// Across monitors the rectangle is one of the whole picture, and the hint follows the pointer to
// the monitor it is on.
TEST(RegionModelPointer, DragFromOneMonitorToAnother) {
  const TBitmap frozen = PatternBitmap(1824, 768, 11);
  TRegionModel model;
  model.SetHintSize({400, 20});
  model.Freeze(frozen, {Rect(0, 0, 1024, 768), Rect(1024, 0, 1824, 600)}, true);
  EXPECT_EQ(model.Hint(), Rect(312, 10, 712, 30)) << "on the primary monitor at first";
  const TMarking marked = Mark(model, {{TInput::Press, {1000, 100}},
                                       {TInput::Move, {1050, 200}},
                                       {TInput::Move, {1100, 300}},
                                       {TInput::Release, {1100, 300}}});
  EXPECT_EQ(marked.clicks, (std::vector{TRegionClick::Chosen}));
  EXPECT_EQ(marked.selection, Rect(1000, 100, 1100, 300));
  EXPECT_EQ(model.Hint(), Rect(1224, 10, 1624, 30));
}

bool InRect(const TRect& r, int32_t x, int32_t y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// Outside the rectangle the screen shows dimmed, the whole of it before the first corner; every
// move names the pixels whose dimming changed, and no more than the strips between the old and
// the new rectangle.
TEST(RegionModelSelection, EveryMoveNamesThePixelsWhoseDimmingChanged) {
  TRegionModel model = Shown(PatternBitmap(64, 48, 12));
  EXPECT_EQ(model.Lit(), TRect{}) << "choosing: nothing is undimmed";
  model.PointerReported({20, 15});
  model.LeftPressed({20, 15});
  const TPoint path[] = {{30, 30}, {31, 31}, {5, 40},  {60, 2},
                         {0, 0},   {63, 47}, {21, 16}, {20, 15}};
  for (TPoint p : path) {
    SCOPED_TRACE(testing::Message() << "to " << p.X << ", " << p.Y);
    const TRect before = model.Lit();
    const TRegionChange change = *model.PointerReported(p);
    const TRect after = model.Lit();
    EXPECT_EQ(after, model.Selection());
    int64_t changed = 0, named = 0;
    for (const TRect& r : change.shown) named += int64_t(r.Width()) * r.Height();
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x)
        if (InRect(before, x, y) != InRect(after, x, y)) {
          ++changed;
          ASSERT_TRUE(Inside(change.shown, x, y)) << "pixel " << x << ", " << y << " not named";
        }
    EXPECT_EQ(named, changed) << "only the pixels that changed, each once";
  }
}

// The hint line sits at the top centre of the monitor, keeps out of the magnifier's columns, and
// goes to the bottom while the pointer is near its top place.
TEST(RegionModelHint, PlacedAwayFromTheMagnifierAndThePointer) {
  const TRect m = Rect(0, 0, 1024, 768), second = Rect(1024, 0, 1824, 600);
  struct Case {
    TRect monitor;
    TPoint size;
    std::optional<TPoint> pointer;
    TRect hint;
  };
  const Case cases[] = {
      {m, {500, 20}, std::nullopt, Rect(262, 10, 762, 30)},
      {m, {500, 20}, TPoint{500, 400}, Rect(262, 10, 762, 30)},
      {m, {500, 20}, TPoint{500, 50}, Rect(262, 10, 762, 30)},    // a height below: not near
      {m, {500, 20}, TPoint{500, 49}, Rect(262, 738, 762, 758)},  // nearer: the bottom
      {m, {500, 20}, TPoint{242, 20}, Rect(262, 738, 762, 758)},  // a height left of it
      {m, {500, 20}, TPoint{241, 20}, Rect(262, 10, 762, 30)},
      {m, {500, 20}, TPoint{500, 750}, Rect(262, 10, 762, 30)},  // near the bottom: the top
      {m, {900, 20}, std::nullopt, Rect(120, 10, 904, 30)},      // narrowed to the free width
      {second, {500, 20}, TPoint{1400, 300}, Rect(1174, 10, 1674, 30)},
      {Rect(0, 0, 240, 100), {500, 20}, std::nullopt, TRect{}},  // no room at all
  };
  for (const Case& c : cases) {
    const TRect hint = HintPlace(c.monitor, c.size, c.pointer);
    EXPECT_EQ(hint, c.hint);
    // Never over the box in either of its corners.
    const int32_t box = TRegionModel::kMagnifierMargin + TRegionModel::kMagnifierSize;
    if (hint.Width() > 0) {
      EXPECT_GE(hint.Left, c.monitor.Left + box);
      EXPECT_LE(hint.Right, c.monitor.Right - box);
    }
  }
}

}  // namespace
