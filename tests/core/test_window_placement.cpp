/*
 * Checks that PlaceOnWorkArea moves a window, and resizes it if needed, until it lies in one work
 * area. A window that overlaps an area is brought into the one holding most of it, and one that
 * overlaps none goes to the first in the list. With an empty list only the minimum size is applied
 * and the position stays.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/WindowPlacement.h"

namespace {

// Used as the least width and height, not as a position.
const TPoint kMinimum{120, 90};
// A 1280 x 800 screen with a 30-pixel panel at the bottom, and a second one to its right.
const TRect kPrimary = Rect(0, 0, 1280, 770);
const TRect kRight = Rect(1280, 0, 3200, 1080);

TEST(WindowPlacement, BoundsAreBroughtOntoAWorkArea) {
  struct Case {
    const char* what;
    // Left, top, width and height, unlike the areas, which are built from left, top, right and
    // bottom. A window at 900 that is 700 wide would end at 1600, so it moves to 1280 - 700 = 580.
    TWindowPlace bounds;
    // Order matters when nothing overlaps: with kRight first, the window at 5000, 5000 lands at
    // 3200 - 700 = 2500 and 1080 - 500 = 580.
    std::vector<TRect> areas;
    TWindowPlace expected;
  } cases[] = {
      {"inside: unchanged", {237, 118, 700, 500}, {kPrimary}, {237, 118, 700, 500}},
      {"touching every edge: unchanged", {0, 0, 1280, 770}, {kPrimary}, {0, 0, 1280, 770}},
      {"over the panel: moved up", {237, 400, 700, 500}, {kPrimary}, {237, 270, 700, 500}},
      {"off the right: moved left", {900, 118, 700, 500}, {kPrimary}, {580, 118, 700, 500}},
      {"above and left of it: moved in", {-50, -20, 700, 500}, {kPrimary}, {0, 0, 700, 500}},
      {"larger than the work area: cut to it", {10, 10, 3000, 2000}, {kPrimary}, {0, 0, 1280, 770}},
      // The default bounds of a window scaled twice on 1920 x 1080 (960 x 540 in its units).
      {"scaled screen", {237, 118, 700, 500}, {Rect(0, 0, 960, 540)}, {237, 40, 700, 500}},
      {"the extremes a file can hold",
       {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
       {kPrimary},
       {0, 0, 1280, 770}},
      {"far off, huge", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {kPrimary}, {0, 0, 1280, 770}},
      {"far off on the right", {INT_MAX - 10, 5, 700, 500}, {kPrimary}, {580, 5, 700, 500}},
      {"negative size: the minimum", {100, 100, -20, INT_MIN}, {kPrimary}, {100, 100, 120, 90}},
      {"zero size: the minimum", {100, 100, 0, 0}, {kPrimary}, {100, 100, 120, 90}},
      {"on the second monitor: stays there",
       {2000, 300, 700, 500},
       {kPrimary, kRight},
       {2000, 300, 700, 500}},
      {"mostly on the second monitor: brought into it",
       {1100, 900, 700, 500},
       {kPrimary, kRight},
       {1280, 580, 700, 500}},
      {"mostly on the first: brought into it",
       {800, 100, 700, 500},
       {kPrimary, kRight},
       {580, 100, 700, 500}},
      {"on no monitor: onto the first, the primary",
       {5000, 5000, 700, 500},
       {kRight, kPrimary},
       {2500, 580, 700, 500}},
      {"no work area known: only the minimum", {INT_MIN, 7, 5, 500}, {}, {INT_MIN, 7, 120, 500}},
      {"a work area smaller than the minimum wins",
       {0, 0, 700, 500},
       {Rect(0, 0, 100, 50)},
       {0, 0, 100, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // In the INT_MAX rows left + width does not fit in an int, so the far edge cannot be worked
    // out in plain int.
    const TWindowPlace placed = PlaceOnWorkArea(c.bounds, c.areas, kMinimum);
    EXPECT_EQ(placed, c.expected) << placed.Left << "," << placed.Top << " " << placed.Width << "x"
                                  << placed.Height;
  }
}

}  // namespace
