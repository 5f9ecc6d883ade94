/*
 * Checks the arithmetic that turns a window's rectangle into the part to capture: margin values
 * are validated, taken off the rectangle, and the result is cut to the desktop. Rectangles that
 * end up with nothing in them must have zero width and height, never negative ones.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "screen/x11/FrameExtents.h"

TEST(FrameExtents, PropertyValuesAreBelievedOnlyWhenSane) {
  struct Case {
    std::vector<uint32_t> values;
    bool believed;
  };
  const Case cases[] = {
      {{10, 12, 6, 14}, true},           {{0, 0, 0, 0}, true}, {{10, 12, 6}, false},  // too short
      {{10, 12, 6, 0xFFFFFFF0u}, false},  // a negative margin read as unsigned
      {{40000, 0, 0, 0}, false},          // beyond any screen
  };
  for (const Case& c : cases) {
    auto extents = FrameExtentsFrom(c.values);
    EXPECT_EQ(extents.has_value(), c.believed) << c.values.size() << " values";
  }
  // Four different numbers, so that two swapped fields would be noticed; the order is left, right,
  // top, bottom.
  auto e = FrameExtentsFrom(std::vector<uint32_t>{10, 12, 6, 14});
  ASSERT_TRUE(e);
  EXPECT_EQ(e->left, 10);
  EXPECT_EQ(e->right, 12);
  EXPECT_EQ(e->top, 6);
  EXPECT_EQ(e->bottom, 14);
}

TEST(FrameExtents, TheShownPartLeavesTheMarginsOut) {
  // Left 100 + 10, top 200 + 6, right 340 - 12 and bottom 360 - 14.
  EXPECT_EQ(WithoutFrameExtents({100, 200, 340, 360}, {10, 12, 6, 14}),
            (TRect{110, 206, 328, 346}));
  EXPECT_EQ(WithoutFrameExtents({100, 200, 340, 360}, {}), (TRect{100, 200, 340, 360}));
  // Margins wider than the window: nothing shows, and nothing turns inside out.
  const TRect none = WithoutFrameExtents({0, 0, 20, 10}, {15, 15, 8, 8});
  EXPECT_EQ(none.Width(), 0);
  EXPECT_EQ(none.Height(), 0);
}

TEST(FrameExtents, ClippingToTheDesktop) {
  const TRect desktop{0, 0, 1280, 800};
  EXPECT_EQ(ClipRect({-40, -30, 162, 145}, desktop), (TRect{0, 0, 162, 145}));
  EXPECT_EQ(ClipRect({1200, 700, 1400, 900}, desktop), (TRect{1200, 700, 1280, 800}));
  EXPECT_EQ(ClipRect({10, 10, 20, 20}, desktop), (TRect{10, 10, 20, 20}));
  // Only the size is checked, since where an empty rectangle lies is left open.
  const TRect off = ClipRect({2000, 900, 2100, 1000}, desktop);
  EXPECT_EQ(off.Width(), 0);
  EXPECT_EQ(off.Height(), 0);
}
