#include "support/TestSupport.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace testing_support {

std::string FixtureDisplay() {
  const char* dir = std::getenv("TOLVANE_XDIR");
  if (!dir) return {};
  std::ifstream in(std::string(dir) + "/display");
  std::string display;
  std::getline(in, display);
  return display;
}

bool UseFixtureDisplay() {
  std::string display = FixtureDisplay();
  if (display.empty()) return false;
  setenv("DISPLAY", display.c_str(), 1);
  return true;
}

TBitmap MakeBitmap(int width, int height, std::initializer_list<uint32_t> pixels) {
  TBitmap b(width, height);
  b.SetPixelFormat(TPixelFormat::pf24bit);
  auto it = pixels.begin();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width && it != pixels.end(); ++x, ++it) {
      uint8_t* p = b.ScanLine(y) + 3 * x;
      p[0] = uint8_t(*it);
      p[1] = uint8_t(*it >> 8);
      p[2] = uint8_t(*it >> 16);
    }
  return b;
}

TBitmap PatternBitmap(int width, int height, uint32_t seed) {
  TBitmap b(width, height);
  b.SetPixelFormat(TPixelFormat::pf24bit);
  std::mt19937 rng(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 3 * width; ++x) b.ScanLine(y)[x] = uint8_t(rng());
  return b;
}

::testing::AssertionResult SamePixels(const TBitmap& expected, const TBitmap& actual) {
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height())
    return ::testing::AssertionFailure()
           << "size " << actual.Width() << " x " << actual.Height() << ", expected "
           << expected.Width() << " x " << expected.Height();
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      if (expected.Pixel(x, y) != actual.Pixel(x, y)) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "pixel (%d, %d) is BGR %06X, expected %06X", x, y,
                      actual.Pixel(x, y), expected.Pixel(x, y));
        return ::testing::AssertionFailure() << buf;
      }
  return ::testing::AssertionSuccess();
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tolvane-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) std::abort();
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have made the folder read-only; give the rights back before removing it.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace testing_support
