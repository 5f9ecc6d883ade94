/*
 * Checks the planning of a screen grab, which is pure rectangle arithmetic and needs no X server.
 * PlanGrab takes a screen rectangle, a target rectangle in the bitmap, the origin of screen
 * coordinates on the root window and the sizes of root and bitmap. It answers with the bitmap area
 * to fill, the root area to read and the place in the bitmap where the read pixels go.
 */
#include "screen/x11/GrabPlan.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The first five values are the inputs of PlanGrab, the last three its expected result. The screen
// and read rectangles differ by the origin: screen x -100 with origin 1920 is read at 1820.
struct PlanCase {
  const char* name;
  TRect screen, target;
  TPoint origin, root, bitmap;
  TRect fill, read;
  TPoint readAt;
};

TEST(GrabPlan, CutsToTheBitmapAndTheRootWindow) {
  const TPoint root{1280, 800};
  // Cutting one side has to move the others along. A window at (-10, -5) is read from root (0, 0),
  // so its pixels land at (10, 5) in the bitmap; a target starting at -3 loses three columns, so
  // reading starts at 103 instead of 100. Being off the root empties only the read area, while an
  // empty rectangle or bitmap empties the fill area as well.
  const PlanCase cases[] = {
      {"whole screen",
       {0, 0, 1280, 800},
       {0, 0, 1280, 800},
       {0, 0},
       root,
       {1280, 800},
       {0, 0, 1280, 800},
       {0, 0, 1280, 800},
       {0, 0}},
      {"window over the top-left corner",
       {-10, -5, 40, 45},
       {0, 0, 50, 50},
       {0, 0},
       root,
       {50, 50},
       {0, 0, 50, 50},
       {0, 0, 40, 45},
       {10, 5}},
      {"window over the bottom-right corner",
       {1270, 790, 1290, 810},
       {0, 0, 20, 20},
       {0, 0},
       root,
       {20, 20},
       {0, 0, 20, 20},
       {1270, 790, 1280, 800},
       {0, 0}},
      {"wholly off the screen",
       {2000, 0, 2010, 10},
       {0, 0, 10, 10},
       {0, 0},
       root,
       {10, 10},
       {0, 0, 10, 10},
       {},
       {}},
      {"primary screen right of another monitor",
       {0, 0, 1280, 800},
       {0, 0, 1280, 800},
       {1920, 100},
       {3200, 1080},
       {1280, 800},
       {0, 0, 1280, 800},
       {1920, 100, 3200, 900},
       {0, 0}},
      {"left monitor reached through negative coordinates",
       {-100, 0, 0, 10},
       {0, 0, 100, 10},
       {1920, 0},
       {3200, 1080},
       {100, 10},
       {0, 0, 100, 10},
       {1820, 0, 1920, 10},
       {0, 0}},
      {"target inside a larger bitmap",
       {100, 100, 110, 110},
       {5, 5, 15, 15},
       {0, 0},
       root,
       {20, 20},
       {5, 5, 15, 15},
       {100, 100, 110, 110},
       {5, 5}},
      {"target past the bitmap's edge",
       {100, 100, 110, 110},
       {15, 15, 25, 25},
       {0, 0},
       root,
       {20, 20},
       {15, 15, 20, 20},
       {100, 100, 105, 105},
       {15, 15}},
      {"target starting left of the bitmap",
       {100, 100, 110, 110},
       {-3, 0, 7, 10},
       {0, 0},
       root,
       {20, 20},
       {0, 0, 7, 10},
       {103, 100, 110, 110},
       {0, 0}},
      {"rectangles of different sizes copy the common part",
       {0, 0, 30, 30},
       {0, 0, 10, 20},
       {0, 0},
       root,
       {40, 40},
       {0, 0, 10, 20},
       {0, 0, 10, 20},
       {0, 0}},
      {"empty screen rectangle", {5, 5, 5, 9}, {0, 0, 4, 4}, {0, 0}, root, {4, 4}, {}, {}, {}},
      {"mirrored screen rectangle", {9, 9, 5, 5}, {0, 0, 4, 4}, {0, 0}, root, {4, 4}, {}, {}, {}},
      {"empty bitmap", {0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0}, root, {0, 0}, {}, {}, {}},
      {"edges at the end of the integer range",
       {INT_MIN, 0, INT_MIN + 10, 10},
       {0, 0, 10, 10},
       {5, 5},
       root,
       {10, 10},
       {0, 0, 10, 10},
       {},
       {}},
      {"right edge at the end of the integer range",
       {INT_MAX - 10, 0, INT_MAX, 10},
       {0, 0, 10, 10},
       {0, 0},
       root,
       {10, 10},
       {0, 0, 10, 10},
       {},
       {}},
  };
  for (const PlanCase& c : cases) {
    GrabPlan plan = PlanGrab(c.screen, c.target, c.origin, c.root, c.bitmap);
    EXPECT_EQ(plan.fill, c.fill) << c.name;
    EXPECT_EQ(plan.read, c.read) << c.name;
    // With nothing to read, the landing point has no meaning and is not compared.
    if (c.read.Width() > 0) {
      EXPECT_EQ(plan.readAt, c.readAt) << c.name;
    }
    // An empty fill with an empty read counts as whole, as 0 equals 0; a filled area with nothing
    // to read does not.
    const bool whole = c.read.Width() == c.fill.Width() && c.read.Height() == c.fill.Height();
    EXPECT_EQ(plan.ReadsEverything(), whole) << c.name;
  }
}

}  // namespace
