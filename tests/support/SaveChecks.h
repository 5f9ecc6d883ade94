#pragma once
// What every picture writer must do when it cannot write, shared by the tests of each type.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "core/Exceptions.h"
#include "core/Graphics.h"
#include "support/TestSupport.h"

namespace testing_support {

// save(path) is refused with EFCreateError "Cannot create file <path>", followed by ": <reason>"
// when the system gave one.
template <class Save>
::testing::AssertionResult RefusedWithCreateError(Save save, const std::string& path,
                                                  const std::string& reason) {
  try {
    save(path);
  } catch (const EFCreateError& e) {
    const std::string expected =
        "Cannot create file " + path + (reason.empty() ? "" : ": " + reason);
    if (e.Message() == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << e.Message();
  }
  return ::testing::AssertionFailure() << "saved " << path;
}

// save(path) into a read-only folder that holds an older file of that name, as a user without
// the right to write there (root could): refused with the create error, the old file kept byte
// for byte, and no temporary file left beside it.
template <class Save>
void ExpectReadOnlyFolderKeepsTheOldFile(Save save, const std::string& name,
                                         const std::string& oldBytes) {
  TempDir dir;
  const std::string path = dir.File(name);
  WriteFileBytes(path, oldBytes);
  GiveToUnprivilegedUser(dir.Path().string());
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
  EXPECT_TRUE(RunAsUnprivilegedUser(
      [&] { return RefusedWithCreateError(save, path, "Permission denied"); }));
  EXPECT_EQ(ReadFileBytes(path), oldBytes);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
      << "a temporary file was left behind";
}

}  // namespace testing_support
