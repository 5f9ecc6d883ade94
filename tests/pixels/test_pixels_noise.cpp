/*
 * These tests fix both the amounts that AddNoise adds and the order in which it takes random
 * numbers. A channel from 31 to 254 takes one number and gets its remainder by 60, less 30,
 * limited to a byte; other channels take none. One number too many or too few shifts every later
 * one, so the draws are counted as well as the pixels compared. ScriptedRandom supplies known
 * numbers, and the last tests check the program's own generator.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "PixelPathTest.h"
#include "pixels/ClampByte.h"
#include "pixels/Noise.h"
#include "support/TestSupport.h"

using testing_support::MakeBitmap;
using testing_support::PatternBitmap;
using testing_support::SamePixels;

namespace {

// Hands out the given numbers in turn (then starts over) and counts the draws.
class ScriptedRandom : public IRandomSource {
 public:
  // The list must not be empty, because Next takes the remainder by its size.
  explicit ScriptedRandom(std::vector<int> numbers) : numbers_(std::move(numbers)) {}
  int Next() override {
    const int n = numbers_[draws_ % numbers_.size()];
    // The counter never starts over; only the index does. It therefore serves both as the position
    // in the script and as the total for Draws.
    ++draws_;
    return n;
  }
  size_t Draws() const { return draws_; }

 private:
  std::vector<int> numbers_;
  size_t draws_ = 0;
};

// Add Noise as stated, one channel and one draw at a time.
void ReferenceNoise(TBitmap& b, IRandomSource& random) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      for (int channel : {2, 1, 0}) {
        // The bytes lie as blue, green, red, so the offsets 2, 1, 0 visit red first.
        uint8_t& c = b.ScanLine(y)[3 * x + channel];
        // The test comes before the draw, so a channel that is left alone uses up no number. The
        // lowest result is 31 - 30 = 1; at the top, 254 + 29 = 283 needs the clamp.
        if (c > 30 && c < 255) c = ClampByte(c + random.Next() % 60 - 30);
      }
}

std::vector<int> RandomNumbers(size_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<int> numbers(count);
  // The numbers stay within 0 to 32767, and the fixed seed makes a failure repeatable.
  for (int& n : numbers) n = int(rng() % 32768);
  return numbers;
}

class Noise : public PixelPathTest {};

TEST_P(Noise, DrawsGoToRedGreenBlueInTurn) {
  TBitmap b = MakeBitmap(2, 1, {0x646566, 0x323334});
  // The remainders by 60, less 30, are -30, 29, 0, -29, -1 and -29. The second pixel (50, 51, 52)
  // thus becomes (21, 50, 23), which is 0x153217.
  ScriptedRandom random({0, 59, 30, 61, 89, 1});
  AddNoise(b, random);
  // Red 100 + 0 - 30, green 101 + 59 - 30, blue 102 + 30 - 30; then the second pixel.
  EXPECT_TRUE(SamePixels(MakeBitmap(2, 1, {0x468266, 0x153217}), b));
  EXPECT_EQ(random.Draws(), 6u);
}

TEST_P(Noise, OnlyChannelsAbove30AndBelow255DrawAndChange) {
  TBitmap b = MakeBitmap(3, 1, {0x00FF1E, 0x1F0A00, 0xFEFFFF});
  ScriptedRandom random({0});
  AddNoise(b, random);
  // 0, 255 and 30 keep their values; 31 and 254 each draw once (0 gives -30).
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 1, {0x00FF1E, 0x010A00, 0xE0FFFF}), b));
  EXPECT_EQ(random.Draws(), 2u);
}

TEST_P(Noise, SumsAbove255StopAt255) {
  struct Case {
    // The largest amount is 59 - 30 = 29, so 226 reaches exactly 255, 227 is the first to be cut,
    // and 225 stops at 254.
    int before, draw, after;
  } cases[] = {{254, 59, 255}, {227, 59, 255}, {226, 59, 255}, {225, 59, 254},
               {240, 50, 255}, {31, 0, 1},     {100, 0, 70},   {100, 59, 129}};
  for (const Case& c : cases) {
    // The value goes into red alone. Green and blue are 0 and draw nothing, so the single number
    // is certain to reach red.
    TBitmap b = MakeBitmap(1, 1, {uint32_t(c.before) << 16});
    ScriptedRandom random({c.draw});
    AddNoise(b, random);
    EXPECT_EQ(b.Pixel(0, 0), RGBColor(uint8_t(c.after), 0, 0))
        << c.before << " with draw " << c.draw;
  }
}

TEST_P(Noise, EveryNumberGivesItsAmount) {
  // 4096 x 3 pixels of grey 100: 36864 draws, every number from 0 to 32767 once, then 0 on.
  TBitmap b(4096, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4096; ++x) b.SetPixel(x, y, RGBColor(100, 100, 100));
  std::vector<int> all(32768);
  for (int i = 0; i < 32768; ++i) all[size_t(i)] = i;
  ScriptedRandom random(all);
  AddNoise(b, random);
  size_t draw = 0;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4096; ++x)
      for (int channel : {2, 1, 0}) {
        // The count follows the drawing order and wraps after 32768 just as the script does. Each
        // channel is 100 and therefore draws, so no number is skipped.
        const int r = int(draw++ % 32768);
        ASSERT_EQ(b.ScanLine(y)[3 * x + channel], 100 + r % 60 - 30) << "draw " << r;
      }
}

TEST_P(Noise, MatchesTheRuleOnAwkwardWidths) {
  for (int w : {1, 2, 3, 5, 7, 15, 16, 17, 33, 100, 1000}) {
    SCOPED_TRACE(testing::Message() << "width " << w);
    TBitmap before = PatternBitmap(w, 5, uint32_t(w));
    // Some black, white and dark channels among the random ones; a row where none draws and one
    // where all do.
    for (int x = 0; x < w; x += 3) before.SetPixel(x, 2, RGBColor(255, 30, 0));
    for (int x = 0; x < w; ++x) before.SetPixel(x, 3, x % 2 ? clBlack : clWhite);
    for (int x = 0; x < w; ++x) before.SetPixel(x, 4, RGBColor(uint8_t(31 + x % 200), 128, 254));
    // Five rows of three channels need at most 15 numbers per column, so the script never starts
    // over.
    const std::vector<int> numbers = RandomNumbers(size_t(w) * 15, 99);
    // Each side gets its own source with the same numbers, because drawing moves a source on.
    ScriptedRandom forReference(numbers), forAddNoise(numbers);
    TBitmap expected = before, actual = before;
    ReferenceNoise(expected, forReference);
    AddNoise(actual, forAddNoise);
    ASSERT_TRUE(SamePixels(expected, actual));
    // Equal pictures alone wouldn't show extra numbers drawn after the last changed channel.
    EXPECT_EQ(forAddNoise.Draws(), forReference.Draws());
  }
}

TEST_P(Noise, EmptyPictureDrawsNothing) {
  TBitmap empty;
  ScriptedRandom random({1});
  AddNoise(empty, random);
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(random.Draws(), 0u);
}

TEST_P(Noise, ProgramGeneratorIsTheCStandardSample) {
  LcgRandom random;
  for (int expected : {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086})
    EXPECT_EQ(random.Next(), expected);
}

TEST_P(Noise, ProgramGeneratorFillsWhatNextWouldGive) {
  // The generators live through the whole loop, so each Fill starts where the previous round
  // ended. A count of 0 must leave the state unmoved.
  LcgRandom one, other;
  for (size_t count : {0u, 1u, 7u, 8u, 15u, 16u, 17u, 33u, 1000u}) {
    std::vector<uint16_t> filled(count);
    one.Fill(filled.data(), count);
    for (size_t i = 0; i < count; ++i) ASSERT_EQ(filled[i], other.Next()) << count << ", " << i;
    // And the two continue alike.
    ASSERT_EQ(one.Next(), other.Next());
  }
}

TEST_P(Noise, TwoFreshGeneratorsGiveTheSamePicture) {
  const TBitmap before = PatternBitmap(37, 11, 5);
  TBitmap first = before, second = before;
  LcgRandom a, b;
  AddNoise(first, a);
  AddNoise(second, b);
  EXPECT_TRUE(SamePixels(first, second));
  // Without this check the test would also pass if AddNoise did nothing.
  EXPECT_FALSE(SamePixels(before, first));
}

TEST(ProgramRandom, IsOneGeneratorForTheWholeRun) {
  // The addresses are compared, not the numbers: two separate generators could give equal numbers
  // and still not share their state.
  EXPECT_EQ(&ProgramRandom(), &ProgramRandom());
}

INSTANTIATE_PIXEL_PATHS(Noise);

}  // namespace
