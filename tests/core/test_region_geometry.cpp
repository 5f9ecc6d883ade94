// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/RegionGeometry.h"

namespace {

// The text gives width, height, left and top, while Rect takes left, top, right and bottom:
// 640x480+100+50 gets right 100 + 640 = 740 and bottom 50 + 480 = 530. Leading zeros do not make a
// number octal, so +010 is a top of 10. A width of 65535 is accepted and 65536 refused.
TEST(RegionGeometry, ReadsWidthHeightLeftTop) {
  struct Case {
    const char* text;
    std::optional<TRect> expected;
  } cases[] = {
      {"640x480+100+50", Rect(100, 50, 740, 530)},
      {"1x1+0+0", Rect(0, 0, 1, 1)},
      {"65535x65535+65535+65535", Rect(65535, 65535, 131070, 131070)},
      {"007x08+09+010", Rect(9, 10, 16, 18)},
      // Bad forms.
      {"", std::nullopt},
      {"640x480", std::nullopt},
      {"640x480+100", std::nullopt},
      {"640x480+100+50+1", std::nullopt},
      {"640x480+100+50 ", std::nullopt},
      {" 640x480+100+50", std::nullopt},
      {"640X480+100+50", std::nullopt},
      {"640*480+100+50", std::nullopt},
      {"640x480-100+50", std::nullopt},
      {"640x480+-100+50", std::nullopt},
      {"-640x480+100+50", std::nullopt},
      {"640.5x480+100+50", std::nullopt},
      {"x480+100+50", std::nullopt},
      {"640x+100+50", std::nullopt},
      {"640x480++50", std::nullopt},
      {"0x480+100+50", std::nullopt},
      {"640x0+100+50", std::nullopt},
      {"65536x480+0+0", std::nullopt},
      {"640x480+0+99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseRegionGeometry(c.text), c.expected);
    // Refused text has no rectangle to write back, and dereferencing an empty optional is
    // undefined.
    if (c.expected) {
      // Written back the same way, leading zeros aside.
      EXPECT_EQ(ParseRegionGeometry(RegionGeometryText(*c.expected)), c.expected);
    }
  }
  EXPECT_EQ(RegionGeometryText(Rect(100, 50, 740, 530)), "640x480+100+50");
}

TEST(RegionGeometry, InsideTheScreenOrNot) {
  // Right and bottom are exclusive: 1x1+1279+799 ends at exactly 1280, 800 and is inside,
  // 1x1+1280+0 ends at 1281 and is not.
  const TRect screen = Rect(0, 0, 1280, 800);
  struct Case {
    const char* text;
    bool inside;
  } cases[] = {
      {"1280x800+0+0", true},  {"1x1+1279+799", true},   {"10x10+100+100", true},
      {"1281x800+0+0", false}, {"1280x801+0+0", false},  {"1x1+1280+0", false},
      {"1x1+0+800", false},    {"20x20+1270+10", false}, {"20x20+10+790", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The result is dereferenced unchecked, so each text in this table has to be one the parser
    // accepts.
    EXPECT_EQ(RectInside(*ParseRegionGeometry(c.text), screen), c.inside);
  }
  // A desktop that starts left of and above the primary monitor.
  EXPECT_TRUE(RectInside(Rect(-100, -50, 0, 0), Rect(-1920, -1080, 1280, 800)));
  EXPECT_FALSE(RectInside(Rect(-100, -50, 0, 0), screen));
}

}  // namespace
