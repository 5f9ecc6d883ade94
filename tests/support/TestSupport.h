#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Graphics.h"

namespace testing_support {

// Where the X server fixture left its display name; empty when no fixture ran.
std::string FixtureDisplay();
// Points DISPLAY at the fixture's server. False (and the test should skip) when there is none.
bool UseFixtureDisplay();

// A bitmap from rows of 0xRRGGBB values, top row first.
TBitmap MakeBitmap(int width, int height, std::initializer_list<uint32_t> pixels);
// A bitmap whose every pixel differs from its neighbours, for tracking pixels through a copy.
TBitmap PatternBitmap(int width, int height, uint32_t seed = 1);

// Equal size and pixels; otherwise a message naming the first pixel that differs.
::testing::AssertionResult SamePixels(const TBitmap& expected, const TBitmap& actual);

// A fresh empty folder for one test, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace testing_support
