/*
 * The colour rules are checked in three ways: by worked examples, by comparison with Reference on
 * patterned pictures of many widths, and by running two of them over all 24-bit colours. The rules
 * change a picture in place, so each test keeps or recomputes the original values. At and Put
 * translate between Rgb and the stored byte order, which is blue, green, red. Every TEST_P here
 * runs once for each pixel path, and both paths must give the same exact bytes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "PixelPathTest.h"
#include "pixels/ColorRules.h"
#include "support/TestSupport.h"

using testing_support::PatternBitmap;
using testing_support::SamePixels;

namespace {

using Rule = void (*)(TBitmap&);

// The channels are ints, so sums such as 30 * 255 and differences below zero don't wrap before a
// rule has limited them.
struct Rgb {
  int r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The rules as the command table states them, one pixel at a time.
Rgb Reference(Rule rule, Rgb c) {
  // The weights add up to 100, so a grey colour keeps its level. The division cuts the fraction
  // off: pure red gives 7650 / 100 = 76.
  const int grey = (30 * c.r + 59 * c.g + 11 * c.b) / 100;
  auto high = [](int v) { return v > 128 ? 255 : 0; };
  // The rule is recognised by its function address. Whatever matches none of the comparisons ends
  // at the last return, which is right only for AddDarkness, so a rule added to kRules needs a
  // branch of its own here.
  if (rule == RemoveColor) return {grey, grey, grey};
  if (rule == BlackWhite) {
    const int v = c.r + c.g + c.b > 384 ? 255 : 0;
    return {v, v, v};
  }
  if (rule == InvertColor) return {255 - c.r, 255 - c.g, 255 - c.b};
  // Red and blue change places besides being pushed to 0 or 255: (200, 100, 50) gives high(50),
  // high(100), high(200), which is (0, 0, 255).
  if (rule == ExtraColor) return {high(c.b), high(c.g), high(c.r)};
  if (rule == RedMask) return {grey, 0, 0};
  if (rule == GreenMask) return {0, grey, 0};
  if (rule == BlueMask) return {0, 0, grey};
  auto lighter = [](int v) { return v + 32 > 255 ? 255 : v + 32; };
  auto darker = [](int v) { return v - 32 <= 0 ? 0 : v - 32; };
  if (rule == AddBrightness) return {lighter(c.r), lighter(c.g), lighter(c.b)};
  return {darker(c.r), darker(c.g), darker(c.b)};
}

Rgb At(const TBitmap& b, int x, int y) {
  // The row's start comes from ScanLine for each pixel, so nothing is assumed about padding
  // between rows.
  const uint8_t* p = b.ScanLine(y) + 3 * x;
  return {p[2], p[1], p[0]};
}

void Put(TBitmap& b, int x, int y, Rgb c) {
  uint8_t* p = b.ScanLine(y) + 3 * x;
  p[0] = uint8_t(c.b);
  p[1] = uint8_t(c.g);
  p[2] = uint8_t(c.r);
}

// Wide enough for the vector kernels' whole blocks and their one-by-one ends.
TBitmap Filled(Rgb c) {
  TBitmap b(45, 2);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) Put(b, x, y, c);
  return b;
}

struct NamedRule {
  const char* name;
  Rule rule;
};
const NamedRule kRules[] = {{"RemoveColor", RemoveColor}, {"BlackWhite", BlackWhite},
                            {"InvertColor", InvertColor}, {"ExtraColor", ExtraColor},
                            {"RedMask", RedMask},         {"GreenMask", GreenMask},
                            {"BlueMask", BlueMask},       {"AddBrightness", AddBrightness},
                            {"AddDarkness", AddDarkness}};

// The empty subclass gives these tests a suite name of their own and inherits the choice and the
// later reset of the pixel path.
class ColourRule : public PixelPathTest {};

struct Example {
  const char* what;
  Rule rule;
  Rgb before, after;
};

TEST_P(ColourRule, WorkedExamples) {
  // The thresholds appear with the values on both sides of them, because an error of one shows
  // only there. For (0, 23, 13) the weighted sum is 1357 + 143 = 1500, exactly 15; a
  // floating-point sum that lands just below is cut to 14.
  const Example examples[] = {
      {"white stays white", RemoveColor, {255, 255, 255}, {255, 255, 255}},
      {"black stays black", RemoveColor, {0, 0, 0}, {0, 0, 0}},
      {"pure red is grey 76", RemoveColor, {255, 0, 0}, {76, 76, 76}},
      {"pure green is grey 150", RemoveColor, {0, 255, 0}, {150, 150, 150}},
      {"pure blue is grey 28", RemoveColor, {0, 0, 255}, {28, 28, 28}},
      {"grey 15, where doubles give 14", RemoveColor, {0, 23, 13}, {15, 15, 15}},
      {"red mask of white", RedMask, {255, 255, 255}, {255, 0, 0}},
      {"green mask of red", GreenMask, {255, 0, 0}, {0, 76, 0}},
      {"blue mask of green", BlueMask, {0, 255, 0}, {0, 0, 150}},
      {"a sum of 384 is black", BlackWhite, {128, 128, 128}, {0, 0, 0}},
      {"a sum of 385 is white", BlackWhite, {128, 128, 129}, {255, 255, 255}},
      {"red becomes blue", ExtraColor, {255, 0, 0}, {0, 0, 255}},
      {"red and blue exchanged", ExtraColor, {200, 100, 50}, {0, 0, 255}},
      {"128 is low", ExtraColor, {128, 128, 128}, {0, 0, 0}},
      {"129 is high", ExtraColor, {129, 129, 0}, {0, 255, 255}},
      {"invert", InvertColor, {0, 100, 255}, {255, 155, 0}},
      {"222 becomes 254, 0 becomes 32", AddBrightness, {222, 0, 100}, {254, 32, 132}},
      {"223 and above become 255", AddBrightness, {223, 224, 255}, {255, 255, 255}},
      {"32 and below become 0", AddDarkness, {32, 0, 31}, {0, 0, 0}},
      {"33 becomes 1, 255 becomes 223", AddDarkness, {33, 255, 100}, {1, 223, 68}},
  };
  for (const Example& e : examples) {
    // The trace names the example in a failure message, and the ASSERT stops at the first wrong
    // pixel, so one bad rule doesn't report all 90.
    SCOPED_TRACE(e.what);
    TBitmap b = Filled(e.before);
    e.rule(b);
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) ASSERT_EQ(At(b, x, y), e.after) << "pixel " << x;
  }
}

TEST_P(ColourRule, BrightnessThenDarknessTurns250Into223) {
  TBitmap b = Filled({250, 250, 250});
  // 250 + 32 is limited to 255, and taking 32 away leaves 223. The two rules don't undo each other
  // once a channel has been limited.
  AddBrightness(b);
  AddDarkness(b);
  EXPECT_EQ(At(b, 40, 1), (Rgb{223, 223, 223}));
}

TEST_P(ColourRule, EveryRuleMatchesItsTableOnAwkwardWidths) {
  for (const NamedRule& r : kRules)
    for (int w : {1, 2, 3, 5, 7, 31, 32, 33, 64, 70, 1000}) {
      SCOPED_TRACE(testing::Message() << r.name << ", width " << w);
      const TBitmap before = PatternBitmap(w, 3, uint32_t(w));
      TBitmap expected = before, actual = before;
      // The reference reads from before and writes to expected, so no pixel is computed from a
      // value already changed.
      for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < w; ++x) Put(expected, x, y, Reference(r.rule, At(before, x, y)));
      r.rule(actual);
      ASSERT_TRUE(SamePixels(expected, actual));
    }
}

// Every one of the 2^24 colours, for the two rules whose arithmetic mixes all three channels.
TEST_P(ColourRule, GreyLevelAndBlackWhiteAreExactForEveryColour) {
  // 4096 x 4096 is 2^24, so each colour gets exactly one pixel. At three bytes a pixel, each of
  // the two pictures takes 48 MiB.
  TBitmap grey(4096, 4096);
  for (int y = 0; y < 4096; ++y) {
    uint8_t* p = grey.ScanLine(y);
    for (int x = 0; x < 4096; ++x, p += 3) {
      // The pixel's position is its colour: the low byte is blue, the middle one green and the
      // high one red. Row 16, column 0 is number 65536, which is red 1 with green and blue 0.
      const uint32_t c = uint32_t(y) * 4096 + uint32_t(x);
      p[0] = uint8_t(c);
      p[1] = uint8_t(c >> 8);
      p[2] = uint8_t(c >> 16);
    }
  }
  // The copy must be made before RemoveColor, which overwrites the colours in grey.
  TBitmap blackWhite = grey;
  RemoveColor(grey);
  BlackWhite(blackWhite);
  for (int y = 0; y < 4096; ++y) {
    const uint8_t* g = grey.ScanLine(y);
    const uint8_t* bw = blackWhite.ScanLine(y);
    for (int x = 0; x < 4096; ++x, g += 3, bw += 3) {
      // Both pictures have lost their original colours by now, so the colour is worked out again
      // from the position.
      const int c = y * 4096 + x, b = c & 255, gr = (c >> 8) & 255, r = c >> 16;
      const int wantGrey = (30 * r + 59 * gr + 11 * b) / 100;
      const int wantBlackWhite = r + gr + b > 384 ? 255 : 0;
      // A plain comparison keeps gtest out of the 16,777,216 rounds; the text is built only for a
      // mismatch, and FAIL ends the test there.
      if (g[0] != wantGrey || g[1] != wantGrey || g[2] != wantGrey || bw[0] != wantBlackWhite ||
          bw[1] != wantBlackWhite || bw[2] != wantBlackWhite) {
        char colour[64];
        std::snprintf(colour, sizeof colour, "R %d G %d B %d", r, gr, b);
        FAIL() << "wrong result for " << colour;
      }
    }
  }
}

TEST_P(ColourRule, InvertTwiceAndRemoveColorTwice) {
  for (int w : {1, 2, 3, 5, 7, 33}) {
    SCOPED_TRACE(testing::Message() << "width " << w);
    const TBitmap before = PatternBitmap(w, 4, 17);
    TBitmap b = before;
    InvertColor(b);
    InvertColor(b);
    EXPECT_TRUE(SamePixels(before, b));
    RemoveColor(b);
    const TBitmap once = b;
    // The second pass must change nothing: a grey g gives (30 + 59 + 11) * g / 100 = g.
    RemoveColor(b);
    EXPECT_TRUE(SamePixels(once, b));
  }
}

TEST_P(ColourRule, EmptyPictureStaysEmpty) {
  for (const NamedRule& r : kRules) {
    TBitmap empty;
    r.rule(empty);
    EXPECT_TRUE(empty.Empty()) << r.name;
  }
}

// Without this line the TEST_P bodies above would have no parameters and wouldn't run.
INSTANTIATE_PIXEL_PATHS(ColourRule);

}  // namespace
