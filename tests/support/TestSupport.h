#pragma once
#include <gtest/gtest.h>

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/Graphics.h"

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

// Sets an environment variable for one test, and puts back what was there (or nothing) at its end.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_, old_;
  bool had_;
};

// The data folders of the XDG rules pointed at an empty folder for one test, so that an installed
// copy of the program on this machine cannot lend its language files to the test.
struct NoInstalledData {
  explicit NoInstalledData(const std::string& emptyFolder)
      : home("XDG_DATA_HOME", emptyFolder), dirs("XDG_DATA_DIRS", emptyFolder) {}
  ScopedEnv home, dirs;
};

// The unprivileged user and group (nobody, nogroup) whose rights the permission tests run with.
inline constexpr uid_t kUnprivilegedId = 65534;

// Runs body in a forked child and returns its verdict, which comes back through the child's exit
// status (and its message through a pipe). An alarm ends the child after `seconds`, so a body that
// blocks fails the test instead of hanging it. The body must report through its result only: the
// child's gtest assertions never reach this process.
using ChildBody = std::function<::testing::AssertionResult()>;
::testing::AssertionResult RunInChild(const ChildBody& body, unsigned seconds = 60);

// As RunInChild, without the rights of root: when the tests run as root (as in CI, where root may
// write anywhere), the child first becomes user and group kUnprivilegedId. What the body works on
// must be reachable by that user; GiveToUnprivilegedUser hands files and folders over.
::testing::AssertionResult RunAsUnprivilegedUser(const ChildBody& body, unsigned seconds = 60);

// Makes user and group kUnprivilegedId the owners of path, when this process may (as root).
// Otherwise the tests' own user is unprivileged already and path stays as it is.
void GiveToUnprivilegedUser(const std::string& path);

// A number's bytes, least significant first, as the picture formats store them.
std::string Le16(uint32_t v);
std::string Le32(uint32_t v);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace testing_support
