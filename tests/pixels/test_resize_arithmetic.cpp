/*
 * Fixes, in exact numbers and texts, the conversions between a size in pixels, its percentage of
 * the original and a track bar position. A typed size becomes a percentage text, and reading that
 * text back gives a size again, which is truncated. Rounding the width's percentage up makes up
 * for that: 100 of 300 becomes 33.334 and comes back as 100, while 33.3333333333333 comes back as
 * 99. The texts depend on the global FormatSettings.DecimalSeparator, which one test changes and a
 * guard puts back.
 */
#include <gtest/gtest.h>

#include "core/NumberText.h"
#include "pixels/ResizeArithmetic.h"

namespace {

// Restores the decimal separator however a test ends.
struct SeparatorGuard {
  // Read when the guard is constructed, so the guard must be declared before the separator is
  // changed.
  char saved = FormatSettings.DecimalSeparator;
  ~SeparatorGuard() { FormatSettings.DecimalSeparator = saved; }
};

}  // namespace

TEST(ResizeArithmetic, RoundUpToDecimalsRoundsUpTheFloatItIsGiven) {
  struct Case {
    float x;
    int n;
    const char* text;
  } cases[] = {
      {20.1f, 3, "20.101"},       // 20.1 arrives as 20.1000004
      {20.2f, 3, "20.201"},       // 20.2000008
      {48.828125f, 3, "48.829"},  // exact in a float, rounded up
      {100.0f / 3.0f, 3, "33.334"},
      {0.0015f, 3, "0.002"},
      {50.0f, 3, "50"},
      {1000.0f, 3, "1000"},
      {0.0f, 3, "0"},
      {0.125f, 3, "0.125"},  // already at three decimals: unchanged
      {-20.1f, 3, "-20.1"},  // negative values go toward zero
      {-1.0f / 3.0f, 3, "-0.333"},
      {20.1f, 1, "20.2"},
      {2.5f, 0, "3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FloatToStr(RoundUpToDecimals(c.x, c.n)), c.text) << c.x << " " << c.n;
}

TEST(ResizeArithmetic, PercentTextsFromATypedWidthOrHeight) {
  // A width's percentage goes through a 32-bit float and is rounded up at the third decimal; a
  // height's is written as it stands, with 15 significant digits.
  struct Case {
    int32_t size, original;
    const char* widthText;
    const char* heightText;
  } cases[] = {
      {100, 300, "33.334", "33.3333333333333"},
      {500, 1024, "48.829", "48.828125"},
      {375, 768, "48.829", "48.828125"},
      {512, 1024, "50", "50"},
      {201, 1000, "20.101", "20.1"},
      {202, 1000, "20.201", "20.2"},
      {3000, 300, "1000", "1000"},
      {0, 300, "0", "0"},
      {-1, 300, "-0.333", "-0.333333333333333"},
      {1, 65535, "0.002", "0.00152590218966964"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WidthPercentText(c.size, c.original), c.widthText) << c.size << "/" << c.original;
    EXPECT_EQ(HeightPercentText(c.size, c.original), c.heightText) << c.size << "/" << c.original;
  }
  // The percentage itself is not rounded up; that happens only on the way to the text. Exact
  // comparison works for the height because 37500 / 768 is 48.828125, which binary floating point
  // holds exactly.
  EXPECT_EQ(WidthPercent(201, 1000), 20.1f);
  EXPECT_EQ(HeightPercent(375, 768), 48.828125L);
}

// Truncation goes toward zero: 0.5 percent of 768 is 3.84 and gives 3, and -0.333 percent of 300
// is -0.999 and gives 0, where rounding down would give -1.
TEST(ResizeArithmetic, SizesFromAPercentageAreTruncated) {
  // The percentage is the one read back from its text.
  struct Case {
    const char* percent;
    int32_t original;
    int64_t size;
  } cases[] = {
      {"33.334", 300, 100}, {"33.3333333333333", 300, 99},
      {"48.829", 768, 375}, {"48.828125", 1024, 500},
      {"50", 768, 384},     {"20.101", 800, 160},
      {"20.201", 800, 161}, {"0.5", 1024, 5},
      {"0.5", 768, 3},      {"1000", 1024, 10240},
      {"1000", 768, 7680},  {"0", 768, 0},
      {"-10", 200, -20},    {"-0.333", 300, 0},
      {"99.99", 100, 99},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SizeFromPercent(StrToFloat(c.percent), c.original), c.size)
        << c.percent << " of " << c.original;
}

TEST(ResizeArithmetic, SizesFromATrackBarPosition) {
  struct Case {
    int32_t position, original;
    int64_t size;
  } cases[] = {
      {33, 1024, 337}, {33, 768, 253},        {100, 300, 300}, {1, 300, 3},
      {1, 99, 0},      {1000, 65535, 655350}, {7, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SizeFromPosition(c.position, c.original), c.size) << c.position;
}

// The fraction is dropped and the result kept within 1 to 1000, so 0.5 gives 1. -1e30 is far
// outside int32_t, so the limits have to apply before the conversion to an integer.
TEST(ResizeArithmetic, TrackBarPositionFromAPercentage) {
  struct Case {
    long double percent;
    int32_t position;
  } cases[] = {
      {0.5L, 1},       {1.999L, 1},     {33.334L, 33}, {48.829L, 48}, {1000.0L, 1000},
      {1000.5L, 1000}, {5000.0L, 1000}, {0.0L, 1},     {-10.0L, 1},   {-1e30L, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(PositionFromPercent(c.percent), c.position) << c.percent;
}

TEST(ResizeArithmetic, WhichTypedValuesDriveTheOthers) {
  // Zero is excluded and 1000 is included.
  EXPECT_FALSE(PercentInRange(0.0L));
  EXPECT_TRUE(PercentInRange(0.001L));
  EXPECT_TRUE(PercentInRange(1000.0L));
  EXPECT_FALSE(PercentInRange(1000.5L));
  EXPECT_FALSE(PercentInRange(-5.0L));

  // The upper bound is ten times the original, or 1000 percent: 3000 of 300 still counts, 3001
  // does not.
  EXPECT_TRUE(SizeDrivesPercent(3000, 300));
  EXPECT_FALSE(SizeDrivesPercent(3001, 300));
  EXPECT_TRUE(SizeDrivesPercent(0, 300)) << "no lower bound";
  EXPECT_TRUE(SizeDrivesPercent(-99999, 300));
  // Ten times 300000000 is 3000000000, more than an int32_t holds.
  EXPECT_TRUE(SizeDrivesPercent(2147483647, 300000000)) << "the bound must not overflow";
  EXPECT_FALSE(SizeDrivesPercent(0, 0)) << "a percentage of nothing is undefined";

  EXPECT_TRUE(PercentagesDefined(1, 1));
  EXPECT_FALSE(PercentagesDefined(0, 300));
  EXPECT_FALSE(PercentagesDefined(300, 0));
}

TEST(ResizeArithmetic, PercentTextsUseTheLocaleSeparator) {
  SeparatorGuard guard;
  FormatSettings.DecimalSeparator = ',';
  EXPECT_EQ(WidthPercentText(500, 1024), "48,829");
  EXPECT_EQ(HeightPercentText(100, 300), "33,3333333333333");
  // Reading follows the same separator as writing, so the text from above gives 375.006 and thus
  // 375.
  EXPECT_EQ(SizeFromPercent(StrToFloat("48,829"), 768), 375);
}
